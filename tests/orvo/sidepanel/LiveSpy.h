#pragma once
// The live mailbox (7) of the program's bus for side panel tests: keeps every
// request (id and payload) and answers it from a script when the test scripted
// one for its id, else hands it on to the real live worker on a bus of its own
// (posted messages posted, requests sent and their answers relayed), or, with
// no worker behind it, answers 0 (a record request 0 and one done status per
// request, a query "open on the sub stream", a split mode applied to the layout).
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/WorkerVideo.h"

#include <fennick/Fennick.h>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace sidepanel_tests {

class LiveSpy : public CBusWorker {
public:
    /** A scripted answer: its words, or none at all (the request times out). */
    using Script = std::optional<std::vector<uint32_t>>;
    /** An answer of one word. */
    static Script Word(uint32_t w) { return Script(std::vector<uint32_t>{w}); }

    explicit LiveSpy(CMessageBus* inner = nullptr)
        : CBusWorker(CMessageBus::Instance(), BUS_BOX_LIVE), m_inner(inner) {
        for (uint32_t id = BUS_MSG_LIVE_OPEN; id <= kBusMsgIdLast; ++id)
            On(id, [this, id](const BusEnvelope& request) { Serve(id, request); });
    }
    ~LiveSpy() override { Stop(); }

    /** The next answers to requests of id, in order. */
    void Push(uint32_t id, std::vector<Script> answers) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& a : answers)
            m_script[id].push_back(std::move(a));
    }
    /** The record statuses after the answer word, one per request (0 done). */
    void PushRecord(uint32_t id, uint32_t status) { Push(id, {Script({0, status})}); }

    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Requests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    /** The ids of the requests, without the audio volume posts of the live bar. */
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (const auto& [id, payload] : Requests()) {
            AudioControl c;
            if (id == BUS_MSG_LIVE_AUDIO && AudioControl::Decode(payload, &c) &&
                c.flags != AudioControl::kSelect)
                continue;
            if (id == BUS_MSG_TALK_AUDIO || id == BUS_MSG_QUERY_AUDIO || id == BUS_MSG_SPLIT_MODE)
                continue;
            ids.push_back(id);
        }
        return ids;
    }
    /** The open requests so far, decoded. */
    std::vector<LiveOpenRequest> Opens() {
        std::vector<LiveOpenRequest> opens;
        for (const auto& [id, payload] : Requests()) {
            LiveOpenRequest r;
            if (id == BUS_MSG_LIVE_OPEN && LiveOpenRequest::Decode(payload, &r))
                opens.push_back(r);
        }
        return opens;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.clear();
        m_answers.clear();
    }
    /** The real worker's answers so far (id and payload), in order. */
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Answers() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }

private:
    void Serve(uint32_t id, const BusEnvelope& request) {
        const auto p = request.Payload();
        Script script;
        bool scripted = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back({id, std::vector<uint8_t>(p.begin(), p.end())});
            auto& queue = m_script[id];
            if (!queue.empty()) {
                script = queue.front();
                queue.pop_front();
                scripted = true;
            }
        }
        const bool posted = request.tag == 0;
        if (scripted) {
            if (!script || posted)
                return;
            std::vector<uint8_t> answer;
            for (uint32_t w : *script)
                BusWord{w}.Encode(&answer);
            Answer(request, answer);
            return;
        }
        if (m_inner) {
            if (posted) {
                m_inner->Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, request.spare, id, p);
                return;
            }
            BusEnvelope reply;
            if (m_inner->SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, request.spare, id, p, &reply) ==
                BUS_WAIT_OK) {
                const auto a = reply.Payload();
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_answers.push_back({id, std::vector<uint8_t>(a.begin(), a.end())});
                }
                Answer(request, a);
            }
            CMessageBus::FreeMessage(&reply);
            return;
        }
        if (posted)
            return;
        std::vector<uint8_t> answer;
        BusWord{0}.Encode(&answer);
        if (id == BUS_MSG_SPLIT_MODE) {
            // The layout follows, as the live worker applies it.
            SplitModeRequest r;
            if (SplitModeRequest::Decode(p, &r)) {
                LAYOUT_SetSplitMode(r.splitMode, r.pageFlag != 0, r.firstWindow);
                worker_video::RefreshDisplayPorts();
            }
        } else if (id == BUS_MSG_LIVE_QUERY) {
            LiveQuery q;
            LiveQuery::Decode(p, &q);
            answer.clear();
            LiveQuery{q.channelId, 1}.Encode(&answer);
        } else if (id == BUS_MSG_START_RECORD || id == BUS_MSG_STOP_RECORD) {
            for (size_t i = 0; i + LiveRecordRequest::kSize <= p.size();
                 i += LiveRecordRequest::kSize)
                BusWord{LiveRecordRequest::kDone}.Encode(&answer);
        }
        Answer(request, answer);
    }

    CMessageBus* m_inner;
    std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_requests, m_answers;
    std::map<uint32_t, std::deque<Script>> m_script;
};

} // namespace sidepanel_tests
