/*
 * Gives the live tests a complete loopback set-up in which a subscription's records end in a
 * Recorder that can be inspected. A test logs in to a Dvr, calls Play, and lets Tick produce
 * media; the live manager's delivery thread then calls Recorder::Live, which stores a copy.
 * Because that happens on another thread, the recorder locks each access and tests wait for a
 * count before looking at the items. Clips supplies the video and reports through ok whether it
 * could be made.
 */
#pragma once
// A DVR simulator with live media on loopback, the device manager, the
// stream buffers and the live manager with its delivery thread running, and
// a recorder of live callbacks.
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "CLiveManager.h"
#include "DvrSimLiveDevice.h"
#include "TempDir.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace livetest {

using dvrsim::Bytes;

using testing_support::Eventually;

inline int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

/** Clips made once per test program with ffmpeg/libx264: 2 s at 25 fps. */
struct Clips {
    std::vector<dvrsim::H264Frame> main, sub; // 704x576, 352x288
    bool ok = false;

    // A function-local static is built on the first call, so ffmpeg runs only if some test asks
    // for clips.
    static const Clips& Get() {
        static Clips clips = Make();
        return clips;
    }

private:
    static std::vector<dvrsim::H264Frame> Encode(const std::filesystem::path& dir, int w, int h) {
        const auto file = dir / ("clip" + std::to_string(w) + ".h264");
        // Without B-frames the coded order is the display order. A key frame comes every 25
        // frames, and repeated headers let decoding start at any of them.
        const std::string command =
            "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
            std::to_string(h) +
            ":rate=25 -t 2 -c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
            file.string() + "'";
        // A missing ffmpeg or encoder gives an empty list, which leaves ok false so that tests can
        // skip.
        if (std::system(command.c_str()) != 0)
            return {};
        return dvrsim::LoadAnnexB(file.string());
    }
    static Clips Make() {
        testing_support::TempDir dir;
        Clips c;
        c.main = Encode(dir.path(), 704, 576);
        c.sub = Encode(dir.path(), 352, 288);
        // 2 s at 25 fps gives 50 frames; any other count makes the clips unusable.
        c.ok = c.main.size() == 50 && c.sub.size() == 50;
        return c;
    }
};

/** One simulated DVR with live media. */
struct Dvr {
    // Declared before the server, which is given its address, and therefore destroyed after it.
    dvrsim::DvrSimLiveDevice device;
    dvrsim::DvrSimServer server{&device};
    explicit Dvr(bool withClips = true) {
        // EXPECT, since an ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(server.Start());
        if (withClips && Clips::Get().ok) {
            device.Media().SetSource(true, Clips::Get().main, 704, 576);
            device.Media().SetSource(false, Clips::Get().sub, 352, 288);
        }
    }
    /** Ticks the media and waits until the simulator queued the frames. */
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            device.Media().Tick(server);
    }
    /** The stream-mask requests (0x1201 to 0x1203) the peer sent, in order. */
    std::vector<dvrsim::SimRequest> MaskRequests() const {
        std::vector<dvrsim::SimRequest> out;
        for (const auto& r : device.Requests())
            if (r.code >= 0x1201 && r.code <= 0x1203)
                out.push_back(r);
        return out;
    }
};

struct Delivered {
    int32_t live;
    _sorvane_frame_info info;
    Bytes data;
};

/** Records live and talk callbacks. */
class Recorder {
public:
    static void Live(int32_t live, _sorvane_frame_info info, uint8_t* data, void* user) {
        // The bytes are copied, so tests can read them after the callback has returned.
        static_cast<Recorder*>(user)->Add({live, info, Bytes(data, data + info.dataLength)});
    }
    static void Talk(_sorvane_frame_info info, uint8_t* data, void* user) {
        // Talk is not tied to a live handle, so 0 is stored in its place.
        static_cast<Recorder*>(user)->Add({0, info, Bytes(data, data + info.dataLength)});
    }
    void Add(Delivered d) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.push_back(std::move(d));
    }
    // Returns a copy made under the lock, so a test can walk it while the delivery thread adds
    // more.
    std::vector<Delivered> Items() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items;
    }
    size_t Count(uint32_t type) const {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (const auto& d : m_items)
            n += d.info.frameType == type;
        return n;
    }
    size_t Size() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Delivered> m_items;
};

class LiveFixture : public ::testing::Test {
protected:
    // The transport has to start before any login, and the live manager needs its devices and
    // streams before its thread runs.
    void SetUp() override {
        ASSERT_TRUE(m_devices.StartTransport());
        m_devices.SetConnectTime(1000, 1);
        ASSERT_EQ(m_live.Init(m_devices, m_streams), 1);
        ASSERT_EQ(m_live.StartThread(), 1);
    }
    // Delivery stops first, so no callback runs while the devices are shut down; the streams are
    // removed last.
    void TearDown() override {
        m_live.StopThread();
        m_devices.StopReconnectThread();
        m_devices.StopAll();
        m_live.RemoveStreams();
    }
    int32_t Login(Dvr& dvr) {
        return m_devices.Login("127.0.0.1", dvr.server.Port(), "admin", "secret", nullptr);
    }
    // Kind 0 asks for the main stream and 1 for the sub stream. The records go to m_recorder, and
    // the result is the live handle or a negative value.
    int32_t Play(int32_t device, uint32_t channel, uint32_t kind) {
        _sorvane_clientinfo client{};
        client.channel = channel;
        client.streamKind = kind;
        return m_live.LivePlay(device, client, &Recorder::Live, &m_recorder);
    }

    // The order matters: members are destroyed in reverse, so the recorder and the stream buffers
    // outlive the managers that use them.
    Recorder m_recorder;
    CStreamBufferManager m_streams;
    CDeviceManager m_devices{m_streams};
    CLiveManager m_live;
};

} // namespace livetest
