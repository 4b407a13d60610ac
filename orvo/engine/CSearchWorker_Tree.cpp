/*
 * Bridges a search worker and the device tree: each search collects typed results from the tree in
 * a local vector, then appends them to the caller's byte buffer as packed entries. The buffer is
 * never cleared here, so results of several calls can pile up in one reply. Lock, unlock and
 * delete requests go the other way, from raw words to records handed to the tree in one call.
 */
#include "CSearchWorker_Tree.h"

#include "CDeviceTreeManager.h"
#include "os/ByteIo.h"

namespace search_tree {
namespace {

void PutWords(std::vector<uint8_t>* out, std::initializer_list<uint32_t> words) {
    const size_t at = out->size();
    // The write position is kept as an offset because this resize may move the buffer.
    out->resize(at + 4 * words.size());
    size_t i = 0;
    for (uint32_t w : words)
        platform::os::PutU32(out->data() + at + 4 * i++, w);
}

} // namespace

CDeviceTreeManager& Instance() {
    return *CDeviceTreeManager::Instance();
}

void FindRecDates(CDeviceTreeManager& tree, uint32_t nodeId, std::vector<uint8_t>* out) {
    std::vector<_zr_date_> dates;
    tree.FindRecDate(nodeId, &dates);
    // With b0 = 0x11, b1 = 0x22 and w2 = 0x3344 the word is 0x33442211.
    for (const _zr_date_& d : dates)
        PutWords(out, {uint32_t(d.b0) | (uint32_t(d.b1) << 8) | (uint32_t(d.w2) << 16)});
}

void FindFiles(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
               uint32_t end, std::vector<uint8_t>* out) {
    std::vector<RecFileEntry> list;
    tree.FindFile(nodeId, static_cast<int32_t>(channel), start, end, &list);
    for (const RecFileEntry& e : list)
        e.Encode(out);
}

void FindEvents(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t eventType,
                uint32_t start, uint32_t end, std::vector<uint8_t>* out) {
    std::vector<RecEventEntry> list;
    tree.FindEvent(nodeId, static_cast<int32_t>(channel), eventType, start, end, &list);
    for (const RecEventEntry& e : list)
        e.Encode(out);
}

void FindTimes(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
               uint32_t end, std::vector<uint8_t>* out) {
    std::vector<RecTimeEntry> list;
    tree.FindTime(nodeId, static_cast<int32_t>(channel), start, end, &list);
    for (const RecTimeEntry& e : list)
        e.Encode(out);
}

int32_t RunFileCommand(CDeviceTreeManager& tree, FileCommand command, uint32_t nodeId,
                       std::span<const uint32_t> entryWords) {
    // The division rounds down, so 15 words give two files and the last word is ignored.
    std::vector<_sorvane_rec_file> files(entryWords.size() / 7);
    for (size_t i = 0; i < files.size(); ++i) {
        // Word 0 of an entry is not used here.
        const uint32_t* w = entryWords.data() + 7 * i;
        _sorvane_rec_file& f = files[i];
        f = {};
        f.channel = w[1];
        // Only an unlock carries the entry's lock word; lock and delete leave it 0.
        f.locked = command == FILE_UNLOCK ? w[2] : 0;
        CDeviceTreeManager::SecondsToTimeRecord(w[3], &f.start);
        CDeviceTreeManager::SecondsToTimeRecord(w[4], &f.end);
        // The keys arrive in reverse order: word 5 is fileKey2 and word 6 is fileKey1.
        f.fileKey2 = w[5];
        f.fileKey1 = w[6];
    }
    const int32_t count = static_cast<int32_t>(files.size());
    switch (command) {
    case FILE_LOCK:
        return tree.LockFile(nodeId, files.data(), count);
    case FILE_UNLOCK:
        return tree.UnlockFile(nodeId, files.data(), count);
    case FILE_DELETE:
        return tree.DeleteRecFile(nodeId, files.data(), count);
    }
    // Reached only for a command value outside the three cases.
    return 0;
}

} // namespace search_tree
