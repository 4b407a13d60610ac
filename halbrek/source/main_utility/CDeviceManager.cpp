/*
 * Keeps DVRs and decoders in one table and gives callers integer handles to them. A login
 * connects, reads the greeting, adds an entry, hands the socket to the shared transport under that
 * handle and then lets the session log in; incoming data finds its session by the same handle.
 * Simple operations look up the session and pass the call on, while configuration calls also use
 * the entry's parser under the entry's lock. That lock keeps login, logout, relogin and StopAll
 * from overlapping on one device. A background thread logs lost DVRs in again under their old
 * handle.
 */
#include "CDeviceManager.h"

#include "CLastErrorTable.h"
#include "CQuib_ConnectProcEx.h"
#include "halbrek/SorvaneError.h"
#include "net/Socket.h"
#include "os/Clock.h"

#include <cerrno>
#include <cstring>

namespace {
// Length of one wait for greeting bytes; the connect timeout is divided by it to get the number of
// reads.
constexpr int kGreetingReadStepMs = 200;
// Shortest pause between two reconnect rounds, so that an interval of 0 does not make the thread
// spin.
constexpr int64_t kReconnectStepMs = 100;

bool FitsField(const char* text, size_t field) {
    return text && strnlen(text, field) < field;
}
} // namespace

// Built on the first call; the language makes that first construction thread-safe, so callers need
// no lock of their own.
CDeviceManager& GetDeviceManager() {
    static CDeviceManager manager;
    return manager;
}

CDeviceManager::CDeviceManager(CStreamBufferManager& streams)
    : m_streams(streams), m_table(0x7FFF) {}

// The reconnect thread goes first because it walks the table and registers sockets with the
// transport, both of which StopAll takes down.
CDeviceManager::~CDeviceManager() {
    StopReconnectThread();
    StopAll();
}

bool CDeviceManager::StartTransport() {
    return m_transport.Start(CQuib_MultiNetComm::kDefaultRingSize);
}

// Calling it again while the thread exists changes nothing and gives 1. The thread alone does not
// relog anything: it also needs SetReconnect to have switched reconnecting on.
int CDeviceManager::StartReconnectThread() {
    if (m_reconnectThread)
        return 1;
    m_reconnectThread =
        StartThread(&CDeviceManager::ReconnectThreadEntry, this, &m_reconnectRunning);
    if (!m_reconnectThread) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return 0;
    }
    return 1;
}

void CDeviceManager::StopReconnectThread() {
    StopThread(&m_reconnectThread, &m_reconnectRunning);
}

// Ends every session locally, without sending logout requests.
void CDeviceManager::StopAll() {
    m_transport.Stop(); // no delivery runs after this
    // The loop runs over a snapshot, so removing entries does not disturb it. Taking each entry's
    // lock waits for a login or configuration call still running on that device.
    for (auto& [handle, entry] : m_table.Snapshot()) {
        std::lock_guard<std::mutex> guard(entry->lock);
        entry->session->Shutdown();
        m_table.Remove(handle);
    }
}

// A negative timeout becomes 0 and fewer than one try becomes 1, so each login makes at least one
// connection attempt. The timeout applies to each attempt and also sets how long the greeting may
// take.
int CDeviceManager::SetConnectTime(int32_t timeoutMs, int32_t tries) {
    m_connectTimeoutMs = timeoutMs < 0 ? 0 : timeoutMs;
    m_connectTries = tries < 1 ? 1 : tries;
    return 1;
}

// The thread reads both values as it runs, so a change needs no restart. Switching off ends the
// current scan before its next device, but a relogin already under way finishes.
int CDeviceManager::SetReconnect(int32_t intervalMs, bool on) {
    m_reconnectIntervalMs = intervalMs < 0 ? 0 : intervalMs;
    m_reconnectOn = on;
    return 1;
}

// Function and user pointer change together under the lock, so the reconnect thread cannot pair
// one callback with the other's user value. Null switches the notification off.
void CDeviceManager::SetReloginCallback(ReloginCallback callback, void* user) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_reloginCallback = callback;
    m_reloginUser = user;
}

// Affects later logins; entries already in the table keep the parser they got. The factory is
// called with m_callbackLock held, so it must not call this method or SetReloginCallback, which
// would lock the same mutex twice.
void CDeviceManager::SetParserFactory(ParserFactory factory) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_parserFactory = std::move(factory);
}

// Gives a connected socket that the caller then owns, with the greeting filled in, or -1 with the
// error set and no socket left open. Bytes of the greeting that did not arrive stay zero.
int CDeviceManager::ConnectAndGreet(const std::string& address, uint16_t port,
                                    uint8_t greeting[kGreetingSize]) {
    CQuib_ConnectProcEx* connector = QuibCreateConnector(address.c_str(), port);
    if (!connector) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    const int timeout = m_connectTimeoutMs.load();
    int socket = -1;
    // Stops at the first success. With a timeout of 3000 and 3 tries, an unreachable device can
    // hold the caller for about 9 seconds.
    for (int attempt = 0; attempt < m_connectTries.load() && socket < 0; ++attempt)
        socket = connector->Connect(timeout);
    QuibDestroyConnector(connector);
    if (socket < 0) {
        SetSdkError(SORVANE_ERR_NO_CONNECTION);
        return -1;
    }
    // The greeting is read on every connect: up to timeout / 200 + 1 reads,
    // each waiting up to 200 ms for data.
    std::memset(greeting, 0, kGreetingSize);
    // TCP may deliver the greeting in pieces, so bytes are collected until the buffer is full. A
    // timeout of 1000 allows 1000 / 200 + 1 = 6 reads, at most about 1.2 s of waiting; a timeout
    // of 0 still allows one.
    size_t have = 0;
    for (int read = 0; read < timeout / kGreetingReadStepMs + 1 && have < kGreetingSize; ++read) {
        // Once four bytes are in and they are not the marker, the peer speaks something else and
        // waiting for more is pointless; ReadGreeting then judges what has arrived.
        if (have >= 4 && std::memcmp(greeting, "head", 4) != 0)
            break;
        // A wait without data uses up one of the reads, which is what bounds the total time.
        if (platform::net::WaitReadable(socket, kGreetingReadStepMs) != 1)
            continue;
        const ssize_t n = QuibRecv(socket, greeting + have, kGreetingSize - have);
        if (n <= 0) {
            // Readable but nothing to take after all: try again with the next read. Any other
            // error, or 0 for a connection closed by the peer, ends the reading.
            if (n < 0 && QuibWouldBlock())
                continue;
            break;
        }
        have += size_t(n);
    }
    // Judged by the bytes received rather than the buffer size, so a greeting that broke off is
    // not completed by the zeros behind it.
    if (!dvr::ReadGreeting(greeting, have)) {
        SetSdkError(SORVANE_ERR_BAD_GREETING);
        QuibClose(socket);
        return -1;
    }
    return socket;
}

// The common first half of both logins: checks the texts, connects and checks the protocol.
// Success gives a socket owned by the caller; failure gives -1 with the error set and, when
// failure is not null, the kind of failure. On success *failure is left untouched.
int CDeviceManager::OpenForLogin(const char* address, uint16_t port, const char* user,
                                 const char* password, uint8_t greeting[kGreetingSize],
                                 LoginOpenFailure* failure) {
    // Stands for a bad address as well as a failed connect or greeting. In the latter cases
    // ConnectAndGreet has already set the precise error, so none is set here.
    LoginOpenFailure why = LoginOpenFailure::kConnection;
    int socket = -1;
    // Over-long texts are refused, never cut: a cut password would log in as
    // someone else's, a cut address would reach another device.
    if (!FitsField(address, 16)) {
        SetSdkError(SORVANE_ERR_NO_CONNECTION);
    } else if (!FitsField(user, kTextField) || !FitsField(password, kTextField)) {
        // Checked before the connection is opened, so unusable credentials cost no network
        // traffic. The address is tested first: if both are bad, the result is a connection
        // failure.
        SetSdkError(SORVANE_ERR_LOGIN_REASON2);
        why = LoginOpenFailure::kCredentials;
    } else if ((socket = ConnectAndGreet(address, port, greeting)) >= 0 &&
               dvr::ReadGreeting(greeting, kGreetingSize)->protocol != dvr::kProtocolValue) {
        SetSdkError(SORVANE_ERR_LOGIN_REASON1);
        // The connection itself worked, so the socket has to be closed here before -1 is returned.
        QuibClose(socket);
        socket = -1;
        why = LoginOpenFailure::kProtocol;
    }
    if (socket < 0 && failure)
        *failure = why;
    return socket;
}

// The handle doubles as the transport's key, which OnTransportData turns back into an entry. From
// here on the failure paths take the socket down through RemoveConnection instead of QuibClose.
// The caller holds the entry's lock.
void CDeviceManager::Register(int32_t handle, int socket) {
    m_transport.AddConnection(uint32_t(handle), socket);
    m_transport.SetReceiver(uint32_t(handle), &CDeviceManager::OnTransportData, this);
    // Enabled last, so the receiver is in place before the first bytes are read.
    m_transport.EnableReceive(uint32_t(handle), true);
}

// Logs in to a DVR and gives its handle, above 0, or -1. The texts are kept in the entry because a
// later relogin needs them again.
int32_t CDeviceManager::Login(const char* address, uint16_t port, const char* user,
                              const char* password, _sorvane_deviceinfo* info) {
    uint8_t greeting[kGreetingSize];
    const int socket = OpenForLogin(address, port, user, password, greeting, nullptr);
    if (socket < 0)
        return -1;
    auto entry = std::make_shared<DeviceEntry>();
    entry->session = std::make_shared<CDVRNetDevice_V3>(m_streams);
    entry->address = address;
    entry->port = port;
    entry->user = user;
    entry->password = password;
    const uint32_t configVersion = dvr::ReadGreeting(greeting, kGreetingSize)->configVersion;
    // Other configuration versions get no parser. Such a device can be used, but GetDVRConfig and
    // SetDVRConfig refuse it and the reconnect thread passes it over.
    if (configVersion == 3) {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        if (m_parserFactory)
            entry->parser = m_parserFactory(configVersion);
    }
    entry->session->AttachTransport(&m_transport);
    // The entry enters the table before the login request goes out, because the reply is delivered
    // by looking the handle up there.
    const int32_t handle = m_table.Add(entry);
    if (handle <= 0) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        // The transport does not know the socket yet, so it is closed directly.
        QuibClose(socket);
        return -1;
    }
    entry->handle = handle;
    entry->session->SetHandle(uint32_t(handle));
    // Held until the login has ended, so a Logout, StopAll or Relogin of this handle waits for its
    // outcome.
    std::lock_guard<std::mutex> guard(entry->lock);
    Register(handle, socket);
    if (entry->session->Login(user, password, info) == 1)
        return handle;
    // Leaving the table first means that data still arriving finds no entry and is turned away
    // while the connection is removed.
    m_table.Remove(handle);
    m_transport.RemoveConnection(uint32_t(handle));
    entry->session->Shutdown();
    return -1;
}

// Gives 0 for an unknown handle and otherwise 1, whatever the session's logout request returned:
// locally the device is gone in either case.
int CDeviceManager::Logout(int32_t handle) {
    std::shared_ptr<DeviceEntry> entry = Find(handle);
    if (!entry) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> guard(entry->lock);
    // Two callers can both find the entry and then queue for its lock. Remove succeeds for the
    // first one, and the second leaves without shutting the session down again.
    if (!m_table.Remove(handle))
        return 1; // removed meanwhile
    // Status 1 means that the link is lost, so there is nobody to send the request to. It goes out
    // before RemoveConnection because it needs the connection.
    if (entry->session->GetDeviceStatus() != 1)
        entry->session->Logout();
    m_transport.RemoveConnection(uint32_t(handle));
    // The session itself goes when the last delivery holding it ends.
    entry->session->Shutdown();
    return 1;
}

// Gives null for an unknown handle without setting an error; callers that report the failure set
// it themselves.
std::shared_ptr<CDeviceManager::DeviceEntry> CDeviceManager::Find(int32_t handle) const {
    return m_table.Get(handle);
}

// The shared pointer keeps the session alive for the whole call, even if another thread logs the
// device out meanwhile. The entry's lock is not taken, so forwarded calls may run beside each
// other and beside a login.
std::shared_ptr<CNetDevice> CDeviceManager::Session(int32_t handle) const {
    std::shared_ptr<DeviceEntry> entry = m_table.Get(handle);
    if (!entry) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return nullptr;
    }
    return entry->session;
}

// Called by the transport for received data; 0 when the session took it, otherwise -1. It must not
// take the entry's lock: Login holds that lock while it waits for the very reply delivered here,
// and the two would block each other until the wait ran out.
int CDeviceManager::OnTransportData(uint32_t key, void* user, const uint8_t* data, int32_t length) {
    auto* self = static_cast<CDeviceManager*>(user);
    std::shared_ptr<DeviceEntry> entry = self->m_table.Get(int32_t(key));
    if (!entry)
        return -1;
    return entry->session->OnReceive(data, length) ? 0 : -1;
}

// Returns from the enclosing method, which must have a parameter named handle. The call text is
// pasted behind session->, so "RebootDVR() ? 1 : 0" becomes a conditional nested in the outer one.
// Commas are fine inside the call's parentheses, but not outside them.
#define FORWARD(notFound, call)                                                                    \
    do {                                                                                           \
        auto session = Session(handle);                                                            \
        return session ? session->call : (notFound);                                               \
    } while (0)

int CDeviceManager::StartStream(int32_t handle, uint32_t channel, int mainStream) {
    FORWARD(0, StartStream(channel, mainStream));
}
int CDeviceManager::StopStream(int32_t handle, uint32_t channel, int mainStream) {
    FORWARD(0, StopStream(channel, mainStream));
}
int CDeviceManager::MakeKeyFrame(int32_t handle, uint32_t channel, int mainStream) {
    FORWARD(0, MakeKeyFrame(channel, mainStream));
}
int CDeviceManager::GetAlarmStates(int32_t handle, uint8_t* entries, int32_t capacity) {
    FORWARD(0, GetAlarmStates(entries, capacity));
}
int CDeviceManager::GetRecordStates(int32_t handle, uint8_t* pairs, int32_t capacity) {
    FORWARD(0, GetRecordStates(pairs, capacity));
}
int CDeviceManager::GetDiskStateChange(int32_t handle, uint32_t* kind, uint32_t* value) {
    FORWARD(0, GetDiskStateChange(kind, value));
}
int CDeviceManager::RebootDVR(int32_t handle) {
    FORWARD(0, RebootDVR() ? 1 : 0);
}
int CDeviceManager::SyncTime(int32_t handle, const uint8_t* block, int32_t length) {
    FORWARD(0, SyncTime(block, length) ? 1 : 0);
}
int CDeviceManager::ChangTime(int32_t handle, uint32_t low, uint32_t high) {
    FORWARD(0, ChangTime(low, high) ? 1 : 0);
}
// Turns the session's value round: its 1 (link lost) becomes 0 and anything else 1. An unknown
// handle also gives 0, but sets an error as well.
int CDeviceManager::GetDeviceStatus(int32_t handle) {
    FORWARD(0, GetDeviceStatus() == 1 ? 0 : 1);
}
int CDeviceManager::GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info) {
    FORWARD(0, GetDeviceInfo(info) ? 1 : 0);
}
int CDeviceManager::GetVideoEffect(int32_t handle, uint32_t channel, uint8_t* v1, uint8_t* v2,
                                   uint8_t* v3, uint8_t* v4) {
    FORWARD(0, GetVideoEffect(channel, v1, v2, v3, v4) ? 1 : 0);
}
int CDeviceManager::SetVideoEffect(int32_t handle, uint32_t channel, uint8_t v1, uint8_t v2,
                                   uint8_t v3, uint8_t v4) {
    FORWARD(0, SetVideoEffect(channel, v1, v2, v3, v4) ? 1 : 0);
}
int CDeviceManager::SaveVideoEffect(int32_t handle, uint32_t channel, uint8_t v1, uint8_t v2,
                                    uint8_t v3, uint8_t v4) {
    FORWARD(0, SaveVideoEffect(channel, v1, v2, v3, v4) ? 1 : 0);
}
int CDeviceManager::GetDefaultVideoEffect(int32_t handle, uint8_t* v1, uint8_t* v2, uint8_t* v3,
                                          uint8_t* v4) {
    FORWARD(0, GetDefaultVideoEffect(v1, v2, v3, v4) ? 1 : 0);
}
// An unknown handle gives -4 here rather than the 0 used by its neighbours.
int CDeviceManager::PTZCommand(int32_t handle, uint32_t channel, uint32_t command, uint32_t number,
                               uint32_t speed) {
    FORWARD(-4, PTZControl(channel, command, number, speed));
}
int CDeviceManager::ExitDVRConfig(int32_t handle) {
    FORWARD(0, ExitConfig() ? 1 : 0);
}
int CDeviceManager::StartVoiceCom(int32_t handle) {
    FORWARD(0, StartVoiceCom());
}
int CDeviceManager::StopVoiceCom(int32_t handle) {
    FORWARD(0, StopVoiceCom());
}
int CDeviceManager::VoiceComSendData(int32_t handle, const uint8_t* audio840, int32_t length) {
    FORWARD(0, VoiceComSendData(audio840, length));
}
int CDeviceManager::PlayBackByTime(int32_t handle, const uint32_t* channels, int32_t count,
                                   const _zr_time_& start, const _zr_time_& end,
                                   uint32_t streamId) {
    FORWARD(0, PlayBackByTime(channels, count, start, end, streamId));
}
int CDeviceManager::PlayBackControl(int32_t handle, uint32_t streamId, int action, int speed) {
    FORWARD(0, PlayBackControl(streamId, action, speed));
}
int CDeviceManager::RestartPlayBack(int32_t handle, const uint32_t* channels, int32_t count,
                                    const _zr_time_& start, const _zr_time_& end,
                                    uint32_t streamId) {
    FORWARD(0, RestartPlayBack(channels, count, start, end, streamId));
}
// The caller names no stream: the fixed playback stream id is used, as StopGetFile uses the
// download one.
int CDeviceManager::StopPlayBack(int32_t handle) {
    FORWARD(0, StopPlayBack(kStreamPlayback));
}
int CDeviceManager::GetFileByTime(int32_t handle, uint32_t channel, const _zr_time_& start,
                                  const _zr_time_& end) {
    FORWARD(0, GetFileByTime(channel, start, end));
}
int CDeviceManager::StopGetFile(int32_t handle) {
    FORWARD(0, StopGetFile(kStreamDownload));
}
// The session takes the frame number first and the stream id second, the reverse of this method's
// order; both are uint32_t, so the compiler would not notice a mix-up.
int CDeviceManager::AckStreamFrames(int32_t handle, uint32_t streamId, uint32_t frameNumber) {
    FORWARD(0, AckStreamFrames(frameNumber, streamId));
}
int CDeviceManager::SendUpgradeData(int32_t handle, const uint8_t* chunk, int32_t length) {
    FORWARD(0, SendUpgradeData(chunk, length));
}
int CDeviceManager::PTZSetCruise(int32_t handle, uint32_t channel, uint8_t cruise,
                                 const _zr_cruise_point_info* points, uint16_t count) {
    FORWARD(0, PTZSetCruise(channel, cruise, points, count));
}
int CDeviceManager::FormatDisk(int32_t handle, const uint8_t* disks, int32_t count) {
    FORWARD(-1, FormatDisk(disks, count));
}
int CDeviceManager::GetFormatProgress(int32_t handle, int32_t* percent, int32_t* state) {
    FORWARD(0, GetFormatProgress(percent, state) ? 1 : 0);
}
// Gives 1 for any known handle without looking at the session's answer; StartUpgrade is the
// variant that reports it.
int CDeviceManager::UpgradeStart(int32_t handle) {
    auto session = Session(handle);
    if (!session)
        return 0;
    session->StartUpgrade();
    return 1;
}
int CDeviceManager::UpgradeEnd(int32_t handle) {
    FORWARD(0, EndUpgradeData() ? 1 : 0);
}
int CDeviceManager::UpgradeClose(int32_t handle) {
    FORWARD(0, CloseUpgrade() ? 1 : 0);
}
// An unknown handle and an unusable block both give -1, but just the handle case sets an error
// here. Accepted lengths run from 1 to kConfigBufferSize.
int CDeviceManager::ModifyPassword(int32_t handle, const uint8_t* block, int32_t length) {
    auto session = Session(handle);
    if (!session)
        return -1;
    if (!block || length <= 0 || length > kConfigBufferSize)
        return -1;
    const std::vector<uint8_t> copy(block, block + length);
    return session->ModifyPassword(copy.data(), length);
}
int CDeviceManager::GetConfigFile(int32_t handle, uint8_t* out, int32_t* length) {
    FORWARD(0, GetConfigFile(out, length) ? 1 : 0);
}
int CDeviceManager::SetConfigFile(int32_t handle, const uint8_t* data, int32_t length) {
    FORWARD(0, SetConfigFile(data, length) ? 1 : 0);
}

// Results from -3 to 0 pass unchanged. Anything outside, such as 1 or -5, becomes -4 with the same
// error as an unknown handle, so callers see five values at most.
int CDeviceManager::EnterDVRConfig(int32_t handle) {
    auto session = Session(handle);
    if (!session)
        return -4;
    const int result = session->EnterConfig();
    if (result < -3 || result > 0) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return -4;
    }
    return result;
}

// Reads one configuration block, the current one or, with factory set, the default one. A device
// without a parser is reported like an unknown handle. Gives 1 or 0.
int CDeviceManager::GetDVRConfig(int32_t handle, uint32_t configId, uint8_t* out, int32_t outSize,
                                 bool factory, int32_t* length) {
    std::shared_ptr<DeviceEntry> entry = Find(handle);
    if (!entry || !entry->parser) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    if (!out || outSize <= 0)
        return 0;
    // Held across the whole exchange: the parser belongs to the entry, and the device info given
    // to it below must still be in place when the reply is parsed.
    std::lock_guard<std::mutex> guard(entry->lock);
    _sorvane_deviceinfo info{};
    entry->session->GetDeviceInfo(&info);
    entry->parser->SetDeviceInfo(&info);
    CNetDevice& session = *entry->session;
    return ReadConfigBlock(
        *entry, configId, out, outSize, length,
        [&](uint8_t* ids, int32_t idLength, uint8_t* items, int32_t* itemLength) {
            // Both requests take the same ids and fill the same kind of item buffer, so the rest
            // of the read does not depend on the choice.
            return factory ? session.GetDefaultConfigItems(ids, idLength, items, itemLength) != 0
                           : session.GetConfigItems(ids, idLength, items, itemLength) != 0;
        });
}

// The parser turns the caller's block into items, which are then sent in one call. If it builds
// nothing, 0 is returned and the device is not contacted.
int CDeviceManager::SetDVRConfig(int32_t handle, const uint8_t* block, int32_t length) {
    std::shared_ptr<DeviceEntry> entry = Find(handle);
    if (!entry || !entry->parser) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> guard(entry->lock);
    const std::vector<uint8_t> items = BuildConfigItems(*entry, block, length);
    if (items.empty())
        return 0;
    return entry->session->SetConfigItems(items.data(), static_cast<int32_t>(items.size())) ? 1 : 0;
}

// Works in three steps: the parser lists the item ids of configId, fetch gets those items from the
// device, and the parser assembles the block from them. The caller holds the entry's lock. If
// fetch fails, *length and m_lastConfigLength keep their old values.
int CDeviceManager::ReadConfigBlock(DeviceEntry& entry, uint32_t configId, uint8_t* out,
                                    int32_t outSize, int32_t* length, const ConfigFetch& fetch) {
    std::vector<uint8_t> ids(kConfigBufferSize), items(kConfigBufferSize);
    const int32_t idLength = entry.parser->GetItemIds(configId, ids.data(), kConfigBufferSize);
    int32_t itemLength = 0;
    // Without ids nothing is asked of the device; the parser is still called, with an item length
    // of 0, and its result decides.
    if (idLength > 0) {
        // Capacity on the way in, bytes received on the way out.
        itemLength = kConfigBufferSize;
        if (!fetch(ids.data(), idLength, items.data(), &itemLength))
            return 0;
    }
    const int32_t blockLength = entry.parser->ParseItems(items.data(), itemLength, out, outSize);
    // Stored before the result is judged, so a length of 0 or below is also passed on, together
    // with the return value 0.
    m_lastConfigLength = blockLength;
    if (length)
        *length = blockLength;
    return blockLength >= 1 ? 1 : 0;
}

// The buffer starts at full capacity and is cut to what the parser wrote: 120 gives 120 bytes,
// while 0 or a negative result gives an empty vector, which callers take as failure. The caller
// holds the entry's lock.
std::vector<uint8_t> CDeviceManager::BuildConfigItems(DeviceEntry& entry, const uint8_t* block,
                                                      int32_t length) {
    std::vector<uint8_t> items(kConfigBufferSize);
    const int32_t itemLength =
        entry.parser->BuildItems(block, length, items.data(), kConfigBufferSize);
    items.resize(itemLength < 1 ? 0 : static_cast<size_t>(itemLength));
    return items;
}

void CDeviceManager::ReconnectThreadEntry(void* self) {
    static_cast<CDeviceManager*>(self)->ReconnectThread();
}

// Opens a new connection for an existing entry and logs the same session in again, so callers keep
// their handle. The lock is held throughout, so a Logout of this device waits until the attempt
// ends. After a failure the entry stays in the table, and later rounds try again while its status
// is 1.
bool CDeviceManager::Relogin(const std::shared_ptr<DeviceEntry>& entry) {
    std::lock_guard<std::mutex> guard(entry->lock);
    // The scan tested the status without the lock, so it is tested again here. Comparing the entry
    // itself also catches a handle that now belongs to a different device.
    if (Find(entry->handle) != entry || entry->session->GetDeviceStatus() != 1)
        return false; // logged out meanwhile, or back already
    // The dead connection still occupies this key and has to go before the new socket is
    // registered under it.
    m_transport.RemoveConnection(uint32_t(entry->handle));
    uint8_t greeting[kGreetingSize];
    const int socket = ConnectAndGreet(entry->address, entry->port, greeting);
    if (socket < 0)
        return false;
    Register(entry->handle, socket);
    // Login fills in the device info, but nobody asked for it here.
    _sorvane_deviceinfo scratch{};
    return entry->session->Login(entry->user.c_str(), entry->password.c_str(), &scratch) == 1;
}

// Each round tries the lost devices one after another, then reports the successes, then pauses. A
// device that is slow to connect therefore delays those behind it and the callbacks of the whole
// round.
void CDeviceManager::ReconnectThread() {
    while (m_reconnectRunning.load()) {
        std::vector<int32_t> relogged;
        // The snapshot's shared pointers keep entries alive even if they are logged out during the
        // round. Decoders are passed over because Relogin uses the DVR login.
        for (auto& [handle, entry] : m_table.Snapshot()) {
            // Tested before each device, since a single relogin can take several connection
            // timeouts.
            if (!m_reconnectRunning.load() || !m_reconnectOn.load())
                break;
            // Devices without a configuration parser are never relogged.
            if (entry->parser && !entry->decoder && entry->session->GetDeviceStatus() == 1 &&
                Relogin(entry))
                relogged.push_back(handle);
        }
        ReloginCallback callback;
        void* user;
        {
            // The pair is copied and the lock released before the calls, so a callback may itself
            // use the manager, even SetReloginCallback.
            std::lock_guard<std::mutex> guard(m_callbackLock);
            callback = m_reloginCallback;
            user = m_reloginUser;
        }
        if (callback)
            for (int32_t handle : relogged)
                callback(handle, user);
        // An interval of 5000 pauses for 5000 ms, an interval of 0 for 100 ms. The pause starts
        // after the round's work, so rounds lie further apart than the interval.
        const int64_t pause = std::max<int64_t>(m_reconnectIntervalMs.load(), kReconnectStepMs);
        platform::os::SleepUntil(platform::os::MonoMillis() + pause, &m_reconnectRunning);
    }
}

// Same course as Login, but with a decoder session, the client identity and finer results: the
// handle, -1 for a connection failure, -2 for a wrong protocol and -3 for bad credentials. A
// failed table insert and a login that the decoder refuses or leaves unanswered also give -3.
int32_t CDeviceManager::LoginDecoder(const char* user, const char* password, const char* address,
                                     uint16_t port, uint8_t* netLogin388) {
    uint8_t greeting[kGreetingSize];
    LoginOpenFailure failure = LoginOpenFailure::kConnection;
    const int socket = OpenForLogin(address, port, user, password, greeting, &failure);
    if (socket < 0) {
        // The decoder login tells the three failures apart by its result.
        switch (failure) {
        case LoginOpenFailure::kCredentials:
            return -3;
        case LoginOpenFailure::kProtocol:
            return -2;
        case LoginOpenFailure::kConnection:
            return -1;
        }
    }
    auto session = std::make_shared<CDecoderNetDevice>();
    // The client identity is the local end of this very connection: the
    // address the decoder sees us by, and the MAC of the interface carrying it.
    const uint32_t local = platform::net::LocalAddress(socket);
    uint8_t mac[6] = {};
    platform::net::MacOfLocalAddress(local, mac);
    // Has to come before the login, because the identity is written into every request, the login
    // included.
    session->SetLocalIdentity(local, mac);
    auto entry = std::make_shared<DeviceEntry>();
    entry->session = session;
    entry->decoder = true;
    entry->address = address;
    entry->port = port;
    entry->user = user;
    entry->password = password;
    const uint32_t configVersion = dvr::ReadGreeting(greeting, kGreetingSize)->configVersion;
    // Decoders get their parser for configuration version 1, where Login asks for 3. Without one,
    // GetDecoderConfig and SetDecoderConfig refuse the handle.
    if (configVersion == 1) {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        if (m_parserFactory)
            entry->parser = m_parserFactory(configVersion);
    }
    session->AttachTransport(&m_transport);
    const int32_t handle = m_table.Add(entry);
    if (handle <= 0) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        QuibClose(socket);
        return -3;
    }
    entry->handle = handle;
    session->SetHandle(uint32_t(handle));
    std::lock_guard<std::mutex> guard(entry->lock);
    // The login reply arrives through the transport, so receiving must be running before
    // LoginDecoder starts to wait.
    Register(handle, socket);
    if (session->LoginDecoder(user, password, netLogin388) == 1)
        return handle;
    m_table.Remove(handle);
    m_transport.RemoveConnection(uint32_t(handle));
    session->Shutdown();
    return -3;
}

// Passes the request to the session but leaves the entry in the table; Logout is what releases the
// handle.
int CDeviceManager::LogoutDecoder(int32_t handle) {
    FORWARD(0, LogoutDecoder());
}
int CDeviceManager::SwitchDecode(int32_t handle, const uint8_t* block) {
    FORWARD(0, SwitchDecode(block));
}
int CDeviceManager::StartDecode(int32_t handle, const uint8_t* block) {
    FORWARD(0, StartDecode(block));
}
int CDeviceManager::StopDecode(int32_t handle, const uint8_t* block) {
    FORWARD(0, StopDecode(block));
}
int CDeviceManager::GetAllUserInfo(int32_t handle, uint8_t* out, int32_t* length) {
    FORWARD(0, GetAllUserInfo(out, length));
}
int CDeviceManager::SetAllUserInfo(int32_t handle, const uint8_t* table, uint16_t userCount) {
    FORWARD(0, SetAllUserInfo(table, userCount));
}
int CDeviceManager::RebootDecoder(int32_t handle) {
    FORWARD(0, RebootDecoder());
}
int CDeviceManager::ShutDownDecoder(int32_t handle) {
    FORWARD(0, ShutDownDecoder());
}
int CDeviceManager::DecoderExfactorySetUp(int32_t handle) {
    FORWARD(0, DecoderExfactorySetUp());
}
int CDeviceManager::StartDecoderUpgrade(int32_t handle) {
    FORWARD(0, StartDecoderUpgrade());
}
// An unknown handle gives 0, which the decoder upgrade treats like any answer below 1: it ends
// there.
int CDeviceManager::SendDecoderUpgradeData(int32_t handle, const uint8_t* chunk, int32_t length) {
    FORWARD(0, SendDecoderUpgradeData(chunk, length));
}
// DecoderUpgradeDevice tells by the error set for an unknown handle that the close never reached a
// decoder, so the 0 alone is not the whole answer.
int CDeviceManager::CloseDecoderUpgrade(int32_t handle) {
    FORWARD(0, CloseDecoderUpgrade());
}
int CDeviceManager::StartUpgrade(int32_t handle) {
    FORWARD(0, StartUpgrade() == 1 ? 1 : 0);
}

// Like GetDVRConfig, but refuses entries that are not decoders, has no factory variant and gives
// the parser no device info.
int CDeviceManager::GetDecoderConfig(int32_t handle, uint32_t configId, uint8_t* out,
                                     int32_t outSize, int32_t* length) {
    std::shared_ptr<DeviceEntry> entry = Find(handle);
    if (!entry || !entry->parser || !entry->decoder) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    if (!out || outSize <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(entry->lock);
    CNetDevice& session = *entry->session;
    return ReadConfigBlock(
        *entry, configId, out, outSize, length,
        [&](uint8_t* ids, int32_t idLength, uint8_t* items, int32_t* itemLength) {
            return session.GetDecoderConfig(ids, idLength, items, itemLength) != 0;
        });
}

// Passes on the session's codes, where 0 means saved, whereas SetDVRConfig uses 0 for failure. An
// unknown handle or a block the parser cannot turn into items gives -1, the same value as a
// request that was not sent.
int CDeviceManager::SetDecoderConfig(int32_t handle, const uint8_t* block, int32_t length) {
    std::shared_ptr<DeviceEntry> entry = Find(handle);
    if (!entry || !entry->parser || !entry->decoder) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return -1;
    }
    std::lock_guard<std::mutex> guard(entry->lock);
    const std::vector<uint8_t> items = BuildConfigItems(*entry, block, length);
    if (items.empty())
        return -1;
    return entry->session->SetDecoderConfig(items.data(), static_cast<int32_t>(items.size()));
}
