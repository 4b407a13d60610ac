#include "CSdkFacade.h"

#include "CConfigParser_V3.h"
#include "CConfigParser_decoder.h"
#include "Quib_Public.h"
#include "SdkLog.h"

#include <memory>

namespace {

std::atomic<CSdkFacade*> g_facade{nullptr};

/** The build date the build version is made from. */
constexpr char kBuildDate[] = "2011-03-10";

/** The configuration parser a greeting's configuration version selects:
 *  3 a DVR's, 1 a network decoder's. */
std::unique_ptr<CConfigParser> MakeParser(uint32_t configVersion) {
    if (configVersion == 3)
        return std::make_unique<CConfigParser_V3>();
    if (configVersion == 1)
        return std::make_unique<CConfigParser_decoder>();
    return nullptr;
}

} // namespace

CSdkFacade* GetSdkFacade() {
    return g_facade.load(std::memory_order_acquire);
}

void SetSdkFacade(CSdkFacade* facade) {
    g_facade.store(facade, std::memory_order_release);
}

CSdkFacade::CSdkFacade() {
    m_clockWake.Create();
}

CSdkFacade::~CSdkFacade() {
    // A facade destroyed without Cleanup (a failed Init ran the stop sequence
    // already) leaves no thread behind.
    StopThread(&m_clockThread, &m_clockRunning);
    m_clockWake.Close();
}

bool CSdkFacade::StepFails(InitStep step) {
    if (m_failStep != step)
        return false;
    m_failStep = InitStep::kNone;
    SetSdkError(SORVANE_ERR_NO_RESOURCES);
    return true;
}

int CSdkFacade::Init() {
    // 1. The singletons, built on first use and kept until process exit.
    m_errors = &GetLastErrorTable();
    m_devices = &GetDeviceManager();
    m_audio = &GetAudioCodecManager();
    m_configFiles = &CConfigFileManager::Instance();
    m_devices->SetParserFactory(&MakeParser);

    // 2. The socket layer.
    m_socketsStarted = QuibStartup() == 0;

    // 3. The transport's select thread. A failure here is out of resources
    // (no thread or no wake-up descriptor): the caller reads 78, never 0.
    bool ok = !StepFails(InitStep::kTransport) && m_devices->StartTransport();
    if (!ok && m_errors->GetLastError() == 0)
        SetSdkError(SORVANE_ERR_NO_RESOURCES);

    // 4. The managers and their threads, each only when the one before worked.
    if (ok) {
        // Stream 0 and the recordings' audio codec.
        ok = !StepFails(InitStep::kLiveManager) &&
             m_live.Init(*m_devices, CStreamBufferManager::Instance()) == 1;
        if (!ok && m_errors->GetLastError() == 0)
            SetSdkError(SORVANE_ERR_NO_RESOURCES);
        if (ok) // live recordings take their frames from the delivery thread
            m_live.SetRecordSink(&m_recorder);
    }
    if (ok) {
        // Stream 10 comes with the playback manager; downloads add stream 100
        // per request.
        ok = !StepFails(InitStep::kPlaybackManager);
        if (ok) {
            CStreamBufferManager& streams = CStreamBufferManager::Instance();
            m_playback = std::make_unique<CPlaybackManager>(LookupIn(*m_devices), streams);
            m_download = std::make_unique<CDownloadManager>(LookupIn(*m_devices), streams);
            ok = streams.HasStream(kStreamPlayback);
            if (!ok)
                SetSdkError(SORVANE_ERR_NO_RESOURCES);
        }
    }
    if (ok)
        ok = !StepFails(InitStep::kAlarmManager);
    if (ok)
        ok = !StepFails(InitStep::kReconnectThread) && m_devices->StartReconnectThread() == 1;
    if (ok)
        ok = !StepFails(InitStep::kDeliveryThread) && m_live.StartThread() == 1;
    if (ok) // the alarm manager takes the device manager and starts its poll thread
        ok = !StepFails(InitStep::kAlarmThread) && m_alarms.Start(*m_devices) == 1;

    // 5. Relogin callback and clock thread.
    if (ok) {
        m_devices->SetReloginCallback(&CSdkFacade::OnRelogin, this);
        if (!StepFails(InitStep::kClockThread))
            m_clockThread = StartThread(&CSdkFacade::ClockThreadEntry, this, &m_clockRunning);
        if (m_clockThread)
            return 1;
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
    }

    // 6. Any failure: everything stopped again, the last error kept.
    const int32_t error = m_errors->GetLastError();
    WriteSdkLog("SORVANE_Init failed, error %d", int(error));
    StopParts(false);
    SetSdkError(error != 0 ? error : SORVANE_ERR_NO_RESOURCES);
    return 0;
}

int CSdkFacade::Cleanup() {
    StopParts(true);
    return m_socketsStarted ? QuibCleanup() : 0;
}

void CSdkFacade::StopParts(bool withClock) {
    // 1. Clock thread (clean-up only; a failed Init never started it).
    if (withClock) {
        m_clockRunning.store(0);
        m_clockWake.Set();
        StopThread(&m_clockThread, &m_clockRunning);
    }
    if (!m_devices)
        return;
    // 2-3. Alarm poll thread, live delivery thread.
    m_alarms.Stop();
    m_live.StopThread();
    m_live.SetRecordSink(nullptr);
    // 4. Reconnect thread; no relogin callback reaches this facade after it.
    m_devices->StopReconnectThread();
    m_devices->SetReloginCallback(nullptr, nullptr);
    // 5. The alarm channels.
    m_alarms.Clear();
    // 6. Playback stream buffers (and the running download's), with their
    // managers: their threads are joined here.
    m_download.reset();
    m_playback.reset();
    // 7. Live stream buffers.
    m_live.RemoveStreams();
    // 8. Transport, sessions, parsers and device records; no logout is sent.
    m_devices->StopAll();
    // 9. The socket layer (Cleanup), after a failed Init here.
    if (!withClock && m_socketsStarted) {
        QuibCleanup();
        m_socketsStarted = false;
    }
}

void CSdkFacade::ClockThreadEntry(void* self) {
    static_cast<CSdkFacade*>(self)->ClockThread();
}

void CSdkFacade::ClockThread() {
    // Reads the seconds clock every 200 ms; the wait ends at once on a stop.
    while (m_clockRunning.load()) {
        (void)GetUtcSeconds();
        m_clockTicks.fetch_add(1);
        m_clockWake.Wait(uint32_t(kClockPeriodMs));
    }
}

void CSdkFacade::OnRelogin(int32_t handle, void* user) {
    auto* facade = static_cast<CSdkFacade*>(user);
    if (!facade)
        return;
    // Live video of the device resumes without any call from the program.
    facade->m_live.Resubscribe(handle);
}

uint32_t CSdkFacade::GetSDKVersion() {
    SetSdkError(SORVANE_OK);
    return kHalbrekSdkVersion;
}

uint32_t CSdkFacade::GetSDKBuildVersion() {
    SetSdkError(SORVANE_OK);
    // The build date read as a decimal number, hyphens skipped.
    uint32_t value = 0;
    for (const char* c = kBuildDate; *c; ++c) {
        if (*c != '-')
            value = value * 10 + uint32_t(*c - '0');
    }
    return value;
}

int32_t CSdkFacade::NotSupported() {
    SetSdkError(SORVANE_ERR_NOT_SUPPORTED);
    return 0;
}
