#include "CVoiceTalk.h"

#include "CDeviceTreeManager.h"

#include "media/WaveFormat.h"
#include "os/ByteIo.h"

#include <algorithm>
#include <cstring>

CVoiceTalk::Encoder::~Encoder() {
    // By device handle: this may run on any of the session's threads, and
    // none of them may take the device tree lock here (see the header).
    if (encoder > 0)
        SORVANE::SORVANE_ReleaseAudioEncoder(static_cast<int32_t>(deviceHandle), encoder);
}

CVoiceTalk::CVoiceTalk(CDeviceTreeManager& tree) : m_tree(tree) {}

CVoiceTalk::~CVoiceTalk() {
    Stop();
    m_capture.Stop();
    TearDown();
}

bool CVoiceTalk::Start(uint32_t deviceNodeId) {
    // One talk at a time (the microphone is open while one runs).
    if (m_active.load() || m_capture.IsOpen())
        return false;
    // The device handle is looked up here, on the owner's thread: the talk
    // thread makes its codecs by handle, without the tree.
    const uint32_t deviceHandle = m_tree.GetDeviceHandle(deviceNodeId);
    TearDown(); // nothing of an earlier talk (or device) is used again
    {
        CScopedLock lock(m_lock);
        m_deviceNodeId = deviceNodeId;
        m_deviceHandle = deviceHandle;
        m_open = true; // the device's format frame may come before its answer
    }

    m_capture.SetBufferSize(kPcmBufferSize);
    if (m_capture.Start(platform::media::PcmWaveFormat(8000, 1), &CVoiceTalk::CaptureCallback,
                        this) != CWaveIn::kStarted) {
        CScopedLock lock(m_lock);
        m_open = false;
        return false;
    }
    const int32_t r = m_tree.StartVoiceCom(deviceNodeId, &CVoiceTalk::TalkCallback, this);
    if (r == -1) {
        m_capture.Stop();
        {
            CScopedLock lock(m_lock);
            m_open = false;
        }
        TearDown();
        return false;
    }
    m_active = true;
    return true;
}

bool CVoiceTalk::Stop() {
    if (!m_active.load())
        return true;
    // The capture thread has ended when this returns: no block is sent later.
    m_capture.Stop();
    m_active = false;
    uint32_t node = 0;
    {
        CScopedLock lock(m_lock);
        m_open = false; // frames still in flight are dropped
        node = m_deviceNodeId;
    }
    // Waits for a talk callback in progress; none runs after it.
    const bool stopped = m_tree.StopVoiceCom(node) != 0;
    TearDown();
    return stopped;
}

bool CVoiceTalk::Reset() {
    Stop();
    TearDown();
    CScopedLock lock(m_lock);
    m_deviceNodeId = 0;
    m_deviceHandle = 0;
    return true;
}

void CVoiceTalk::TearDown() {
    std::shared_ptr<Encoder> encoder;
    {
        CScopedLock lock(m_lock);
        m_ready = 0;
        m_deviceFormat.fill(0);
        if (m_decoder > 0)
            m_tree.ReleaseAudioDecoder(m_deviceHandle, m_decoder);
        m_decoder = 0;
        encoder = std::move(m_encoder);
        m_pcmBuffer.clear();
        m_pcmBuffer.shrink_to_fit();
        m_talkOut.Close();
    }
    // The encoder goes with the last reference: here, or after a block that
    // the capture thread is still sending.
    encoder.reset();
}

std::array<uint8_t, CVoiceTalk::kFormatSize> CVoiceTalk::DeviceFormat() const {
    CScopedLock lock(m_lock);
    return m_deviceFormat;
}

int32_t CVoiceTalk::DecoderHandle() const {
    CScopedLock lock(m_lock);
    return m_decoder;
}

int32_t CVoiceTalk::EncoderHandle() const {
    CScopedLock lock(m_lock);
    return m_encoder ? m_encoder->encoder : 0;
}

uint32_t CVoiceTalk::DeviceNodeId() const {
    CScopedLock lock(m_lock);
    return m_deviceNodeId;
}

bool CVoiceTalk::FormatStoredLocked() const {
    // The average bytes per second is never 0 in a real format.
    return platform::os::GetU32(m_deviceFormat.data() + 8) != 0;
}

uint16_t CVoiceTalk::FormatTagLocked() const {
    return platform::os::GetU16(m_deviceFormat.data());
}

// --- Talk thread ----------------------------------------------------------------

void CVoiceTalk::TalkCallback(_sorvane_frame_info info, uint8_t* data, void* user) {
    if (user)
        static_cast<CVoiceTalk*>(user)->OnTalkData(info, data);
}

void CVoiceTalk::OnTalkData(const _sorvane_frame_info& info, const uint8_t* data) {
    const uint32_t length = data ? info.dataLength : 0;
    CScopedLock lock(m_lock);
    if (!m_open)
        return;
    if (info.frameType == kFrameTypeTalkFormat && !FormatStoredLocked()) {
        // A format frame shorter than the format block carries none.
        if (length < kFormatSize)
            return;
        std::memcpy(m_deviceFormat.data(), data, kFormatSize);
        SetUpLocked(data, length);
    } else if (info.frameType == kFrameTypeTalkAudio && FormatStoredLocked()) {
        PlayLocked(data, length);
    }
}

void CVoiceTalk::SetUpLocked(const uint8_t* data, uint32_t length) {
    if (FormatTagLocked() != kFormatTagDviAdpcm)
        return; // no codec for it: the talk carries no audio
    auto* format = const_cast<uint8_t*>(data);
    const auto formatLength = static_cast<int32_t>(length);
    // Whatever an earlier set-up left goes first.
    if (m_decoder > 0)
        m_tree.ReleaseAudioDecoder(m_deviceHandle, m_decoder);
    m_decoder = m_tree.InitAudioDecoder(m_deviceHandle, format, formatLength);
    // By device handle: the tree's encoder wrapper would take the tree lock on
    // this thread (see the header).
    const int32_t encoder = m_deviceHandle != 0
                                ? SORVANE::SORVANE_InitAudioEncoder(
                                      static_cast<int32_t>(m_deviceHandle), format, formatLength)
                                : -1;
    // The record it replaces is released with its last reference.
    m_encoder = std::make_shared<Encoder>(encoder, m_deviceHandle);
    m_pcmBuffer.assign(kPcmBufferSize, 0);

    // The player gets the device's format as PCM: tag 1, block align 2; the
    // channels, rates, bits and extra size stay the device's.
    platform::media::WAVEFORMATEX out = platform::media::DecodeWaveFormat(m_deviceFormat.data());
    out.wFormatTag = platform::media::kWaveFormatPcm;
    out.nBlockAlign = 2;
    m_talkOut.Open(out); // a player that does not open drops what is written
    m_ready = 1;
}

void CVoiceTalk::PlayLocked(const uint8_t* data, uint32_t length) {
    if (FormatTagLocked() != kFormatTagDviAdpcm || m_ready.load() == 0 || m_decoder <= 0 || !data ||
        length == 0)
        return;
    // The decoder writes at most the PCM buffer's size.
    int32_t outLength = static_cast<int32_t>(m_pcmBuffer.size());
    m_tree.DecodeAudioFrame(m_deviceHandle, m_decoder, const_cast<uint8_t*>(data),
                            static_cast<int32_t>(length), m_pcmBuffer.data(), &outLength);
    ++m_blocksDecoded;
    if (m_mute.load() != 0 || outLength <= 0 || static_cast<size_t>(outLength) > m_pcmBuffer.size())
        return;
    m_talkOut.Write(m_pcmBuffer.data(), static_cast<uint32_t>(outLength));
    ++m_blocksPlayed;
}

// --- Capture thread -------------------------------------------------------------

void CVoiceTalk::CaptureCallback(void* session, uint8_t* data, uint32_t length) {
    if (session)
        static_cast<CVoiceTalk*>(session)->SendBlock(data, length);
}

void CVoiceTalk::SendBlock(uint8_t* data, uint32_t length) {
    std::shared_ptr<Encoder> encoder;
    uint32_t node = 0;
    {
        CScopedLock lock(m_lock);
        // Nothing goes out before the set-up, with another format than tag
        // 17, or for a block that is not one whole microphone block.
        if (m_ready.load() == 0 || FormatTagLocked() != kFormatTagDviAdpcm || !data ||
            length != kPcmBufferSize)
            return;
        encoder = m_encoder;
        node = m_deviceNodeId;
    }
    if (!encoder || encoder->encoder <= 0)
        return;
    std::lock_guard<std::mutex> send(m_sendLock);
    int32_t encodedLength = static_cast<int32_t>(encoder->buffer.size());
    m_tree.EncodeAudioFrame(node, encoder->encoder, data, static_cast<int32_t>(length),
                            encoder->buffer.data(), &encodedLength);
    if (encodedLength <= 0 || static_cast<size_t>(encodedLength) > encoder->buffer.size())
        return;
    m_tree.VoiceComSendData(node, encoder->buffer.data(), static_cast<uint32_t>(encodedLength));
    ++m_blocksSent;
}
