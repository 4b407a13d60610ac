/*
 * Answers record searches and file commands from the bus by running them against the device tree.
 * The constructor ties each message id to a handler; the base class later calls it with the
 * request envelope. Each handler decodes its request, goes through the search_tree functions for
 * the device work and sends exactly one answer, also when nothing could be decoded. Results are
 * gathered in local vectors, so no request leaves state behind for the next.
 */
#include "CSearchWorker.h"

#include "CSearchWorker_Tree.h"

#include <vector>

CSearchWorker::CSearchWorker(CMessageBus& bus, CDeviceTreeManager& tree)
    : CBusWorker(bus, BUS_BOX_SEARCH), m_tree(tree) {
    On(BUS_MSG_FIND_REC_DATE, [this](const BusEnvelope& r) { OnFindRecDate(r); });
    // The three searches share one handler that tells them apart by message id. Its last branch
    // takes whatever is neither file nor event, so a further id added here would run as a time
    // search.
    for (uint32_t id : {BUS_MSG_FIND_FILE, BUS_MSG_FIND_EVENT, BUS_MSG_FIND_TIME})
        On(id, [this](const BusEnvelope& r) { OnSearch(r); });
    On(BUS_MSG_LOCK_FILE,
       [this](const BusEnvelope& r) { OnFileCommand(r, search_tree::FILE_LOCK); });
    On(BUS_MSG_UNLOCK_FILE,
       [this](const BusEnvelope& r) { OnFileCommand(r, search_tree::FILE_UNLOCK); });
    On(BUS_MSG_DELETE_FILE,
       [this](const BusEnvelope& r) { OnFileCommand(r, search_tree::FILE_DELETE); });
}

CSearchWorker::CSearchWorker() : CSearchWorker(CMessageBus::Instance(), search_tree::Instance()) {}

CSearchWorker::~CSearchWorker() {
    Stop(); // no handler may run on a half-destroyed worker
}

void CSearchWorker::OnFindRecDate(const BusEnvelope& request) {
    std::vector<uint8_t> days;
    search_tree::FindRecDates(m_tree, request.spare, &days);
    Answer(request, days);
}

void CSearchWorker::OnSearch(const BusEnvelope& request) {
    std::vector<uint8_t> entries;
    RecordSearchRequest search;
    if (RecordSearchRequest::Decode(request.Payload(), &search)) {
        const uint32_t id = request.MessageId();
        // Each pair's search gets the same vector, so the answer is one run of entries without a
        // separator between channels.
        for (const RecordSearchRequest::Pair& p : search.channels) {
            if (id == BUS_MSG_FIND_FILE)
                search_tree::FindFiles(m_tree, p.deviceNodeId, p.channelNumber, search.start,
                                       search.end, &entries);
            else if (id == BUS_MSG_FIND_EVENT)
                search_tree::FindEvents(m_tree, p.deviceNodeId, p.channelNumber, search.eventType,
                                        search.start, search.end, &entries);
            else
                search_tree::FindTimes(m_tree, p.deviceNodeId, p.channelNumber, search.start,
                                       search.end, &entries);
        }
    }
    Answer(request, entries);
}

void CSearchWorker::OnFileCommand(const BusEnvelope& request, int command) {
    const std::vector<RecFileEntry> items = DecodeBusList<RecFileEntry>(request.Payload());
    // Entries of several devices: each device gets its own, in the order the
    // devices first appear (a device never acts on another device's files).
    std::vector<uint32_t> devices;
    for (const RecFileEntry& e : items) {
        bool seen = false;
        for (uint32_t d : devices)
            seen = seen || d == e.deviceNodeId;
        if (!seen)
            devices.push_back(e.deviceNodeId);
    }
    int32_t status = 0;
    bool first = true;
    // The item list is scanned again for each device, which keeps a device's files in request
    // order.
    for (uint32_t device : devices) {
        std::vector<uint32_t> words;
        for (const RecFileEntry& e : items) {
            if (e.deviceNodeId == device)
                words.insert(words.end(), {e.deviceNodeId, e.channelNumber, e.fileWord1, e.start,
                                           e.end, e.fileWord7, e.fileWord8});
        }
        // The list holds seven words per file, so two files make 14, and is never empty because
        // each device id came from an item.
        const int32_t r = search_tree::RunFileCommand(
            m_tree, static_cast<search_tree::FileCommand>(command), device, words);
        // A mismatch is final: results 1, 2, 2 give 1, then 0, and the last 2 differs from 0 and
        // sets 0 again. The flag is needed because the initial 0 would otherwise count as a first
        // result and turn a lone 1 into 0.
        if (first)
            status = r;
        else if (r != status)
            status = 0; // the devices did not all act alike
        first = false;
    }
    std::vector<uint8_t> payload;
    BusWord{static_cast<uint32_t>(status)}.Encode(&payload);
    Answer(request, payload);
}
