#pragma once
/**
 * The logged-in operator: one object for the program. The login dialog sets
 * it; WriteOperationLog and the views read it. Get and set are under a lock,
 * so any thread may read it (the alarm callback writes log rows).
 */
#include <cstdint>
#include <mutex>

struct CurrentUserRecord {
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kPasswordSize = 64;
    uint32_t level = 0;  ///< 0 Administrator, 1 Advance User, 2 Usual User
    uint32_t rights = 0; ///< UserRight bit mask
    uint32_t loginCount = 0;
    char name[kNameSize] = {};
    char password[kPasswordSize] = {};
};

/** The rights a new account gets. */
constexpr uint32_t kNewAccountRights = 17667;

class CurrentUser {
public:
    static CurrentUser* Instance();

    /** Copies the operator's record into *out. */
    void GetRecord(CurrentUserRecord* out) const;
    void SetRecord(const CurrentUserRecord& record);

private:
    CurrentUser() = default;
    mutable std::mutex m_lock;
    CurrentUserRecord m_record;
};
