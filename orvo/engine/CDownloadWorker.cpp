/*
 * Fetches a queue of recordings from devices into local files, one at a time. A start request
 * replaces the whole queue and parks its answer in m_pending; the idle step then asks for the
 * download at m_current and sends that answer after the first attempt. A task's percent is written
 * only by the progress handler, and the idle step moves on only when that percent marks the task
 * as over. The queue therefore advances only while progress requests keep coming in.
 */
#include "CDownloadWorker.h"

#include "CDownloadWorker_Tree.h"
#include "os/OsHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// Compared with std::string sizes, so it counts bytes; a UTF-8 character outside ASCII uses up two
// or more.
constexpr size_t kMaxPathChars = 255;
constexpr int32_t kPercentFailed = -1;
constexpr int32_t kPercentDone = 100;
constexpr int32_t kPercentNeverStarted = 101;
} // namespace

CDownloadWorker::CDownloadWorker(CMessageBus& bus, CDeviceTreeManager& tree)
    : CBusWorker(bus, BUS_BOX_DOWNLOAD), m_tree(tree) {
    // The handlers capture this, which is why the destructor has to stop the worker before the
    // members go away.
    On(BUS_MSG_DOWNLOAD_START, [this](const BusEnvelope& r) { OnStart(r); });
    On(BUS_MSG_DOWNLOAD_STOP, [this](const BusEnvelope& r) { OnStop(r); });
    On(BUS_MSG_DOWNLOAD_PROGRESS, [this](const BusEnvelope& r) { OnProgress(r); });
}

CDownloadWorker::CDownloadWorker()
    : CDownloadWorker(CMessageBus::Instance(), download_tree::Instance()) {}

CDownloadWorker::~CDownloadWorker() {
    Stop(); // no handler may run on a half-destroyed worker
}

void CDownloadWorker::Cleanup() {
    m_queue.clear();
    m_current = 0;
}

// For example "a..b/c" becomes "a_b_c": the two dots turn into one underscore. A single dot is
// kept, so "..." becomes "_.".
std::string CDownloadWorker::SafeNamePart(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall under the c <
        // 0x20 test; as unsigned values they pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            out += '_'; // ".." would climb out of the folder
            ++i;
            continue;
        }
        const bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' ||
                         c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        out += bad ? '_' : static_cast<char>(c);
    }
    return out;
}

// Folder and name are joined without a separator, so the folder must already end in one. Device
// "Gate", channel 0, start 0 and end 3600 give "Gate_CAM01_19700101000000_010000.avi" after the
// folder.
std::string CDownloadWorker::FileName(const std::string& folder, const std::string& deviceName,
                                      uint32_t channelNumber, uint32_t start, uint32_t end) {
    // The device's clock, as the list rows show it: the engine made these
    // seconds from the device's calendar fields on the UTC calendar.
    tm a{}, b{};
    ::SecondsToCalendar(start, &a);
    ::SecondsToCalendar(end, &b);
    char tail[64];
    // The remainder limits the channel to three digits, which keeps the text well inside the
    // buffer; channel 999 is therefore written as CAM00.
    std::snprintf(tail, sizeof tail, "_CAM%02u_%04d%02d%02d%02d%02d%02d_%02d%02d%02d.avi",
                  (channelNumber + 1) % 1000u, a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour,
                  a.tm_min, a.tm_sec, b.tm_hour, b.tm_min, b.tm_sec);
    // Only the device name is cut to keep the path within its limit: the
    // channel, times and ".avi" ending always stay.
    std::string name = SafeNamePart(deviceName);
    const size_t fixed = folder.size() + std::strlen(tail);
    // The comparison keeps the unsigned subtraction from wrapping. A folder of 40 bytes and a tail
    // of 32 leave 183 bytes for the name.
    const size_t room = fixed < kMaxPathChars ? kMaxPathChars - fixed : 0;
    if (name.size() > room) {
        // name[cut] is the first byte to be dropped. If it is a continuation byte, its character
        // began earlier, so the cut moves back to the lead byte: with a three-byte character at 4
        // to 6 and room for 6, the cut becomes 4.
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut; // never end inside a UTF-8 character
        name.resize(cut);
    }
    return folder + name + tail;
}

// The waiting flag lets each start be answered once, so callers may call this freely.
void CDownloadWorker::SendPending() {
    if (!m_pending.waiting)
        return;
    std::vector<uint8_t> payload;
    BusWord{m_pending.status}.Encode(&payload);
    Answer(m_pending.to, m_pending.tag, BUS_MSG_DOWNLOAD_START, payload);
    m_pending.waiting = false;
}

void CDownloadWorker::StopAll() {
    for (const auto& t : m_queue) {
        // Tasks not yet asked for hold 0 and refused ones a negative handle; neither has a
        // download to stop.
        if (t->handle > 0)
            download_tree::StopGetFile(m_tree, t->deviceNodeId, t->handle);
    }
    m_queue.clear();
    m_current = 0;
}

void CDownloadWorker::OnStart(const BusEnvelope& request) {
    // An earlier start still waiting for its answer is answered now, so its
    // sender does not wait for a queue that is being replaced.
    SendPending();
    // The downloads of an earlier start are stopped, not left running.
    StopAll();
    // Sender and tag are saved because the answer goes out later from the idle step. Status 0 is
    // what an empty request list gets.
    m_pending = {true, request.from, request.tag, 0};
    for (const DownloadRequest& item : DecodeBusList<DownloadRequest>(request.Payload())) {
        auto t = std::make_unique<DownloadTask>();
        t->itemNumber = item.itemNumber;
        t->start = item.start;
        t->end = item.end;
        t->deviceNodeId = item.deviceNodeId;
        t->channelNumber = item.channelNumber;
        t->path = FileName(item.folder, download_tree::DeviceName(m_tree, item.deviceNodeId),
                           item.channelNumber, item.start, item.end);
        m_queue.push_back(std::move(t));
    }
    m_current = 0;
    if (m_queue.empty())
        SendPending();
}

void CDownloadWorker::OnStop(const BusEnvelope& request) {
    StopAll();
    Answer(request);
}

// Does one thing per call: asks for the current download or steps past a task that is over.
void CDownloadWorker::OnIdle() {
    if (m_current >= m_queue.size())
        return;
    DownloadTask& t = *m_queue[m_current];
    // Percent and handle both 0 mean the task has not been asked for yet. A negative handle also
    // ends this condition, so a refused download is not requested again.
    if (t.percent == 0 && t.handle == 0) {
        t.handle = download_tree::GetFileByTime(m_tree, t.deviceNodeId, t.channelNumber, t.start,
                                                t.end, t.path.c_str());
        if (m_current == 0) {
            m_pending.status = download_tree::GetLastError(m_tree);
            SendPending();
        }
        if (t.handle < 0) {
            SleepMs(5);
            download_tree::StopGetFile(m_tree, t.deviceNodeId, t.handle);
        }
        return;
    }
    if (t.percent == kPercentDone || t.percent == kPercentFailed) {
        // A failed item has reported its -1 to a progress request: it is
        // stopped and skipped like a finished one.
        if (t.handle > 0)
            download_tree::StopGetFile(m_tree, t.deviceNodeId, t.handle);
        // Cleared so that a later StopAll does not stop the same download a second time.
        t.handle = 0;
        ++m_current;
    } else if (t.percent == kPercentNeverStarted) {
        ++m_current;
    }
}

void CDownloadWorker::OnProgress(const BusEnvelope& request) {
    DownloadProgress answer;
    if (m_current >= m_queue.size()) {
        if (!m_queue.empty())
            answer = {m_queue.back()->itemNumber, kPercentDone, 100};
    } else {
        uint64_t total = 0, done = 0;
        for (size_t i = 0; i < m_queue.size(); ++i) {
            // A range that ends before it starts counts as 0 instead of wrapping to a huge span.
            const uint64_t span =
                m_queue[i]->end >= m_queue[i]->start ? m_queue[i]->end - m_queue[i]->start : 0;
            total += span;
            if (i < m_current)
                done += span;
        }
        DownloadTask& t = *m_queue[m_current];
        t.percent = download_tree::GetDownloadPos(m_tree, t.deviceNodeId, t.handle);
        const int32_t s = download_tree::GetDownLoadStatus(m_tree, t.deviceNodeId);
        // The status overrides the polled position: with status 0, a position of 97 becomes 100
        // and 94 becomes -1.
        if (s == 0)
            t.percent = t.percent >= 95 ? kPercentDone : kPercentFailed;
        else if (s == -1)
            t.percent = kPercentFailed;
        const uint64_t span = t.end >= t.start ? t.end - t.start : 0;
        // A negative percent must not reach the unsigned cast, and the minimum keeps 101 from
        // counting for more than the whole span.
        if (t.percent > 0)
            done += span * static_cast<uint64_t>(std::min(t.percent, kPercentDone)) / 100;
        // Tasks weigh by their recorded time. With spans of 100 and 300 seconds, the first done
        // and the second at 50, done is 250 of 400; 62.5 plus 0.49 truncates to 62, so exact
        // halves round down.
        const uint32_t overall =
            total == 0 ? 0 : static_cast<uint32_t>(double(done) * 100.0 / double(total) + 0.49);
        answer = {t.itemNumber, t.percent, overall};
    }
    std::vector<uint8_t> payload;
    answer.Encode(&payload);
    Answer(request, payload);
}
