#pragma once
/**
 * The simulated DVR on top of DvrSimServer: answers the login, answers other
 * commands from a script (per command code, any number of replies, so late,
 * duplicate and unexpected replies can be staged), sends status
 * notifications and media frames as whole messages or as stream pieces.
 * Every request it receives is recorded. Message layout: the 16-byte header
 * {code, 0, 10, payload length} and the payload, inside "AAAA" frames.
 * Thread-safe; handler callbacks run on the server's loop thread.
 */
#include "DvrSimConfigStore.h"
#include "DvrSimServer.h"
#include "DvrSimUpgrade.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace dvrsim {

struct SimRequest {
    uint32_t code = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t length = 0;
    Bytes payload;
};

struct SimReply {
    uint32_t code = 0;
    Bytes payload;
};

/** Fields of a media frame header (60 bytes on the wire). */
struct SimFrameHeader {
    uint32_t keyFrame = 0;
    uint32_t deviceType = 1;
    uint32_t width = 704;
    uint32_t height = 576;
    uint32_t channel = 0;
    uint32_t frameNumber = 0;
    uint32_t deviceFlags = 0x20;
    uint32_t streamId = 0;
    uint64_t timeUs = 0;
    uint32_t carried1 = 0;
    uint32_t carried2 = 0;
};

class DvrSimDevice : public DvrSimHandler {
public:
    DvrSimDevice();

    /** Credentials the login accepts; refuseReason != 0 refuses every login with it. */
    void SetCredentials(const std::string& user, const std::string& password);
    void SetRefuseReason(uint32_t reason);
    /** The 296-byte device information sent in the accepted login reply. */
    void SetDeviceInfo(const Bytes& info296);
    /** The firmware-upgrade commands 0x1A01 to 0x1A05, answered before the
     *  script once switched on (DvrSimUpgrade::SetEnabled). */
    DvrSimUpgrade& Upgrade() { return m_upgrade; }
    /** The 64-byte greeting: "head", protocol value at 12, configuration version at 16. */
    static Bytes Greeting(uint32_t protocol = 10, uint32_t configVersion = 3);
    /** What is sent on every accepted connection (empty: nothing). */
    void SetGreeting(const Bytes& greeting);
    /** Replies to send, in order, each time the command arrives (empty: none). */
    void Script(uint32_t command, std::vector<SimReply> replies);
    /** Whether replies of this command are scripted (or a hook is set). */
    bool IsScripted(uint32_t command) const;

    /** Called for every request other than login before the script; true:
     *  handled (no scripted replies). Runs on the server's loop thread. */
    using RequestHook = std::function<bool(DvrSimServer&, int peer, const SimRequest&)>;
    void SetRequestHook(RequestHook hook);
    /** Closes the peer's connection, unanswered, when a request of this code
     *  arrives (a device that drops the link in the middle of a request);
     *  checked before the request hook and the script. */
    void ClosePeerOn(uint32_t command, bool close = true);

    /** The configuration store that answers 0x1401 to 0x140A (null: the
     *  script alone); scripted replies of a code come first. */
    void SetConfigStore(DvrSimConfigStore* store);

    /** The channels a peer subscribed (0x1201 to 0x1203): main and sub-only masks. */
    std::pair<uint64_t, uint64_t> Subscriptions(int peer) const;

    std::vector<SimRequest> Requests() const;
    size_t CountRequests(uint32_t code) const;
    /** Forgets the requests recorded so far (long runs). */
    void ClearRequests();

    /** A message {code, 0, 10, length} + payload to the peer. */
    static Bytes Message(uint32_t code, const Bytes& payload);
    void SendMessage(DvrSimServer& server, int peer, uint32_t code, const Bytes& payload);
    /** The 60-byte frame header followed by data (as the media message and the first piece carry
     * it). */
    static Bytes FrameBytes(const SimFrameHeader& header, const Bytes& data);
    /** A media frame as one 0x0A000001 message. */
    void SendMediaMessage(DvrSimServer& server, int peer, const SimFrameHeader& header,
                          const Bytes& data);
    /** A media frame as stream pieces of at most pieceSize data bytes. */
    void SendMediaPieces(DvrSimServer& server, int peer, uint32_t frameId,
                         const SimFrameHeader& header, const Bytes& data, size_t pieceSize);
    /** One stream piece with the header values given as they stand. */
    static Bytes Piece(uint32_t frameId, uint32_t count, uint32_t total, uint32_t index,
                       const Bytes& data);

    void OnConnected(DvrSimServer& server, int peer) override;
    void OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) override;

private:
    mutable std::mutex m_lock;
    std::string m_user = "admin";
    std::string m_password = "secret";
    uint32_t m_refuseReason = 0;
    DvrSimUpgrade m_upgrade;
    Bytes m_info;
    Bytes m_greeting = Greeting();
    std::map<uint32_t, std::vector<SimReply>> m_script;
    RequestHook m_hook;
    std::set<uint32_t> m_closeOn;
    std::vector<SimRequest> m_requests;
    std::map<int, std::pair<uint64_t, uint64_t>> m_subscriptions;
    DvrSimConfigStore* m_configStore = nullptr;
};

} // namespace dvrsim
