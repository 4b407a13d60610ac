/*
 * Turns subscription and key-frame requests into a timed flow of simulated video and audio
 * messages. OnRequest and OnClosed edit the per-peer stream table; Tick walks that table and has
 * SendStream send what is due on each stream. m_lock guards the table, the sources and the audio
 * choice, and Tick keeps it while sending, so a request takes effect between two ticks and not
 * within one. Start runs Tick on its own thread, and the server passed to it must stay alive until
 * Stop has returned.
 */
#include "DvrSimLiveMedia.h"

#include "media/VoiceEngine.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace dvrsim {

namespace {

uint64_t GetLe64(const uint8_t* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}

uint64_t SteadyMicros() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Searches from the given index and wraps round: from 14 in a 25-frame source whose one key is
// frame 0, the result is 0. Without a key frame the start index itself is used. The list must not
// be empty, since both paths take a remainder by its size.
size_t FirstKey(const std::vector<H264Frame>& frames, size_t from) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t at = (from + i) % frames.size();
        if (frames[at].key)
            return at;
    }
    return from % frames.size();
}

} // namespace

DvrSimLiveMedia::DvrSimLiveMedia(DvrSimDevice& device) : m_device(device) {}

DvrSimLiveMedia::~DvrSimLiveMedia() {
    Stop();
}

// Running streams keep their position, which may lie past the end of a shorter new list; the
// readers of that position therefore reduce it by the list size.
void DvrSimLiveMedia::SetSource(bool main, std::vector<H264Frame> frames, uint32_t width,
                                uint32_t height) {
    std::lock_guard<std::mutex> guard(m_lock);
    Source& s = m_sources[main ? 0 : 1];
    s.frames = std::move(frames);
    s.width = width;
    s.height = height;
}

void DvrSimLiveMedia::SetAudio(SimAudio audio) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_audio = audio;
}

void DvrSimLiveMedia::SetChannelOffset(size_t offset) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_channelOffset = offset;
}

Bytes DvrSimLiveMedia::VideoFormat(uint32_t width, uint32_t height) {
    Bytes out(40, 0);
    PutLe32(out.data(), 40);
    PutLe32(out.data() + 4, width);
    PutLe32(out.data() + 8, height);
    out[12] = 1;  // planes
    out[14] = 24; // bits per pixel
    std::memcpy(out.data() + 16, "H264", 4);
    PutLe32(out.data() + 20, width * height * 3);
    return out;
}

Bytes DvrSimLiveMedia::AudioFormat(SimAudio audio) {
    Bytes out(18, 0);
    const bool alaw = audio == SimAudio::ALaw;
    out[0] = alaw ? 6 : 17; // format tag
    out[2] = 1;             // channels
    PutLe32(out.data() + 4, 8000);
    // One ADPCM block holds 320 samples in 164 bytes, and 8000 / 320 = 25 blocks a second make
    // 4100 bytes.
    PutLe32(out.data() + 8, alaw ? 8000 : 4100); // bytes per second
    out[12] = alaw ? 1 : 164;                    // block align
    out[14] = alaw ? 8 : 4;                      // bits per sample
    return out;
}

Bytes DvrSimLiveMedia::AudioFrame(SimAudio audio, uint64_t tick) {
    alignas(16) uint8_t state[kVoiceStateSize];
    const int mode = audio == SimAudio::ALaw ? 1 : 3;
    if (HI_VOICE_EncReset(state, mode) != 0)
        return {};
    int16_t pcm[kVoiceFrameSamples];
    for (int i = 0; i < kVoiceFrameSamples; ++i) {
        // The sample index runs on across ticks (tick 2 starts at sample 640), so the tone has no
        // phase jump between frames.
        const double t = double(tick * kVoiceFrameSamples + uint64_t(i)) / 8000.0;
        pcm[i] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * t));
    }
    uint8_t frame[kVoiceMaxEncodedFrameBytes];
    if (HI_VOICE_EncodeFrame(state, pcm, frame, kVoiceFrameSamples) != 0)
        return {};
    // Byte 2 of the encoded frame counts 16-bit words, hence the doubling before the header size
    // is added.
    return Bytes(frame, frame + frame[2] * 2 + kVoiceHeaderSize);
}

void DvrSimLiveMedia::OnRequest(int peer, uint32_t code, const Bytes& payload) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (code >= 0x1201 && code <= 0x1203 && payload.size() >= 36) {
        const uint64_t main = GetLe64(payload.data() + 4);
        // A channel in both masks gets the main stream only: main 0x3 and sub 0x6 leave sub 0x4,
        // so channels 0 and 1 are main and 2 is sub.
        const uint64_t sub = GetLe64(payload.data() + 12) & ~main;
        auto& streams = m_streams[peer];
        // A subscription replaces the peer's whole set. Streams still wanted carry over their
        // position and frame number, new ones start at a key frame, and the rest vanish with the
        // old map.
        std::map<StreamKey, StreamState> next;
        for (uint32_t c = 0; c < 64; ++c)
            for (int kind = 0; kind < 2; ++kind) {
                if (!((kind == 0 ? main : sub) >> c & 1))
                    continue;
                auto it = streams.find({c, kind});
                if (it != streams.end()) {
                    next[{c, kind}] = it->second;
                } else {
                    const auto& frames = m_sources[kind].frames;
                    StreamState st;
                    st.next = frames.empty() ? 0 : FirstKey(frames, c * m_channelOffset);
                    next[{c, kind}] = st;
                }
            }
        streams = std::move(next);
    } else if (code == 0x1204 && payload.size() >= 20) {
        const uint64_t masks[2] = {GetLe64(payload.data() + 4), GetLe64(payload.data() + 12)};
        for (auto& [key, st] : m_streams[peer])
            if (masks[key.second] >> key.first & 1) {
                // A stream whose next frame is a key already stays where it is; the format frames
                // are repeated in both cases.
                const auto& frames = m_sources[key.second].frames;
                if (!frames.empty() && !frames[st.next % frames.size()].key)
                    st.next = FirstKey(frames, 0);
                st.needFormat = true;
            }
    }
}

void DvrSimLiveMedia::OnClosed(int peer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_streams.erase(peer);
}

// The caller must hold m_lock. Formats go out ahead of the frames they describe, and video and
// audio of one call carry the same device time.
void DvrSimLiveMedia::SendStream(DvrSimServer& server, int peer, uint32_t channel, int kind,
                                 StreamState& st, uint64_t deviceTime) {
    const Source& source = m_sources[kind];
    SimFrameHeader h;
    h.channel = channel;
    h.deviceFlags = kind == 0 ? kFlagMain : kFlagSub;
    h.width = source.width;
    h.height = source.height;
    h.timeUs = deviceTime;
    const uint64_t queued = SteadyMicros();
    h.carried1 = uint32_t(queued);
    h.carried2 = uint32_t(queued >> 32);
    if (st.needFormat) {
        st.needFormat = false;
        h.deviceType = 3;
        m_device.SendMediaMessage(server, peer, h, VideoFormat(source.width, source.height));
        if (m_audio != SimAudio::None) {
            h.deviceType = 4;
            m_device.SendMediaMessage(server, peer, h, AudioFormat(m_audio));
        }
    }
    if (!source.frames.empty()) {
        const H264Frame& frame = source.frames[st.next % source.frames.size()];
        st.next = (st.next + 1) % source.frames.size();
        h.deviceType = 1;
        h.keyFrame = frame.key ? 1 : 0;
        h.frameNumber = st.frameNumber++;
        m_device.SendMediaPieces(server, peer, m_frameId++, h, frame.bytes, kPieceSize);
        m_videoSent++;
    }
    if (m_audio != SimAudio::None) {
        h.deviceType = 2;
        h.keyFrame = 0;
        m_device.SendMediaMessage(server, peer, h, AudioFrame(m_audio, m_tick.load()));
        m_audioSent++;
    }
}

void DvrSimLiveMedia::Tick(DvrSimServer& server) {
    std::lock_guard<std::mutex> guard(m_lock);
    const uint64_t deviceTime = kDeviceEpochUs + m_tick.load() * kFramePeriodUs;
    for (auto& [peer, streams] : m_streams) {
        if (server.PeerClosed(peer))
            continue;
        for (auto& [key, st] : streams)
            SendStream(server, peer, key.first, key.second, st, deviceTime);
    }
    // Advanced only after the pass, so all streams of one tick share its device time and tone
    // phase.
    m_tick++;
}

void DvrSimLiveMedia::Start(DvrSimServer& server) {
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this, &server] {
        using clock = std::chrono::steady_clock;
        auto next = clock::now();
        while (m_running.load()) {
            Tick(server);
            // The deadline moves by a fixed period, so small delays do not add up: a tick 400 ms
            // late is followed by about ten without a pause.
            next += std::chrono::microseconds(kFramePeriodUs);
            std::this_thread::sleep_until(next);
            if (clock::now() - next > std::chrono::seconds(1))
                next = clock::now(); // fell far behind: no burst
        }
    });
}

// Waits for the running tick and its sleep to end. A second call does nothing, which lets the
// destructor call it after an explicit Stop.
void DvrSimLiveMedia::Stop() {
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace dvrsim
