#pragma once
/**
 * The DVR library's last-error codes, one per calling thread. Each export
 * clears the caller's code on entry; the code that fails sets it.
 * Kept thread_local, so the table never grows with reused thread ids.
 */
#include <cstdint>

class CLastErrorTable {
public:
    /** Stores the code for the calling thread. */
    void SetLastError(int32_t code);
    /** The calling thread's code; 0 when it never set one. */
    int32_t GetLastError() const;
    /** Writes the calling thread's code to *code when the thread has set one
     *  and code is not null. */
    void GetErrorCode(int32_t* code) const;
};

/** The one table of the library. */
CLastErrorTable& GetLastErrorTable();

/** Shorthand used throughout the library. */
inline void SetSdkError(int32_t code) {
    GetLastErrorTable().SetLastError(code);
}
