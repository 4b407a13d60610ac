/*
 * Stateless helpers for editing local settings: they pack folders and log-keeping choices into one
 * byte block, match a record length in minutes to a list entry and back, and normalise a folder
 * path and create it on disk. Only MakeDirectoryPath touches the file system.
 */
#include "LocalSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "config/ConfigBlockHeader.h"

namespace {

// Lowest byte first whatever the host's byte order: 12 is stored as 0C 00 00 00.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // The casts are needed because std::tolower is undefined for a negative char, which a UTF-8
    // byte can be.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

bool MakeLocalSettingsSet(const LocalFoldersRecord& folders, int alarmKeep, int operationKeep,
                          std::vector<uint8_t>* out) {
    // Offsets in the set: its header at 0, the block headers at 12 and 24, the folders record at
    // 36, and the keeping record at 36 + 412 = 448, ending at 460. The headers and records have to
    // stay in the same order.
    std::vector<uint8_t> set(kLocalSettingsSetSize, 0);
    uint8_t* p = set.data();
    PutU32(p, 12);
    PutU32(p + 4, 2);
    PutU32(p + 8, local_config::kFormatVersion);
    ConfigBlockHeader folderHeader;
    folderHeader.id = local_config::kLocalFoldersType;
    folderHeader.recordCount = 1;
    folderHeader.recordSize = local_config::kLocalFoldersSize;
    folderHeader.dataLength = local_config::kLocalFoldersSize;
    folderHeader.Encode(p + 12);
    ConfigBlockHeader keepHeader;
    keepHeader.id = local_config::kLogKeepingType;
    keepHeader.recordCount = 1;
    keepHeader.recordSize = local_config::kLogKeepingSize;
    keepHeader.dataLength = local_config::kLogKeepingSize;
    keepHeader.Encode(p + 24);
    // Works on a copy because the caller's record is const and its reserved words may be nonzero.
    LocalFoldersRecord record = folders;
    record.snapshotReserved = 0;
    record.backupReserved = 0;
    if (!record.Encode(p + 36))
        return false;
    LogKeepingRecord keeping;
    keeping.alarmLogCode = static_cast<uint32_t>(alarmKeep);
    keeping.operationLogCode = static_cast<uint32_t>(operationKeep);
    keeping.Encode(p + 36 + local_config::kLocalFoldersSize);
    *out = std::move(set);
    return true;
}

int PackTimeIndex(uint32_t minutes, std::span<const std::string> entries) {
    const std::string prefix = std::to_string(minutes);
    const size_t n = entries.size();
    for (size_t k = 1; k <= n; ++k) {
        // With three entries the order is 1, 2, 0. An empty list skips the loop, so the remainder
        // by zero is not reached.
        const size_t i = k % n;
        if (StartsWithNoCase(entries[i], prefix))
            return static_cast<int>(i);
    }
    return 0;
}

uint32_t PackTimeOfEntry(std::string_view entry) {
    uint32_t value = 0;
    for (char c : entry) {
        // Stops at the first character that is no digit: "30 min" gives 30.
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

std::string FolderText(std::string_view picked) {
    std::string text(picked);
    // The size test spares a lone slash: "///" becomes "/", and "/a//" becomes "/a/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

bool MakeDirectoryPath(const std::string& path) {
    if (path.empty())
        return false;
    std::string copy = path;
    if (copy.back() != '/')
        copy += '/';
    bool madeLast = false;
    for (size_t at = copy.find('/'); at != std::string::npos; at = copy.find('/', at + 1)) {
        if (at == 0)
            continue; // the root: nothing to make
        const std::string folder = copy.substr(0, at);
        // Overwritten at each step, so the last mkdir alone decides the result: for "/a/b" that is
        // "/a/b", whatever happened for "/a". The process umask can narrow 0755.
        madeLast = ::mkdir(folder.c_str(), 0755) == 0;
    }
    return madeLast;
}
