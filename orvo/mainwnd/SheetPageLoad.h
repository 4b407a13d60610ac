#pragma once
/**
 * The loads of the PTZ sheet's pages: each load reads the device on a thread
 * of its own, keeps its result and posts a message (wParam = the load's
 * generation) to the page, which takes the result on the GUI thread. Every
 * start makes a new generation; only the newest load's result is kept, so a
 * late result of an older load is dropped (the page checks besides that the
 * result's stream is still the selected one).
 *
 * The read function must not touch the page: it gets values and reads the
 * device through the tree and the bus, which take their own locks. The load
 * keeps every thread it starts and joins them (finished ones on the next
 * start, the rest when it is destroyed), so no thread outlives the page.
 *
 * Threads: Start, Take, Cancel and the destructor on the GUI thread; the read
 * function on the load's thread.
 */
#include "platform/ui/WinApi.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

template <class Result> class SheetPageLoad {
public:
    SheetPageLoad() = default;
    ~SheetPageLoad() {
        for (Runner& r : m_runners)
            r.thread.join();
    }
    SheetPageLoad(const SheetPageLoad&) = delete;
    SheetPageLoad& operator=(const SheetPageLoad&) = delete;

    /** Starts read on a new thread; window gets message (generation, 0) when it
     *  has finished. The new generation. */
    uint32_t Start(HWND window, UINT message, std::function<Result()> read) {
        ReapFinished();
        uint32_t generation;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            generation = ++m_newest;
            m_done.reset(); // an older result is no longer wanted
        }
        m_runners.emplace_back();
        Runner& runner = m_runners.back();
        auto finished = runner.finished;
        runner.thread = std::thread(
            [this, generation, window, message, finished, read = std::move(read)]() mutable {
                Result result = read();
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    if (generation == m_newest)
                        m_done = Done{generation, std::move(result), std::this_thread::get_id()};
                }
                ::PostMessage(window, message, generation, 0);
                finished->store(true);
            });
        return generation;
    }

    /** The result of the load that posted generation when it is the newest
     *  load's; nullopt for an older (dropped) or a cancelled one. */
    std::optional<Result> Take(WPARAM generation) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_done || m_done->generation != generation || generation != m_newest)
            return std::nullopt;
        m_readThread = m_done->reader;
        m_applyThread = std::this_thread::get_id();
        std::optional<Result> out(std::move(m_done->result));
        m_done.reset();
        return out;
    }

    /** Drops the results of every load started so far. */
    void Cancel() {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_newest;
        m_done.reset();
    }

    /** The threads that read and took the last result taken (tests). */
    std::thread::id ReadThread() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_readThread;
    }
    std::thread::id ApplyThread() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_applyThread;
    }
    /** Whether every load started has posted its message (tests; GUI thread). */
    bool Idle() const {
        for (const Runner& r : m_runners)
            if (!r.finished->load())
                return false;
        return true;
    }
    uint32_t Newest() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_newest;
    }

private:
    struct Done {
        uint32_t generation;
        Result result;
        std::thread::id reader;
    };
    struct Runner {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    };

    void ReapFinished() {
        for (auto it = m_runners.begin(); it != m_runners.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = m_runners.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable std::mutex m_lock;
    uint32_t m_newest = 0;
    std::optional<Done> m_done;
    std::thread::id m_readThread, m_applyThread;
    std::list<Runner> m_runners; ///< GUI thread only
};
