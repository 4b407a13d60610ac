/*
 * Converts the camera's time block into the values a page can show and edit, and back into a block
 * to send. Fill reads the copy, substituting zero or "no choice" for what is missing or out of
 * range; Validate judges the typed port; Build lays the edited values over the same copy. Build
 * expects a state that passed Validate, because it stores the port without checking its range.
 */
#include "IpcTimePageState.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// A word that would cross the end of the copy reads as 0, so a short copy gives zero values
// instead of an access outside it.
uint32_t TimeBlockWord(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size())
        std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Has no bounds check: the buffer must already hold at + 4 bytes. Build guarantees this with its
// 72-byte block, whose last word starts at 68.
void PutTimeBlockWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
// The comparison is unsigned, so huge values are rejected too: with 24 entries, 23 gives 23, while
// 24 and 0xFFFFFFFF give -1.
int TimeListChoice(uint32_t value, int entries) {
    return value < uint32_t(entries) ? int(value) : -1;
}
constexpr size_t kTimeNtpAt = 4, kTimeZoneAt = 8, kTimePortAt = 12, kTimeServerAt = 16,
                 kTimeClockAt = 48;
} // namespace

IpcTimePageState IpcTimePageState::Fill(std::span<const uint8_t> copy) {
    IpcTimePageState s;
    s.ntpEnable = TimeBlockWord(copy, kTimeNtpAt) == 1;
    s.zone = TimeListChoice(TimeBlockWord(copy, kTimeZoneAt), kZones);
    s.portText = std::to_string(TimeBlockWord(copy, kTimePortAt));
    if (copy.size() >= kTimeServerAt + kServerBytes) {
        const char* text = reinterpret_cast<const char*>(copy.data() + kTimeServerAt);
        // A text that fills all 32 bytes has no terminator; strnlen stops at the field's end.
        s.server.assign(text, strnlen(text, kServerBytes));
    }
    s.year = TimeBlockWord(copy, kTimeClockAt);
    s.month = TimeBlockWord(copy, kTimeClockAt + 4);
    s.day = TimeBlockWord(copy, kTimeClockAt + 8);
    s.hour = TimeListChoice(TimeBlockWord(copy, kTimeClockAt + 12), 24);
    s.minute = TimeListChoice(TimeBlockWord(copy, kTimeClockAt + 16), 60);
    s.second = TimeListChoice(TimeBlockWord(copy, kTimeClockAt + 20), 60);
    return s;
}

int64_t IpcTimePageState::Port(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t v = 0;
    // The limit keeps long input from overflowing: "99999999" stops at 9999999, still far above
    // the largest port.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 1000000; ++i)
        v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

PageCheck IpcTimePageState::Validate(const IpcTimePageState& state) {
    const int64_t port = Port(state.portText);
    if (port < 0 || port > 65535)
        return PageRefusal{182, 717, 1725};
    return std::nullopt;
}

std::vector<uint8_t> IpcTimePageState::Build(const IpcTimePageState& state,
                                             std::span<const uint8_t> copy) {
    std::vector<uint8_t> b(kBlockSize, 0);
    std::copy_n(copy.begin(), std::min<size_t>(copy.size(), kBlockSize), b.begin());
    const std::vector<uint8_t> clock = ClockRecord(state);
    // A list without a choice keeps what the camera sent.
    const uint32_t fields[6] = {
        state.year,
        state.month,
        state.day,
        state.hour < 0 ? TimeBlockWord(b, kTimeClockAt + 12) : uint32_t(state.hour),
        state.minute < 0 ? TimeBlockWord(b, kTimeClockAt + 16) : uint32_t(state.minute),
        state.second < 0 ? TimeBlockWord(b, kTimeClockAt + 20) : uint32_t(state.second)};
    for (int i = 0; i < 6; ++i)
        PutTimeBlockWord(b, kTimeClockAt + 4 * i, fields[i]);
    PutTimeBlockWord(b, kTimeNtpAt, state.ntpEnable ? 1 : 0);
    if (state.zone >= 0)
        PutTimeBlockWord(b, kTimeZoneAt, uint32_t(state.zone));
    // A negative port would wrap to a huge word here.
    PutTimeBlockWord(b, kTimePortAt, uint32_t(Port(state.portText)));
    std::memset(b.data() + kTimeServerAt, 0, kServerBytes);
    // Copies at most 31 bytes, so the last byte of the cleared field stays a terminator.
    std::memcpy(b.data() + kTimeServerAt, state.server.data(),
                std::min<size_t>(state.server.size(), kServerBytes - 1));
    return b;
}

IpcTimePageState IpcTimePageState::WithLocalTime(IpcTimePageState s, const std::tm& local) {
    // std::tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    s.year = uint32_t(local.tm_year + 1900);
    s.month = uint32_t(local.tm_mon + 1);
    s.day = uint32_t(local.tm_mday);
    s.hour = local.tm_hour;
    s.minute = local.tm_min;
    // tm_sec can be 60 in a leap second, which the list cannot show.
    s.second = std::min(local.tm_sec, 59);
    return s;
}

std::vector<uint8_t> IpcTimePageState::ClockRecord(const IpcTimePageState& s) {
    std::vector<uint8_t> r(24, 0);
    const uint32_t f[6] = {s.year,
                           s.month,
                           s.day,
                           uint32_t(std::max(s.hour, 0)),
                           uint32_t(std::max(s.minute, 0)),
                           uint32_t(std::max(s.second, 0))};
    std::memcpy(r.data(), f, sizeof f);
    return r;
}
