#include "CWaveIn.h"

#include "EngineReport.h"

#include <new>

CWaveIn::CWaveIn() = default;

CWaveIn::~CWaveIn() {
    Stop();
    FreeBuffers();
}

void CWaveIn::SetBufferSize(uint32_t bytes) {
    m_bufferSize = bytes;
}

int CWaveIn::Start(const platform::media::WAVEFORMATEX& format, Callback callback, void* context) {
    if (m_device)
        return kAlreadyOpen;
    // A thread left from an earlier start (none is ever left running, but a
    // stop is cheap) ends first.
    StopThread(&m_thread, &m_running);

    if (!callback)
        return kThreadFailed;
    // The audio layer records 16-bit PCM of one or two channels only.
    platform::media::AudioFormat audio;
    audio.sampleRate = format.nSamplesPerSec;
    audio.channels = format.nChannels;
    const uint32_t frameBytes = 2u * format.nChannels;
    if (format.wFormatTag != platform::media::kWaveFormatPcm || format.wBitsPerSample != 16 ||
        !platform::media::AudioFormatValid(audio) || m_bufferSize < frameBytes)
        return kOpenFailed;

    m_callback = callback;
    m_context = context;
    m_format = format;

    std::unique_ptr<platform::media::AudioStream> device = platform::media::OpenAudioCapture(audio);
    if (!device)
        return kOpenFailed;

    FreeBuffers();
    try {
        for (uint32_t i = 0; i < m_bufferCount; ++i)
            m_buffers.push_back(std::make_unique<uint8_t[]>(m_bufferSize));
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        return kThreadFailed;
    }

    m_device = std::move(device);
    ThreadStarter starter = m_threadStarter ? m_threadStarter : &StartThread;
    m_thread = starter(&CWaveIn::CaptureThread, this, &m_running);
    if (!m_thread) {
        m_running = 0;
        m_device.reset();
        FreeBuffers();
        orvo::engine::ReportEngineError("Error", "Create Thread Failed!");
        return kThreadFailed;
    }
    return kStarted;
}

int CWaveIn::Stop() {
    // Wakes the blocked read first, so the join below always completes.
    m_running = 0;
    if (m_device)
        m_device->Interrupt();
    StopThread(&m_thread, &m_running);

    m_closing = 1;
    if (!m_device) {
        m_closing = 0;
        return kNothingOpen;
    }
    m_device.reset();
    FreeBuffers();
    m_closing = 0;
    return kStopped;
}

void CWaveIn::FreeBuffers() {
    m_buffers.clear();
}

void CWaveIn::CaptureThread(void* self) {
    static_cast<CWaveIn*>(self)->Capture();
}

void CWaveIn::Capture() {
    const uint32_t frameBytes = 2u * m_format.nChannels;
    const size_t frames = m_bufferSize / frameBytes;
    const uint32_t bytes = static_cast<uint32_t>(frames * frameBytes);
    size_t next = 0;
    while (m_running.load() != 0) {
        uint8_t* buffer = m_buffers[next].get();
        next = (next + 1) % m_buffers.size();
        // The audio layer reads native 16-bit samples; this target is
        // little-endian, as the PCM blocks of the talk are.
        const size_t got = m_device->Read(reinterpret_cast<int16_t*>(buffer), frames);
        if (got < frames) {
            // Interrupted by Stop, or the device failed: capture ends here.
            // A part-filled buffer still goes out, as the device returns it.
            if (got > 0 && m_running.load() != 0)
                m_callback(m_context, buffer, static_cast<uint32_t>(got * frameBytes));
            break;
        }
        m_callback(m_context, buffer, bytes);
    }
}
