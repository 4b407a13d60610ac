#pragma once
/** Reading of INI files ("[section]" lines and "key=value" lines). */
#include <filesystem>
#include <string>

namespace platform::os {

/** The integer at section/key of the file, or def when the file, section or key
 *  is missing or the value is not a number. Keys and sections ignore case. */
int ReadIniInt(const std::filesystem::path& file, const std::string& section,
               const std::string& key, int def);

/** The text at section/key, or def. */
std::string ReadIniString(const std::filesystem::path& file, const std::string& section,
                          const std::string& key, const std::string& def);

} // namespace platform::os
