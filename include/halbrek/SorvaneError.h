#pragma once
/** The DVR library's per-thread last-error codes (SORVANE_GetLastError). */
#include <cstdint>

enum SorvaneError : int32_t {
    SORVANE_OK = 0,
    SORVANE_ERR_LOGIN_REASON2 = 1,  ///< login refused by the device (reason 2, or unknown reason)
    SORVANE_ERR_NOT_INIT = 3,       ///< library not initialised
    SORVANE_ERR_BAD_CHANNEL = 4,    ///< negative channel other than -1 in a configuration read
    SORVANE_ERR_LOGIN_REASON3 = 5,  ///< login refused by the device, reason 3
    SORVANE_ERR_LOGIN_REASON4 = 6,  ///< login refused by the device, reason 4
    SORVANE_ERR_LOGIN_REASON1 = 7,  ///< login refused, reason 1; or greeting protocol not 10
    SORVANE_ERR_NO_CONNECTION = 8,  ///< no TCP connection within the connect tries
    SORVANE_ERR_LINK_LOST = 9,      ///< the device's link is lost
    SORVANE_ERR_SEND_FAILED = 10,   ///< a request could not be queued for sending
    SORVANE_ERR_REPLY_TIMEOUT = 12, ///< no reply within the reply wait
    SORVANE_ERR_BAD_GREETING = 13,  ///< no or bad greeting, missing reply data, no played time yet
    /// unknown device, live, playback, download, search or codec handle
    SORVANE_ERR_UNKNOWN_HANDLE = 20,
    SORVANE_ERR_CHANNEL_RANGE = 21,  ///< channel beyond the record count of a configuration block
    SORVANE_ERR_NOT_SUPPORTED = 26,  ///< operation not supported by this library
    SORVANE_ERR_RECORD_REFUSED = 31, ///< record-data request answered with status 1002
    SORVANE_ERR_AUDIO_FORMAT = 45,   ///< audio codec parameters not supported
    SORVANE_ERR_NO_RESOURCES = 78,   ///< a thread could not be started, allocation failed
    SORVANE_SEARCH_ENTRY = 85,       ///< search: an entry was returned
    SORVANE_SEARCH_NOTHING = 86,     ///< search: nothing found
    SORVANE_SEARCH_NO_MORE = 87,     ///< search: no more entries
    SORVANE_SEARCH_NO_HANDLE = 88,   ///< search: no such search handle
};
