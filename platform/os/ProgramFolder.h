#pragma once
/**
 * The program folder: the base of every local file path (config/, the log
 * folder, default picture, backup and record folders, Config.ini).
 *
 * $ORVO_HOME when set; else the folder of the executable when it is writable;
 * else $XDG_DATA_HOME/orvo/ (default ~/.local/share/orvo/). Read on every call,
 * so tests can point it at a temporary folder.
 */
#include <filesystem>

namespace platform::os {

/** The folder of the running executable. */
std::filesystem::path ExecutableFolder();

/** The program folder by the rule above (created when it is the XDG folder). */
std::filesystem::path ProgramFolder();

} // namespace platform::os
