/*
 * Gives the rest of the program its base folder, a syntax check for mail addresses and a
 * clock-time parser. The buffer form of the folder lookup wraps the string form, and the other two
 * scan their text by hand with plain ASCII tests, so the locale does not affect them.
 */
#include "GlobalHelpers.h"

#include "os/ProgramFolder.h"

#include <cstring>
#include <ctime>

std::string GetAppDirectory() {
    std::string folder = platform::os::ProgramFolder().string();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

bool GetAppDirectory(char* out, size_t size) {
    if (!out || size == 0)
        return false;
    const std::string folder = GetAppDirectory();
    // One byte is kept for the terminator: "/opt/x/" with size 4 copies three bytes and yields
    // "/op".
    const size_t n = folder.size() < size ? folder.size() : size - 1;
    std::memcpy(out, folder.data(), n);
    out[n] = 0;
    return true;
}

namespace {

bool IsAddressChar(char c) {
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// Reads the leading decimal number of text (as atoi: optional blanks and sign);
// 0 when there is none.
int LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    // The bound is tested before each digit, so the value stops at 999999 at most and cannot
    // overflow.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000)
        value = value * 10 + (text[i++] - '0');
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool IsValidEmailAddress(const char* address) {
    if (!address || !*address)
        return false;
    const std::string text(address);
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size())
        return false;
    const std::string user = text.substr(0, at);
    const std::string domain = text.substr(at + 1);
    for (char c : user)
        if (!IsAddressChar(c))
            return false;
    const size_t firstDot = domain.find('.');
    const size_t lastDot = domain.rfind('.');
    if (firstDot == std::string::npos || firstDot == 0 || firstDot == domain.size() - 1)
        return false;
    // Catches a trailing dot when there are several: in "a.b." the first dot passes, the last is
    // at the end.
    if (lastDot == 0 || lastDot == domain.size() - 1)
        return false;
    for (char c : domain)
        if (!IsAddressChar(c))
            return false;
    return true;
}

int64_t TimeFromHourMinute(const char* text) {
    const std::string s = text ? text : "";
    const size_t colon = s.find(':');
    int hour = 0;
    int minute = 0;
    // Without a colon the whole text counts as minutes, so "30" means 00:30.
    if (colon == std::string::npos) {
        minute = LeadingNumber(s);
    } else {
        hour = LeadingNumber(s.substr(0, colon));
        minute = LeadingNumber(s.substr(colon + 1));
    }
    // mktime would carry 24:00 over to midnight of 31 December; 23:59 keeps the end of a day after
    // its other times but on the same date. Other excess values do carry: "90" becomes 01:30.
    if (hour == 24 && minute == 0) {
        hour = 23;
        minute = 59;
    }
    std::tm tm{};
    tm.tm_year = 2010 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 30;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}
