#pragma once
/**
 * A bus worker for tests: it records the ids it handles and either echoes
 * each request's payload back as the answer or holds the requests until the
 * test releases them, in any order. A blocking mode keeps the worker inside
 * its handler until the test lets it go.
 */
#include "common/Waiting.h"
#include "orvo/engine/CBusWorker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvo::test {

using testing_support::Eventually;

class FakeWorker : public CBusWorker {
public:
    struct Held {
        uint32_t from = 0;
        uint32_t tag = 0;
        uint32_t id = 0;
        uint32_t spare = 0;
        std::vector<uint8_t> payload;
    };

    /** Serves the given ids, or every id 2 to 33 when none are given. */
    FakeWorker(CMessageBus& bus, uint32_t mailbox, std::vector<uint32_t> ids = {})
        : CBusWorker(bus, mailbox) {
        if (ids.empty()) {
            for (uint32_t id = kBusMsgIdFirst; id <= kBusMsgIdLast; ++id)
                ids.push_back(id);
        }
        for (uint32_t id : ids)
            On(id, [this](const BusEnvelope& request) { Handle(request); });
    }
    ~FakeWorker() override {
        Unblock();
        Stop();
    }

    std::atomic<bool> hold{false};
    std::atomic<int> idleSteps{0};

    /** The next handler call waits inside the handler until Unblock. */
    void BlockNext() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_block = true;
    }
    void Unblock() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_block = false;
        m_cond.notify_all();
    }
    bool WaitBlocked() {
        return Eventually([this] { return m_inBlock.load(); });
    }

    std::vector<uint32_t> Seen() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    std::vector<Held> HeldRequests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_held;
    }
    bool WaitHeld(size_t n) {
        return Eventually([&] { return HeldRequests().size() >= n; });
    }
    /** Answers held request i with its own payload (or the one given). */
    void Release(size_t i) {
        const Held held = HeldRequests().at(i);
        Answer(held.from, held.tag, held.id, held.payload);
    }
    void ReleaseWith(size_t i, std::vector<uint8_t> payload) {
        const Held held = HeldRequests().at(i);
        Answer(held.from, held.tag, held.id, payload);
    }

protected:
    void OnIdle() override { ++idleSteps; }

private:
    void Handle(const BusEnvelope& request) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_seen.push_back(request.MessageId());
        if (m_block) {
            m_inBlock = true;
            m_cond.wait(lock, [this] { return !m_block; });
            m_inBlock = false;
        }
        if (hold) {
            auto payload = request.Payload();
            m_held.push_back({request.from, request.tag, request.MessageId(), request.spare,
                              std::vector<uint8_t>(payload.begin(), payload.end())});
            return;
        }
        lock.unlock();
        Answer(request, request.Payload());
    }

    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_block = false;
    std::atomic<bool> m_inBlock{false};
    std::vector<uint32_t> m_seen;
    std::vector<Held> m_held;
};

} // namespace orvo::test
