/*
 * Works out the live view's page label and the path of a snapshot file. LivePageLabel takes its
 * page size from LiveWindowsPerPage, and SnapshotPath passes the device name through
 * SafeFileNamePart.
 */
#include "LivePanelRules.h"

#include <cstdio>

int LiveWindowsPerPage(uint32_t splitMode) {
    switch (splitMode) {
    case 0x10000:
        return 1;
    case 0x20000:
        return 4;
    case 0x80000:
        return 6;
    case 0x80001:
        return 9;
    case 0x100000:
        return 8;
    case 0x100001:
        return 13;
    case 0x100002:
        return 16;
    case 0x400004:
        return 25;
    case 0x800003:
        return 36;
    case 0x1000000:
        return 49;
    case 0x2000000:
        return 64;
    default:
        return 0;
    }
}

std::string LivePageLabel(uint32_t splitMode, int topLeftIndex) {
    const int perPage = LiveWindowsPerPage(splitMode);
    int page = 1, pages = 128;
    // An unknown mode gives 0 windows, which must not reach the divisions.
    if (perPage > 0) {
        page = topLeftIndex / perPage + 1;
        // Rounds up so that a partly filled last page counts: 9 windows give 136 / 9 = 15 pages,
        // and top-left window 18 reads "3/15".
        pages = (128 + perPage - 1) / perPage;
    }
    char text[50];
    std::snprintf(text, sizeof text, "%d/%d", page, pages);
    return text;
}

std::string SafeFileNamePart(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Compared as unsigned, so UTF-8 bytes from 0x80 up are kept instead of looking negative
        // and falling below 0x20.
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' ||
                         c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? '_' : c);
    }
    // Dots are dropped after the replacement, so "../x" becomes ".._x" and then "_x"; a name of
    // dots alone becomes empty.
    const size_t first = out.find_first_not_of('.');
    return first == std::string::npos ? std::string() : out.substr(first);
}

std::string SnapshotPath(std::string folder, const std::string& deviceName, uint32_t channelNumber,
                         const std::tm& localTime) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    char channel[16];
    // Two digits are a minimum: channel 0 gives "01", channel 99 gives "100".
    std::snprintf(channel, sizeof channel, "%02u", channelNumber + 1);
    char when[64];
    std::strftime(when, sizeof when, "%Y_%m_%d_%H_%M_%S.bmp", &localTime);
    return folder + SafeFileNamePart(deviceName) + "_" + channel + "_" + when;
}
