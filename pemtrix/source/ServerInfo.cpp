/*
 * Keeps the account and current session of each camera record and finds records by handle. Readers
 * get copies taken under m_mutex, so they work on without holding it. OpenSession joins both
 * steps, from handle to record to an operation on its session.
 */
#include "ServerInfo.h"

#include "os/TextField.h"

namespace pemtrix {

ServerAccount ServerInfo::Account() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_account;
}

bool ServerInfo::Modify(const char* ip, int32_t port, const char* user, const char* password) {
    using platform::os::FitsField;
    // All texts are checked before the first is stored, so a refused call leaves no half-changed
    // account.
    if ((ip && !FitsField(ip, kIpField)) || (user && !FitsField(user, kUserField)) ||
        (password && !FitsField(password, kPasswordField)))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ip)
        m_account.ip = ip;
    // Port 0 means "keep the present port", as null does for the texts.
    if (port != 0)
        m_account.port = port;
    if (user)
        m_account.user = user;
    if (password)
        m_account.password = password;
    return true;
}

std::shared_ptr<CNetSession> ServerInfo::Session() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

void ServerInfo::AttachSession(std::shared_ptr<CNetSession> session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_session = std::move(session);
}

std::shared_ptr<CNetSession> ServerInfo::DetachSession() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The move leaves m_session null, so later Session calls find none.
    return std::move(m_session);
}

platform::os::HandleTable<ServerInfo>& ServerTable() {
    static platform::os::HandleTable<ServerInfo> table;
    return table;
}

std::shared_ptr<ServerInfo> FindServer(int32_t handle) {
    return ServerTable().Get(handle);
}

SessionOp OpenSession(int32_t handle) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return SessionOp();
    return SessionOp(server->Session());
}

} // namespace pemtrix
