/*
 * Looks up one key in an INI file, reading it from the top on each call with nothing cached in
 * between. Both public readers go through Lookup, which tracks whether the current line lies in
 * the wanted section and stops at the first matching key. They differ on a key with an empty
 * value: the integer reader gives the default, the string reader the empty text.
 */
#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform::os {
namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    // isspace is undefined for negative values, so bytes above 0x7F are made unsigned first.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Lookup(const std::filesystem::path& file, const std::string& section, const std::string& key,
            std::string* value) {
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // "[ Video ]" has its bracket at 8, so the 7 characters between are trimmed to
            // "Video". A header without "]" ends the current section.
            inSection =
                close != std::string::npos && SameNoCase(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        // Only the first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (SameNoCase(Trim(line.substr(0, eq)), key)) {
            *value = Trim(line.substr(eq + 1));
            return true;
        }
    }
    return false;
}

} // namespace

int ReadIniInt(const std::filesystem::path& file, const std::string& section,
               const std::string& key, int def) {
    std::string value;
    if (!Lookup(file, section, key, &value) || value.empty())
        return def;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // Nothing was converted. Trailing text is accepted: "25 fps" reads as 25.
    if (end == value.c_str())
        return def;
    return static_cast<int>(v);
}

std::string ReadIniString(const std::filesystem::path& file, const std::string& section,
                          const std::string& key, const std::string& def) {
    std::string value;
    return Lookup(file, section, key, &value) ? value : def;
}

} // namespace platform::os
