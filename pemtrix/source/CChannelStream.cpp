/*
 * Opens one channel's live stream over TCP, UDP or multicast and runs the thread that receives it.
 * Open ends the previous stream, lets the transport's own method prepare the socket and request
 * the stream, then starts TcpLoop or DatagramLoop. The loops feed packs to a frame assembler, and
 * Deliver hands finished frames to the recording and then to the callback. m_openMutex serializes
 * opening and stopping, while separate mutexes guard the socket, the recording and the callback.
 * Stopping means setting m_stop, shutting the socket down and joining the thread, in that order.
 */
#include "CChannelStream.h"

#include "CFrameAssembler.h"
#include "CNetSession.h"
#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "ControlIo.h"
#include "DataConnection.h"
#include "MediaThread.h"
#include "PemtrixLog.h"
#include "Requests.h"
#include "ServerInfo.h"
#include "SlotTable.h"

#include "net/Socket.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pemtrix {
namespace {

constexpr size_t kStreamRequestSize = 28;
constexpr size_t kUdpRequestSize = kMsgHeadSize + kStreamRequestSize;
static_assert(kUdpRequestSize == 44);
constexpr int64_t kUdpAnswerWaitMs = 1500;
constexpr uint32_t kNetworkBlockId = 0xB005;
constexpr size_t kNetworkBlockRead = 92;

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

/** The local address from which this host reaches the camera (0 when none). */
uint32_t LocalAddressTowards(uint32_t camera, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    uint32_t local = 0;
    sockaddr_in to = MakeAddress(camera, port);
    // Connecting a datagram socket sends nothing; it only makes the system choose a route, and
    // getsockname then reveals the local address of that route.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        sockaddr_in me{};
        socklen_t len = sizeof me;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0)
            local = ntohl(me.sin_addr.s_addr);
    }
    ::close(fd);
    return local;
}

/**
 * One datagram of at most kMaxDatagram bytes from the camera's address.
 * >0 its length; 0 a datagram to ignore (another sender, too long); -1 error.
 */
ssize_t ReceiveDatagram(int fd, uint8_t* buffer, uint32_t camera) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // MSG_TRUNC returns the real length, so an oversized datagram is seen.
    const ssize_t n =
        ::recvfrom(fd, buffer, kMaxDatagram, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    // An interrupted or empty receive counts as a datagram to ignore, so the callers simply wait
    // again.
    if (n < 0)
        return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
    if (ntohl(from.sin_addr.s_addr) != camera)
        return 0;
    if (static_cast<size_t>(n) > kMaxDatagram)
        return 0;
    return n;
}

} // namespace

CChannelStream::CChannelStream(CNetSession& session, int channel)
    : m_session(session), m_channel(channel) {}

CChannelStream::~CChannelStream() {
    // Never on the stream thread itself: logout and freeing refuse media threads,
    // and the session's last owner is never a media thread.
    Stop();
    JoinThread();
    // Comes after the join, when the stream thread can no longer write to the file.
    StopRecord();
}

void CChannelStream::SetCallback(kv_stream_callback callback, void* user) {
    // Function and user pointer change together under the lock, so Deliver never pairs one with
    // the other's predecessor. A call already under way may still be using the old pair when this
    // returns.
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = callback;
    m_user = user;
}

// Fills exactly 28 bytes: two words, 16 zeros, the stream and extra bytes, and 2 zeros. The same
// layout serves the control connection and the UDP datagram.
void CChannelStream::BuildRequest(int transport, uint8_t stream, uint8_t extra,
                                  uint8_t out[kStreamRequestSize]) const {
    platform::os::ByteWriter w(out, kStreamRequestSize);
    w.u32(static_cast<uint32_t>(m_channel));
    w.u32(static_cast<uint32_t>(transport));
    w.zeros(16);
    w.u8(stream);
    w.u8(extra);
    w.zeros(2);
}

std::string CChannelStream::MulticastGroup(const uint8_t* block, const std::string& cameraIp,
                                           int channel, int stream) {
    unsigned a, b, c, d;
    // Stream and channel share one octet, so the groups stay distinct only while channel numbers
    // are below 16: channel 16 of stream 0 would equal channel 0 of stream 1.
    const unsigned last = static_cast<unsigned>((16 * stream + channel) & 0xFF);
    if (block && block[55] != 0) {
        const unsigned b4 = block[4], b5 = block[5], b6 = block[6], b7 = block[7];
        // The base here is 223, not 224, so a byte sum divisible by 16 yields 223, which is no
        // multicast address; OpenMulticast tests for that before joining.
        a = 223 + (b4 + b5 + b6 + b7) % 16;
        b = (b4 + b5 + b6) % 256;
        c = (b4 + b5 + b7) % 256;
    } else {
        uint32_t ip = 0;
        platform::net::ParseIpv4(cameraIp.c_str(), &ip);
        const unsigned o1 = ip >> 24, o2 = (ip >> 16) & 0xFF, o3 = (ip >> 8) & 0xFF, o4 = ip & 0xFF;
        a = 224 + (o1 + o2 + o3 + o4) % 16;
        b = (o1 + o2 + o3) % 256;
        c = (o1 + o2 + o4) % 256;
    }
    d = last;
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
    return text;
}

// The stream thread stores its own id when it starts and clears it when its loop has ended, so
// this holds only for code called from the loop, such as the frame callback.
bool CChannelStream::IsOwnThread() const {
    return m_threadId.load() == std::this_thread::get_id();
}

// Shuts the socket down without closing it. The stream thread may still be using the descriptor,
// and closing it would let the system give the same number to another file or socket.
void CChannelStream::ShutdownStreamSocket() {
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (m_socket >= 0)
        platform::net::ShutdownSocket(m_socket);
}

void CChannelStream::CloseStreamSocket() {
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (m_socket >= 0)
        platform::net::CloseSocket(m_socket);
    // The -1 makes a repeated close harmless: TcpLoop may already have closed the socket before
    // JoinThread does so again.
    m_socket = -1;
}

// Must not run on the stream thread, which cannot join itself. The join comes first because the
// loop uses the socket until its end, and Ended still writes to m_server.
void CChannelStream::JoinThread() {
    if (m_thread.joinable())
        m_thread.join();
    CloseStreamSocket();
    m_server.reset();
}

void CChannelStream::Stop() {
    // The flag is set before the shutdown, so a loop woken by it finds the reason to end. Both
    // happen before m_openMutex is taken: an Open that holds the lock while waiting for the camera
    // watches the same flag and need not run to its full timeout.
    m_stop.store(true);
    ShutdownStreamSocket();
    if (IsOwnThread())
        return; // from the frame callback: the thread ends after it returns
    std::lock_guard<std::mutex> lock(m_openMutex);
    JoinThread();
}

int CChannelStream::Open(std::shared_ptr<ServerInfo> server, int transport, uint8_t stream,
                         uint8_t extra) {
    if (IsOwnThread())
        return -1; // a frame callback cannot reopen its own stream
    std::lock_guard<std::mutex> lock(m_openMutex);
    // A stream still open on this channel is ended first, so its thread and
    // socket are never lost.
    m_stop.store(true);
    ShutdownStreamSocket();
    JoinThread();

    if (m_session.Media().Stopped())
        return -1; // the session is ending
    // Cleared only after the old thread has been joined; earlier, the old loop could miss the
    // request to stop and the join would hang.
    m_stop.store(false);
    m_transport = transport;
    m_server = std::move(server);
    m_bitRate.Reset();
    m_dropped.store(0);
    m_granted.store(0);
    {
        // Recording does not carry over to the new stream by itself. A record file that is still
        // open is kept, and StartRecord can continue it, again waiting for a frame that may start
        // a recording.
        std::lock_guard<std::mutex> rec(m_recordMutex);
        m_recording = false;
        m_keySeen = false;
    }
    if (!platform::net::ParseIpv4(m_session.ip.c_str(), &m_cameraAddress)) {
        m_server.reset();
        return -1;
    }
    int result = -1;
    switch (transport) {
    case kTransportTcp:
        result = OpenTcp(stream, extra);
        break;
    case kTransportUdp:
        result = OpenUdp(stream, extra);
        break;
    case kTransportMulticast:
        result = OpenMulticast(stream, extra);
        break;
    default:
        break;
    }
    // The transport methods may return with the socket still open when they fail; this is the
    // common cleanup for them.
    if (result != 0) {
        CloseStreamSocket();
        m_server.reset();
        return -1;
    }
    m_granted.store(GrantedReceiveBuffer(m_socket));
    // The running marks are set before the thread exists. Set afterwards, they could overwrite the
    // zeros of a thread that ended at once, and a dead stream would look alive.
    m_running.store(true);
    if (m_server)
        m_server->channelState[m_channel].store(1);
    try {
        const bool multicast = transport == kTransportMulticast;
        m_thread = std::thread([this, multicast, transport] {
            MarkMediaThread();
            m_threadId.store(std::this_thread::get_id());
            if (transport == kTransportTcp)
                TcpLoop();
            else
                DatagramLoop(multicast);
            // The system may reuse the id of a finished thread, and IsOwnThread would then answer
            // true for a stranger.
            m_threadId.store(std::thread::id());
        });
    } catch (...) {
        // std::thread throws when the system cannot create a thread. No loop will then call Ended,
        // so the marks are taken back here.
        m_running.store(false);
        if (m_server)
            m_server->channelState[m_channel].store(0);
        CloseStreamSocket();
        m_server.reset();
        return -1;
    }
    return 0;
}

// The steps build on each other: connect the data socket, have the request accepted on the control
// connection, present the session id on the data socket, then name the channel and stream there.
// Any failure returns -1 and leaves the socket for Open to close.
int CChannelStream::OpenTcp(uint8_t stream, uint8_t extra) {
    m_socket = ConnectData(m_session.ip, m_session.port, kTcpStreamBuffer);
    if (m_socket < 0) {
        write_debug_log("[%s] channel %d: stream connection not made within 3 s",
                        m_session.ip.c_str(), m_channel);
        return -1;
    }
    uint8_t request[kStreamRequestSize];
    BuildRequest(kTransportTcp, stream, extra, request);
    ControlMessage reply;
    if (Exchange(m_session, IPC_CMD_OPEN_STREAM, 0, CommandSlot(IPC_CMD_OPEN_STREAM), request,
                 sizeof request, kStreamReplyWaitMs, false, false,
                 &reply) != ExchangeResult::kReply ||
        reply.head.status != 0)
        return -1;
    uint8_t status = 0;
    if (!PresentSessionId(m_socket, m_session.sessionId, &status, &m_stop))
        return -1;
    uint8_t live[8];
    platform::os::ByteWriter w(live, sizeof live);
    w.u32(static_cast<uint32_t>(m_channel));
    w.u8(stream);
    w.u8(extra);
    w.zeros(2);
    if (!SendDataMessage(m_socket, IPC_DATA_STREAM, live, sizeof live))
        return -1;
    MsgHead head;
    std::vector<uint8_t> payload;
    // Only the arrival of an answer counts; its header and payload are not examined.
    if (!ReadAnswer(m_socket, &head, &payload, kDataAnswerWaitMs, &m_stop))
        return -1;
    return 0;
}

// The request goes out twice: first as a datagram from the stream socket, whose source port tells
// the camera where to answer, then over the control connection. The stream counts as open only
// when both were answered.
int CChannelStream::OpenUdp(uint8_t stream, uint8_t extra) {
    m_socket = platform::net::CreateUdpSocket(false);
    if (m_socket < 0)
        return -1;
    int size = kUdpStreamBuffer;
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Port 0 lets the system pick a free port, so several channels can stream side by side.
    sockaddr_in any = MakeAddress(INADDR_ANY, 0);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
        return -1;
    uint8_t datagram[kUdpRequestSize];
    MsgHead head;
    head.command = IPC_CMD_OPEN_STREAM;
    head.length = kStreamRequestSize;
    EncodeMsgHead(head, datagram);
    BuildRequest(kTransportUdp, stream, extra, datagram + kMsgHeadSize);
    sockaddr_in camera = MakeAddress(m_cameraAddress, static_cast<uint16_t>(m_session.port));
    if (::sendto(m_socket, datagram, sizeof datagram, MSG_NOSIGNAL,
                 reinterpret_cast<sockaddr*>(&camera),
                 sizeof camera) != static_cast<ssize_t>(sizeof datagram))
        return -1;
    // The camera's answer: a 44-byte datagram from its address, with status
    // 0 or command 0xA003.
    const int64_t deadline = platform::os::MonoMillis() + kUdpAnswerWaitMs;
    // The deadline is fixed before the loop, so datagrams from other senders are skipped without
    // extending the wait.
    for (;;) {
        const int64_t left = deadline - platform::os::MonoMillis();
        if (left <= 0 || WaitReadableFor(m_socket, left, &m_stop) != WaitResult::kReady) {
            write_debug_log("[%s] channel %d: no UDP stream answer within 1.5 s",
                            m_session.ip.c_str(), m_channel);
            return -1;
        }
        uint8_t answer[kMaxDatagram];
        const ssize_t n = ReceiveDatagram(m_socket, answer, m_cameraAddress);
        if (n < 0)
            return -1;
        if (n == 0)
            continue; // not from the camera
        if (n != static_cast<ssize_t>(kUdpRequestSize))
            return -1;
        const MsgHead got = DecodeMsgHead(answer);
        if (got.status != 0 && got.command != IPC_CMD_OPEN_STREAM)
            return -1;
        break;
    }
    uint8_t request[kStreamRequestSize];
    BuildRequest(kTransportUdp, stream, extra, request);
    ControlMessage reply;
    if (Exchange(m_session, IPC_CMD_OPEN_STREAM, 0, CommandSlot(IPC_CMD_OPEN_STREAM), request,
                 sizeof request, kStreamReplyWaitMs, false, false,
                 &reply) != ExchangeResult::kReply)
        return -1;
    // The same rule as for the datagram: a non-zero status is accepted if the reply carries the
    // open-stream command.
    if (reply.head.status != 0 && reply.head.command != IPC_CMD_OPEN_STREAM)
        return -1;
    return 0;
}

int CChannelStream::OpenMulticast(uint8_t stream, uint8_t extra) {
    // Each stream and channel gets a port of its own below the session port: with port 34567,
    // stream 1 and channel 2 it is 34567 - 16 - 2 - 1 = 34548. A low session port can push the
    // result to zero or below, which is refused.
    const int localPort = m_session.port - 16 * stream - m_channel - 1;
    if (localPort <= 0 || localPort > 65535)
        return -1;
    m_socket = platform::net::CreateUdpSocket(false);
    if (m_socket < 0)
        return -1;
    int size = kMulticastStreamBuffer;
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in any = MakeAddress(INADDR_ANY, static_cast<uint16_t>(localPort));
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        write_debug_log("[%s] channel %d: multicast port %d cannot be bound", m_session.ip.c_str(),
                        m_channel, localPort);
        return -1;
    }
    // If the block cannot be read it is all zeros. Byte 55 is then 0, and MulticastGroup falls
    // back to the camera's address.
    uint8_t block[kNetworkBlockRead] = {};
    if (const ParamInfo* param = FindParam(kNetworkBlockId))
        if (RequestGetBlock(m_session, IPC_CMD_GET_PARAM, param->subCode, param->slot, block,
                            sizeof block) != 0)
            std::memset(block, 0, sizeof block);
    const std::string group = MulticastGroup(block, m_session.ip, m_channel, stream);
    uint32_t groupAddress = 0;
    platform::net::ParseIpv4(group.c_str(), &groupAddress);
    // The top four bits of 224 to 239 are 0xE; a first octet of 223 has 0xD and fails here.
    if ((groupAddress >> 28) != 0xE) {
        // The camera computes the same group, so the formula stays; a group
        // outside 224.0.0.0/4 cannot be joined and the open fails.
        write_debug_log("[%s] channel %d: multicast group %s is not a multicast address, "
                        "stream not opened",
                        m_session.ip.c_str(), m_channel, group.c_str());
        return -1;
    }
    // On a computer with several network interfaces the join must use the one that reaches the
    // camera. A result of 0 leaves the choice to the system.
    const uint32_t local =
        LocalAddressTowards(m_cameraAddress, static_cast<uint16_t>(m_session.port));
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(groupAddress);
    membership.imr_interface.s_addr = htonl(local);
    if (::setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) !=
        0) {
        write_debug_log("[%s] channel %d: joining multicast group %s on %s failed: %s",
                        m_session.ip.c_str(), m_channel, group.c_str(),
                        platform::net::FormatIpv4(local).c_str(), std::strerror(errno));
        return -1;
    }
    uint8_t request[kStreamRequestSize];
    BuildRequest(kTransportMulticast, stream, extra, request);
    // No reply is awaited, unlike with TCP and UDP: returning 0 means that the group was joined
    // and the request passed to the session, not that the camera agreed.
    m_session.Send(IPC_CMD_OPEN_STREAM, 0, request, sizeof request);
    return 0;
}

// Runs on the stream thread, so a slow callback holds up reception. The span points into the
// assembler, which is reset right after this returns; a callback that needs the frame later must
// copy it.
void CChannelStream::Deliver(std::span<const uint8_t> frame, bool multicast) {
    const FrameHead head = DecodeFrameHead(frame.data());
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        if (m_recording && m_recordFile) {
            // Frames before the first suitable one are left out of the file but still reach the
            // callback.
            if (!m_keySeen && StartsRecording(head.type, multicast))
                m_keySeen = true;
            if (m_keySeen && !m_recordFile->WriteFrame(frame, kAviLiveValue)) {
                write_debug_log("[%s] channel %d: recording to %s failed (write error), "
                                "recording stopped",
                                m_session.ip.c_str(), m_channel, m_recordPath.c_str());
                m_recordFile->Close();
                m_recordFile.reset();
                m_recording = false;
                // Stays set until the next StartRecord, so RecordStatus keeps reporting the
                // failure although recording is off.
                m_writeFailed = true;
            }
        }
    }
    kv_stream_callback callback;
    void* user;
    {
        // The pair is copied and the lock released before the call, so the callback may itself
        // call SetCallback without deadlock. The record lock is free by then too, so it may also
        // start or stop a recording.
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_callback;
        user = m_user;
    }
    if (callback)
        callback(0, m_channel, frame.data(), static_cast<int32_t>(frame.size()), user);
}

// Both loops finish here, whether stopped, timed out or failed, so the channel is marked as down
// in each case.
void CChannelStream::Ended() {
    m_running.store(false);
    if (m_server)
        m_server->channelState[m_channel].store(0);
}

// Reads a fixed header, then exactly the number of bytes it announces. TCP has no message borders,
// so a short read or an impossible length ends the loop: the next header could no longer be found.
void CChannelStream::TcpLoop() {
    CFrameAssembler assembler;
    std::vector<uint8_t> pack(kMaxFrameBytes);
    uint8_t raw[kPackHeadSize];
    while (!m_stop.load()) {
        if (WaitReadableFor(m_socket, kTcpSilenceMs, &m_stop) != WaitResult::kReady ||
            !RecvExactWithin(m_socket, raw, kPackHeadSize, kTcpSilenceMs, &m_stop))
            break;
        const PackHead head = DecodePackHead(raw);
        // Checked before reading, because the pack buffer holds kMaxFrameBytes and no more.
        if (head.packSize > kMaxFrameBytes) {
            write_debug_log("[LINE:%d], [%s] whole pack_head.pack_size:%d, exit recvthread",
                            __LINE__, m_session.ip.c_str(), static_cast<int>(head.packSize));
            break;
        }
        if (head.packSize > 0 &&
            !RecvExactWithin(m_socket, pack.data(), head.packSize, kTcpSilenceMs, &m_stop))
            break;
        CFrameAssembler::Result result;
        if (head.whole) {
            result = assembler.AddWhole(head, pack.data());
        } else {
            m_bitRate.Count(head.packSize);
            // A partial pack carries at most 1400 bytes; a longer one is not
            // camera traffic: its frame is dropped, the stream goes on.
            if (head.packSize > kMaxPackData) {
                // The pack's bytes have already been read, so the next read starts at a header
                // again.
                result = assembler.Refuse(head);
            } else {
                result = assembler.AddPart(head, pack.data());
            }
        }
        // The assembler is local to this thread; the atomic copy lets other threads read the
        // count.
        m_dropped.store(assembler.Dropped());
        if (result == CFrameAssembler::Result::kComplete) {
            Deliver(assembler.Frame(), false);
            assembler.Reset();
        }
        if (assembler.OutOfStep()) {
            write_debug_log("[LINE:%d], [%s] no whole frame in %llu bytes, exit recvthread",
                            __LINE__, m_session.ip.c_str(),
                            static_cast<unsigned long long>(CFrameAssembler::kOutOfStepBytes));
            CloseStreamSocket(); // the camera sees the stream end
            break;
        }
    }
    Ended();
}

// Each datagram carries its own header, so unlike TcpLoop this loop can skip a bad one and carry
// on with the next.
void CChannelStream::DatagramLoop(bool multicast) {
    CFrameAssembler assembler;
    uint8_t datagram[kMaxDatagram];
    while (!m_stop.load()) {
        if (WaitReadableFor(m_socket, kUdpSilenceMs, &m_stop) != WaitResult::kReady)
            break;
        const ssize_t n = ReceiveDatagram(m_socket, datagram, m_cameraAddress);
        if (n < 0) {
            // A receive error ends a multicast stream, while a plain UDP stream tries again unless
            // it is being stopped.
            if (multicast || m_stop.load())
                break;
            continue;
        }
        if (n == 0)
            continue; // another sender or an oversized datagram: ignored
        // The length includes the pack header, and datagrams rejected by the checks below have
        // already been counted.
        m_bitRate.Count(static_cast<uint32_t>(n));
        // Must precede the size comparison, where subtracting the header size from a shorter
        // length would wrap to a huge number.
        if (static_cast<size_t>(n) < kPackHeadSize)
            continue;
        const PackHead head = DecodePackHead(datagram);
        if (head.packSize != static_cast<uint32_t>(n) - kPackHeadSize) {
            assembler.Reset(); // the datagram disagrees with its header
            continue;
        }
        if (assembler.AddPart(head, datagram + kPackHeadSize) ==
            CFrameAssembler::Result::kComplete) {
            Deliver(assembler.Frame(), multicast);
            assembler.Reset();
        }
        m_dropped.store(assembler.Dropped());
    }
    Ended();
}

int CChannelStream::StartRecord(const std::string& path, int mode) {
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_recordPath = path;
    // With a file already open, recording resumes in it and the mode is not looked at. A new file
    // needs one of the two known modes.
    if (!m_recordFile) {
        if (mode != CRecordFile::kRaw && mode != CRecordFile::kAvi)
            return -1;
        m_recordFile = CRecordFile::Create(path, mode);
        if (!m_recordFile)
            return -1;
    }
    m_writeFailed = false;
    m_recording = true;
    return 0;
}

// May be called when nothing is recording. It leaves an earlier write failure visible to
// RecordStatus.
void CChannelStream::StopRecord() {
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_recording = false;
    if (m_recordFile) {
        if (!m_recordFile->Close())
            write_debug_log("[%s] channel %d: closing recording %s failed", m_session.ip.c_str(),
                            m_channel, m_recordPath.c_str());
        m_recordFile.reset();
    }
}

int CChannelStream::RecordStatus() const {
    std::lock_guard<std::mutex> lock(m_recordMutex);
    // A write failure takes precedence over both other states, so a caller polling later still
    // learns why the recording ended.
    if (m_writeFailed)
        return kRecordWriteFailed;
    return m_recording ? kRecordOn : kRecordIdle;
}

} // namespace pemtrix
