#pragma once
/**
 * The log export: the rows the log search view lists, as a text file of CR LF
 * lines, a header line first. Each line is
 *   "%10s  %24s  %24s  %24s    %-80s\r\n"
 * of the five column texts: the first four right-aligned in fields of 10, 24,
 * 24 and 24 bytes (widths count bytes, as printf does), the details
 * left-aligned and padded to 80; a longer text is never cut.
 * Any thread.
 */
#include "LogSearch.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orvo::engine {

/** One line of the export, ending in CR LF (pure). */
std::string FormatLogExportLine(std::string_view number, std::string_view user,
                                std::string_view type, std::string_view time,
                                std::string_view details);
/** The header line: texts 341 "No.", 649 "User", 895 "Log Type", 324 "Time",
 *  900 "Details" of the language now loaded. */
std::string LogExportHeader();
/** The whole file: the header, then one line per row in order (pure apart
 *  from the header's texts). */
std::string LogExportText(std::span<const LogListRow> rows);
/**
 * Writes LogExportText to path through a temporary file in the same folder
 * and a rename. False when it could not be written whole; the file that was
 * there before is then left as it was.
 */
bool WriteLogExport(const std::filesystem::path& path, std::span<const LogListRow> rows);

} // namespace orvo::engine
