/*
 * Creates a short PDF manual at a given path when nothing exists there yet. EnsureUserManual lets
 * MakePdf lay out the heading texts and kSections in memory, then writes the bytes in one atomic
 * step. Headings and view names come from the language table, while the section descriptions are
 * fixed English. An existing file is kept as it is, whatever language it was made in.
 */
#include "UserManual.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <filesystem>
#include <system_error>

#include "orvo/engine/CLangTable.h"
#include "os/AtomicFile.h"

namespace {

QString Text(int id) {
    return QString::fromStdString(CLangTable::Instance()->GetText(id));
}

// The views in the order of the control panel: the view's name and what it is for.
struct Section {
    int nameId;
    const char* use;
};
constexpr Section kSections[] = {
    {346, "Live video of the devices in the tree, up to 128 windows; recording, snapshots, "
          "audio, voice talk and PTZ control."},
    {401, "Recordings of a day on a time line; playback in the video area."},
    {410, "Recording files of a device: search, play and download."},
    {777, "Recordings made on alarms and other events."},
    {675, "Copies of the recordings of a device into the backup folder."},
    {420, "The device tree: areas, devices, channels and groups."},
    {419, "Local folders, recording file length and the log period."},
    {448, "The settings of a DVR or IP camera."},
    {443, "The operators' accounts and their rights."},
    {657, "The operation and alarm log."},
};

bool MakePdf(QByteArray* out) {
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the coordinates below are in points.
    pdf.setResolution(72);
    pdf.setTitle(Text(948) + " " + Text(355));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    // Leaves 50 units on each side, matching the x of 50 used for the texts.
    const int width = pdf.width() - 100;
    // y is the top of the next block: the title at 60, the line under it at 100, the first section
    // at 140.
    int y = 60;
    QFont title("Arial", 20, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(50, y, width, 40), Qt::AlignLeft | Qt::TextWordWrap, Text(948));
    y += 40;
    painter.setFont(QFont("Arial", 11));
    painter.drawText(QRect(50, y, width, 20), Qt::AlignLeft, Text(949));
    y += 40;
    for (const Section& s : kSections) {
        painter.setFont(QFont("Arial", 13, QFont::Bold));
        painter.drawText(QRect(50, y, width, 22), Qt::AlignLeft, Text(s.nameId));
        y += 22;
        painter.setFont(QFont("Arial", 11));
        QRect used;
        painter.drawText(QRect(50, y, width, 60), Qt::AlignLeft | Qt::TextWordWrap,
                         QString::fromUtf8(s.use), &used);
        // used holds the height the wrapped text really took, so a text 26 high moves the next
        // section down by 42.
        y += used.height() + 16;
    }
    // end() completes the document; until then the buffer does not hold a whole PDF.
    return painter.end();
}

} // namespace

bool EnsureUserManual(const std::string& path) {
    std::error_code error;
    // This overload reports errors through error instead of throwing; a failed check yields false
    // and goes on to create the file.
    if (std::filesystem::exists(path, error))
        return true;
    QByteArray bytes;
    // Nothing is written after a failed rendering, since a file left at path would be accepted by
    // the next call.
    if (!MakePdf(&bytes) || bytes.isEmpty())
        return false;
    return platform::os::WriteFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<size_t>(bytes.size())));
}
