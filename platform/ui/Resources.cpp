/*
 * Turns resource ids into images, cursors and text read from the embedded files. The image loaders
 * and both cursor functions go through Load, which reads a file once and then answers from a cache
 * shared under a mutex. LoadResourceText reads its file anew on each call and takes no lock.
 */
#include "Resources.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <QFile>
#include <QPixmap>

namespace platform::ui {

namespace {

std::mutex g_mutex;
// The key pairs the kind (0 bitmap, 1 icon, 2 cursor) with the id, so a bitmap and an icon may
// share a number.
std::map<std::pair<int, UINT>, QImage> g_cache;

QString PathOf(const char* folder, UINT id, const char* extension) {
    return QStringLiteral(":/resources/%1/%2.%3")
        .arg(QLatin1String(folder))
        .arg(id)
        .arg(QLatin1String(extension));
}

QImage MagentaTransparent(const QImage& img) {
    QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        // The mask drops alpha, so 0xFFFF00FF matches; writing 0 clears alpha as well as colour.
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    return argb;
}

QImage Load(int kind, const char* folder, UINT id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto key = std::make_pair(kind, id);
    if (auto it = g_cache.find(key); it != g_cache.end())
        return it->second;
    QImage img(PathOf(folder, id, "bmp"));
    if (!img.isNull())
        img = kind == 0 ? img.convertToFormat(QImage::Format_RGB32) : MagentaTransparent(img);
    // A null image is stored too, so a missing file is looked up only once.
    g_cache[key] = img;
    return img;
}

} // namespace

QImage LoadResourceBitmap(UINT id) {
    return Load(0, "bitmaps", id);
}

QImage LoadResourceIcon(UINT id) {
    return Load(1, "icons", id);
}

bool HasResourceCursor(UINT id) {
    return !Load(2, "cursors", id).isNull();
}

QCursor LoadResourceCursor(UINT id) {
    const QImage img = Load(2, "cursors", id);
    if (img.isNull())
        return QCursor(Qt::ArrowCursor);
    // Without a .hot file the hot spot stays at the top left corner; "7 3" makes it x 7, y 3.
    int hx = 0, hy = 0;
    if (const auto hot = LoadResourceText("cursors", id, "hot"))
        std::sscanf(hot->c_str(), "%d %d", &hx, &hy);
    return QCursor(QPixmap::fromImage(img), hx, hy);
}

std::optional<std::string> LoadResourceText(const char* folder, UINT id, const char* extension) {
    QFile f(PathOf(folder, id, extension));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

} // namespace platform::ui
