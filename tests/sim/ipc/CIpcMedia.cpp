// The media part of the camera simulator: data connections, live streams over
// TCP, UDP and multicast, downloads, playback, snapshot, upgrade, talk echo.
#include "CIpcConn.h"
#include "CIpcSimulator.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ipcsim {
namespace {

constexpr size_t kHead = 16;
constexpr size_t kPackHead = 24;
constexpr size_t kFrameHead = 32;
// Upper limit of the data in one pack, without the 24-byte pack head; the 32-byte frame head
// counts as data here.
constexpr size_t kPackData = 1400;
constexpr size_t kTalkPack = 1392;
// Waits on a socket last at most this long, so that the loops around them notice m_stop soon.
constexpr int kMediaPollMs = 50;

using platform::os::GetU32;
using platform::os::PutU32;

// Takes address and port in host byte order and converts both, so callers must not apply htonl or
// htons themselves.
sockaddr_in Address(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

uint32_t Loopback(const char* text = "127.0.0.1") {
    uint32_t ip = 0;
    platform::net::ParseIpv4(text, &ip);
    return ip;
}

/** A UDP socket bound to ip:0 for sending. */
int SenderSocket(uint32_t ip) {
    // Port 0 lets the system choose a free port, while binding to ip fixes the source address the
    // receiver sees. The caller owns the returned descriptor and closes it; -1 means failure, with
    // nothing left open.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a = Address(ip, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Puts a 32-byte head in front of the frame's data: data size at 4, resolution at 12, type at 13,
// time stamp at 16. The size leaves out the head, so 100 data bytes give 132 bytes with 100 at
// offset 4.
std::vector<uint8_t> BuildFrame(const SimFrame& frame, uint32_t timeStamp) {
    std::vector<uint8_t> out(kFrameHead + frame.data.size(), 0);
    PutU32(out.data() + 4, static_cast<uint32_t>(frame.data.size()));
    out[12] = frame.resolution;
    out[13] = frame.type;
    out[14] = 25;
    PutU32(out.data() + 16, timeStamp);
    // An empty vector may have a null data pointer, which memcpy must not get even for a length of
    // 0.
    if (!frame.data.empty())
        std::memcpy(out.data() + kFrameHead, frame.data.data(), frame.data.size());
    return out;
}

uint8_t ResolutionCode(uint32_t width, uint32_t height) {
    struct Size {
        uint32_t w, h;
        uint8_t code;
    };
    constexpr Size kSizes[] = {{176, 144, 0},  {352, 288, 1},  {720, 288, 2},
                               {720, 576, 3},  {320, 240, 5},  {640, 480, 6},
                               {1280, 720, 7}, {1280, 960, 8}, {1920, 1080, 14}};
    // Only an exact match of both sides counts: 1280 x 720 gives 7, while 1280 x 700 falls through
    // to kNoResolutionCode.
    for (const Size& s : kSizes)
        if (s.w == width && s.h == height)
            return s.code;
    return kNoResolutionCode;
}

// Head of a pack: frame id at 0, size of the whole frame at 4, bytes in this pack at 8, and at 20
// a 1 when the pack holds a whole unit. A size of 0 with a null data pointer is allowed;
// HandleTalk ends a talk with such a pack.
std::vector<uint8_t> BuildPack(uint32_t frameId, uint32_t frameSize, const uint8_t* data,
                               size_t size, bool whole) {
    std::vector<uint8_t> out(kPackHead + size, 0);
    PutU32(out.data(), frameId);
    PutU32(out.data() + 4, frameSize);
    PutU32(out.data() + 8, static_cast<uint32_t>(size));
    out[20] = whole ? 1 : 0;
    if (size > 0)
        std::memcpy(out.data() + kPackHead, data, size);
    return out;
}

// Cuts an encoded frame into packs that share one id. The frame must hold at least its 32-byte
// head, or the subtraction below wraps, and packData must not be 0, or the loop would not advance.
// With 3000 data bytes the frame has 3032, cut at 1400 into 1400, 1400 and 232, and each pack
// announces 3000.
std::vector<std::vector<uint8_t>> CutFrame(uint32_t frameId, const std::vector<uint8_t>& frame,
                                           size_t packData) {
    std::vector<std::vector<uint8_t>> packs;
    const uint32_t frameSize = static_cast<uint32_t>(frame.size() - kFrameHead);
    for (size_t at = 0; at < frame.size(); at += packData)
        packs.push_back(BuildPack(frameId, frameSize, frame.data() + at,
                                  std::min(packData, frame.size() - at), false));
    return packs;
}

// Finds the units first, then closes a frame at each picture slice, so a frame reaches from the
// end of the previous slice to the end of its own. A file that cannot be opened yields no units
// and an empty result.
std::vector<SimFrame> LoadH264(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // NAL units by start code; parameter sets and SEI join the next picture.
    std::vector<std::pair<size_t, size_t>> nals; // start of start code, start of NAL
    for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            // A four-byte start code is matched at its second zero; stepping back keeps its first
            // zero out of the preceding unit.
            const size_t code = (i > 0 && bytes[i - 1] == 0) ? i - 1 : i;
            nals.emplace_back(code, i + 3);
            i += 2;
        }
    }
    std::vector<SimFrame> frames;
    size_t unitStart = nals.empty() ? 0 : nals[0].first;
    for (size_t n = 0; n < nals.size(); ++n) {
        const size_t end = n + 1 < nals.size() ? nals[n + 1].first : bytes.size();
        const uint8_t type = bytes[nals[n].second] & 0x1F;
        // Units of type 7, 8, 6 do not move unitStart, so a type 5 unit after them gives one frame
        // beginning at the 7. Such units after the last slice belong to no frame and are dropped.
        if (type == 1 || type == 5) {
            SimFrame f;
            // Unit type 5 becomes frame type 1 and unit type 1 becomes frame type 2.
            f.type = type == 5 ? 1 : 2;
            f.data.assign(bytes.begin() + static_cast<long>(unitStart),
                          bytes.begin() + static_cast<long>(end));
            frames.push_back(std::move(f));
            unitStart = end;
        }
    }
    return frames;
}

// One requested live stream. It is registered in m_targets by a 0xA003 or 0xD000 request and gets
// its sender thread only with 0xA005. The thread holds its own shared pointer, so the target
// outlives its removal from the list.
struct CIpcSimulator::LiveTarget {
    int channel = 0;
    int stream = 0;           // 0 main, 1 sub
    int transport = 0;        // 1 TCP, 2 UDP, 3 multicast
    // Weak, so that a registered stream does not keep a closed connection alive.
    std::weak_ptr<Conn> conn; // TCP
    sockaddr_in peer{};       // UDP: the client; multicast: group and port
    // Atomic because SendLive reads it without m_mutex; started, in contrast, is touched only
    // under that mutex.
    std::atomic<bool> stop{false};
    bool started = false;
};

// Builds the packs of one pass over the frames. The caller holds m_mutex, since the frames and
// packs read here can be replaced by the setters.
std::vector<std::vector<uint8_t>> CIpcSimulator::LivePacks(bool whole, int stream) const {
    // Packs set by a test go out exactly as given; whole and stream then have no effect.
    if (!m_livePacks.empty())
        return m_livePacks;
    std::vector<std::vector<uint8_t>> packs;
    uint32_t id = 1;
    const auto own = m_streamFrames.find(stream);
    // A stream with an entry of its own uses it even when that entry is empty; m_frames serves the
    // streams without one.
    for (const SimFrame& f : own != m_streamFrames.end() ? own->second : m_frames) {
        // Ids begin at 1 and the time stamp rises by one every 25 frames: ids 1 to 24 get 1000,
        // ids 25 to 49 get 1001.
        const std::vector<uint8_t> frame = BuildFrame(f, 1000 + id / 25);
        if (whole) {
            // The announced frame size leaves out the 32-byte frame head although the pack carries
            // it: 5000 data bytes give a frame size of 5000 and a pack data size of 5032.
            packs.push_back(BuildPack(id, static_cast<uint32_t>(f.data.size()), frame.data(),
                                      frame.size(), true));
        } else {
            auto cut = CutFrame(id, frame, kPackData);
            packs.insert(packs.end(), cut.begin(), cut.end());
        }
        ++id;
    }
    return packs;
}

// Packs for downloads and playback, made from m_frames only; the caller holds m_mutex.
std::vector<std::vector<uint8_t>> CIpcSimulator::RecordingPacks(bool byTime) const {
    std::vector<std::vector<uint8_t>> packs;
    uint32_t id = 1;
    for (const SimFrame& f : m_frames) {
        std::vector<uint8_t> frame = BuildFrame(f, 1000 + id / 25);
        if (byTime && id == 1) {
            // By time the first frame is preceded by the camera's value V.
            std::vector<uint8_t> withValue(4);
            PutU32(withValue.data(), m_timeValue);
            withValue.insert(withValue.end(), frame.begin(), frame.end());
            frame.swap(withValue);
        }
        // The value put in front of the first frame is counted in its size: 1000 data bytes give 4
        // + 32 + 1000 - 32 = 1004.
        const uint32_t frameSize = static_cast<uint32_t>(frame.size() - kFrameHead);
        for (size_t at = 0; at < frame.size(); at += kPackData)
            packs.push_back(BuildPack(id, frameSize, frame.data() + at,
                                      std::min(kPackData, frame.size() - at), false));
        ++id;
    }
    return packs;
}

// Derives the group address from four address bytes, so both ends can compute it without
// exchanging it. Reads m_params, so the caller holds m_mutex.
std::string CIpcSimulator::MulticastGroup(int channel, int stream) const {
    unsigned a, b, c;
    auto it = m_params.find(0xB005);
    // Byte 55 of parameter 0xB005 chooses the address bytes at 4 to 7 as the source; the size test
    // comes first because a shorter value has no byte 55.
    if (it != m_params.end() && it->second.size() > 55 && it->second[55] != 0) {
        const auto& k = it->second;
        a = 223 + (k[4] + k[5] + k[6] + k[7]) % 16;
        b = (k[4] + k[5] + k[6]) % 256;
        c = (k[4] + k[5] + k[7]) % 256;
    } else {
        const unsigned o1 = 127, o2 = 0, o3 = 0, o4 = 1; // the simulator's address
        a = 224 + (o1 + o2 + o3 + o4) % 16;
        b = (o1 + o2 + o3) % 256;
        c = (o1 + o2 + o4) % 256;
    }
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
           std::to_string((16 * stream + channel) & 0xFF);
}

// Keeps the list of live targets in step with the control commands. A multicast 0xA003 adds its
// target here, while UDP and TCP targets come from UdpLoop and from 0xD000 in HandleMedia. The
// reply to the command is left to the caller.
void CIpcSimulator::OnStreamControl(const Request& rq) {
    if (rq.payload.size() < 4)
        return;
    const int channel = static_cast<int>(GetU32(rq.payload.data()));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Byte 24 is read below, which the 28-byte minimum covers; other transports in a 0xA003
    // request are ignored here.
    if (rq.command == 0xA003 && rq.payload.size() >= 28 && GetU32(rq.payload.data() + 4) == 3) {
        auto t = std::make_shared<LiveTarget>();
        t->channel = channel;
        t->transport = 3;
        const int stream = rq.payload[24];
        t->stream = stream;
        uint32_t group = 0;
        platform::net::ParseIpv4(MulticastGroup(channel, stream).c_str(), &group);
        // Each stream and channel pair has its own port below the simulator's: stream 1, channel 2
        // uses m_port - 16 - 2 - 1 = m_port - 19.
        t->peer = Address(group, static_cast<uint16_t>(m_port - 16 * stream - channel - 1));
        m_targets.push_back(t);
    } else if (rq.command == 0xA005) {
        // Starts every waiting target of the channel, whatever its stream or transport. The
        // started flag keeps a second 0xA005 from giving a target another thread.
        for (auto& t : m_targets)
            if (t->channel == channel && !t->started) {
                t->started = true;
                // The new thread needs m_mutex for its settings, so it waits there until this
                // function has returned.
                m_senders.emplace_back([this, t] { SendLive(t); });
            }
    } else if (rq.command == 0xA006 || rq.command == 0xA004) {
        // The flag has to be set before the erase: the sender thread keeps its own pointer and
        // would not notice that the target left the list.
        for (auto& t : m_targets)
            if (t->channel == channel)
                t->stop.store(true);
        std::erase_if(m_targets, [&](const auto& t) { return t->channel == channel; });
    }
}

// Thread body of one live stream. Packs and pacing settings are copied once under the lock, so a
// setter called later affects only streams started after it, and no sending happens with m_mutex
// held.
void CIpcSimulator::SendLive(std::shared_ptr<LiveTarget> target) {
    std::vector<std::vector<uint8_t>> packs;
    uint64_t rate;
    bool loop;
    int fps;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Whole-frame packs are used over TCP only; datagram streams keep the small packs.
        packs = LivePacks(m_tcpWhole && target->transport == 1, target->stream);
        rate = m_liveRate;
        loop = m_liveLoop;
        fps = m_liveFps;
    }
    int fd = -1;
    if (target->transport == 2) {
        fd = SenderSocket(Loopback());
    } else if (target->transport == 3) {
        fd = SenderSocket(Loopback());
        in_addr itf{};
        // Multicast is sent out on the loopback interface, and the loop option below lets
        // receivers on this same machine get it.
        itf.s_addr = htonl(Loopback());
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &itf, sizeof itf);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof on);
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t sentBits = 0, framesSent = 0;
    bool ok = true;
    // Waits until `due`, or until the stream or the simulator stops.
    auto waitUntil = [&](std::chrono::steady_clock::time_point due) {
        // Sleeps in steps of at most 5 ms, so a stop is noticed quickly even when the due time is
        // far off.
        while (std::chrono::steady_clock::now() < due && !target->stop.load() && !m_stop.load())
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(5)));
    };
    do {
        for (size_t i = 0; i < packs.size(); ++i) {
            const auto& pack = packs[i];
            // A stopped stream leaves with ok false, which ends the outer loop too and keeps it
            // out of m_sendersDone.
            if (target->stop.load() || m_stop.load()) {
                ok = false;
                break;
            }
            if (target->transport == 1) {
                auto conn = target->conn.lock();
                // The lock fails once the connection object is gone; like a failed send, this ends
                // the stream.
                if (!conn || !SendTo(*conn, pack)) {
                    ok = false;
                    break;
                }
            } else {
                ::sendto(fd, pack.data(), pack.size(), 0,
                         reinterpret_cast<const sockaddr*>(&target->peer), sizeof target->peer);
            }
            m_livePacksSent.fetch_add(1);
            sentBits += 8 * pack.size();
            // Due times count from the start of the stream, so one late pack does not delay the
            // rest for good. At 1000000 bits per second a 1424-byte pack is 11392 bits, and the
            // next one goes out 11392 microseconds after the start.
            if (rate > 0)
                waitUntil(start + std::chrono::microseconds(sentBits * 1000000 / rate));
            // A frame ends where the next pack has another id. Packs set by a test may be shorter
            // than a pack head and then have no full head to compare, so each of them counts as a
            // frame end.
            const bool frameEnds = i + 1 == packs.size() || pack.size() < kPackHead ||
                                   packs[i + 1].size() < kPackHead ||
                                   GetU32(packs[i + 1].data()) != GetU32(pack.data());
            // At 25 frames per second the first frame is followed by a wait until 40000
            // microseconds, the second until 80000. The count runs on over repeats, so looping
            // keeps the pace; with a bit rate set too, the later due time decides.
            if (fps > 0 && frameEnds)
                waitUntil(start +
                          std::chrono::microseconds(++framesSent * 1000000 / uint64_t(fps)));
        }
    } while (ok && loop);
    if (fd >= 0)
        ::close(fd);
    // Only streams that ran through all their packs are counted, not those stopped or cut off.
    if (ok)
        m_sendersDone.fetch_add(1);
}

// Registers UDP streams: the address a request comes from becomes the destination of the stream,
// which still waits for 0xA005 on the control connection.
void CIpcSimulator::UdpLoop() {
    uint8_t buffer[2048];
    while (!m_stop.load()) {
        if (platform::net::WaitReadable(m_udp, kMediaPollMs) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            ::recvfrom(m_udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Exactly 16 head bytes and 28 payload bytes are taken, so the reads at payload offsets 0
        // and 24 below are in range.
        if (n != 44 || platform::os::GetU16(buffer) != 0xA003)
            continue;
        Request rq;
        rq.command = 0xA003;
        rq.payload.assign(buffer + kHead, buffer + n);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(rq);
            // A muted simulator records the request but neither adds a target nor answers.
            if (m_mute)
                continue;
            auto t = std::make_shared<LiveTarget>();
            t->channel = static_cast<int>(GetU32(rq.payload.data()));
            t->stream = rq.payload.size() > 24 ? rq.payload[24] : 0;
            t->transport = 2;
            t->peer = from;
            m_targets.push_back(t);
        }
        m_cond.notify_all();
        // The answer is the request itself with byte 8 cleared, sent after the target is listed,
        // so that a client starting the stream on this answer finds it there.
        std::vector<uint8_t> answer(buffer, buffer + n);
        answer[8] = 0;
        ::sendto(m_udp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

void CIpcSimulator::SendSpoofedDatagram(const std::vector<uint8_t>& bytes) {
    const int fd = SenderSocket(Loopback("127.0.0.2"));
    if (fd < 0)
        return;
    in_addr itf{};
    itf.s_addr = htonl(Loopback("127.0.0.2"));
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &itf, sizeof itf);
    std::vector<sockaddr_in> peers;
    {
        // The addresses are copied so that the lock is not held while sending.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& t : m_targets)
            if (t->transport != 1)
                peers.push_back(t->peer);
    }
    for (auto& p : peers)
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&p), sizeof p);
    ::close(fd);
}

// Returns true when the command was dealt with completely here, and false when the caller still
// has to reply. Downloads, playback, upgrade and talk run inside this call and occupy the
// connection's thread of control until they finish.
bool CIpcSimulator::HandleMedia(Conn& conn, const Request& rq) {
    const uint16_t c = rq.command;
    if (c == 0xA003 || c == 0xA004 || c == 0xA005 || c == 0xA006) {
        OnStreamControl(rq);
        return false; // the control reply follows as usual
    }
    switch (c) {
    case 0xD000: {
        auto t = std::make_shared<LiveTarget>();
        t->channel = rq.payload.size() >= 4 ? static_cast<int>(GetU32(rq.payload.data())) : 0;
        t->stream = rq.payload.size() >= 5 ? rq.payload[4] : 0;
        t->transport = 1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The target needs a weak pointer, and only the list holds the shared one for this
            // connection. Without a match it stays empty, and SendLive stops at its first pack.
            for (auto& c2 : m_conns)
                if (c2.get() == &conn)
                    t->conn = c2;
            m_targets.push_back(t);
        }
        // Answered after the target is listed, so a 0xA005 sent on receipt of this reply finds the
        // stream.
        SendTo(conn, EncodeMessage(Reply{0xD000, 0, 0, std::vector<uint8_t>(8, 0)}));
        return true;
    }
    case 0xD001:
        HandleDownload(conn, rq);
        return true;
    case 0xD002:
        HandlePlayback(conn, rq);
        return true;
    case 0xD004:
        HandleUpgrade(conn, rq);
        return true;
    case 0xD008: {
        std::vector<uint8_t> picture;
        int64_t announced;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            picture = m_snapshot;
            // A negative setting announces the real size; any other value is announced as it is,
            // while the packs still carry the real picture.
            announced = m_snapshotAnnounced < 0 ? static_cast<int64_t>(picture.size())
                                                : m_snapshotAnnounced;
        }
        Reply answer{0xD008, 0, 0, std::vector<uint8_t>(8, 0)};
        PutU32(answer.payload.data() + 4, static_cast<uint32_t>(announced));
        SendTo(conn, EncodeMessage(answer));
        // The packs have id 0 and the full picture size: 3000 bytes go out as 1400, 1400 and 200.
        for (size_t at = 0; at < picture.size(); at += kPackData) {
            const size_t n = std::min(kPackData, picture.size() - at);
            SendTo(conn, BuildPack(0, static_cast<uint32_t>(picture.size()), picture.data() + at, n,
                                   false));
        }
        return true;
    }
    case 0xD011: {
        std::vector<uint8_t> info;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            info = m_3g;
        }
        SendTo(conn, EncodeMessage(Reply{0xD011, 0, 0, info}));
        return true;
    }
    case 0xD0EF:
        HandleTalk(conn);
        return true;
    default:
        return false;
    }
}

// Announces the total first, then sends the recording without waiting for requests. A payload of
// 116 bytes marks a request by time, here and in HandlePlayback.
void CIpcSimulator::HandleDownload(Conn& conn, const Request& rq) {
    std::vector<std::vector<uint8_t>> packs;
    int64_t cut;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        packs = RecordingPacks(rq.payload.size() == 116);
        cut = m_downloadCut;
    }
    uint32_t total = 0;
    for (auto& p : packs)
        total += static_cast<uint32_t>(p.size() - kPackHead);
    Reply answer{0xD001, 0, 0, std::vector<uint8_t>(4)};
    PutU32(answer.payload.data(), total);
    SendTo(conn, EncodeMessage(answer));
    int64_t sent = 0;
    for (auto& p : packs) {
        // Tested before each pack, so the pack that crosses the limit still goes out whole: with a
        // cut of 2000 and packs of 1400, two are sent, 2800 bytes. 0 sends none, and a negative
        // cut sends everything. The connection is not closed here.
        if (cut >= 0 && sent >= cut)
            break; // silent from here on
        if (!SendTo(conn, p))
            return;
        sent += static_cast<int64_t>(p.size() - kPackHead);
    }
}

// Serves one playback, paced by the client: after the announcement, frames leave only in answer to
// data requests, until the recording ends, the connection fails or the simulator stops.
void CIpcSimulator::HandlePlayback(Conn& conn, const Request& rq) {
    m_playbacksStarted.fetch_add(1);
    m_playbacksOpen.fetch_add(1);
    // Lowers the open count in its destructor, so each of the returns below is covered.
    struct Open {
        std::atomic<int>& count;
        ~Open() { count.fetch_sub(1); }
    } open{m_playbacksOpen};
    const bool byTime = rq.payload.size() == 116;
    std::vector<std::vector<uint8_t>> packs;
    int batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        packs = RecordingPacks(byTime);
        batch = m_playbackBatch;
    }
    uint32_t total = 0;
    for (auto& p : packs)
        total += static_cast<uint32_t>(p.size() - kPackHead);
    Reply answer{0xD002, 0, 0, std::vector<uint8_t>(12)};
    PutU32(answer.payload.data(), total);
    PutU32(answer.payload.data() + 4, 0x11);
    PutU32(answer.payload.data() + 8, 0x22);
    SendTo(conn, EncodeMessage(answer));
    // Then the client pulls: each 0xD002 with 8 zero bytes asks for a batch of
    // frames; other 0xD002 messages are play controls, not answered.
    size_t next = 0;
    uint8_t head[kHead];
    while (!m_stop.load()) {
        int ready = 0;
        // Waits in short steps, since the client may stay silent for long and m_stop must still
        // end the loop.
        while (!m_stop.load() &&
               (ready = platform::net::WaitReadable(conn.fd, kMediaPollMs)) == 0) {
        }
        if (m_stop.load() || ready < 0 || !platform::net::RecvAll(conn.fd, head, kHead, 5000))
            return;
        const uint32_t length = GetU32(head + 4);
        // Bounds the allocation below, as the length comes straight from the message; a longer one
        // ends the playback.
        if (length > 4096)
            return;
        Request control;
        control.command = platform::os::GetU16(head);
        control.payload.resize(length);
        if (length > 0 && !platform::net::RecvAll(conn.fd, control.payload.data(), length, 5000))
            return;
        {
            // Messages read here do not pass through HandleMedia, so they are added to the
            // recorded requests by hand.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(control);
        }
        m_cond.notify_all();
        const bool dataRequest =
            length == 8 && std::all_of(control.payload.begin(), control.payload.end(),
                                       [](uint8_t b) { return b == 0; });
        if (!dataRequest)
            continue;
        m_playbackRequests.fetch_add(1);
        int frames = 0;
        // Counts frames, not packs, so a batch does not end in the middle of a frame. With a batch
        // of 2 and pack ids 1, 1, 1, 2, 3, 3 the first request gets four packs, the next one the
        // last two.
        while (next < packs.size() && frames < batch) {
            const uint32_t id = GetU32(packs[next].data());
            if (!SendTo(conn, packs[next]))
                return;
            ++next;
            if (next == packs.size() || GetU32(packs[next].data()) != id)
                ++frames;
        }
        // Reached only while answering a data request, so an empty recording is closed at the
        // first one.
        if (next == packs.size()) {
            platform::net::ShutdownSocket(conn.fd); // end of the recording: the camera closes
            return;
        }
    }
}

// Collects the image from packs until the announced size is reached, then reports the progress
// steps a test has set. A size of 0, or a payload too short to hold one, skips the reading and
// goes straight to the steps.
void CIpcSimulator::HandleUpgrade(Conn& conn, const Request& rq) {
    const uint32_t size = rq.payload.size() >= 4 ? GetU32(rq.payload.data()) : 0;
    SendTo(conn, EncodeMessage(Reply{0xD004, 0, 0, {}}));
    std::vector<uint8_t> firmware;
    uint8_t head[kPackHead];
    while (firmware.size() < size) {
        if (!platform::net::RecvAll(conn.fd, head, kPackHead, 5000))
            return;
        const uint32_t n = GetU32(head + 8);
        // A pack with more than 1400 data bytes ends the upgrade before anything is allocated for
        // it.
        if (n > kPackData)
            return;
        std::vector<uint8_t> chunk(n);
        if (n > 0 && !platform::net::RecvAll(conn.fd, chunk.data(), n, 5000))
            return;
        firmware.insert(firmware.end(), chunk.begin(), chunk.end());
    }
    std::vector<uint32_t> steps;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored only when complete, so a broken transfer leaves the earlier image in place.
        m_firmware = firmware;
        steps = m_upgradeSteps;
    }
    for (uint32_t percent : steps) {
        Reply progress{0xD005, 0, 0, std::vector<uint8_t>(4)};
        PutU32(progress.payload.data(), percent);
        SendTo(conn, EncodeMessage(progress));
    }
}

// Sends back what the client sends until the set number of echoes, a closed connection or a stop.
// A status other than 0 refuses the talk right after the reply.
void CIpcSimulator::HandleTalk(Conn& conn) {
    uint8_t status;
    int endAfter;
    bool closeInstead;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        status = m_talkStatus;
        endAfter = m_talkEndAfter;
        closeInstead = m_talkClose;
    }
    SendTo(conn, EncodeMessage(Reply{0xD0EF, 0, status, {}}));
    if (status != 0)
        return;
    int echoed = 0;
    uint8_t buffer[kTalkPack];
    while (!m_stop.load()) {
        // Checked before reading, so 0 ends the talk without a single echo; a negative number
        // means it does not end by itself.
        if (endAfter >= 0 && echoed >= endAfter) {
            if (!closeInstead)
                SendTo(conn, BuildPack(0, 0, nullptr, 0, false));
            break;
        }
        const int ready = platform::net::WaitReadable(conn.fd, kMediaPollMs);
        if (ready == 0)
            continue;
        if (ready < 0)
            break;
        const ssize_t n = platform::net::RecvSome(conn.fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Each read is echoed as one whole pack, whatever its length: the bytes are not regrouped,
        // so two quick sends may come back as one.
        SendTo(conn, BuildPack(0, static_cast<uint32_t>(n), buffer, static_cast<size_t>(n), true));
        ++echoed;
    }
    if (closeInstead)
        platform::net::ShutdownSocket(conn.fd);
    else
        // Wait for the client to close, so the ending pack is read first.
        while (!m_stop.load() && platform::net::WaitReadable(conn.fd, kMediaPollMs) == 0) {
        }
}

void CIpcSimulator::SetFrames(std::vector<SimFrame> frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames = std::move(frames);
}
void CIpcSimulator::SetStreamFrames(int stream, std::vector<SimFrame> frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Overrides the common frames for this stream number only.
    m_streamFrames[stream] = std::move(frames);
}
void CIpcSimulator::SetLivePacks(std::vector<std::vector<uint8_t>> packs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty list returns to packs built from the frames.
    m_livePacks = std::move(packs);
}
void CIpcSimulator::SetLiveRate(uint64_t bitsPerSecond) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // 0 turns the bit-rate pacing off.
    m_liveRate = bitsPerSecond;
}
void CIpcSimulator::SetLiveLoop(bool loop) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_liveLoop = loop;
}
void CIpcSimulator::SetLiveFrameRate(int framesPerSecond) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative values become 0, which means no frame pacing.
    m_liveFps = std::max(0, framesPerSecond);
}
void CIpcSimulator::SetTcpWholeFrames(bool whole) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tcpWhole = whole;
}
uint64_t CIpcSimulator::LivePacksSent() const {
    return m_livePacksSent.load();
}
int CIpcSimulator::LiveSendersDone() const {
    return m_sendersDone.load();
}
void CIpcSimulator::SetSnapshot(std::vector<uint8_t> picture, int64_t announced) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snapshot = std::move(picture);
    m_snapshotAnnounced = announced;
}
void CIpcSimulator::SetDownloadCut(int64_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadCut = bytes;
}
void CIpcSimulator::SetPlaybackBatch(int frames) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // At least one frame per request; with 0 no data request would ever move the playback forward.
    m_playbackBatch = std::max(1, frames);
}
void CIpcSimulator::SetTimeValue(uint32_t value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeValue = value;
}
uint64_t CIpcSimulator::PlaybackDataRequests() const {
    return m_playbackRequests.load();
}
void CIpcSimulator::SetTalkStatus(uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talkStatus = status;
}
void CIpcSimulator::SetTalkEnd(int afterPacks, bool closeInstead) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talkEndAfter = afterPacks;
    m_talkClose = closeInstead;
}
void CIpcSimulator::SetUpgradeSteps(std::vector<uint32_t> steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_upgradeSteps = std::move(steps);
}
std::vector<uint8_t> CIpcSimulator::Firmware() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firmware;
}
void CIpcSimulator::Set3GInfo(std::vector<uint8_t> info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_3g = std::move(info);
}

} // namespace ipcsim
