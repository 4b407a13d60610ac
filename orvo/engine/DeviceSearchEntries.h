#pragma once
/**
 * The entries that the tree manager's record searches append to the caller's
 * lists. Start and end are the engine's seconds since 1970 (UTC calendar);
 * the copied words mean what they mean in _sorvane_rec_event/_sorvane_rec_file.
 */
#include <cstdint>

struct RecTimeEntry {
    uint32_t nodeId = 0;
    uint32_t channel = 0; ///< the channel the search asked for
    uint32_t start = 0;
    uint32_t end = 0;
};

struct RecEventEntry {
    uint32_t nodeId = 0;
    uint32_t channel = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t eventKind = 0; ///< the event record's last word
};

struct RecFileEntry {
    uint32_t nodeId = 0;
    uint32_t channel = 0;
    uint32_t locked = 0; ///< the file record's second word
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t fileKey2 = 0; ///< the file record's eighth word
    uint32_t fileKey1 = 0; ///< the file record's ninth word
};
