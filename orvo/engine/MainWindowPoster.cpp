#include "MainWindowPoster.h"

#include <mutex>

namespace orvo::engine {
namespace {

// Held across a post so that SetMainWindowPoster never frees a poster that is
// running: the window it posts to may be going away.
std::mutex g_posterLock;
MainWindowPoster g_poster;

} // namespace

void SetMainWindowPoster(MainWindowPoster poster) {
    MainWindowPoster old;
    {
        std::lock_guard<std::mutex> lock(g_posterLock);
        old.swap(g_poster);
        g_poster = std::move(poster);
    }
    // The replaced poster (and what it holds) is released outside the lock.
}

bool PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(g_posterLock);
    return g_poster ? g_poster(message, wParam, lParam) : false;
}

} // namespace orvo::engine
