/*
 * Turns listed log rows into fixed-width text and saves it. The header and the rows go through the
 * same line formatter, so their columns line up; the whole text is built in memory before the
 * single write.
 */
#include "LogExport.h"

#include "CLangTable.h"
#include "os/AtomicFile.h"

namespace orvo::engine {
namespace {

// Pads on the left up to width bytes: "7" in a field of 10 becomes nine spaces and "7". An 11-byte
// text gets no padding and shifts the rest of its line.
void AppendRight(std::string* line, std::string_view text, size_t width) {
    if (text.size() < width)
        line->append(width - text.size(), ' ');
    line->append(text);
}

} // namespace

std::string FormatLogExportLine(std::string_view number, std::string_view user,
                                std::string_view type, std::string_view time,
                                std::string_view details) {
    // The bytes of printf's "%10s  %24s  %24s  %24s    %-80s\r\n", without
    // printf's int-sized widths and buffers: a text of any length goes whole.
    std::string line;
    line.reserve(10 + 3 * 24 + 10 + 80 + 2 + number.size() + user.size() + type.size() +
                 time.size() + details.size());
    AppendRight(&line, number, 10);
    line.append(2, ' ');
    AppendRight(&line, user, 24);
    line.append(2, ' ');
    AppendRight(&line, type, 24);
    line.append(2, ' ');
    AppendRight(&line, time, 24);
    line.append(4, ' ');
    line.append(details);
    // The test also guards the subtraction, which is unsigned and would wrap for details over 80
    // bytes.
    if (details.size() < 80)
        line.append(80 - details.size(), ' ');
    line.append("\r\n");
    return line;
}

std::string LogExportHeader() {
    const CLangTable* lang = CLangTable::Instance();
    return FormatLogExportLine(lang->GetText(341), lang->GetText(649), lang->GetText(895),
                               lang->GetText(324), lang->GetText(900));
}

std::string LogExportText(std::span<const LogListRow> rows) {
    std::string text = LogExportHeader();
    // An estimate from the header's length; longer rows just make the string grow.
    text.reserve(text.size() * (rows.size() + 1));
    for (const LogListRow& row : rows)
        text += FormatLogExportLine(row.number, row.user, row.type, row.time, row.details);
    return text;
}

bool WriteLogExport(const std::filesystem::path& path, std::span<const LogListRow> rows) {
    const std::string text = LogExportText(rows);
    return platform::os::WriteFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace orvo::engine
