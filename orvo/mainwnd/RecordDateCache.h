#pragma once
/**
 * The recording days of each device the operator has looked at, by device
 * node id. Each device is asked once while the main window lives; its entry
 * stays until the window goes (days recorded later are not marked). GUI thread.
 */
#include <cstdint>
#include <map>

#include "orvo/playback/PlaybackRecords.h"

class RecordDateCache {
public:
    /** The device's entry, or null when it has not been asked yet. */
    const RecordDateCacheEntry* Find(uint32_t deviceNodeId) const {
        const auto it = m_entries.find(deviceNodeId);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    void Put(uint32_t deviceNodeId, RecordDateCacheEntry entry) {
        m_entries[deviceNodeId] = std::move(entry);
    }
    size_t Size() const { return m_entries.size(); }

private:
    std::map<uint32_t, RecordDateCacheEntry> m_entries;
};
