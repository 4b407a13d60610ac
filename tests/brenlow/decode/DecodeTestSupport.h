#pragma once
// Collecting decoded pictures from the callback and feeding test streams.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "brenlow/Brenlow.h"

namespace brenlow_test {

struct Delivered {
    int32_t deviceId = 0;
    uint16_t channel = 0;
    int32_t source = 0;
    decode_frameInfo info{};
    std::vector<uint8_t> bytes;
};

/** Keeps a copy of every picture the decoded-frame callback receives. */
class Collector {
public:
    static void Callback(int32_t id, uint16_t channel, int32_t source, decode_frameInfo picture,
                         void* user) {
        auto* self = static_cast<Collector*>(user);
        Delivered d{id, channel, source, picture,
                    std::vector<uint8_t>(picture.data, picture.data + picture.size)};
        d.info.data = nullptr;
        std::lock_guard lock(self->m_lock);
        self->m_pictures.push_back(std::move(d));
        self->m_changed.notify_all();
    }
    /** Waits (real time, generous) until count pictures arrived; true when they did. */
    bool WaitForCount(size_t count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60),
                                  [&] { return m_pictures.size() >= count; });
    }
    std::vector<Delivered> Take() {
        std::lock_guard lock(m_lock);
        return std::move(m_pictures);
    }
    size_t Count() {
        std::lock_guard lock(m_lock);
        return m_pictures.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Delivered> m_pictures;
};

/**
 * Keeps every picture of the planar callback packed as YUY2 (by hand, black
 * where the planes do not reach), with its record; the first picture's
 * planes may be kept by reference to be read after later decodes.
 */
class PlanarCollector {
public:
    struct Picture {
        decode_planarInfo info{};
        std::vector<uint8_t> yuy2;
    };
    static std::vector<uint8_t> Pack(const decode_planarInfo& p) {
        std::vector<uint8_t> out(size_t(p.width) * p.height * 2);
        for (uint32_t r = 0; r < p.height; ++r)
            for (uint32_t x = 0; x < p.width; ++x) {
                const bool shown = r < p.shownHeight && x < p.shownWidth;
                uint8_t* at = &out[(size_t(r) * p.width + x) * 2];
                at[0] = shown ? p.y[size_t(r) * p.yStride + x] : 16;
                const uint8_t* chroma = x % 2 == 0 ? p.u : p.v;
                const uint32_t stride = x % 2 == 0 ? p.uStride : p.vStride;
                at[1] = shown ? chroma[size_t(r / 2) * stride + x / 2] : 128;
            }
        return out;
    }
    static void Callback(int32_t, uint16_t, int32_t, const decode_planarInfo* picture, void* user) {
        auto* self = static_cast<PlanarCollector*>(user);
        Picture p{*picture, Pack(*picture)};
        p.info.y = p.info.u = p.info.v = nullptr;
        p.info.reference = nullptr;
        std::lock_guard lock(self->m_lock);
        if (self->m_keepFirst && !self->m_kept) {
            self->m_kept = DECODE_RetainPicture(picture);
            self->m_keptInfo = *picture;
        }
        self->m_pictures.push_back(std::move(p));
    }
    void KeepFirst() { m_keepFirst = true; }
    /** The kept picture packed again now, and its reference dropped. */
    std::vector<uint8_t> PackKeptAndRelease() {
        std::lock_guard lock(m_lock);
        if (!m_kept)
            return {};
        std::vector<uint8_t> out = Pack(m_keptInfo);
        DECODE_ReleasePicture(m_kept);
        m_kept = nullptr;
        return out;
    }
    std::vector<Picture> Take() {
        std::lock_guard lock(m_lock);
        return std::move(m_pictures);
    }

private:
    std::mutex m_lock;
    std::vector<Picture> m_pictures;
    bool m_keepFirst = false;
    void* m_kept = nullptr;
    decode_planarInfo m_keptInfo{};
};

inline encode_frame_info Frame(const std::vector<uint8_t>& data, bool key, uint32_t width,
                               uint32_t height, uint32_t time) {
    return encode_frame_info{
        key ? 1u : 0u, width, height, time, 0, static_cast<uint32_t>(data.size()), data.data()};
}

/** Calls submit() until it gives something other than 2 (the program's retry rule). */
template <class Submit> int32_t SubmitWithRetry(Submit submit) {
    for (;;) {
        const int32_t result = submit();
        if (result != DECODE_NO_FREE_SLOT)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace brenlow_test
