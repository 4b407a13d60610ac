/*
 * Keeps each thread's last code in a thread_local entry; the shared table object holds no data
 * itself, so threads can use it together without a lock.
 */
#include "CLastErrorTable.h"

namespace {

struct ThreadLastError {
    bool present = false;
    int32_t code = 0;
};

thread_local ThreadLastError t_entry;

} // namespace

void CLastErrorTable::SetLastError(int32_t code) {
    t_entry.present = true;
    t_entry.code = code;
}

int32_t CLastErrorTable::GetLastError() const {
    return t_entry.present ? t_entry.code : 0;
}

void CLastErrorTable::GetErrorCode(int32_t* code) const {
    if (code && t_entry.present)
        *code = t_entry.code;
}

CLastErrorTable& GetLastErrorTable() {
    static CLastErrorTable table;
    return table;
}
