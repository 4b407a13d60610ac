#pragma once
// Helpers of the export tests: the calling thread's last error read without
// the initialisation check of SORVANE_GetLastError, and a marker code that
// an export which does not clear the last error must leave in place.
#include "halbrek/Halbrek.h"

#include <cstdint>

namespace exports_test {

/** The calling thread's last error, whether or not the library is initialised. */
inline int32_t LastCode() {
    int32_t code = -12345;
    SORVANE_GetErrorMsg(&code);
    return code == -12345 ? 0 : code;
}

/** Sets the calling thread's last error to 45 through the audio-codec exports
 *  (which need no initialisation): an encoder for a format tag other than 17. */
inline void MarkLastError() {
    uint8_t format[18] = {1, 0}; // tag 1: PCM, refused
    SORVANE_InitAudioEncoder(format, 0);
}
constexpr int32_t kMarker = SORVANE_ERR_AUDIO_FORMAT;

/** The library initialised for one test. */
struct InitialisedLibrary {
    InitialisedLibrary() { ok = SORVANE_Init() == 1; }
    ~InitialisedLibrary() { SORVANE_Cleanup(); }
    bool ok = false;
};

} // namespace exports_test
