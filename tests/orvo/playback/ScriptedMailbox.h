#pragma once
// A mailbox of the program's bus whose answers a test or a screens program
// writes, for the answers no simulator gives.
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CMessageBus.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace panel_tests {

/** A mailbox whose answers the test writes: each request is kept; answer()
 *  gives the payload of the answer to a sent request (nullopt: no answer);
 *  posted requests (tag 0) are kept and not answered. */
class ScriptedMailbox : public CBusWorker {
public:
    using Answerer = std::function<std::optional<std::vector<uint8_t>>(
        uint32_t id, const std::vector<uint8_t>& payload)>;
    ScriptedMailbox(uint32_t box, std::vector<uint32_t> ids, Answerer answer)
        : CBusWorker(CMessageBus::Instance(), box), m_answer(std::move(answer)) {
        for (uint32_t id : ids)
            On(id, [this, id](const BusEnvelope& r) { Serve(id, r); });
    }
    ~ScriptedMailbox() override { Stop(); }
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Requests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (const auto& r : Requests())
            ids.push_back(r.first);
        return ids;
    }

private:
    void Serve(uint32_t id, const BusEnvelope& r) {
        const auto p = r.Payload();
        std::vector<uint8_t> bytes(p.begin(), p.end());
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back({id, bytes});
        }
        if (r.tag == 0)
            return; // posted: no answer
        if (auto answer = m_answer(id, bytes))
            Answer(r, *answer);
    }
    Answerer m_answer;
    std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_requests;
};

inline std::vector<uint8_t> Word(uint32_t value) {
    std::vector<uint8_t> out;
    BusWord{value}.Encode(&out);
    return out;
}

} // namespace panel_tests
