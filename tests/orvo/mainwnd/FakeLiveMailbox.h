#pragma once
// The live mailbox for main-window tests: keeps every request, applies split
// modes to the layout and the display as the live worker does, answers
// record-all with the answer word 0 and one status per request (refused for
// the channel numbers the test names), closes nothing and, when asked to,
// answers the stream and sound queries of the video area's menu.
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/WorkerVideo.h"

#include <fennick/Fennick.h>

#include <mutex>
#include <set>
#include <vector>

namespace mainwnd_tests {

class FakeLiveMailbox : public CBusWorker {
public:
    /** With answersQueries, every channel is open on its main stream and has sound. */
    explicit FakeLiveMailbox(bool answersQueries = false)
        : CBusWorker(CMessageBus::Instance(), BUS_BOX_LIVE) {
        for (uint32_t id : {BUS_MSG_LIVE_OPEN, BUS_MSG_LIVE_CLOSE, BUS_MSG_SPLIT_MODE,
                            BUS_MSG_START_RECORD, BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_AUDIO})
            On(id, [this, id](const BusEnvelope& request) { Serve(id, request); });
        if (answersQueries)
            for (uint32_t id : {BUS_MSG_LIVE_QUERY, BUS_MSG_QUERY_AUDIO})
                On(id, [this, id](const BusEnvelope& request) { Serve(id, request); });
    }
    ~FakeLiveMailbox() override { Stop(); }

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
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.clear();
    }
    /** Channel numbers whose record requests the "device" refuses. */
    void RefuseChannels(std::set<uint32_t> channels) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_refused = std::move(channels);
    }

private:
    void Serve(uint32_t id, const BusEnvelope& request) {
        const auto p = request.Payload();
        std::set<uint32_t> refused;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back({id, std::vector<uint8_t>(p.begin(), p.end())});
            refused = m_refused;
        }
        std::vector<uint8_t> answer;
        BusWord{0}.Encode(&answer);
        switch (id) {
        case BUS_MSG_LIVE_AUDIO:
            return; // posted
        case BUS_MSG_LIVE_QUERY:
            BusWord{0}.Encode(&answer); // open, main stream
            Answer(request, answer);
            return;
        case BUS_MSG_QUERY_AUDIO:
            answer.clear();
            BusWord{0xFFFFFFFFu}.Encode(&answer);
            Answer(request, answer);
            return;
        case BUS_MSG_SPLIT_MODE: {
            SplitModeRequest r;
            if (SplitModeRequest::Decode(p, &r)) {
                LAYOUT_SetSplitMode(r.splitMode, r.pageFlag != 0, r.firstWindow);
                worker_video::RefreshDisplayPorts();
            }
            Answer(request);
            return;
        }
        case BUS_MSG_START_RECORD:
        case BUS_MSG_STOP_RECORD:
            for (size_t i = 0; i + LiveRecordRequest::kSize <= p.size();
                 i += LiveRecordRequest::kSize) {
                LiveRecordRequest r;
                uint32_t status = LiveRecordRequest::kRefused;
                if (LiveRecordRequest::Decode(p.subspan(i, LiveRecordRequest::kSize), &r) &&
                    !refused.count(r.channelNumber))
                    status = LiveRecordRequest::kDone;
                std::vector<uint8_t> word;
                BusWord{status}.Encode(&word);
                answer.insert(answer.end(), word.begin(), word.end());
            }
            Answer(request, answer);
            return;
        default:
            Answer(request, answer);
            return;
        }
    }

    std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_requests;
    std::set<uint32_t> m_refused;
};

} // namespace mainwnd_tests
