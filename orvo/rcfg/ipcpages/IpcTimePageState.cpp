#include "IpcTimePageState.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
uint32_t Word(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size())
        std::memcpy(&v, b.data() + at, 4);
    return v;
}
void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
int Choice(uint32_t value, int entries) {
    return value < uint32_t(entries) ? int(value) : -1;
}
constexpr size_t kNtp = 4, kZone = 8, kPort = 12, kServer = 16, kClock = 48;
} // namespace

IpcTimePageState IpcTimePageState::Fill(std::span<const uint8_t> copy) {
    IpcTimePageState s;
    s.ntpEnable = Word(copy, kNtp) == 1;
    s.zone = Choice(Word(copy, kZone), kZones);
    s.portText = std::to_string(Word(copy, kPort));
    if (copy.size() >= kServer + kServerBytes) {
        const char* text = reinterpret_cast<const char*>(copy.data() + kServer);
        s.server.assign(text, strnlen(text, kServerBytes));
    }
    s.year = Word(copy, kClock);
    s.month = Word(copy, kClock + 4);
    s.day = Word(copy, kClock + 8);
    s.hour = Choice(Word(copy, kClock + 12), 24);
    s.minute = Choice(Word(copy, kClock + 16), 60);
    s.second = Choice(Word(copy, kClock + 20), 60);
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
    const uint32_t fields[6] = {state.year,
                                state.month,
                                state.day,
                                state.hour < 0 ? Word(b, kClock + 12) : uint32_t(state.hour),
                                state.minute < 0 ? Word(b, kClock + 16) : uint32_t(state.minute),
                                state.second < 0 ? Word(b, kClock + 20) : uint32_t(state.second)};
    for (int i = 0; i < 6; ++i)
        PutWord(b, kClock + 4 * i, fields[i]);
    PutWord(b, kNtp, state.ntpEnable ? 1 : 0);
    if (state.zone >= 0)
        PutWord(b, kZone, uint32_t(state.zone));
    PutWord(b, kPort, uint32_t(Port(state.portText)));
    std::memset(b.data() + kServer, 0, kServerBytes);
    std::memcpy(b.data() + kServer, state.server.data(),
                std::min<size_t>(state.server.size(), kServerBytes - 1));
    return b;
}

IpcTimePageState IpcTimePageState::WithLocalTime(IpcTimePageState s, const std::tm& local) {
    s.year = uint32_t(local.tm_year + 1900);
    s.month = uint32_t(local.tm_mon + 1);
    s.day = uint32_t(local.tm_mday);
    s.hour = local.tm_hour;
    s.minute = local.tm_min;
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
