#include "CurrentUser.h"

CurrentUser* CurrentUser::Instance() {
    static CurrentUser instance;
    return &instance;
}

void CurrentUser::GetRecord(CurrentUserRecord* out) const {
    if (!out)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    *out = m_record;
}

void CurrentUser::SetRecord(const CurrentUserRecord& record) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_record = record;
    // Fixed fields are always terminated.
    m_record.name[CurrentUserRecord::kNameSize - 1] = 0;
    m_record.password[CurrentUserRecord::kPasswordSize - 1] = 0;
}
