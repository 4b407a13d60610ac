/*
 * Measures what plain libavcodec decoding of a clip costs, in three ways: flat out on the calling
 * thread, paced like live streams on a thread pool, and through the ffmpeg program. The first two
 * share the key frame list and the padded units, and give each stream its own context with its own
 * place in the clip, wrapping at the end. CPU time is divided by the pictures that came out, not
 * by the units fed, and a result of zero means that nothing could be measured.
 */
#include "PureDecode.h"

#include "ThreadCpu.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace workers_bench {
namespace {

// The clip's key frames, where contexts start.
std::vector<size_t> KeyFrames(const std::vector<dvrsim::H264Frame>& clip) {
    std::vector<size_t> keys;
    for (size_t i = 0; i < clip.size(); ++i)
        if (clip[i].key)
            keys.push_back(i);
    return keys;
}

// The clip's units with libavcodec's zero padding behind each.
std::vector<std::vector<uint8_t>> PaddedUnits(const std::vector<dvrsim::H264Frame>& clip) {
    std::vector<std::vector<uint8_t>> units;
    for (const auto& f : clip) {
        std::vector<uint8_t> u(f.bytes.begin(), f.bytes.end());
        // Only the buffer grows; the packets later carry the unit's original size, so the padding
        // is never taken for stream data.
        u.resize(f.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        units.push_back(std::move(u));
    }
    return units;
}

} // namespace

PureDecodeCost PureDecode(const std::vector<dvrsim::H264Frame>& clip, double minCpuSeconds,
                          int streams) {
    PureDecodeCost cost;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec || clip.empty() || streams < 1)
        return cost;
    const std::vector<size_t> keys = KeyFrames(clip);
    if (keys.empty())
        return cost;
    struct Context {
        AVCodecContext* codec = nullptr;
        size_t next = 0;
    };
    std::vector<Context> contexts(static_cast<size_t>(streams));
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = packet && frame;
    for (size_t s = 0; s < contexts.size() && ok; ++s) {
        contexts[s].codec = avcodec_alloc_context3(codec);
        // Streams start at successive key frames and wrap around: with keys at 0, 25 and 50, five
        // streams start at 0, 25, 50, 0 and 25. A context started between key frames would lack
        // its reference pictures.
        contexts[s].next = keys[s % keys.size()];
        ok = contexts[s].codec != nullptr;
        if (ok) {
            // One thread keeps the decoding on the calling thread, the only one whose CPU clock is
            // read here.
            contexts[s].codec->thread_count = 1;
            contexts[s].codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
            ok = avcodec_open2(contexts[s].codec, codec, nullptr) >= 0;
        }
    }
    // The padded input is made once, outside the measured time.
    std::vector<std::vector<uint8_t>> units = PaddedUnits(clip);
    uint64_t pictures = 0;
    int64_t used = 0;
    if (ok) {
        const int64_t start = ThreadCpuNanos();
        const auto minNs = static_cast<int64_t>(minCpuSeconds * 1e9);
        while (ThreadCpuNanos() - start < minNs) {
            // The clock is read once per 25 rounds to keep its own cost small, so the run can pass
            // the minimum by up to 25 units per stream.
            for (int round = 0; round < 25; ++round)
                for (Context& c : contexts) {
                    packet->data = units[c.next].data();
                    packet->size = static_cast<int>(clip[c.next].bytes.size());
                    // Advanced before the send, so a unit the decoder refuses is skipped and not
                    // sent again on the next round.
                    c.next = (c.next + 1) % clip.size();
                    if (avcodec_send_packet(c.codec, packet) < 0)
                        continue;
                    // A unit may yield no picture or several, so the context is drained until it
                    // has none ready.
                    while (avcodec_receive_frame(c.codec, frame) == 0) {
                        ++pictures;
                        av_frame_unref(frame);
                    }
                }
        }
        used = ThreadCpuNanos() - start;
    }
    if (packet) {
        // The packet only borrowed bytes that belong to units, so the pointer is dropped before
        // the packet is freed.
        packet->data = nullptr;
        packet->size = 0;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    // Also runs after a failed setup, where the contexts not reached are still null, which
    // avcodec_free_context accepts.
    for (Context& c : contexts)
        avcodec_free_context(&c.codec);
    cost.frames = pictures;
    // Nanoseconds to microseconds per picture: 2 s of CPU over 4000 pictures gives 500.
    cost.cpuUsPerFrame = pictures ? double(used) / 1000.0 / double(pictures) : 0;
    return cost;
}

int64_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both
    // are needed.
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

namespace {

// One paced stream: its context and its place in the clip.
struct PacedStream {
    AVCodecContext* codec = nullptr;
    size_t next = 0;
    int64_t dueNs = 0; // CLOCK_MONOTONIC
};

int64_t MonotonicNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntilNanos(int64_t ns) {
    const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // The wake time is absolute, so a sleep cut short by a signal resumes without drifting.
    // clock_nanosleep returns its error code and does not set errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace

PacedDecodeCost PacedDecode(const std::vector<dvrsim::H264Frame>& clip, int streams, int workers,
                            double seconds) {
    PacedDecodeCost cost;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec || clip.empty() || streams < 1 || workers < 1)
        return cost;
    const std::vector<size_t> keys = KeyFrames(clip);
    if (keys.empty())
        return cost;
    std::vector<std::vector<uint8_t>> units = PaddedUnits(clip);
    // Taken after the padded units are built, so that their memory is not charged to the contexts.
    const int64_t heap0 = HeapInUse();
    constexpr int64_t kPeriodNs = 40000000; // 25 fps
    // The 50 ms lead leaves time to open the contexts and start the pool before the first unit is
    // due.
    const int64_t start = MonotonicNanos() + 50000000;
    std::vector<PacedStream> all(static_cast<size_t>(streams));
    bool ok = true;
    for (size_t s = 0; s < all.size() && ok; ++s) {
        all[s].codec = avcodec_alloc_context3(codec);
        all[s].next = keys[s % keys.size()];
        // Spreads the first due times over one period: four streams start at 0, 10, 20 and 30 ms.
        all[s].dueNs = start + kPeriodNs * int64_t(s) / streams;
        ok = all[s].codec != nullptr;
        if (ok) {
            all[s].codec->thread_count = 1;
            all[s].codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
            ok = avcodec_open2(all[s].codec, codec, nullptr) >= 0;
        }
    }
    std::atomic<uint64_t> pictures{0}, late{0}, unitsFed{0};
    std::atomic<int64_t> cpuNs{0}, switches{0};
    std::atomic<int64_t> heapPeak{0};
    const int64_t end = start + static_cast<int64_t>(seconds * 1e9);
    auto worker = [&](int w) {
        std::vector<PacedStream*> mine;
        // Each stream belongs to one worker, so its context and due time need no lock. With 5
        // streams and 2 workers, worker 0 takes 0, 2 and 4, and worker 1 takes 1 and 3.
        for (size_t s = static_cast<size_t>(w); s < all.size(); s += static_cast<size_t>(workers))
            mine.push_back(&all[s]);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        rusage u0{};
        getrusage(RUSAGE_THREAD, &u0);
        const int64_t cpu0 = ThreadCpuNanos();
        while (packet && frame && !mine.empty()) {
            PacedStream* s = *std::min_element(
                mine.begin(), mine.end(), [](auto* a, auto* b) { return a->dueNs < b->dueNs; });
            // This is the earliest due time, so the worker's other streams are past the end as
            // well.
            if (s->dueNs >= end)
                break;
            // Checked before the sleep, with 1 ms of tolerance, so it counts units the worker
            // reached too late and not slow wake-ups.
            if (MonotonicNanos() > s->dueNs + 1000000)
                ++late;
            SleepUntilNanos(s->dueNs);
            // Moves on from the planned time, not from now: a worker that fell behind catches up
            // without sleeping, and the number of units stays the same. One second gives 25 per
            // stream.
            s->dueNs += kPeriodNs;
            packet->data = units[s->next].data();
            packet->size = static_cast<int>(clip[s->next].bytes.size());
            s->next = (s->next + 1) % clip.size();
            ++unitsFed;
            if (avcodec_send_packet(s->codec, packet) < 0)
                continue;
            while (avcodec_receive_frame(s->codec, frame) == 0) {
                ++pictures;
                av_frame_unref(frame);
            }
        }
        cpuNs += ThreadCpuNanos() - cpu0;
        rusage u1{};
        getrusage(RUSAGE_THREAD, &u1);
        switches += (u1.ru_nvcsw - u0.ru_nvcsw) + (u1.ru_nivcsw - u0.ru_nivcsw);
        // The contexts are freed only after the join, so they still count here. A failed exchange
        // reloads seen, and the loop ends once the stored peak is at least this worker's value.
        int64_t heap = HeapInUse() - heap0, seen = heapPeak.load();
        while (heap > seen && !heapPeak.compare_exchange_weak(seen, heap)) {
        }
        if (packet) {
            packet->data = nullptr;
            packet->size = 0;
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    };
    if (ok) {
        std::vector<std::thread> pool;
        for (int w = 0; w < workers; ++w)
            pool.emplace_back(worker, w);
        for (auto& t : pool)
            t.join();
    }
    for (PacedStream& s : all)
        avcodec_free_context(&s.codec);
    cost.frames = pictures.load();
    if (cost.frames) {
        cost.cpuUsPerFrame = double(cpuNs.load()) / 1000.0 / double(cost.frames);
        cost.switchesPerFrame = double(switches.load()) / double(cost.frames);
    }
    cost.heapBytes = heapPeak.load();
    cost.late = unitsFed.load() ? double(late.load()) / double(unitsFed.load()) : 0;
    return cost;
}

double FfmpegNullDecodeUsPerFrame(const std::filesystem::path& file, size_t clipFrames, int loops) {
    // The clip repeated into one file (each pass starts with its parameter
    // sets and a key frame); -stream_loop cannot seek in a raw H.264 file.
    const auto looped = file.parent_path() / ("looped-" + file.filename().string());
    {
        // The block closes the output file, so that its last bytes are written before ffmpeg reads
        // it.
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream out(looped, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < loops && !bytes.empty(); ++i)
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (bytes.empty() || !out)
            return 0;
    }
    rusage before{}, after{};
    // Covers children that have ended and been waited for, which std::system does; the difference
    // leaves out earlier ones. No other child may be reaped in between, or its CPU would be added.
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string command =
        "ffmpeg -nostdin -loglevel error -threads 1 -f h264 -i '" + looped.string() + "' -f null -";
    const bool ok = std::system(command.c_str()) == 0;
    getrusage(RUSAGE_CHILDREN, &after);
    std::filesystem::remove(looped);
    if (!ok)
        return 0;
    auto us = [](const rusage& u) {
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec) +
               double(u.ru_stime.tv_usec);
    };
    // With 100 frames, 20 loops and 3 s of CPU this gives 3000000 / 2000 = 1500.
    return (us(after) - us(before)) / double(clipFrames * size_t(loops));
}

} // namespace workers_bench
