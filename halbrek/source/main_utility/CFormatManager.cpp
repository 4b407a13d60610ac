/*
 * Every call records the not-supported code for the calling thread and returns 0 without reading
 * its login or handle argument; the progress query first zeroes each non-null output.
 */
#include "CFormatManager.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"

#include <initializer_list>

int32_t CFormatManager::FormatDisk(int32_t, int32_t) {
    SetSdkError(SORVANE_ERR_NOT_SUPPORTED);
    return 0;
}

int CFormatManager::GetFormatProgress(int32_t, int32_t* disk, int32_t* progress, int32_t* state) {
    for (int32_t* out : {disk, progress, state})
        if (out)
            *out = 0;
    SetSdkError(SORVANE_ERR_NOT_SUPPORTED);
    return 0;
}

int CFormatManager::CloseFormatHandle(int32_t) {
    SetSdkError(SORVANE_ERR_NOT_SUPPORTED);
    return 0;
}
