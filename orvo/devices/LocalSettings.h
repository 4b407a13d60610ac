#pragma once
/**
 * The pure steps of the local settings view: the 460-byte block set it hands
 * to CLocalConfigFile::WriteBlocks (blocks 0x0F01 and 0x0F02), the pack-time
 * list's prefix search, the folder text a picked folder becomes, and the walk
 * that creates a folder and every missing parent. Any thread.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orvo/engine/LocalConfigFormat.h"

/** Size of the block set: 12 bytes of set header, two block headers, both records. */
constexpr size_t kLocalSettingsSetSize = 12 + 2 * 12 + 412 + 12;
/** The longest folder text a 0x0F01 field holds (with its terminator: 132 bytes). */
constexpr size_t kMaxFolderTextBytes = 131;

/**
 * The set {u32 12, u32 2, u32 20101123; header {0x0F01, 1, 412, 0, 412};
 * header {0x0F02, 1, 12, 0, 12}; the 0x0F01 record with both reserved words 0;
 * the 0x0F02 record with the two keep indexes (-1, nothing selected, is
 * written as 0xFFFFFFFF)}. False, *out untouched, when a folder does not fit.
 */
bool MakeLocalSettingsSet(const LocalFoldersRecord& folders, int alarmKeep, int operationKeep,
                          std::vector<uint8_t>* out);

/**
 * The list index that shows a record-file length: the first entry, searched
 * from the second on and wrapping to the first, whose text begins with the
 * decimal number (letter case ignored); 0 when none does.
 */
int PackTimeIndex(uint32_t minutes, std::span<const std::string> entries);
/** The number at the start of a list entry's text (0 when there is none). */
uint32_t PackTimeOfEntry(std::string_view entry);

/** A picked folder as a folder text: the path ending in exactly one "/"; "" for "". */
std::string FolderText(std::string_view picked);
/** True when a folder text fits its field. */
inline bool FolderFits(std::string_view folder) {
    return folder.size() <= kMaxFolderTextBytes;
}

/**
 * Creates every folder along path, shortest first: a copy ending in "/" is
 * split at each "/" (the empty text before a leading "/" is skipped), and a
 * folder is made for every text before a "/". Failures (one that exists, one
 * that cannot be made) do not stop the walk. True when the deepest folder was
 * made by this call; false for "" and when it existed already.
 */
bool MakeDirectoryPath(const std::string& path);
