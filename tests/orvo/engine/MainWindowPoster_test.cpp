/*
 * Checks that window messages go through one replaceable, process-wide poster. PostToMainWindow
 * hands its three values to the installed function and returns that function's result, or false
 * when none is installed. SetMainWindowPoster must not return while a post is still running in the
 * old function.
 */
#include "orvo/engine/MainWindowPoster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using orvo::engine::PostToMainWindow;
using orvo::engine::SetMainWindowPoster;

namespace {

// The poster outlives a test, so the destructor removes it even when a failed ASSERT returns
// early.
struct PosterGuard {
    ~PosterGuard() { SetMainWindowPoster({}); }
};

TEST(MainWindowPosterTest, PostsGoThroughTheInstalledPosterOnly) {
    PosterGuard guard;
    EXPECT_FALSE(PostToMainWindow(0x400 + 103)) << "no poster: the post is dropped";

    std::mutex lock;
    std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> posted;
    SetMainWindowPoster([&](uint32_t m, uintptr_t w, intptr_t l) {
        std::lock_guard<std::mutex> hold(lock);
        posted.emplace_back(m, w, l);
        return true;
    });
    EXPECT_TRUE(PostToMainWindow(0x400 + 126, 3, 17));
    // Arguments left out reach the poster as 0.
    EXPECT_TRUE(PostToMainWindow(0x400 + 104));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], std::make_tuple(0x400u + 126, uintptr_t(3), intptr_t(17)));
    EXPECT_EQ(posted[1], std::make_tuple(0x400u + 104, uintptr_t(0), intptr_t(0)));

    // A poster that cannot queue reports it; an empty one removes the poster.
    SetMainWindowPoster([](uint32_t, uintptr_t, intptr_t) { return false; });
    EXPECT_FALSE(PostToMainWindow(0x400 + 103));
    SetMainWindowPoster({});
    EXPECT_FALSE(PostToMainWindow(0x400 + 103));
}

TEST(MainWindowPosterTest, ReplacingThePosterWaitsForRunningPosts) {
    PosterGuard guard;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> oldDone{false};
    SetMainWindowPoster([&](uint32_t, uintptr_t, intptr_t) {
        inside = true;
        while (!release)
            std::this_thread::yield();
        oldDone = true;
        return true;
    });
    std::thread worker([] { PostToMainWindow(0x400 + 103); });
    // Without this wait the installer could replace the poster before the worker's post entered
    // it, and oldDone would stay false.
    while (!inside)
        std::this_thread::yield();
    std::atomic<bool> replaced{false};
    std::thread installer([&] {
        SetMainWindowPoster([](uint32_t, uintptr_t, intptr_t) { return true; });
        // The old poster had returned before the new one was in place.
        EXPECT_TRUE(oldDone.load());
        replaced = true;
    });
    // Must come before the joins, or the worker would spin for good. Whether the installer calls
    // before or after this, oldDone has to be set when its call returns.
    release = true;
    worker.join();
    installer.join();
    EXPECT_TRUE(replaced.load());
    EXPECT_TRUE(PostToMainWindow(0x400 + 103));
}

} // namespace
