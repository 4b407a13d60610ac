#pragma once
/**
 * The values of the date and time page (block 0x103, 272 bytes) and the
 * buffers it sends. The list choices are indexes (-1: no choice); a stored
 * value that no list entry shows (date format 0 or above 3, time format 4
 * and above, time zone above 33) leaves no choice, and the block then keeps
 * the stored value instead of writing index + 1 or the index.
 */
#include "DvrPageTypes.h"

#include "halbrek/DvrConfig.h"

#include <array>
#include <ctime>
#include <string>

struct DateTimePageState {
    static constexpr int kTimeZones = 34;
    /** Longest server name: the 132-byte field with its terminator. */
    static constexpr size_t kMaxServerBytes = DvrDateTime::kNtpServerSize - 1;

    int dateFormatIndex = -1; ///< 0..2: texts 487-489
    int timeFormatIndex = -1; ///< 0 "12 Hour", 1 "24 Hour"
    int timeZoneIndex = -1;   ///< 0..33: texts 513-546
    bool ntpEnable = false;
    std::string server;
    uint8_t storedDateFormat = 0;
    uint8_t storedTimeFormat = 0;
    uint8_t storedTimeZone = 0;
    uint16_t item11C = 0; ///< carried as loaded

    /** From the page's one block (0x103). */
    static DateTimePageState Load(const PageBlocks& blocks);
    /** The block Apply saves: 272 zero bytes with the page's fields. */
    static std::vector<uint8_t> Build(const DateTimePageState& state);
    /** The 132-byte block of Update Now: the server cut to 131 bytes at a
     *  UTF-8 character boundary, zero-filled. */
    static std::array<uint8_t, DvrDateTime::kNtpServerSize> SyncBlock(const std::string& server);
    /** A server text as the edit keeps it: at most 131 bytes, whole characters. */
    static std::string CutServer(const std::string& text);
    /** Seconds since 1970 (UTC) of a local date and time of the computer. */
    static int64_t LocalToUtcSeconds(const std::tm& local);
};
