#pragma once
/**
 * A table of objects handed across a library boundary as handles.
 *
 * A handle is a positive 31-bit id: bits 0-15 hold the slot number plus one,
 * bits 16-30 a generation that changes each time a slot is reused. So a
 * handle is never 0 or -1, never an address, and a stale or forged value
 * finds nothing. Objects are held by shared_ptr: a caller that looked an
 * object up keeps it alive even when it is removed meanwhile.
 * Every member is thread-safe.
 */
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::os {

template <class T> class HandleTable {
public:
    static constexpr uint32_t kMaxSlots = 0xFFFF;

    explicit HandleTable(uint32_t maxSlots = kMaxSlots)
        : m_maxSlots(maxSlots < kMaxSlots ? maxSlots : kMaxSlots) {}

    /** Stores the object and returns its handle; 0 when the table is full or obj is null. */
    int32_t Add(std::shared_ptr<T> obj) {
        if (!obj)
            return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        uint32_t slot = 0;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= m_maxSlots)
                return 0;
            slot = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back(Slot{});
        }
        Slot& s = m_slots[slot];
        s.object = std::move(obj);
        ++m_count;
        return MakeHandle(slot, s.generation);
    }

    /** The object behind a handle, or null for an unknown, stale or forged one. */
    std::shared_ptr<T> Get(int32_t handle) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Slot* s = Find(handle);
        return s ? s->object : nullptr;
    }

    /** Takes the object out; returns it, or null when the handle is unknown. */
    std::shared_ptr<T> Remove(int32_t handle) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot* s = const_cast<Slot*>(Find(handle));
        if (!s)
            return nullptr;
        std::shared_ptr<T> obj = std::move(s->object);
        s->object.reset();
        s->generation = (s->generation + 1) & 0x7FFF;
        m_free.push_back(SlotOf(handle));
        --m_count;
        return obj;
    }

    /** A copy of every (handle, object) pair, in slot order. */
    std::vector<std::pair<int32_t, std::shared_ptr<T>>> Snapshot() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::pair<int32_t, std::shared_ptr<T>>> out;
        out.reserve(m_count);
        for (uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].object)
                out.emplace_back(MakeHandle(i, m_slots[i].generation), m_slots[i].object);
        return out;
    }

    size_t Count() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    struct Slot {
        std::shared_ptr<T> object;
        uint32_t generation = 1;
    };

    static int32_t MakeHandle(uint32_t slot, uint32_t generation) {
        return static_cast<int32_t>(((generation & 0x7FFF) << 16) | (slot + 1));
    }
    static uint32_t SlotOf(int32_t handle) { return (static_cast<uint32_t>(handle) & 0xFFFF) - 1; }

    const Slot* Find(int32_t handle) const {
        if (handle <= 0 || (handle & 0xFFFF) == 0)
            return nullptr;
        const uint32_t slot = SlotOf(handle);
        if (slot >= m_slots.size())
            return nullptr;
        const Slot& s = m_slots[slot];
        if (!s.object || static_cast<uint32_t>(handle) >> 16 != s.generation)
            return nullptr;
        return &s;
    }

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_count = 0;
    uint32_t m_maxSlots;
};

} // namespace platform::os
