// The latency runs of bench_workers: open to first picture, simulator to
// surface, and the live worker's callback to surface.
#include "BenchRuns.h"
#include "LiveRig.h"
#include "ThreadCpu.h"

#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace workers_bench {

// --- open ---------------------------------------------------------------------

void RunOpen(const Clips& clips, int cycles) {
    // Each cycle opens the channel, waits for its first picture, lets it run briefly and closes it
    // again. The times are kept in microseconds of the steady clock and turned into milliseconds
    // when stored.
    std::printf("\n== open: BUS_MSG_LIVE_OPEN to first picture in the port (D1 main stream, "
                "%d cycles)\n",
                cycles);
    testing_support::TempDir dir;
    // Lives longer than the rig declared below it, so the engine shuts down while its DVR is still
    // there.
    LocalDvr dvr(4, clips.d1, kD1Width, kD1Height);
    if (!dvr.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    dvr.device.Media().Start(dvr.server);
    LiveRig rig(dir.path(), RigLayout{kD1Width, kD1Height, LAYOUT_SPLIT_1, 1});
    std::vector<uint32_t> nodes;
    if (!rig.BringUp({{dvr.server.Port(), 4}}, 10000, &nodes))
        return;
    const uint32_t node = nodes[0];
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    // This index names the stream in the glue; Reset and FirstShownUs below need it.
    const int glue = rig.Glue().AddStream(node, channel.channelNumber);
    std::vector<double> first, answer, close;
    int failed = 0;
    for (int i = 0; i < cycles; ++i) {
        // Clears the time left by the previous cycle. Without this the wait below would end at
        // once with an old picture, as it takes 0 for nothing shown yet.
        rig.Glue().Reset(glue);
        const int64_t t0 = SteadyMicros();
        const uint32_t status = rig.Open(channel.channelId, 0, 0);
        const int64_t t1 = SteadyMicros();
        // No stream exists after a refused open, so the cycle skips both the wait and the close.
        if (status != LIVE_OPEN_OK) {
            ++failed;
            Sleep(500);
            continue;
        }
        int64_t shown = 0;
        // Polls for at most 5 s. The time of the picture comes from the glue, so the 1 ms steps of
        // this loop do not blur the result.
        while ((shown = rig.Glue().FirstShownUs(glue)) == 0 && SteadyMicros() - t0 < 5000000)
            Sleep(1);
        if (shown != 0) {
            first.push_back(double(shown - t0) / 1000.0);
            answer.push_back(double(t1 - t0) / 1000.0);
        } else {
            // A cycle without a picture adds no open times, but it still runs on to the close,
            // whose time is counted.
            ++failed;
        }
        Sleep(200); // a few pictures more, as a viewer would see
        const int64_t c0 = SteadyMicros();
        rig.Close(channel.channelId);
        close.push_back(double(SteadyMicros() - c0) / 1000.0);
        Sleep(300); // the device drops the stream before the next open
    }
    std::printf("cycles %d, failed %d\n", cycles, failed);
    std::printf("open -> first picture: median %.1f ms, p90 %.1f, worst %.1f, best %.1f\n",
                Median(first), Percentile(first, 90), Max(first), Min(first));
    std::printf("open -> answer: median %.1f ms, worst %.1f; close -> answer: median %.1f ms, "
                "worst %.1f\n",
                Median(answer), Max(answer), Median(close), Max(close));
}

// --- latency ------------------------------------------------------------------

void RunLatency(const Clips& clips, int background, int seconds) {
    // The stamp ties both ends together: the loop notes when it sent number t, the window notes
    // when number t became visible, and the difference is the latency. Background windows come
    // from a second DVR so that they do not disturb the stamped one's source.
    std::printf("\n== latency: simulator queues a stamped D1 frame -> its picture presented "
                "(%d other D1 windows, %d s)\n",
                background, seconds);
    testing_support::TempDir dir;
    // Its media is never started, unlike that of the other DVR. Frames leave only when the loop
    // below calls Tick, which makes the send time known exactly.
    LocalDvr stamped(4, {clips.stamp[0]}, kD1Width, kD1Height);
    std::unique_ptr<LocalDvr> others;
    if (!stamped.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    if (background > 0) {
        others = std::make_unique<LocalDvr>(16, clips.d1, kD1Width, kD1Height);
        if (!others->server.Start()) {
            std::printf("simulator did not start\n");
            return;
        }
        others->device.Media().Start(others->server);
    }
    LiveRig rig(dir.path(), RigLayout{kScreenWidth, kScreenHeight, LAYOUT_SPLIT_16, 16});
    std::vector<LiveRig::DvrAt> dvrs{{stamped.server.Port(), 4}};
    if (others)
        dvrs.push_back({others->server.Port(), 16});
    std::vector<uint32_t> nodes;
    if (!rig.BringUp(dvrs, 10000, &nodes))
        return;
    const uint32_t node = nodes[0];
    // 0 stands for no second DVR, and the background windows are then skipped.
    const uint32_t otherNode = others ? nodes[1] : 0;
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    rig.Glue().AddStream(node, channel.channelNumber);
    if (rig.Open(channel.channelId, 0, 0) != LIVE_OPEN_OK) {
        std::printf("open failed\n");
        return;
    }
    if (otherNode) {
        const auto list = rig.Channels(otherNode, uint32_t(background));
        for (size_t i = 0; i < list.size(); ++i) {
            rig.Glue().AddStream(otherNode, list[i].channelNumber);
            // Window 0 holds the stamped picture, so the others begin at 1; the 16-way split
            // leaves room for 15 of them.
            rig.Open(list[i].channelId, 0, uint32_t(i + 1));
        }
    }
    _display_port port{};
    if (!rig.PortOf(0, &port)) {
        std::printf("no port for window 0\n");
        return;
    }
    // Inside the port's one-pixel frame and the highlight.
    rig.Window().WatchStamp(port.x + 3, port.y + 3, port.width - 6, port.height - 6);

    // One frame per 40 ms tick: tick t sends the picture stamped t (t < 256).
    const int ticks = std::min(255, 25 + seconds * 25);
    // The first 25 ticks, one second, are sent but not counted. The cap on ticks keeps every stamp
    // unique within its 8 bits: 5 seconds give 150 ticks, while 10 would give 275 and are cut to
    // 255.
    constexpr int kWarmTicks = 25;
    std::vector<int64_t> sent(256, 0);
    auto next = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        // The order matters: first the picture for this tick, then the time, then the send. The
        // time the simulator needs to queue the frame is thus part of the latency.
        stamped.device.Media().SetSource(true, {clips.stamp[size_t(t)]}, kD1Width, kD1Height);
        sent[size_t(t)] = SteadyMicros();
        stamped.device.Media().Tick(stamped.server);
        // Adding to the planned time instead of to now keeps the rate at 25 fps; a late tick is
        // followed by a shorter wait.
        next += std::chrono::microseconds(dvrsim::DvrSimLiveMedia::kFramePeriodUs);
        std::this_thread::sleep_until(next);
    }
    Sleep(1000); // the last frames arrive
    rig.Window().StopWatching();
    std::vector<double> latency;
    std::set<int> seen;
    for (const auto& [code, when] : rig.Window().StampChanges()) {
        // Drops unreadable stamps (-1), warm-up frames, numbers never sent and sightings earlier
        // than their send. The insert comes last, so a rejected sighting does not use up its
        // number, and only the first valid one counts. Number 30 sent at 1000000 us and seen at
        // 1045000 us gives 45 ms.
        if (code < kWarmTicks || code >= ticks || sent[size_t(code)] == 0 ||
            when < sent[size_t(code)] || !seen.insert(code).second)
            continue;
        latency.push_back(double(when - sent[size_t(code)]) / 1000.0);
    }
    const int expected = ticks - kWarmTicks;
    // The worker's count is read without a starting value, so it is not limited to the stamped
    // frames after the warm-up.
    std::printf("frames %d, presented %zu (dropped %llu by the worker)\n", expected, latency.size(),
                static_cast<unsigned long long>(rig.Worker().FramesDropped()));
    std::printf("latency: median %.1f ms, p95 %.1f, p99 %.1f, worst %.1f, best %.1f\n",
                Median(latency), Percentile(latency, 95), Percentile(latency, 99), Max(latency),
                Min(latency));
}

// --- callback to surface ------------------------------------------------------

// The engine's own part of the latency: the benchmark hands the stamped
// frames to the live worker's frame callback itself (a channel opened on a
// simulator that sends nothing), as the device library's delivery thread
// would, and times them to the window.
void RunCallbackLatency(const Clips& clips, int seconds) {
    std::printf("\n== latency: live worker callback -> picture presented (stamped D1, %d s)\n",
                seconds);
    testing_support::TempDir dir;
    // Neither its media nor a tick is ever started, so the channel opens normally but the only
    // frames it gets are those handed over below.
    LocalDvr silent(4, {clips.stamp[0]}, kD1Width, kD1Height);
    if (!silent.server.Start()) {
        std::printf("simulator did not start\n");
        return;
    }
    LiveRig rig(dir.path(), RigLayout{kScreenWidth, kScreenHeight, LAYOUT_SPLIT_16, 16});
    std::vector<uint32_t> nodes;
    if (!rig.BringUp({{silent.server.Port(), 4}}, 10000, &nodes))
        return;
    const uint32_t node = nodes[0];
    const ChannelRecord channel = rig.Channels(node, 1).at(0);
    rig.Glue().AddStream(node, channel.channelNumber);
    if (rig.Open(channel.channelId, 0, 0) != LIVE_OPEN_OK) {
        std::printf("open failed\n");
        return;
    }
    // The callback finds its stream by this handle, which exists only once the open has succeeded.
    const int32_t live = rig.Worker().LiveHandleOf(node, channel.channelNumber);
    _display_port port{};
    if (live <= 0 || !rig.PortOf(0, &port)) {
        std::printf("no live handle or port\n");
        return;
    }
    rig.Window().WatchStamp(port.x + 3, port.y + 3, port.width - 6, port.height - 6);
    const int ticks = std::min(255, 25 + seconds * 25);
    constexpr int kWarmTicks = 25;
    std::vector<int64_t> sent(256, 0);
    auto next = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        _sorvane_frame_info info{};
        info.width = kD1Width;
        info.height = kD1Height;
        // Every frame of the stamp clip is a key frame, so each can be decoded without the one
        // before.
        info.keyFrame = 1;
        info.flags = 0x40; // main stream
        info.frameNumber = uint32_t(t);
        std::vector<uint8_t> frame;
        if (t == 0) {
            // The format frame: the bitmap header, then the first picture.
            const auto format = dvrsim::DvrSimLiveMedia::VideoFormat(kD1Width, kD1Height);
            // Only tick 0 carries the format header, and it is sent as type 5; later ticks hold
            // just the picture and are type 1.
            frame.assign(format.begin(), format.end());
            info.frameType = 5;
        } else {
            info.frameType = 1;
        }
        frame.insert(frame.end(), clips.stamp[size_t(t)].bytes.begin(),
                     clips.stamp[size_t(t)].bytes.end());
        // Set after the picture has been appended, so on tick 0 it covers the header too.
        info.dataLength = uint32_t(frame.size());
        // Taken directly before the call, so the time spent inside the callback belongs to the
        // latency.
        sent[size_t(t)] = SteadyMicros();
        CLiveWorker::OnStreamData(live, info, frame.data(), &rig.Worker());
        next += std::chrono::microseconds(dvrsim::DvrSimLiveMedia::kFramePeriodUs);
        std::this_thread::sleep_until(next);
    }
    Sleep(500);
    rig.Window().StopWatching();
    std::vector<double> latency;
    std::set<int> seen;
    for (const auto& [code, when] : rig.Window().StampChanges()) {
        // The same filter as in RunLatency: first valid sighting of each number, warm-up left out.
        // Every number below ticks has a send time here, as the loop above fills them all.
        if (code < kWarmTicks || code >= ticks || when < sent[size_t(code)] ||
            !seen.insert(code).second)
            continue;
        latency.push_back(double(when - sent[size_t(code)]) / 1000.0);
    }
    std::printf("frames %d, presented %zu\n", ticks - kWarmTicks, latency.size());
    std::printf("latency: median %.2f ms, p95 %.2f, p99 %.2f, worst %.2f, best %.2f\n",
                Median(latency), Percentile(latency, 95), Percentile(latency, 99), Max(latency),
                Min(latency));
}

} // namespace workers_bench
