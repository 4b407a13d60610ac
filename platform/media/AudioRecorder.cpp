#include "AudioRecorder.h"

namespace platform::media {

bool AudioRecorder::Start(const AudioFormat& format, size_t blockFrames, BlockFn onBlock) {
    if (m_stream || blockFrames == 0 || !onBlock)
        return false;
    m_stream = OpenAudioCapture(format);
    if (!m_stream)
        return false;
    m_blockFrames = blockFrames;
    m_onBlock = std::move(onBlock);
    m_block.assign(blockFrames * format.channels, 0);
    m_stop.store(false);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void AudioRecorder::Stop() {
    if (!m_stream)
        return;
    m_stop.store(true);
    m_stream->Interrupt();
    if (m_thread.joinable())
        m_thread.join();
    m_stream.reset();
    m_onBlock = nullptr;
}

void AudioRecorder::Run() {
    while (!m_stop.load()) {
        if (m_stream->Read(m_block.data(), m_blockFrames) < m_blockFrames)
            break; // interrupted, or the device failed: capture ends
        // A whole block that was read is handed on, even when a stop came meanwhile.
        m_onBlock(m_block.data(), m_blockFrames);
    }
}

} // namespace platform::media
