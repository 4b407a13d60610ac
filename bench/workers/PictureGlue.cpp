/*
 * Receives each decoded picture on the decoding thread, finds its stream by node id and channel,
 * shows it and updates the counters. Streams have to be added before their pictures arrive, since
 * a picture without a matching stream is dropped unshown. The counters are atomics that can be
 * read while decoding runs; only the set of thread ids needs the lock.
 */
#include "PictureGlue.h"

#include "ThreadCpu.h"
#include "orvo/engine/WorkerVideo.h"

#include <castrel/Castrel.h>

namespace workers_bench {

int PictureGlue::AddStream(uint32_t nodeId, uint16_t channel) {
    const size_t n = m_count.load();
    if (n >= kMaxStreams)
        return -1;
    m_streams[n].nodeId = nodeId;
    m_streams[n].channel = channel;
    m_count = n + 1; // published after the key is written
    return static_cast<int>(n);
}

void PictureGlue::Reset(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_count.load())
        return;
    m_streams[size_t(index)].firstShown = 0;
}

int64_t PictureGlue::FirstShownUs(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_count.load())
        return 0;
    return m_streams[size_t(index)].firstShown.load();
}

std::set<pid_t> PictureGlue::DecodingThreads() const {
    std::lock_guard<std::mutex> guard(m_tidLock);
    return m_tids;
}

void PictureGlue::OnDecoded(int32_t deviceId, uint16_t channel, int32_t source,
                            const decode_planarInfo* picture, void* user) {
    auto* self = static_cast<PictureGlue*>(user);
    thread_local pid_t tid = 0;
    // The id is cached per thread, so the lock is taken on a thread's first call and not for each
    // picture.
    if (tid == 0) {
        tid = CurrentTid();
        std::lock_guard<std::mutex> guard(self->m_tidLock);
        self->m_tids.insert(tid);
    }
    if (!picture)
        return;
    Stream* stream = nullptr;
    const size_t n = self->m_count.load();
    for (size_t i = 0; i < n; ++i)
        if (self->m_streams[i].nodeId == static_cast<uint32_t>(deviceId) &&
            self->m_streams[i].channel == channel) {
            stream = &self->m_streams[i];
            break;
        }
    if (!stream)
        return;
    // Zero marks a stream without an earlier picture and is no change: threads 41, 41, 57 count as
    // one.
    const pid_t previous = stream->lastThread.exchange(tid);
    if (previous != 0 && previous != tid)
        ++self->m_threadChanges;
    const int64_t cpuStart = ThreadCpuNanos();
    // The port's format is the worker's, set at the stream's format frame.
    worker_video::ShowDecodedPicture(deviceId, channel, source, *picture);
    self->m_displayCpuNs += ThreadCpuNanos() - cpuStart;
    ++self->m_pictures;
    // Succeeds only while firstShown is 0, so later pictures keep the first time until Reset
    // clears it.
    int64_t none = 0;
    stream->firstShown.compare_exchange_strong(none, SteadyMicros());
}

} // namespace workers_bench
