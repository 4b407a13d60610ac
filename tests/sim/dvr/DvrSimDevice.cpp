/*
 * Plays the device side of a connection: it sends a greeting, records requests and answers them
 * from several sources. OnFrame parses a request and tries, in turn, the forced close, the upgrade
 * acceptor, the login, and then the hook, the script and the configuration store. Replies are
 * gathered in a list and sent once m_lock is released. The media senders build on one another,
 * since FrameBytes makes the frame, Message wraps it, and Piece carries a slice of the result. One
 * mutex guards the settings and the recorded state, so tests can change them while the server's
 * loop thread is running.
 */
#include "DvrSimDevice.h"

#include <cstring>

namespace dvrsim {

DvrSimDevice::DvrSimDevice() : m_info(296, 0) {
    m_info[0] = 4;  // video channels
    m_info[2] = 2;  // alarm inputs
    m_info[28] = 4; // channels with motion and video-loss states
    // sizeof counts the closing zero, so each text is copied with its terminator.
    const char product[] = "SIM-DVR-4";
    std::memcpy(m_info.data() + 124, product, sizeof product);
    const char version[] = "3.0 simulator";
    std::memcpy(m_info.data() + 224, version, sizeof version);
    m_info[24] = 0x80, m_info[25] = 0x40, m_info[26] = 0x20, m_info[27] = 0x10;
}

Bytes DvrSimDevice::Greeting(uint32_t protocol, uint32_t configVersion) {
    Bytes out(64, 0);
    std::memcpy(out.data(), "head", 4);
    PutLe32(out.data() + 12, protocol);
    PutLe32(out.data() + 16, configVersion);
    return out;
}

// The store is not owned and must outlive its use here. OnFrame calls it with m_lock held, so once
// this returns, no call into the previous store is still running.
void DvrSimDevice::SetConfigStore(DvrSimConfigStore* store) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_configStore = store;
}

void DvrSimDevice::SetGreeting(const Bytes& greeting) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_greeting = greeting;
}

void DvrSimDevice::OnConnected(DvrSimServer& server, int peer) {
    Bytes greeting;
    {
        // Copied under the lock and sent after it, so m_lock is not held during the server call.
        std::lock_guard<std::mutex> guard(m_lock);
        greeting = m_greeting;
    }
    // The greeting goes out raw, before any "AAAA" frame.
    if (!greeting.empty())
        server.SendBytes(peer, greeting);
}

void DvrSimDevice::SetCredentials(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_user = user;
    m_password = password;
}

void DvrSimDevice::SetRefuseReason(uint32_t reason) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseReason = reason;
}

void DvrSimDevice::SetDeviceInfo(const Bytes& info) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_info = info;
    // Pads a short block with zeros and cuts a long one, which keeps the login reply at a fixed
    // length.
    m_info.resize(296);
}

// An empty function removes the hook. A request already being handled keeps using the copy it
// took.
void DvrSimDevice::SetRequestHook(RequestHook hook) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hook = std::move(hook);
}

void DvrSimDevice::ClosePeerOn(uint32_t command, bool close) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (close)
        m_closeOn.insert(command);
    else
        m_closeOn.erase(command);
}

void DvrSimDevice::Script(uint32_t command, std::vector<SimReply> replies) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Replaces the earlier list. An empty list still counts as an entry: the command then gets no
    // reply, and the configuration store is not asked.
    m_script[command] = std::move(replies);
}

bool DvrSimDevice::IsScripted(uint32_t command) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // A hook makes this true for every command, and a code set to close the peer counts too. The
    // upgrade acceptor and the configuration store are not considered.
    return m_hook || m_script.count(command) || m_closeOn.count(command);
}

std::pair<uint64_t, uint64_t> DvrSimDevice::Subscriptions(int peer) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_subscriptions.find(peer);
    // A peer that has not subscribed yields two empty masks.
    return it == m_subscriptions.end() ? std::pair<uint64_t, uint64_t>{0, 0} : it->second;
}

std::vector<SimRequest> DvrSimDevice::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

size_t DvrSimDevice::CountRequests(uint32_t code) const {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = 0;
    for (const SimRequest& r : m_requests)
        n += r.code == code;
    return n;
}

void DvrSimDevice::ClearRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
    // clear alone keeps the capacity; this asks for the memory back as well.
    m_requests.shrink_to_fit();
}

Bytes DvrSimDevice::Message(uint32_t code, const Bytes& payload) {
    // The word at 4 stays zero. The length at 12 counts the payload only, not these 16 bytes.
    Bytes out(16);
    PutLe32(out.data(), code);
    PutLe32(out.data() + 8, 10);
    PutLe32(out.data() + 12, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void DvrSimDevice::SendMessage(DvrSimServer& server, int peer, uint32_t code,
                               const Bytes& payload) {
    server.SendFrame(peer, Message(code, payload));
}

Bytes DvrSimDevice::FrameBytes(const SimFrameHeader& h, const Bytes& data) {
    Bytes out(60, 0);
    PutLe32(out.data(), h.keyFrame);
    PutLe32(out.data() + 4, h.deviceType);
    // The length comes from the data itself, so it has no field in SimFrameHeader. The words at 20
    // and 28 stay zero.
    PutLe32(out.data() + 8, uint32_t(data.size()));
    PutLe32(out.data() + 12, h.width);
    PutLe32(out.data() + 16, h.height);
    PutLe32(out.data() + 24, h.channel);
    PutLe32(out.data() + 32, h.frameNumber);
    PutLe32(out.data() + 36, h.deviceFlags);
    PutLe32(out.data() + 40, h.streamId);
    // The 64-bit time is split into its low word, then its high word.
    PutLe32(out.data() + 44, uint32_t(h.timeUs));
    PutLe32(out.data() + 48, uint32_t(h.timeUs >> 32));
    PutLe32(out.data() + 52, h.carried1);
    PutLe32(out.data() + 56, h.carried2);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void DvrSimDevice::SendMediaMessage(DvrSimServer& server, int peer, const SimFrameHeader& header,
                                    const Bytes& data) {
    server.SendFrame(peer, Message(0x0A000001, FrameBytes(header, data)));
}

Bytes DvrSimDevice::Piece(uint32_t frameId, uint32_t count, uint32_t total, uint32_t index,
                          const Bytes& data) {
    // Bytes 16 to 23 stay zero. The count, total and index are not checked against the data, so
    // inconsistent pieces can be built too.
    Bytes header(24, 0);
    PutLe32(header.data(), frameId);
    PutLe32(header.data() + 4, count);
    PutLe32(header.data() + 8, total);
    PutLe32(header.data() + 12, index);
    return EncodePiece(header, data);
}

void DvrSimDevice::SendMediaPieces(DvrSimServer& server, int peer, uint32_t frameId,
                                   const SimFrameHeader& header, const Bytes& data,
                                   size_t pieceSize) {
    // The frame as the first piece starts it: its message header, frame header, data.
    const Bytes frame = Message(0x0A000001, FrameBytes(header, data));
    // Rounds up, and pieceSize must not be zero. 1000 data bytes make a message of 16 + 60 + 1000
    // = 1076; with pieceSize 500 that is 3 pieces of 500, 500 and 76 bytes.
    const size_t count = (frame.size() + pieceSize - 1) / pieceSize;
    Bytes all;
    for (size_t i = 0; i < count; ++i) {
        const size_t from = i * pieceSize;
        const size_t n = std::min(pieceSize, frame.size() - from);
        // Piece numbers start at 1, and each piece repeats the size of the whole message, headers
        // included.
        const Bytes piece =
            Piece(frameId, uint32_t(count), uint32_t(frame.size()), uint32_t(i + 1),
                  Bytes(frame.begin() + long(from), frame.begin() + long(from + n)));
        all.insert(all.end(), piece.begin(), piece.end());
    }
    // The pieces are joined and handed over in one raw call, in order.
    server.SendBytes(peer, all);
}

void DvrSimDevice::OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) {
    // Anything too short for the 16-byte message header is dropped without being recorded or
    // answered.
    if (frame.length <= 0 || frame.body.size() < 16)
        return;
    SimRequest request;
    request.code = GetLe32(frame.body.data());
    request.word1 = GetLe32(frame.body.data() + 4);
    request.word2 = GetLe32(frame.body.data() + 8);
    // The length as the sender states it. The payload below is whatever really follows the header,
    // and the two are not compared.
    request.length = GetLe32(frame.body.data() + 12);
    request.payload.assign(frame.body.begin() + 16, frame.body.end());
    std::vector<SimReply> replies;
    RequestHook hook;
    bool drop;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The hook is copied so that it can be called later without the lock, even if
        // SetRequestHook replaces it meanwhile.
        hook = m_hook;
        drop = m_closeOn.count(request.code) != 0;
        // Recorded before the connection is closed, so a test that sees the link drop finds the
        // request in Requests.
        if (drop)
            m_requests.push_back(request);
    }
    if (drop) {
        server.ClosePeer(peer, false);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        // Masks are read from bytes 4 to 19, low word first: words 1 and 2 give 0x200000001. A new
        // request replaces the peer's masks instead of adding to them; a payload under 36 bytes
        // leaves them alone.
        if (request.code >= 0x1201 && request.code <= 0x1203 && request.payload.size() >= 36) {
            const uint8_t* p = request.payload.data();
            const uint64_t main = uint64_t(GetLe32(p + 4)) | uint64_t(GetLe32(p + 8)) << 32;
            const uint64_t sub = uint64_t(GetLe32(p + 12)) | uint64_t(GetLe32(p + 16)) << 32;
            m_subscriptions[peer] = {main, sub};
        }
        if (m_upgrade.Handle(request.code, request.payload, &replies)) {
            // answered by the upgrade acceptor (only while it is switched on)
        } else if (request.code == 0x1101) {
            const Bytes& p = request.payload;
            bool match = p.size() == 120;
            if (match) {
                const std::string user(reinterpret_cast<const char*>(p.data() + 8));
                const std::string password(reinterpret_cast<const char*>(p.data() + 44));
                match =
                    p[8 + 35] == 0 && p[44 + 35] == 0 && user == m_user && password == m_password;
            }
            // A set refuse reason wins even over correct credentials. Without one, a wrong size,
            // user or password is answered with reason 2.
            if (m_refuseReason || !match) {
                Bytes reason(4);
                PutLe32(reason.data(), m_refuseReason ? m_refuseReason : 2);
                replies.push_back({0x10002, reason});
            } else {
                // The device information starts at byte 52 of the reply, which makes the payload
                // 52 + 296 = 348 bytes.
                Bytes payload(52, 0);
                payload.insert(payload.end(), m_info.begin(), m_info.end());
                replies.push_back({0x10001, payload});
            }
        } else if (hook) {
            // handled below, outside the lock
        } else if (auto it = m_script.find(request.code); it != m_script.end()) {
            replies = it->second;
        } else if (m_configStore) {
            std::vector<std::pair<uint32_t, Bytes>> answers;
            if (m_configStore->Handle(request.code, request.payload, answers))
                for (auto& [code, payload] : answers)
                    replies.push_back({code, std::move(payload)});
        }
    }
    // Called without m_lock, so the hook may use locking methods such as Script or Requests. Login
    // is excluded because it was settled above. Returning true skips the script and the store.
    if (hook && request.code != 0x1101 && !hook(server, peer, request)) {
        // Not the hook's: the script, then the configuration store.
        std::lock_guard<std::mutex> guard(m_lock);
        if (auto it = m_script.find(request.code); it != m_script.end()) {
            replies = it->second;
        } else if (m_configStore) {
            std::vector<std::pair<uint32_t, Bytes>> answers;
            if (m_configStore->Handle(request.code, request.payload, answers))
                for (auto& [code, payload] : answers)
                    replies.push_back({code, std::move(payload)});
        }
    }
    // Sent in list order after the lock is released, each reply as its own frame.
    for (const SimReply& reply : replies)
        SendMessage(server, peer, reply.code, reply.payload);
}

} // namespace dvrsim
