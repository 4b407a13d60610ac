/*
 * Plays the recorder side of the simulated DVR: it answers searches over recordings, dates and
 * logs, changes or deletes recordings, and streams them for playback or download. OnRequest,
 * hooked into the device, handles the requests; opening a stream makes Plan lay out its whole
 * message sequence in advance. Run, on a thread of its own, sends these plans once the peer has
 * asked for the transfer to begin, as far as the acknowledgements allow. Both sides share the
 * lists under m_lock, and the private helpers expect it to be held, except Reply, which is called
 * after unlocking.
 */
#include "DvrSimRecordStore.h"
#include "os/ByteIo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace dvrsim {

namespace {
// Both ends are inclusive, so a recording from 100 to 200 matches a search from 200 to 300.
bool Overlaps(const SimRecording& r, uint32_t start, uint32_t end) {
    return r.start <= end && r.end >= start;
}
} // namespace

Bytes SimVideoFormat(uint32_t width, uint32_t height) {
    Bytes f(40, 0);
    PutLe32(f.data(), 40);
    PutLe32(f.data() + 4, width);
    PutLe32(f.data() + 8, height);
    platform::os::PutU16(f.data() + 12, 1);
    platform::os::PutU16(f.data() + 14, 24);
    std::memcpy(f.data() + 16, "H264", 4);
    PutLe32(f.data() + 20, width * height * 3);
    return f;
}

Bytes SimAudioFormat(uint32_t tag) {
    Bytes w(18, 0);
    const bool pcm = tag == 1;
    platform::os::PutU16(w.data(), uint16_t(tag));
    platform::os::PutU16(w.data() + 2, 1);
    PutLe32(w.data() + 4, 8000);
    // Tag 1 has two bytes per sample, so 8000 samples make 16000 bytes a second; the other tags
    // are described with one byte per sample.
    PutLe32(w.data() + 8, pcm ? 16000 : 8000);
    platform::os::PutU16(w.data() + 12, pcm ? 2 : 1);
    platform::os::PutU16(w.data() + 14, pcm ? 16 : 8);
    return w;
}

// The hook and the thread both use this object, so they are set up in the body, after the
// initializers of the server and device references. Server and device must outlive the store.
DvrSimRecordStore::DvrSimRecordStore(DvrSimServer& server, DvrSimDevice& device)
    : m_server(server), m_device(device) {
    m_device.SetRequestHook(
        [this](DvrSimServer& s, int peer, const SimRequest& r) { return OnRequest(s, peer, r); });
    m_thread = std::thread(&DvrSimRecordStore::Run, this);
}

// The hook goes first so that no new request is led here, then the thread is told to end and
// joined before the members it uses are destroyed.
DvrSimRecordStore::~DvrSimRecordStore() {
    m_device.SetRequestHook(nullptr);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Keys of 0 and 0 ask for generated ones: a running number and 0x100 plus the channel, so channel
// 3 gets 0x103. The keys are returned because sorting may move the recording, which makes an index
// useless as a handle.
std::pair<uint16_t, uint16_t> DvrSimRecordStore::Add(SimRecording r) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (r.key1 == 0 && r.key2 == 0) {
        r.key1 = m_nextKey++;
        r.key2 = uint16_t(0x100 + r.channel);
    }
    const std::pair<uint16_t, uint16_t> keys{r.key1, r.key2};
    m_recordings.push_back(std::move(r));
    // Searches list recordings in this order; the stable sort leaves those with equal starts in
    // the order they were added.
    std::stable_sort(
        m_recordings.begin(), m_recordings.end(),
        [](const SimRecording& a, const SimRecording& b) { return a.start < b.start; });
    return keys;
}

void DvrSimRecordStore::AddLog(SimLogEntry entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_logs.push_back(std::move(entry));
}

void DvrSimRecordStore::SetDates(std::vector<Bytes> items) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dates = std::move(items);
}

// The year is stored low byte first: 2011 is 0x07DB and becomes 0xDB, 0x07.
Bytes DvrSimRecordStore::DateItem(uint8_t day, uint8_t month, uint16_t year) {
    return {day, month, uint8_t(year), uint8_t(year >> 8), 0, 0, 0, 0};
}

void DvrSimRecordStore::Refuse(uint32_t code, bool refuse) {
    std::lock_guard<std::mutex> guard(m_lock);
    // insert and erase return different types; the casts to void let both stand in one conditional
    // expression.
    refuse ? (void)m_refused.insert(code) : (void)m_refused.erase(code);
}

// A silenced code is taken but neither carried out nor answered. OnRequest tests this before
// refusal, so silence wins when both are set.
void DvrSimRecordStore::Silence(uint32_t code, bool silent) {
    std::lock_guard<std::mutex> guard(m_lock);
    silent ? (void)m_silent.insert(code) : (void)m_silent.erase(code);
}

void DvrSimRecordStore::SetWindow(uint32_t positions) {
    std::lock_guard<std::mutex> guard(m_lock);
    // At least 1, so Run may send one position beyond the last acknowledged one.
    m_window = positions ? positions : 1;
}

std::vector<SimRecording> DvrSimRecordStore::Recordings() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_recordings;
}

std::vector<SimStreamControl> DvrSimRecordStore::Controls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controls;
}

// Takes no lock, because Run calls it with m_lock held and a std::mutex cannot be locked twice by
// one thread.
bool DvrSimRecordStore::TransferBegun(int peer) const {
    return m_begunPeers.count(peer) != 0;
}

// Counts streams that have not begun or have sent their whole plan too; they stay until they are
// closed, reopened under the same id, or their peer is gone.
size_t DvrSimRecordStore::OpenStreams() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_streams.size();
}

void DvrSimRecordStore::Reply(int peer, uint32_t code, const Bytes& payload) {
    m_device.SendMessage(m_server, peer, code, payload);
}

// The result is 16 zero bytes followed by the items. Kind 0 returns the dates as set and ignores
// mask and times, kind 1 gives 12-byte time spans, and other kinds give 24-byte recording items.
Bytes DvrSimRecordStore::Search(uint32_t kind, uint64_t mask, uint32_t start, uint32_t end,
                                uint32_t type) const {
    Bytes out(16, 0);
    auto append = [&](const Bytes& item) { out.insert(out.end(), item.begin(), item.end()); };
    if (kind == 0) {
        for (const Bytes& d : m_dates)
            append(d);
        return out;
    }
    for (const SimRecording& r : m_recordings) {
        // The channel is checked first, since shifting a 64-bit mask by 64 or more is undefined.
        if (r.channel >= 64 || !(mask >> r.channel & 1) || !Overlaps(r, start, end))
            continue;
        if (kind == 1) {
            Bytes item(12);
            PutLe32(item.data(), r.channel);
            PutLe32(item.data() + 4, r.start);
            PutLe32(item.data() + 8, r.end);
            append(item);
            continue;
        }
        // Only the low four flag bits are compared: flags 0x80000002 pass type 2 and fail type 1.
        // Type 0xFFFFFFFF passes everything, even a recording with none of these bits set.
        if (kind == 2 && type != 0xFFFFFFFFu && !(r.flags & type & 0xF))
            continue;
        // FileCommand reads keys and channel from the same offsets, so a client can send found
        // items back unchanged.
        Bytes item(24, 0);
        platform::os::PutU16(item.data() + 4, r.key1);
        platform::os::PutU16(item.data() + 6, r.key2);
        PutLe32(item.data() + 8, r.flags);
        PutLe32(item.data() + 12, r.channel);
        PutLe32(item.data() + 16, r.start);
        PutLe32(item.data() + 20, r.end);
        append(item);
    }
    return out;
}

Bytes DvrSimRecordStore::LogSearch(uint32_t kind, uint32_t start, uint32_t end) const {
    Bytes out(8, 0);
    for (const SimLogEntry& e : m_logs) {
        // Both times are inclusive; kinds 0 and 0xFFFFFFFF match every entry.
        if (e.time < start || e.time > end || (kind != 0 && kind != 0xFFFFFFFFu && kind != e.kind))
            continue;
        Bytes item(48, 0);
        platform::os::PutU16(item.data() + 2, e.kind);
        PutLe32(item.data() + 4, e.detail);
        PutLe32(item.data() + 8, e.time);
        // The device fills its 36 bytes; a text of 36 characters has no NUL.
        std::memcpy(item.data() + 12, e.text.data(), std::min<size_t>(e.text.size(), 36));
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

// Works through whole 24-byte items and ignores a shorter rest: 60 bytes are two items. 0x150A
// deletes the matching recordings, 0x1508 sets their top flag bit and 0x1509 clears it; an item
// without a match changes nothing.
void DvrSimRecordStore::FileCommand(uint32_t code, const Bytes& items) {
    for (size_t at = 0; at + 24 <= items.size(); at += 24) {
        const uint8_t* p = items.data() + at;
        const uint16_t key1 = platform::os::GetU16(p + 4), key2 = platform::os::GetU16(p + 6);
        const uint32_t channel = GetLe32(p + 12);
        auto match = [&](const SimRecording& r) {
            return r.key1 == key1 && r.key2 == key2 && r.channel == channel;
        };
        if (code == 0x150A) {
            m_recordings.erase(std::remove_if(m_recordings.begin(), m_recordings.end(), match),
                               m_recordings.end());
            continue;
        }
        for (SimRecording& r : m_recordings)
            if (match(r))
                r.flags = code == 0x1508 ? r.flags | 0x80000000u : r.flags & ~0x80000000u;
    }
}

// Builds everything a stream will send, in sending order: formats, video and audio of all matching
// recordings, then an end message. It works on copies of the frame data, so deleting a recording
// later does not disturb an open stream.
std::vector<DvrSimRecordStore::Planned> DvrSimRecordStore::Plan(uint64_t mask, uint32_t start,
                                                                uint32_t end) const {
    struct Keyed {
        uint64_t time;
        size_t seq;
        Planned p;
    };
    std::vector<Keyed> all;
    size_t seq = 0;
    // A video format is planned only where a channel's size differs from the one before it, so
    // recordings of equal size in a row share one.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> sizes; // per channel: last announced size
    std::set<uint32_t> audioAnnounced;
    for (const SimRecording& r : m_recordings) {
        if (r.channel >= 64 || !(mask >> r.channel & 1) || !Overlaps(r, start, end) ||
            r.frames.empty())
            continue;
        // The recording is cut to the requested span. Its end is exclusive for frames, so a span
        // that starts and ends in the same second yields formats but no pictures.
        const uint32_t from = std::max(r.start, start), to = std::min(r.end, end);
        const uint64_t t0 = uint64_t(from) * 1000000;
        const uint64_t t1 = uint64_t(to) * 1000000;
        auto& size = sizes[r.channel];
        if (size != std::make_pair(r.width, r.height)) {
            size = {r.width, r.height};
            all.push_back({t0,
                           seq++,
                           {3, 0, r.channel, r.width, r.height, t0,
                            std::make_shared<Bytes>(SimVideoFormat(r.width, r.height))}});
        }
        // The tag is tested first, so a recording without audio does not use up the channel's
        // single announcement.
        if (r.audioTag && audioAnnounced.insert(r.channel).second)
            all.push_back(
                {t0,
                 seq++,
                 {4, 0, r.channel, 0, 0, t0, std::make_shared<Bytes>(SimAudioFormat(r.audioTag))}});
        // Repeated frames share these buffers, so a long recording made from a short clip does not
        // multiply the data.
        std::vector<std::shared_ptr<const Bytes>> frames;
        for (const H264Frame& f : r.frames)
            frames.push_back(std::make_shared<Bytes>(f.bytes));
        std::shared_ptr<Bytes> audio;
        if (r.audioTag && !r.audioFrame.empty()) {
            audio = std::make_shared<Bytes>(r.audioFrame);
        } else if (r.audioTag) {
            // 40 ms of a 500 Hz tone.
            const size_t samples = 320;
            audio = std::make_shared<Bytes>();
            for (size_t i = 0; i < samples; ++i) {
                const int16_t v = int16_t(8000 * std::sin(2 * M_PI * 500 * double(i) / 8000));
                if (r.audioTag == 1) {
                    audio->push_back(uint8_t(v));
                    audio->push_back(uint8_t(uint16_t(v) >> 8));
                } else {
                    // This is no encoding of v: it takes the sign and the low four bits of the
                    // index, which repeat every 16 samples, one period of 500 Hz at 8000 Hz.
                    // Sample 0 gives 0xD5 and sample 1 gives 0xD4.
                    audio->push_back(uint8_t(0x55 ^ (v >= 0 ? 0x80 : 0) ^ (i & 0x0F)));
                }
            }
        }
        size_t index = 0;
        for (uint64_t t = t0; t < t1; t += kFramePeriodUs, ++index) {
            // The clip starts at its first frame wherever the span begins, and repeats when it is
            // shorter than the span.
            const H264Frame& f = r.frames[index % r.frames.size()];
            all.push_back({t,
                           seq++,
                           {1, f.key ? 1u : 0u, r.channel, r.width, r.height, t,
                            frames[index % frames.size()]}});
            if (audio)
                all.push_back({t, seq++, {2, 0, r.channel, 0, 0, t, audio}});
        }
    }
    // Merges the channels by time. At equal times the sequence number decides, which keeps a
    // format ahead of the first frame it describes.
    std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
        return a.time != b.time ? a.time < b.time : a.seq < b.seq;
    });
    std::vector<Planned> plan;
    plan.reserve(all.size() + 1);
    for (Keyed& k : all)
        plan.push_back(std::move(k.p));
    // The end message takes channel and time of the last entry. An empty plan gets none, and
    // 0x1502 then opens no stream.
    if (!plan.empty())
        plan.push_back(
            {9, 0, plan.back().channel, 0, 0, plan.back().timeUs, std::make_shared<Bytes>()});
    return plan;
}

// Returns true for a request it has taken, even if no reply goes out, as with silenced codes or
// payloads that are too short.
bool DvrSimRecordStore::OnRequest(DvrSimServer&, int peer, const SimRequest& request) {
    const uint32_t code = request.code;
    const Bytes& p = request.payload;
    const bool recordCommand = (code >= 0x1501 && code <= 0x150C) || code == 0x1602;
    if (!recordCommand)
        return false;
    // A unique_lock, because the branches that answer release it before they send.
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_silent.count(code))
        return true;
    const bool refused = m_refused.count(code) != 0;
    switch (code) {
    case 0x1501: {
        if (p.size() < 44)
            return true;
        if (refused) {
            lock.unlock();
            Reply(peer, 0x50002, {});
            return true;
        }
        const Bytes out =
            Search(GetLe32(p.data()), platform::os::GetU64(p.data() + 8), GetLe32(p.data() + 24),
                   GetLe32(p.data() + 28), GetLe32(p.data() + 36));
        lock.unlock();
        Reply(peer, 0x50001, out);
        return true;
    }
    case 0x1602: {
        if (p.size() < 12)
            return true;
        const Bytes out =
            LogSearch(GetLe32(p.data()), GetLe32(p.data() + 4), GetLe32(p.data() + 8));
        lock.unlock();
        Reply(peer, refused ? 0x60009 : 0x60002, refused ? Bytes{} : out);
        return true;
    }
    case 0x1508:
    case 0x1509:
    case 0x150A:
        if (!refused)
            FileCommand(code, p);
        lock.unlock();
        Reply(peer, refused ? 0x50002 : 0x50001, Bytes(16, 0));
        return true;
    case 0x1502: {
        if (p.size() < 44)
            return true;
        const uint32_t streamId = GetLe32(p.data() + 4);
        // Opening an id again replaces the peer's earlier stream of that id, even if the new one
        // is refused or has an empty plan.
        std::erase_if(m_streams,
                      [&](const auto& s) { return s->peer == peer && s->streamId == streamId; });
        auto stream = std::make_unique<Stream>();
        stream->peer = peer;
        stream->streamId = streamId;
        stream->plan = Plan(platform::os::GetU64(p.data() + 8), GetLe32(p.data() + 24),
                            GetLe32(p.data() + 28));
        if (!stream->plan.empty() && !refused)
            m_streams.push_back(std::move(stream));
        m_wake.notify_all();
        return true;
    }
    // Beginning applies to the peer and not to one stream, so streams opened later on the same
    // connection start without another 0x150C. Status 0 needs at least one open stream; otherwise,
    // or when refused, it is 1002.
    case 0x150C: {
        bool any = false;
        for (const auto& s : m_streams)
            any |= s->peer == peer;
        if (any && !refused)
            m_begunPeers.insert(peer);
        m_wake.notify_all();
        Bytes status(4);
        PutLe32(status.data(), any && !refused ? 0 : 1002);
        lock.unlock();
        Reply(peer, 0x50003, status);
        return true;
    }
    case 0x150B:
    case 0x1504:
    case 0x1505:
    case 0x1506:
    case 0x1507: {
        if (p.size() < 44)
            return true;
        const uint32_t streamId = GetLe32(p.data() + 4);
        const uint32_t value = GetLe32(p.data() + 32);
        if (code == 0x1507) {
            std::erase_if(m_streams, [&](const auto& s) {
                return s->peer == peer && s->streamId == streamId;
            });
        } else if (code == 0x150B) {
            // Acknowledgements only move forward; a late or repeated lower value leaves the window
            // as it is.
            for (auto& s : m_streams)
                if (s->peer == peer && s->streamId == streamId && value > s->lastAck)
                    s->lastAck = value;
        }
        // The control codes are kept for the test to read. Apart from 0x1507, which has removed
        // the stream above, they do not alter the sending.
        if (code != 0x150B)
            m_controls.push_back({code, streamId, value});
        m_wake.notify_all();
        return true;
    }
    // Reached by 0x1503, the one code in the accepted range without a case; it is left to the
    // device.
    default:
        return false;
    }
}

// Makes passes over the streams with m_lock held, sending included, and gives the lock up while it
// waits.
void DvrSimRecordStore::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_running) {
        bool sent = false;
        std::erase_if(m_begunPeers, [&](int peer) { return m_server.PeerClosed(peer); });
        for (size_t i = 0; i < m_streams.size();) {
            Stream& s = *m_streams[i];
            if (m_server.PeerClosed(s.peer)) {
                // The next stream moves into this index, so i must not advance.
                m_streams.erase(m_streams.begin() + long(i));
                continue;
            }
            if (!TransferBegun(s.peer) || s.next >= s.plan.size()) {
                ++i;
                continue;
            }
            // A batch per stream and pass, so streams share the socket.
            for (int batch = 0;
                 batch < 16 && s.next < s.plan.size() && s.next <= size_t(s.lastAck) + m_window;
                 ++batch) {
                const Planned& f = s.plan[s.next];
                SimFrameHeader h;
                h.keyFrame = f.key;
                h.deviceType = f.deviceType;
                h.width = f.width;
                h.height = f.height;
                h.channel = f.channel;
                // The position in the plan, counting formats and audio as well; acknowledgements
                // are compared with this number.
                h.frameNumber = uint32_t(s.next);
                h.deviceFlags = 0;
                h.streamId = s.streamId;
                h.timeUs = f.timeUs;
                m_device.SendMediaPieces(m_server, s.peer, s.frameId++, h, *f.data, 32 * 1024);
                m_framesSent++;
                m_bytesSent += f.data->size();
                ++s.next;
                sent = true;
            }
            ++i;
        }
        // Waits only after a pass that sent nothing. The short timeout also lets closed peers be
        // noticed, which nothing here signals.
        if (!sent)
            m_wake.wait_for(lock, std::chrono::milliseconds(2));
    }
}

} // namespace dvrsim
