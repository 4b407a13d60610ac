#pragma once
/**
 * Disk format of a DVR. This library does not format DVR disks over the
 * network: every call answers "not supported" (last error 26) without
 * reaching a device, and no format handle is ever made, so a program sees a
 * clear refusal instead of a handle that never reports progress.
 * Every member is thread-safe (no state).
 */
#include <cstdint>

class CFormatManager {
public:
    /** 0 (no format handle), error 26. */
    int32_t FormatDisk(int32_t login, int32_t disk);
    /** 0, error 26; the outputs are set to 0 when given. */
    int GetFormatProgress(int32_t formatHandle, int32_t* disk, int32_t* progress, int32_t* state);
    /** 0, error 26; harmless for any value. */
    int CloseFormatHandle(int32_t formatHandle);
};
