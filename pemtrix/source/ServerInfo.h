#pragma once
/**
 * __server_info_t, the caller's record of one camera (address, port,
 * account, flags, channel states), and the library's table that hands it out
 * as a handle. The current login's session hangs off the record.
 *
 * Locks: m_mutex guards the texts and the session pointer (held briefly);
 * loginMutex serialises login, logout and freeing of one record. Flags and
 * counts are atomics read by any thread.
 */
#include "CNetSession.h"

#include "os/HandleTable.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace pemtrix {

constexpr size_t kIpField = 16;
constexpr size_t kUserField = 24;
constexpr size_t kPasswordField = 24;
constexpr int kChannelCount = 89;

struct ServerAccount {
    std::string ip;
    int32_t port = 0;
    std::string user;
    std::string password;
};

class ServerInfo {
public:
    ServerAccount Account() const;
    /** Overwrites the values given; false (nothing changed) when a text does not fit. */
    bool Modify(const char* ip, int32_t port, const char* user, const char* password);

    std::shared_ptr<CNetSession> Session() const;
    void AttachSession(std::shared_ptr<CNetSession> session);
    std::shared_ptr<CNetSession> DetachSession();

    std::mutex loginMutex;
    std::atomic<int> loggedIn{0};
    std::atomic<int> online{0};
    std::atomic<int> connectCount{0};
    std::array<std::atomic<int>, kChannelCount> channelState{};

private:
    mutable std::mutex m_mutex;
    ServerAccount m_account;
    std::shared_ptr<CNetSession> m_session;
};

/** The library's one table of server records. */
platform::os::HandleTable<ServerInfo>& ServerTable();

/** The record of a handle, or null. */
std::shared_ptr<ServerInfo> FindServer(int32_t handle);
/** An operation on the current session of a handle; empty without a session. */
SessionOp OpenSession(int32_t handle);

} // namespace pemtrix
