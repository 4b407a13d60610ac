#include "Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include <QPixmap>

namespace platform::ui {

namespace {
std::mutex g_mutex;
std::string g_folder;
std::map<std::pair<int, UINT>, QImage> g_cache;

QImage Load(int kind, const char* sub, UINT id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto key = std::make_pair(kind, id);
    if (auto it = g_cache.find(key); it != g_cache.end())
        return it->second;
    std::string folder = g_folder;
    if (folder.empty()) {
        const char* env = std::getenv("ORVO_RESOURCES");
        folder = env && *env ? env : ORVO_RESOURCE_DIR;
    }
    QImage img(QString::fromStdString(folder + "/" + sub + "/" + std::to_string(id) + ".bmp"));
    if (!img.isNull())
        img = img.convertToFormat(QImage::Format_RGB32);
    g_cache[key] = img;
    return img;
}
} // namespace

void SetResourceFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = folder;
    g_cache.clear();
}

std::string ResourceFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_folder.empty())
        return g_folder;
    const char* env = std::getenv("ORVO_RESOURCES");
    return env && *env ? env : ORVO_RESOURCE_DIR;
}

QImage LoadResourceBitmap(UINT id) {
    return Load(0, "bitmaps", id);
}
QImage LoadResourceIcon(UINT id) {
    return Load(1, "icons", id);
}

QCursor LoadResourceCursor(UINT id) {
    QImage img = Load(2, "cursors", id);
    if (img.isNull())
        return QCursor(Qt::ArrowCursor);
    int hx = 0, hy = 0;
    std::ifstream hot(ResourceFolder() + "/cursors/" + std::to_string(id) + ".hot");
    hot >> hx >> hy;
    // Magenta is the transparent colour of cursor bitmaps.
    QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if ((argb.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                argb.setPixel(x, y, 0);
    return QCursor(QPixmap::fromImage(argb), hx, hy);
}

} // namespace platform::ui
