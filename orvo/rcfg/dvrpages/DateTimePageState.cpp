/*
 * Converts the date and time block to list indexes and text, and back. Load keeps the raw format
 * and zone bytes beside the indexes, and Build falls back on them where an index is -1. Load,
 * Build and SyncBlock hold the server name to the same field size.
 */
#include "DateTimePageState.h"

#include "os/TextField.h"

#include <cstring>

DateTimePageState DateTimePageState::Load(const PageBlocks& blocks) {
    DateTimePageState s;
    if (blocks.empty() || blocks[0].size() < DvrDateTime::kSize)
        return s;
    const DvrDateTime d = DvrDateTime::Decode(blocks[0].data());
    s.storedDateFormat = d.dateFormat;
    s.storedTimeFormat = d.timeFormat;
    s.storedTimeZone = d.timeZone;
    s.dateFormatIndex = d.dateFormat >= 1 && d.dateFormat <= 3 ? d.dateFormat - 1 : -1;
    // Halving maps 0 and 1 to index 0, and 2 and 3 to index 1; Build writes index + 1, so a loaded
    // 3 is saved as 2.
    s.timeFormatIndex = d.timeFormat / 2 <= 1 ? d.timeFormat / 2 : -1;
    s.timeZoneIndex = d.timeZone < kTimeZones ? d.timeZone : -1;
    s.ntpEnable = d.ntpEnable != 0;
    s.item11C = d.item11C;
    s.server = CutServer(std::string(platform::os::FieldText(d.ntpServer, sizeof d.ntpServer)));
    return s;
}

std::vector<uint8_t> DateTimePageState::Build(const DateTimePageState& s) {
    std::vector<uint8_t> block(DvrDateTime::kSize, 0);
    DvrDateTime d;
    d.dateFormat = s.dateFormatIndex >= 0 ? uint8_t(s.dateFormatIndex + 1) : s.storedDateFormat;
    d.timeFormat = s.timeFormatIndex >= 0 ? uint8_t(s.timeFormatIndex + 1) : s.storedTimeFormat;
    d.timeZone = s.timeZoneIndex >= 0 ? uint8_t(s.timeZoneIndex) : s.storedTimeZone;
    d.ntpEnable = s.ntpEnable ? 1 : 0;
    d.item11C = s.item11C;
    platform::os::SetFieldCut(d.ntpServer, sizeof d.ntpServer, s.server);
    d.Encode(block.data());
    return block;
}

std::array<uint8_t, DvrDateTime::kNtpServerSize>
DateTimePageState::SyncBlock(const std::string& server) {
    std::array<uint8_t, DvrDateTime::kNtpServerSize> block{};
    platform::os::SetFieldCut(reinterpret_cast<char*>(block.data()), block.size(), server);
    return block;
}

std::string DateTimePageState::CutServer(const std::string& text) {
    char field[DvrDateTime::kNtpServerSize];
    const size_t n = platform::os::SetFieldCut(field, sizeof field, text);
    return std::string(field, n);
}

int64_t DateTimePageState::LocalToUtcSeconds(const std::tm& local) {
    // mktime normalizes its argument, so it gets a copy; tm_isdst -1 lets it work out whether
    // daylight saving applies. It returns -1 for a time it can't represent.
    std::tm t = local;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}
