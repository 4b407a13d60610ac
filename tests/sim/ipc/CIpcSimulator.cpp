/*
 * Plays an IP camera on the loopback address: it accepts TCP connections, answers framed binary
 * commands from in-memory state, and lets a test change that state and the replies. The accept
 * thread gives each connection its own thread in ConnLoop, which reads a request, logs it and
 * passes it to Handle. Handle builds the replies under m_mutex and sends them after releasing it.
 * The setters, getters and wait calls use the same mutex, so a test can call them while
 * connections are being served. Stop joins the threads before it closes the sockets.
 */
#include "CIpcSimulator.h"
#include "CIpcConn.h"

#include "net/Socket.h"
#include "os/ByteIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace ipcsim {
namespace {

// Bytes of the fixed head before each payload: command at 0, sub-code at 2, payload length at 4
// and status at 8. EncodeMessage leaves the rest zero.
constexpr size_t kHeadSize = 16;
// Requests longer than this are not camera traffic: the connection is dropped.
constexpr uint32_t kMaxRequestPayload = 1024 * 1024;
// Wait slice of the accept and connection loops. They look at m_stop between slices, so this
// bounds how long an idle thread takes to notice Stop.
constexpr int kPollMs = 50;

// Parameter blocks with their sizes, seeded into the store at start.
constexpr std::pair<uint16_t, size_t> kNamedBlocks[] = {
    {0xB005, 96},  {0xB007, 272}, {0xB009, 16},  {0xB00A, 228}, {0xB00C, 408}, {0xB00D, 8},
    {0xB00E, 20},  {0xB011, 64},  {0xB012, 168}, {0xB014, 136}, {0xB015, 16},  {0xB017, 188},
    {0xB018, 620}, {0xB019, 388}, {0xB01C, 248}, {0xB024, 20},  {0xB025, 96},  {0xB026, 12},
    {0xB02B, 228}, {0xB060, 268}, {0xB061, 44},  {0xB06A, 524}, {0xB06B, 32},  {0xB090, 76},
    {0xB09A, 20},  {0xB308, 12},  {0xB401, 24},  {0xB402, 512}, {0xB404, 8},   {0xB412, 8},
    {0xB413, 8},   {0xB501, 12},
};

// Canned record sizes of the commands whose answer carries a record.
size_t RecordSize(uint16_t command) {
    switch (command) {
    case 0xA804:
        return 184; // version
    case 0xA806:
        return 1244; // running state
    case 0xA805:
        return 968; // storage
    case 0xA812:
        return 8; // platform
    case 0xA866:
        return 168; // RF-ID
    case 0xA80B:
        return 4; // upgrade status
    // Zero also tells Handle that the command has no record, so it goes on to test IsStatusOnly.
    default:
        return 0;
    }
}

bool IsList(uint16_t command) {
    return command == 0xA801 || command == 0xA807 || command == 0xA80E || command == 0xA815;
}

// Commands answered with a status only.
bool IsStatusOnly(uint16_t command) {
    switch (command) {
    case 0xA003:
    case 0xA403:
    case 0xA802:
    case 0xA808:
    case 0xA80A:
    case 0xA813:
    case 0xA840:
    case 0xA841:
    case 0xA842:
    case 0xA843:
    case 0xA844:
    case 0xA846:
    case 0xA853:
    case 0xA854:
    case 0xA857:
    case 0xA858:
    case 0xA859:
    case 0xA860:
    case 0xA863:
    case 0xA864:
    case 0xA865:
    case 0xA867:
        return true;
    default:
        return false;
    }
}

// Compares all 24 bytes of the name field, padding included, so two names with different bytes
// after the terminator do not match. A record shorter than 24 bytes matches nothing.
bool SameName(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return a.size() >= 24 && b.size() >= 24 && std::memcmp(a.data(), b.data(), 24) == 0;
}

} // namespace

// The length field counts the payload alone: a 4-byte payload gives 20 bytes on the wire with 4 in
// the length field.
std::vector<uint8_t> EncodeMessage(const Reply& message) {
    std::vector<uint8_t> bytes(kHeadSize + message.payload.size(), 0);
    platform::os::PutU16(bytes.data(), message.command);
    platform::os::PutU16(bytes.data() + 2, message.subCode);
    platform::os::PutU32(bytes.data() + 4, static_cast<uint32_t>(message.payload.size()));
    bytes[8] = message.status;
    if (!message.payload.empty())
        std::memcpy(bytes.data() + kHeadSize, message.payload.data(), message.payload.size());
    return bytes;
}

CIpcSimulator::CIpcSimulator() {
    // Each byte depends on the sub-code and its position, so blocks can be told apart and a
    // shifted copy shows up. Block 0xB005 starts 0x05, 0x06, 0x07.
    for (auto [sub, size] : kNamedBlocks) {
        std::vector<uint8_t> block(size);
        for (size_t i = 0; i < size; ++i)
            block[i] = static_cast<uint8_t>(sub + i);
        m_params[sub] = std::move(block);
    }
    // User records are 56 bytes with the name in the first 24, the part SameName compares.
    std::vector<uint8_t> admin(56, 0);
    std::memcpy(admin.data(), "admin", 5);
    m_users.push_back(admin);
    // The clock is six 32-bit words from year to second, here 2026-01-02 03:04:05.
    m_time.assign(24, 0);
    const uint32_t t[6] = {2026, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        platform::os::PutU32(m_time.data() + 4 * i, t[i]);
    // The pattern wraps at a byte: position 37 gives 259, stored as 3.
    m_config.assign(300, 0);
    for (size_t i = 0; i < m_config.size(); ++i)
        m_config[i] = static_cast<uint8_t>(i * 7);
    // Each entry gives the announced count, the record size and the number of records really
    // carried, in the order of ListSpec. 0xA80E has no entry, so it is answered from m_users until
    // SetList adds one.
    m_lists[0xA801] = {2, 116, 2};
    m_lists[0xA807] = {3, 76, 3};
    m_lists[0xA815] = {2, 188, 2};
    m_snapshot.assign(3000, 0);
    for (size_t i = 0; i < m_snapshot.size(); ++i)
        m_snapshot[i] = static_cast<uint8_t>(i * 13 + 5);
    m_3g.assign(160, 0);
    for (size_t i = 0; i < m_3g.size(); ++i)
        m_3g[i] = static_cast<uint8_t>(0x30 + i);
}

CIpcSimulator::~CIpcSimulator() {
    Stop();
}

// Port 0 picks a free port, which m_port then holds. On false no thread has been started and no
// socket is left open.
bool CIpcSimulator::Start(uint16_t port) {
    uint32_t loopback = 0;
    platform::net::ParseIpv4("127.0.0.1", &loopback);
    // UDP stream requests arrive on the UDP port of the same number as the
    // TCP port; with a free port asked for, try again when that one is taken.
    for (int attempt = 0; attempt < (port == 0 ? 20 : 1); ++attempt) {
        m_listener = platform::net::CreateListener(loopback, port);
        if (m_listener < 0)
            return false;
        // The UDP socket needs the real number, which is known only after the listener is bound
        // when port is 0.
        m_port = platform::net::LocalPort(m_listener);
        m_udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in udpAddress{};
        udpAddress.sin_family = AF_INET;
        udpAddress.sin_addr.s_addr = htonl(loopback);
        udpAddress.sin_port = htons(m_port);
        if (m_udp >= 0 &&
            ::bind(m_udp, reinterpret_cast<sockaddr*>(&udpAddress), sizeof udpAddress) == 0)
            break;
        if (m_udp >= 0)
            platform::net::CloseSocket(m_udp);
        // Both sockets are given up together, since the next attempt may get a different TCP port.
        // After the last failed attempt m_listener stays -1, which the check below the loop turns
        // into false.
        m_udp = -1;
        platform::net::CloseSocket(m_listener);
        m_listener = -1;
    }
    if (m_listener < 0)
        return false;
    // Cleared before the threads start, because a flag left set by an earlier Stop would end them
    // at once.
    m_stop.store(false);
    m_accept = std::thread([this] { AcceptLoop(); });
    m_udpThread = std::thread([this] { UdpLoop(); });
    return true;
}

// May be called again or without a successful Start: the joins, lists and socket handles are each
// checked or simply empty. The request log and the configured answers are kept.
void CIpcSimulator::Stop() {
    m_stop.store(true);
    // The accept thread is joined first, so no connection or thread can be added to the lists
    // while they are emptied below.
    if (m_accept.joinable())
        m_accept.join();
    if (m_udpThread.joinable())
        m_udpThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Shutting down wakes threads blocked in a receive or send. The descriptors stay open
        // until those threads are joined, so their numbers cannot be reused under them.
        for (auto& conn : m_conns)
            platform::net::ShutdownSocket(conn->fd);
        threads.swap(m_threads);
        for (auto& t : m_senders)
            threads.push_back(std::move(t));
        m_senders.clear();
    }
    // Joined without m_mutex, because the connection threads take it themselves and would
    // otherwise deadlock with this call.
    for (auto& t : threads)
        t.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& conn : m_conns)
            platform::net::CloseSocket(conn->fd);
        m_conns.clear();
        m_held.clear();
        m_laterCopies.clear();
        m_targets.clear();
    }
    if (m_udp >= 0) {
        platform::net::CloseSocket(m_udp);
        m_udp = -1;
    }
    if (m_listener >= 0) {
        platform::net::CloseSocket(m_listener);
        m_listener = -1;
    }
}

void CIpcSimulator::AcceptLoop() {
    while (!m_stop.load()) {
        const int fd = platform::net::AcceptWait(m_listener, kPollMs);
        if (fd < 0)
            continue;
        platform::net::SetNoDelay(fd);
        auto conn = std::make_shared<Conn>();
        conn->fd = fd;
        // Held across both insertions, so the new thread, which needs this lock to log its first
        // request, finds its connection already in m_conns.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_conns.push_back(conn);
        m_threads.emplace_back([this, conn] { ConnLoop(conn); });
    }
}

// Serves one connection, one request at a time, so its replies follow the order of its requests.
// Ends on stop, a failed read or an oversized length. The entry stays in m_conns with open false,
// and Stop closes the descriptor.
void CIpcSimulator::ConnLoop(std::shared_ptr<Conn> conn) {
    uint8_t head[kHeadSize];
    for (;;) {
        int ready = 0;
        while (!m_stop.load() && (ready = platform::net::WaitReadable(conn->fd, kPollMs)) == 0) {
        }
        if (m_stop.load() || ready < 0)
            break;
        if (!platform::net::RecvAll(conn->fd, head, kHeadSize, 5000))
            break;
        Request request;
        request.command = platform::os::GetU16(head);
        request.subCode = platform::os::GetU16(head + 2);
        const uint32_t length = platform::os::GetU32(head + 4);
        // Checked before the resize, so a bogus length cannot cause a huge allocation. Exactly 1
        // MiB is still accepted.
        if (length > kMaxRequestPayload)
            break;
        request.payload.resize(length);
        if (length > 0 && !platform::net::RecvAll(conn->fd, request.payload.data(), length, 5000))
            break;
        // A request of a held command counts as being handled until its reply
        // is kept back, so a ReleaseHeld() right after the request was seen
        // still finds that reply.
        bool held = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Logged before it is handled, so a test woken by WaitForCount may run before the
            // reply is sent or the state is changed.
            m_requests.push_back(request);
            const auto hold = m_hold.find(request.command);
            held = hold != m_hold.end() && hold->second;
            if (held)
                ++m_heldInHandling;
        }
        m_cond.notify_all();
        Handle(*conn, request);
        // Uses the value read when the request arrived, not the current m_hold, so the counter
        // goes down exactly as often as it went up even if SetHold is called in between.
        if (held) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_heldInHandling;
            }
            m_cond.notify_all();
        }
    }
    conn->open.store(false);
    platform::net::ShutdownSocket(conn->fd);
}

// Builds a record whose first word is a counter kept per command, so repeated answers differ; the
// other bytes follow from command and position. For 0xA805 byte 4 is 0x09. A 4-byte record holds
// the counter alone. The caller holds m_mutex.
std::vector<uint8_t> CIpcSimulator::CannedRecord(uint16_t command, size_t size) {
    std::vector<uint8_t> record(size, 0);
    for (size_t i = 4; i < size; ++i)
        record[i] = static_cast<uint8_t>(command + i);
    const uint32_t serial = ++m_serial[command];
    if (size >= 4)
        platform::os::PutU32(record.data(), serial);
    return record;
}

// Filters m_recordings by the channel in word 0, the type mask in word 1 and the two dates at
// words 3 and 9. A query under 60 bytes gets a zero count and no records. Takes no lock, so the
// caller must hold m_mutex.
std::vector<uint8_t> CIpcSimulator::RecordingList(const std::vector<uint8_t>& query) const {
    std::vector<uint8_t> out(4, 0);
    if (query.size() < 60)
        return out;
    const uint32_t channel = platform::os::GetU32(query.data());
    const uint32_t mask = platform::os::GetU32(query.data() + 4);
    // Packs year, month and day into one number that sorts by date: 2026, 1, 2 becomes 20260102.
    // The hours in the query play no part, so the range covers whole days.
    auto day = [&](size_t word) {
        return platform::os::GetU32(query.data() + 4 * word) * 10000 +
               platform::os::GetU32(query.data() + 4 * word + 4) * 100 +
               platform::os::GetU32(query.data() + 4 * word + 8);
    };
    const uint32_t first = day(3), last = day(9);
    uint32_t count = 0;
    for (const Recording& r : m_recordings) {
        tm start{}, end{};
        const time_t s = r.start, e = r.end;
        gmtime_r(&s, &start);
        gmtime_r(&e, &end);
        const uint32_t d = uint32_t(start.tm_year + 1900) * 10000 +
                           uint32_t(start.tm_mon + 1) * 100 + uint32_t(start.tm_mday);
        // Only the UTC start day counts: a recording that starts the day before the range and runs
        // into it is left out. One shared bit between mask and type is enough.
        if (r.channel != channel || !(mask & r.type) || d < first || d > last)
            continue;
        // Start time goes to bytes 16 to 39, end time to 40 to 63, each as six words, and the type
        // to 64. The other bytes stay zero.
        std::vector<uint8_t> entry(116, 0);
        const tm* times[2] = {&start, &end};
        for (int k = 0; k < 2; ++k) {
            const uint32_t f[6] = {
                uint32_t(times[k]->tm_year + 1900), uint32_t(times[k]->tm_mon + 1),
                uint32_t(times[k]->tm_mday),        uint32_t(times[k]->tm_hour),
                uint32_t(times[k]->tm_min),         uint32_t(times[k]->tm_sec)};
            for (int i = 0; i < 6; ++i)
                platform::os::PutU32(entry.data() + 16 + 24 * k + 4 * i, f[i]);
        }
        platform::os::PutU32(entry.data() + 64, r.type);
        out.insert(out.end(), entry.begin(), entry.end());
        ++count;
    }
    platform::os::PutU32(out.data(), count);
    return out;
}

void CIpcSimulator::SetRecordings(std::vector<Recording> recordings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordings = std::move(recordings);
}

// Sources in order of precedence: real recordings for 0xA801, the user table for 0xA80E unless
// SetList replaced it, then the ListSpec. The caller holds m_mutex.
std::vector<uint8_t> CIpcSimulator::ListAnswer(const Request& request) {
    const uint16_t command = request.command;
    if (command == 0xA801 && !m_recordings.empty())
        return RecordingList(request.payload);
    if (command == 0xA80E && !m_lists.count(command)) {
        std::vector<uint8_t> out(4);
        platform::os::PutU32(out.data(), static_cast<uint32_t>(m_users.size()));
        for (const auto& u : m_users)
            out.insert(out.end(), u.begin(), u.end());
        return out;
    }
    const ListSpec spec = m_lists[command];
    // The count written may differ from the records carried, which lets a test send a list that
    // contradicts itself. With {2, 116, 2} the answer is 236 bytes, the first record filled with 1
    // and the second with 2.
    std::vector<uint8_t> out(4 + spec.holds * spec.recordSize);
    platform::os::PutU32(out.data(), spec.count);
    for (size_t i = 0; i < spec.holds; ++i)
        std::memset(out.data() + 4 + i * spec.recordSize, static_cast<int>((i + 1) & 0xFF),
                    spec.recordSize);
    return out;
}

// Works in stages: build the replies by command, apply the status and payload overrides, sort them
// into send now, hold or send later, then send. An early return skips all later stages, so waiting
// late copies stay queued.
void CIpcSimulator::Handle(Conn& conn, const Request& rq) {
    // Called without m_mutex and before the mute check, so SetMute does not affect what it takes
    // over.
    if (HandleMedia(conn, rq))
        return;
    std::vector<Reply> replies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_mute)
            return;
        Reply r{rq.command, rq.subCode, 0, {}};
        const uint16_t c = rq.command;
        if (c == 0xA001) {
            // Set even when the login is refused. InjectRaw sends only to connections marked here.
            conn.control = true;
            uint8_t status = m_loginStatus;
            // An empty m_user accepts any account, and a status forced by SetLoginReply wins over
            // the comparison. Both fields are 24 bytes and need no terminator when full, hence
            // strnlen.
            if (status == 0 && !m_user.empty()) {
                const std::string user(reinterpret_cast<const char*>(rq.payload.data()),
                                       strnlen(reinterpret_cast<const char*>(rq.payload.data()),
                                               std::min<size_t>(24, rq.payload.size())));
                const std::string pass =
                    rq.payload.size() >= 48
                        ? std::string(
                              reinterpret_cast<const char*>(rq.payload.data() + 24),
                              strnlen(reinterpret_cast<const char*>(rq.payload.data() + 24), 24))
                        : std::string();
                if (user != m_user || pass != m_password)
                    status = 1;
            }
            if (m_loginReply) {
                r.status = status;
                r.payload.assign(60, 0);
                platform::os::PutU32(r.payload.data() + 52, m_rights);
                platform::os::PutU32(r.payload.data() + 56, m_deviceType);
                replies.push_back(r);
            }
            // The session id travels as a second message after the login reply. It depends on the
            // login result but not on m_loginReply, so it can be sent alone.
            if (m_sessionReply && status == 0) {
                Reply id{0xA009, 0, m_sessionStatus, std::vector<uint8_t>(4)};
                platform::os::PutU32(id.payload.data(), m_sessionId);
                replies.push_back(id);
            }
        } else if (c == 0xA002 || c == 0xA004 || c == 0xA005 || c == 0xA006 || c == 0xA817 ||
                   c == 0xA830 || c == 0xA845 || c == 0xA862) {
            return; // nothing is answered
        } else if (c == 0xA009) {
            r.payload.clear(); // a data connection presenting the session id
            // Looked up here because the override loop below skips 0xA009, which also carries the
            // session id of a login.
            if (auto st = m_status.find(c); st != m_status.end())
                r.status = st->second;
            replies.push_back(r);
        } else if (c == 0xA80C) {
            r.payload.assign(4, 0);
            platform::os::PutU32(r.payload.data(), m_connectCount);
            replies.push_back(r);
        } else if (c == 0xA402) {
            auto it = m_params.find(rq.subCode);
            const auto refused = m_paramStatus.find(rq.subCode);
            // A refusal set for the sub-code wins over the stored block; without one, an unknown
            // sub-code gets status 1.
            if (refused != m_paramStatus.end() && refused->second != 0)
                r.status = refused->second;
            else if (it == m_params.end())
                r.status = 1;
            else
                r.payload = it->second;
            replies.push_back(r);
        } else if (c == 0xA401) {
            // Recorded before the refusal checks, so ParamWrites also shows writes that were not
            // stored.
            m_paramWrites.push_back(rq);
            const auto refused = m_paramStatus.find(rq.subCode);
            // A refusal set for the whole command only blocks the store here; the override loop
            // below puts its status into the reply.
            const bool refusedAll = m_status.count(c) && m_status[c] != 0;
            if (refused != m_paramStatus.end() && refused->second != 0)
                r.status = refused->second;
            else if (!refusedAll)
                StoreParam(rq);
            replies.push_back(r);
        } else if (IsList(c)) {
            r.payload = ListAnswer(rq);
            replies.push_back(r);
        } else if (c == 0xA803) {
            r.payload = m_time;
            replies.push_back(r);
        } else if (c == 0xA80F || c == 0xA810 || c == 0xA811) {
            auto same = [&](const std::vector<uint8_t>& u) { return SameName(u, rq.payload); };
            auto it = std::find_if(m_users.begin(), m_users.end(), same);
            if (c == 0xA80F && it == m_users.end())
                m_users.push_back(rq.payload);
            else if (c == 0xA810 && it != m_users.end())
                m_users.erase(it);
            else if (c == 0xA811 && it != m_users.end())
                *it = rq.payload;
            else
                r.status = 1;
            replies.push_back(r);
        } else if (c == 0xA848 || c == 0xA847) {
            r.payload.assign(c == 0xA848 ? 8 : 12, 0);
            platform::os::PutU32(r.payload.data() + (c == 0xA848 ? 4 : 8), 50);
            replies.push_back(r);
        } else if (c == 0xA816) {
            r.payload = rq.payload;
            r.payload.resize(16, 0);
            platform::os::PutU32(r.payload.data(), 0x5A5A0001);
            replies.push_back(r);
        } else if (c == 0xA818) {
            // The plain answer comes first and the echo second. They are separate commands, so
            // status, payload, hold and duplicates are looked up for each on its own.
            replies.push_back(r);
            replies.push_back(Reply{0xA819, 0, 0, rq.payload}); // echo of the serial line
        } else if (c == 0xA856) {
            r.payload = m_config;
            replies.push_back(r);
        } else if (c == 0xA855) {
            m_config = rq.payload;
            replies.push_back(r);
        } else if (c == 0xA007) {
            replies.push_back(r);
        } else if (RecordSize(c) > 0) {
            r.payload = CannedRecord(c, RecordSize(c));
            replies.push_back(r);
        } else if (IsStatusOnly(c)) {
            // A refused clock write must leave m_time as it was, so the status is checked before
            // the override loop applies it.
            const bool refused = m_status.count(c) && m_status[c] != 0;
            if (c == 0xA802 && !refused)
                m_time = rq.payload;
            replies.push_back(r);
        } else {
            return; // unknown command: a camera stays silent
        }
        for (Reply& reply : replies) {
            if (reply.command == 0xA001 || reply.command == 0xA009)
                continue; // login answers are shaped by the login settings
            // Overrides go by the reply's command, not the request's: the echo of 0xA818 is
            // changed through 0xA819.
            if (auto s = m_status.find(reply.command); s != m_status.end())
                reply.status = s->second;
            if (auto p = m_payload.find(reply.command); p != m_payload.end())
                reply.payload = p->second;
        }
        // Held replies wait for ReleaseHeld, in order; late copies go first.
        std::vector<Reply> now;
        // Copies kept from earlier requests on this connection go out ahead of the new replies.
        // With late copies on, reply A is sent, then at the next answered request A again,
        // followed by B.
        for (auto it = m_laterCopies.begin(); it != m_laterCopies.end();) {
            if (auto owner = it->first.lock(); owner.get() == &conn) {
                now.push_back(it->second);
                it = m_laterCopies.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Reply> later;
        for (const Reply& reply : replies)
            if (m_duplicateLater[reply.command])
                later.push_back(reply);
        for (Reply& reply : replies) {
            // An extra of 2 sends three in all; a negative value counts as none.
            const int copies = 1 + std::max(0, m_duplicates[reply.command]);
            for (int i = 0; i < copies; ++i) {
                // The loop finds the shared pointer behind conn, since m_held stores a weak one
                // and Handle has only a reference. Each duplicate is held separately.
                if (m_hold[reply.command])
                    for (auto& conn2 : m_conns) {
                        if (conn2.get() == &conn)
                            m_held.emplace_back(conn2, reply);
                    }
                else
                    now.push_back(reply);
            }
        }
        replies.swap(now);
        // Queued only after the older copies were collected above, otherwise a copy would leave
        // together with its own original.
        for (Reply& reply : later)
            for (auto& conn2 : m_conns)
                if (conn2.get() == &conn)
                    m_laterCopies.emplace_back(conn2, reply);
    }
    // Sent after m_mutex is released, so a slow peer does not block the other connections or the
    // test.
    for (const Reply& reply : replies)
        SendTo(conn, EncodeMessage(reply));
}

// Replies, released messages and injected ones can come from different threads; sendMutex keeps
// each message whole on the wire. Returns false once the connection loop has ended.
bool CIpcSimulator::SendTo(Conn& conn, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(conn.sendMutex);
    if (!conn.open.load())
        return false;
    return platform::net::SendAll(conn.fd, bytes.data(), bytes.size(), 5000);
}

void CIpcSimulator::SetLoginReply(bool send, uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginReply = send;
    m_loginStatus = status;
}
void CIpcSimulator::SetDeviceType(uint32_t word) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deviceType = word;
}
void CIpcSimulator::SetUserRights(uint32_t rights) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rights = rights;
}
void CIpcSimulator::SetSessionReply(bool send, uint8_t status, uint32_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionReply = send;
    m_sessionStatus = status;
    m_sessionId = id;
}
void CIpcSimulator::SetAccount(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_user = user;
    m_password = password;
}
void CIpcSimulator::SetStatus(uint16_t command, uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[command] = status;
}
void CIpcSimulator::SetMute(bool mute) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = mute;
}
// Turning a hold off affects only replies still to come; those already kept back wait for
// ReleaseHeld.
void CIpcSimulator::SetHold(uint16_t command, bool hold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold[command] = hold;
}
void CIpcSimulator::ReleaseHeld() {
    std::vector<std::pair<std::weak_ptr<Conn>, Reply>> held;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits until no held request is still in Handle, so its reply is already in m_held. After
        // five seconds it goes on with what is there.
        m_cond.wait_for(lock, std::chrono::milliseconds(5000),
                        [&] { return m_heldInHandling == 0; });
        // Taken out under the lock and sent without it, in the order kept; replies whose
        // connection is gone are dropped.
        held.swap(m_held);
    }
    for (auto& [weak, reply] : held)
        if (auto conn = weak.lock())
            SendTo(*conn, EncodeMessage(reply));
}
void CIpcSimulator::SetDuplicates(uint16_t command, int extra) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duplicates[command] = extra;
}
void CIpcSimulator::SetDuplicateLater(uint16_t command, bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duplicateLater[command] = on;
}
void CIpcSimulator::SetReplyPayload(uint16_t command, std::vector<uint8_t> payload) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_payload[command] = std::move(payload);
}
void CIpcSimulator::SetList(uint16_t command, uint32_t count, size_t recordSize, size_t holds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists[command] = ListSpec{count, recordSize, holds};
}
void CIpcSimulator::SetConnectCount(uint32_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectCount = count;
}
void CIpcSimulator::SetParam(uint16_t subCode, std::vector<uint8_t> block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_params[subCode] = std::move(block);
}
// Copies the block out and returns true; for an unknown sub-code it returns false and leaves the
// output untouched.
bool CIpcSimulator::Param(uint16_t subCode, std::vector<uint8_t>* block) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_params.find(subCode);
    if (it == m_params.end())
        return false;
    *block = it->second;
    return true;
}
void CIpcSimulator::SetConfig(std::vector<uint8_t> blob) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_config = std::move(blob);
}
std::vector<uint8_t> CIpcSimulator::Config() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

// Called from Handle with m_mutex held, so it must not lock. A write replaces the whole block,
// whatever its size was before.
void CIpcSimulator::StoreParam(const Request& rq) {
    m_params[rq.subCode] = rq.payload; // kept as the last command for 0xB403
    // 0xB403 n is a command: the camera clears cruise n of its 0xB402 table.
    if (rq.subCode == 0xB403) {
        auto cruise = m_params.find(0xB402);
        if (rq.payload.size() >= 4 && cruise != m_params.end()) {
            // Cruises are 64 bytes each, eight in the seeded 512-byte table. For n = 1 bytes 64 to
            // 127 are cleared, which needs a table of at least 128 bytes. Other values of n change
            // nothing.
            const uint32_t n = platform::os::GetU32(rq.payload.data());
            if (n < 8 && cruise->second.size() >= (n + 1) * 64)
                std::fill_n(cruise->second.begin() + long(n * 64), 64, uint8_t(0));
        }
    }
}

// Refuses reads and writes of one sub-code; status 0 lifts the refusal again.
void CIpcSimulator::SetParamStatus(uint16_t subCode, uint8_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paramStatus[subCode] = status;
}

std::vector<Request> CIpcSimulator::ParamWrites() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paramWrites;
}

void CIpcSimulator::SetModelCode(uint32_t model) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint8_t>& caps = m_params[0xB090];
    // Grows a missing or short block to 76 bytes so the word at offset 4 fits; a longer one and
    // its other bytes are kept.
    caps.resize(std::max<size_t>(caps.size(), 76), 0);
    platform::os::PutU32(caps.data() + 4, model);
}

void CIpcSimulator::SetClock(const std::vector<uint32_t>& fields) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_time.assign(24, 0);
    // Missing fields stay zero and those after the sixth are ignored.
    for (size_t i = 0; i < 6 && i < fields.size(); ++i)
        platform::os::PutU32(m_time.data() + 4 * i, fields[i]);
}

std::vector<uint32_t> CIpcSimulator::Clock() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> fields;
    // A client may have written a clock of another length: only whole words within the first 24
    // bytes are read, so 10 bytes give two fields.
    for (size_t i = 0; i + 4 <= m_time.size() && i < 24; i += 4)
        fields.push_back(platform::os::GetU32(m_time.data() + i));
    return fields;
}

void CIpcSimulator::SetUsers(std::vector<std::vector<uint8_t>> records) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Brings each record to 56 bytes by cutting or zero filling, so the list built from m_users
    // has equal steps.
    for (auto& r : records)
        r.resize(56, 0);
    m_users = std::move(records);
}

std::vector<std::vector<uint8_t>> CIpcSimulator::Users() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_users;
}

Reply CIpcSimulator::AlarmReport(uint32_t channel, uint32_t type, const std::string& text) {
    Reply r{0xA809, 0, 0, std::vector<uint8_t>(116, 0)};
    platform::os::PutU32(r.payload.data() + 32, channel);
    platform::os::PutU32(r.payload.data() + 36, type);
    // The text area runs from 56 to 115. Copying at most 59 bytes leaves the last one zero as
    // terminator.
    std::memcpy(r.payload.data() + 56, text.data(), std::min<size_t>(text.size(), 59));
    return r;
}

void CIpcSimulator::Inject(const Reply& message) {
    InjectRaw(EncodeMessage(message));
}

// Sends the bytes as they are, so a test can also send broken or partial messages. Goes to each
// open connection that has sent a login; with none, nothing happens.
void CIpcSimulator::InjectRaw(const std::vector<uint8_t>& bytes) {
    std::vector<std::shared_ptr<Conn>> conns;
    {
        // The shared pointers gathered here keep the connections alive while they are sent to
        // without the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& c : m_conns)
            if (c->control && c->open.load())
                conns.push_back(c);
    }
    for (auto& c : conns)
        SendTo(*c, bytes);
}

std::vector<Request> CIpcSimulator::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<Request> CIpcSimulator::RequestsOf(uint16_t command) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Request> out;
    for (const Request& r : m_requests)
        if (r.command == command)
            out.push_back(r);
    return out;
}

size_t CIpcSimulator::CountOf(uint16_t command) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::count_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& r) { return r.command == command; });
}

// Counts over the whole log since the last ClearRequests, so requests that arrived before the call
// count too. Returns false if the count is not reached in time.
bool CIpcSimulator::WaitForCount(uint16_t command, size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return static_cast<size_t>(
                   std::count_if(m_requests.begin(), m_requests.end(),
                                 [&](const Request& r) { return r.command == command; })) >= count;
    });
}

int CIpcSimulator::Connections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ended connections stay in m_conns until Stop, so only those still open are counted.
    return static_cast<int>(std::count_if(m_conns.begin(), m_conns.end(),
                                          [](const auto& c) { return c->open.load(); }));
}

// Restarts the counts of CountOf and WaitForCount; the writes kept for ParamWrites are not
// cleared.
void CIpcSimulator::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

} // namespace ipcsim
