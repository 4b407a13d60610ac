// The live delivery thread of CLiveManager: takes the records of stream 0 in
// chunks, paces video by frame time and hands every record to its
// subscribers, the talk callback and the recordings.
#include "CLiveManager.h"

#include "os/Clock.h"

#include <algorithm>
#include <cstring>

using platform::os::MonoMicros;
using platform::os::MonoMillis;

void CLiveManager::DeliveryThreadEntry(void* self) {
    static_cast<CLiveManager*>(self)->DeliveryThread();
}

void CLiveManager::DeliveryThread() {
    while (m_running.load()) {
        uint8_t* chunk = nullptr;
        int32_t length = 0;
        if (!m_streams) {
            platform::os::SleepUntil(MonoMillis() + kIdleWaitMs, &m_running);
            continue;
        }
        // Nothing pending: wait for the next record, at most the idle interval.
        const uint64_t seen = m_streams->WriteCount(kStreamLive);
        if (!m_streams->PopChunk(kStreamLive, &chunk, &length)) {
            m_streams->WaitForWrite(kStreamLive, seen, MonoMillis() + kIdleWaitMs, &m_running);
            continue;
        }
        // Key frames of the chunk open their streams' gates before anything
        // is delivered, so the frames behind them are let in at once.
        ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t*) {
            if (info.keyFrame)
                m_streams->OpenGate(kStreamLive, info.deviceHandle, info.channel, info.flags, 0);
        });
        DeliverChunk(chunk, length);
        m_streams->ReleaseChunk(kStreamLive, chunk, length);
    }
}

void CLiveManager::DeliverChunk(const uint8_t* chunk, int32_t length) {
    // A chunk holds every record pending when it was taken, and pacing spreads
    // its delivery over the time its frames cover. Its delivered part is given
    // back as delivery goes on; held whole to the end, the ring would have to
    // store that time twice over (the chunk, and the records arriving behind it).
    int32_t given = 0;
    ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* data) {
        if (!m_running.load())
            return; // stopping: the rest of the chunk is dropped
        if (info.frameType == kFrameTypeVideo)
            PaceVideo(info.timeUs);
        Dispatch(info, data);
        const auto done = int32_t(data + info.dataLength - chunk);
        if (done / CFrameRing::kChunkAlign > given / CFrameRing::kChunkAlign) {
            m_streams->ReleaseChunkPart(kStreamLive, chunk, done);
            given = done;
        }
    });
}

void CLiveManager::PaceVideo(uint64_t frameTimeUs) {
    // One time line for all devices: the sessions rebased every live frame
    // onto the local clock.
    if (!m_paced) {
        platform::os::SleepUntil(MonoMillis() + kFirstVideoWaitMs, &m_running);
        m_paced = true;
        m_lastPacedUs = frameTimeUs;
        m_releaseUs = MonoMicros();
    } else if (frameTimeUs > m_lastPacedUs) {
        m_releaseUs += int64_t(frameTimeUs - m_lastPacedUs);
        m_lastPacedUs = frameTimeUs;
    }
    // One timed sleep to the release time, not a poll every millisecond: the
    // thread wakes once per frame (a stop or a moved test clock wakes it).
    while (m_running.load()) {
        const int64_t now = MonoMicros();
        if (now >= m_releaseUs)
            break;
        // A jump in the frame times (a pause of the device, a clock change)
        // never holds delivery for long.
        if (m_releaseUs - now > kMaxLeadUs) {
            m_releaseUs = now;
            break;
        }
        platform::os::SleepUntilMicros(m_releaseUs, &m_running);
    }
}

void CLiveManager::Dispatch(const _sorvane_frame_info& info, const uint8_t* data) {
    const uint32_t type = info.frameType;
    // Format frames shorter than their block are ignored: the block is read
    // whole by every consumer.
    if ((type == kFrameTypeVideoFormat && info.dataLength < kVideoFormatSize) ||
        (type == kFrameTypeAudioFormat && info.dataLength < kAudioFormatSize))
        return;
    uint8_t* lent = const_cast<uint8_t*>(data);
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    if (type == kFrameTypeVideo || type == kFrameTypeAudio || type == kFrameTypeVideoFormat ||
        type == kFrameTypeAudioFormat) {
        if (m_deliveryVersion != m_subsVersion) {
            m_deliverySubs = m_subs; // a callback may change the list under us
            m_deliveryVersion = m_subsVersion;
        }
        for (const auto& sub : m_deliverySubs) {
            if (sub->removed || uint32_t(sub->deviceHandle) != info.deviceHandle ||
                sub->channel != info.channel)
                continue;
            if (type == kFrameTypeVideoFormat) {
                std::memcpy(sub->videoFormat, data, kVideoFormatSize);
                sub->videoFormatSeen = true;
            } else if (type == kFrameTypeAudioFormat) {
                std::memcpy(sub->audioFormat, data, kAudioFormatSize);
                sub->audioFormatSeen = true;
            }
            if (sub->callback)
                sub->callback(sub->handle, info, lent, sub->user);
        }
    }
    if ((type == kFrameTypeTalkAudio || type == kFrameTypeTalkFormat) && m_talkCallback)
        m_talkCallback(info, lent, m_talkUser);
    std::lock_guard<std::mutex> record(m_recordLock);
    if (m_recordSink)
        m_recordSink->OnLiveRecord(info, data);
}
