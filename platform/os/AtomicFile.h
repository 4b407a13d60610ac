#pragma once
/**
 * Files the program writes are written whole to a temporary file in the same
 * folder, flushed to disk and renamed into place, so a crash never leaves a
 * half-written file and a failed write leaves the old file untouched.
 */
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform::os {

/** Writes data to path atomically with the given mode (0600 for files that
 *  hold credentials). True when the new file is in place. */
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> data,
                     unsigned mode = 0644);

/** Removes the temporaries that interrupted atomic writes of path left
 *  beside it (".<name>.XXXXXX") once they are older than maxAgeSeconds; a
 *  younger one may belong to a writer still at work. Returns how many went. */
int RemoveStaleTemporaries(const std::filesystem::path& path, int maxAgeSeconds = 60);

/** Reads a whole file; false when it cannot be opened or is larger than maxSize. */
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* out,
                   uint64_t maxSize = UINT64_MAX);

} // namespace platform::os
