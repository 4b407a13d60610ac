// The manager: slot placement, stream rules, format changes, damaged data,
// picture capture and concurrent changes, with real workers and streams.
#include "DecodeManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "DecodeTestSupport.h"
#include "H264TestStreams.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

namespace brenlow {
namespace {

using brenlow_test::Collector;
using brenlow_test::Frame;
using brenlow_test::GetStream;
using brenlow_test::H264Format;
using brenlow_test::SubmitWithRetry;

constexpr StreamKey kKey{7, 2, 1};

void WaitIdle(DecodeManager& manager) {
    while (!manager.IsIdle())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Placement without running threads: frames stay in their slots.
TEST(DecodeManager, SlotPlacement) {
    const std::vector<uint8_t> small(100, 0);
    struct Case {
        std::string name;
        uint32_t workers;
        std::vector<int> streams; // stream index of each frame in turn
        std::vector<int32_t> results;
    };
    const Case cases[] = {
        {"12 streams fill 4 workers",
         4,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"one stream keeps to its worker", 4, {0, 0, 0, 0, 1}, {0, 0, 0, 2, 0}},
        {"a new stream takes an idle worker", 4, {0, 1, 2, 3, 0, 1}, {0, 0, 0, 0, 0, 0}},
        {"two streams share worker 0 once none is idle, then follow it",
         2,
         {0, 1, 2, 0, 0, 2, 3},
         {0, 0, 0, 0, 2, 2, 0}},
        {"one worker", 1, {0, 1, 2, 3}, {0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        DecodeManager manager;
        manager.Initial(c.workers);
        ASSERT_EQ(manager.WorkerCount(), c.workers);
        EXPECT_EQ(manager.DecodeOneFrame(kKey, Frame(small, true, 1, 1, 0)), DECODE_NOT_RUNNING);
        manager.Start(false);
        for (size_t i = 0; i < c.streams.size(); ++i) {
            const StreamKey key{c.streams[i], 0, 1};
            EXPECT_EQ(manager.DecodeOneFrame(key, Frame(small, false, 1, 1, 0)), c.results[i])
                << c.name << ", frame " << i;
        }
        manager.Stop();
        EXPECT_EQ(manager.DecodeOneFrame(kKey, Frame(small, true, 1, 1, 0)), DECODE_NOT_RUNNING);
        manager.Quit();
    }
}

TEST(DecodeManager, FrameLengthLimits) {
    DecodeManager manager;
    manager.Initial(1);
    manager.Start(false);
    const std::vector<uint8_t> full(DECODE_MAX_FRAME_LENGTH, 0);
    const std::vector<uint8_t> over(DECODE_MAX_FRAME_LENGTH + 1, 0);
    EXPECT_EQ(manager.DecodeOneFrame(kKey, Frame(over, true, 1, 1, 0)), DECODE_FRAME_REFUSED);
    encode_frame_info noData{1, 1, 1, 0, 0, 10, nullptr};
    EXPECT_EQ(manager.DecodeOneFrame(kKey, noData), DECODE_FRAME_REFUSED);
    EXPECT_EQ(manager.DecodeOneFrame(kKey, Frame(full, true, 1, 1, 0)), DECODE_FRAME_QUEUED);
    manager.Stop();
}

// Pictures with the thread that delivered them; the pictures of one device
// wait in the callback until that device is let go.
class GatedCollector {
public:
    struct Picture {
        int32_t deviceId;
        uint32_t time;
        std::thread::id thread;
    };
    static void Callback(int32_t id, uint16_t, int32_t, decode_frameInfo picture, void* user) {
        auto* self = static_cast<GatedCollector*>(user);
        std::unique_lock lock(self->m_lock);
        self->m_pictures.push_back({id, picture.time, std::this_thread::get_id()});
        self->m_changed.notify_all();
        self->m_changed.wait(lock, [&] { return id != self->m_held; });
    }
    void Hold(int32_t deviceId) {
        std::lock_guard lock(m_lock);
        m_held = deviceId;
    }
    void Release() {
        std::lock_guard lock(m_lock);
        m_held = -1;
        m_changed.notify_all();
    }
    bool WaitForCount(size_t count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return m_pictures.size() >= count; });
    }
    std::vector<Picture> Pictures() {
        std::lock_guard lock(m_lock);
        return m_pictures;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Picture> m_pictures;
    int32_t m_held = -1;
};

// A stream stays on the worker of its previous frame while that worker is
// idle; while it is busy with another stream, an idle worker decodes the
// frame at once instead of queueing it there.
TEST(DecodeManager, StreamKeepsToItsIdleWorker) {
    const auto& s = GetStream(352, 288, 4, 4);
    GatedCollector collector;
    DecodeManager manager;
    manager.Initial(4);
    manager.SetDecDataCallback(&GatedCollector::Callback, &collector);
    manager.Start();
    const StreamKey a{1, 0, 1}, b{2, 0, 1};
    for (const StreamKey& key : {a, b}) {
        manager.StartStream(key);
        manager.SetVideoFormat(key, H264Format(352, 288));
    }
    auto feed = [&](const StreamKey& key, size_t i) {
        ASSERT_EQ(manager.DecodeOneFrame(
                      key, Frame(s.units[i].data, s.units[i].key, 352, 288, uint32_t(i))),
                  DECODE_FRAME_QUEUED);
    };
    feed(a, 0);
    WaitIdle(manager);
    collector.Hold(b.deviceId);
    feed(b, 0); // an idle worker (the first) holds b's picture in the callback
    EXPECT_TRUE(collector.WaitForCount(2));
    feed(a, 1); // a's worker is busy: another one decodes it meanwhile
    EXPECT_TRUE(collector.WaitForCount(3));
    collector.Release(); // always, or the stop would wait for the held worker
    WaitIdle(manager);
    feed(a, 2); // a's last worker is idle again: a stays there
    feed(b, 1); // b's too, although a new frame of a is there
    WaitIdle(manager);
    const auto pictures = collector.Pictures();
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[0].deviceId, a.deviceId);
    EXPECT_EQ(pictures[1].deviceId, b.deviceId);
    EXPECT_EQ(pictures[2].deviceId, a.deviceId);
    EXPECT_EQ(pictures[1].thread, pictures[0].thread);
    EXPECT_NE(pictures[2].thread, pictures[1].thread);
    for (const auto& p : std::vector<GatedCollector::Picture>(pictures.begin() + 3, pictures.end()))
        EXPECT_EQ(p.thread, pictures[p.deviceId == a.deviceId ? 2 : 1].thread) << p.deviceId;
    manager.Stop();
    manager.Quit();
}

// Frames left queued by a stop are taken after the next start and dropped,
// since their streams are gone.
TEST(DecodeManager, QueuedFramesSurviveAStop) {
    const auto& s = GetStream(352, 288, 6, 3);
    Collector collector;
    DecodeManager manager;
    manager.Initial(2);
    manager.SetDecDataCallback(&Collector::Callback, &collector);
    manager.Start(false);
    manager.StartStream(kKey);
    manager.SetVideoFormat(kKey, H264Format(352, 288));
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(manager.DecodeOneFrame(kKey, Frame(s.units[i].data, s.units[i].key, 352, 288, i)),
                  DECODE_FRAME_QUEUED);
    manager.Stop();
    EXPECT_FALSE(manager.IsIdle());
    EXPECT_EQ(manager.SetVideoFormat(kKey, H264Format(352, 288)), 0); // streams removed
    manager.Start();
    WaitIdle(manager);
    EXPECT_EQ(collector.Count(), 0u);
    manager.Stop();
    manager.Quit();
}

TEST(DecodeManager, WorkerCountFollowsProcessors) {
    DecodeManager manager;
    manager.Initial();
    EXPECT_GE(manager.WorkerCount(), 1u);
    EXPECT_EQ(manager.WorkerCount(), DecodeManager::CountActiveProcessors());
}

class DecodeManagerRun : public testing::Test {
protected:
    void SetUp() override {
        m_manager.Initial(4);
        m_manager.SetDecDataCallback(&Collector::Callback, &m_collector);
        m_manager.Start();
    }
    void TearDown() override {
        m_manager.Stop();
        m_manager.Quit();
    }
    // Feeds units [first, last) of s, declared at the stream's size unless given.
    void Feed(const brenlow_test::TestStream& s, size_t first, size_t last, uint32_t timeBase = 0,
              uint32_t width = 0, uint32_t height = 0) {
        for (size_t i = first; i < last; ++i) {
            const auto& unit = s.units[i];
            ASSERT_EQ(SubmitWithRetry([&] {
                          return m_manager.DecodeOneFrame(
                              kKey, Frame(unit.data, unit.key, width ? width : s.width,
                                          height ? height : s.height, timeBase + i));
                      }),
                      DECODE_FRAME_QUEUED);
        }
        WaitIdle(m_manager);
    }
    void ExpectPicture(const brenlow_test::Delivered& d, const brenlow_test::TestStream& s,
                       size_t frame, uint32_t width, uint32_t height) {
        EXPECT_EQ(d.deviceId, kKey.deviceId);
        EXPECT_EQ(d.channel, kKey.channel);
        EXPECT_EQ(d.source, kKey.source);
        EXPECT_EQ(d.info.width, width);
        EXPECT_EQ(d.info.height, height);
        EXPECT_EQ(d.info.size, width * height * 2);
        EXPECT_TRUE(d.bytes == brenlow_test::ReferenceYuy2(s, frame, width, height))
            << "frame " << frame;
    }
    std::vector<uint32_t> Times() {
        std::vector<uint32_t> times;
        for (const auto& d : m_collector.Take())
            times.push_back(d.info.time);
        return times;
    }

    DecodeManager m_manager;
    Collector m_collector;
};

TEST_F(DecodeManagerRun, DecodesStreamExactly) {
    const auto& s = GetStream(704, 576, 6, 3);
    m_manager.StartStream(kKey);
    ASSERT_EQ(m_manager.SetVideoFormat(kKey, H264Format(704, 576)), 1);
    BITMAPINFOHEADER out{};
    ASSERT_EQ(m_manager.GetDecVideoFormat(kKey, &out), 1);
    EXPECT_EQ(out.biCompression, kCompressionYuy2);
    Feed(s, 0, 6, 100);
    const auto pictures = m_collector.Take();
    ASSERT_EQ(pictures.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(pictures[i].info.time, 100 + i);
        ExpectPicture(pictures[i], s, i, 704, 576);
    }
}

TEST_F(DecodeManagerRun, DropRules) {
    const auto& s = GetStream(352, 288, 6, 3);
    const StreamKey other{99, 0, 1};
    EXPECT_EQ(m_manager.SetVideoFormat(kKey, H264Format(352, 288)), 0); // no stream
    BITMAPINFOHEADER out{};
    EXPECT_EQ(m_manager.GetDecVideoFormat(kKey, &out), 0);
    m_manager.StartStream(kKey);
    Feed(s, 0, 1); // before any format
    EXPECT_EQ(m_manager.DecodeOneFrame(other, Frame(s.units[0].data, true, 352, 288, 0)), 0);
    WaitIdle(m_manager); // key without stream: queued, then dropped
    ASSERT_EQ(m_manager.GetDecVideoFormat(kKey, &out), 1);
    EXPECT_EQ(out.biWidth, 0);

    BITMAPINFOHEADER mpeg = H264Format(352, 288);
    mpeg.biCompression = 0x3447504D;
    m_manager.SetVideoFormat(kKey, mpeg);
    Feed(s, 0, 1); // no decoder for that compression

    m_manager.SetVideoFormat(kKey, H264Format(352, 288));
    Feed(s, 1, 3);              // P frames before the first key frame
    Feed(s, 3, 4, 0, 704, 576); // declared size differs from the format
    Feed(s, 3, 5);              // decoded
    EXPECT_EQ(m_manager.SetVideoFormat(kKey, H264Format(352, 288)), 1); // same bytes
    Feed(s, 5, 6); // still decoding: decoder and state kept
    EXPECT_EQ(Times(), (std::vector<uint32_t>{3, 4, 5}));
}

TEST_F(DecodeManagerRun, FormatChangeMidStream) {
    const auto& cif = GetStream(352, 288, 6, 3);
    const auto& d1 = GetStream(704, 576, 6, 3);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(352, 288));
    Feed(cif, 0, 3);
    m_manager.SetVideoFormat(kKey, H264Format(704, 576));
    BITMAPINFOHEADER out{};
    m_manager.GetDecVideoFormat(kKey, &out);
    EXPECT_EQ(out.biWidth, 704);
    EXPECT_EQ(out.biSizeImage, 704u * 576u * 2u);
    Feed(d1, 1, 6, 10); // 11 and 12 wait for the key frame
    const auto pictures = m_collector.Take();
    ASSERT_EQ(pictures.size(), 6u);
    for (size_t i = 0; i < 3; ++i)
        ExpectPicture(pictures[i], cif, i, 352, 288);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(pictures[i].info.time, 10 + i);
        ExpectPicture(pictures[i], d1, i, 704, 576);
    }
}

// The planar callback gets each picture beside the YUY2 one: its planes, packed,
// are the YUY2 picture (the ffmpeg reference), also for a 1088-row format
// whose pictures show 1080 rows. A kept reference outlives later pictures and
// the stream's decoder (the records of references given back are used again:
// each case after the first keeps its picture in one); without the YUY2
// callback the planes still come.
TEST_F(DecodeManagerRun, PlanarPicturesAreTheYuy2PicturesPlanes) {
    struct Case {
        uint32_t width, height, formatHeight;
    };
    for (const Case c : {Case{704, 576, 576}, Case{352, 288, 288}, Case{1920, 1080, 1088}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.formatHeight));
        const auto& s = GetStream(c.width, c.height, 4, 2);
        brenlow_test::PlanarCollector planar;
        planar.KeepFirst();
        m_manager.SetDecPlanarCallback(&brenlow_test::PlanarCollector::Callback, &planar);
        m_manager.StartStream(kKey);
        ASSERT_EQ(m_manager.SetVideoFormat(kKey, H264Format(c.width, c.formatHeight)), 1);
        Feed(s, 0, 4, 0, c.width, c.formatHeight);
        const auto yuy2 = m_collector.Take();
        const auto planes = planar.Take();
        ASSERT_EQ(yuy2.size(), 4u);
        ASSERT_EQ(planes.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(planes[i].info.width, yuy2[i].info.width);
            EXPECT_EQ(planes[i].info.height, c.formatHeight);
            EXPECT_EQ(planes[i].info.shownHeight, c.height);
            EXPECT_EQ(planes[i].info.time, yuy2[i].info.time);
            EXPECT_TRUE(planes[i].yuy2 == yuy2[i].bytes) << "picture " << i;
        }
        m_manager.StopStream(kKey); // the decoder goes; the kept planes stay readable
        EXPECT_TRUE(planar.PackKeptAndRelease() == yuy2[0].bytes);
        m_manager.SetDecPlanarCallback(nullptr, nullptr);
    }
    // Only the planar callback: no packing, the same pictures.
    const auto& s = GetStream(352, 288, 4, 2);
    brenlow_test::PlanarCollector planar;
    m_manager.SetDecDataCallback(nullptr, nullptr);
    m_manager.SetDecPlanarCallback(&brenlow_test::PlanarCollector::Callback, &planar);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(352, 288));
    Feed(s, 0, 4);
    const auto planes = planar.Take();
    ASSERT_EQ(planes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(planes[i].yuy2 == brenlow_test::ReferenceYuy2(s, i, 352, 288)) << i;
    EXPECT_EQ(m_collector.Count(), 0u);
}

// A format that says 352 x 288 with 8 bits per pixel over a D1 stream: the
// pictures are delivered at their decoded size, sized from what is written.
TEST_F(DecodeManagerRun, PicturesLargerThanTheFormat) {
    const auto& d1 = GetStream(704, 576, 6, 3);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(352, 288, 8));
    Feed(d1, 0, 3, 0, 352, 288);
    const auto pictures = m_collector.Take();
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectPicture(pictures[i], d1, i, 704, 576);
    BITMAPINFOHEADER out{};
    m_manager.GetDecVideoFormat(kKey, &out);
    EXPECT_EQ(out.biWidth, 704);
    EXPECT_EQ(out.biHeight, 576);
}

TEST_F(DecodeManagerRun, DamagedFramesResumeAtNextKeyFrame) {
    const auto& s = GetStream(352, 288, 9, 3);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(352, 288));
    std::mt19937 random(3);
    std::vector<uint8_t> garbage(4000);
    for (auto& b : garbage)
        b = static_cast<uint8_t>(random());
    garbage[0] = 0, garbage[1] = 0, garbage[2] = 1, garbage[3] = 0x65; // looks like an IDR
    auto cut = [&](size_t i) {
        const auto& d = s.units[i].data;
        return std::vector<uint8_t>(d.begin(), d.begin() + d.size() / 2);
    };
    struct Step {
        std::vector<uint8_t> data;
        bool key;
        uint32_t time;
    };
    const std::vector<Step> steps = {
        {s.units[0].data, true, 0},
        {cut(1), false, 1},
        {s.units[2].data, false, 2},
        {garbage, true, 20},
        {s.units[3].data, true, 3},
        {s.units[4].data, false, 4},
        {s.units[5].data, false, 5},
        {cut(6), true, 6},
        {s.units[7].data, false, 7},
        {s.units[8].data, false, 8},
        {{}, false, 30},
    };
    for (const Step& step : steps)
        ASSERT_EQ(SubmitWithRetry([&] {
                      return m_manager.DecodeOneFrame(
                          kKey, Frame(step.data, step.key, 352, 288, step.time));
                  }),
                  DECODE_FRAME_QUEUED);
    WaitIdle(m_manager);
    const auto pictures = m_collector.Take();
    ASSERT_EQ(pictures.size(), 4u);
    const size_t frames[] = {0, 3, 4, 5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pictures[i].info.time, frames[i]);
        ExpectPicture(pictures[i], s, frames[i], 352, 288);
    }
}

// Four streams at once, each with frames cut or flipped at random: no worker
// fails, and every stream is exact again from its next clean key frame.
TEST_F(DecodeManagerRun, RandomDamageOnParallelStreams) {
    const auto& s = GetStream(352, 288, 12, 6);
    ASSERT_TRUE(s.units[6].key);
    for (int f = 0; f < 4; ++f) {
        m_manager.StartStream(StreamKey{f, 0, 1});
        m_manager.SetVideoFormat(StreamKey{f, 0, 1}, H264Format(352, 288));
    }
    std::vector<std::thread> feeders;
    for (int f = 0; f < 4; ++f)
        feeders.emplace_back([&, f] {
            std::mt19937 random(100 + f);
            for (int round = 0; round < 3; ++round)
                for (size_t i = 0; i < 6; ++i) {
                    std::vector<uint8_t> data = s.units[i].data;
                    switch (random() % 3) {
                    case 0:
                        data.resize(random() % data.size());
                        break;
                    case 1:
                        for (size_t k = random() % data.size(); k < data.size();
                             k += 1 + random() % 200)
                            data[k] = static_cast<uint8_t>(random());
                        break;
                    default:
                        break;
                    }
                    SubmitWithRetry([&] {
                        return m_manager.DecodeOneFrame(
                            StreamKey{f, 0, 1}, Frame(data, s.units[i].key, 352, 288, 1000));
                    });
                }
            for (size_t i = 6; i < 12; ++i) // clean from the key frame on
                SubmitWithRetry([&] {
                    return m_manager.DecodeOneFrame(
                        StreamKey{f, 0, 1}, Frame(s.units[i].data, s.units[i].key, 352, 288, i));
                });
        });
    for (auto& t : feeders)
        t.join();
    WaitIdle(m_manager);
    std::vector<std::vector<uint32_t>> clean(4);
    for (const auto& d : m_collector.Take()) {
        ASSERT_EQ(d.info.size, 352u * 288u * 2u);
        if (d.info.time == 1000)
            continue; // a damaged round may still give pictures
        clean[d.deviceId].push_back(d.info.time);
        EXPECT_TRUE(d.bytes == brenlow_test::ReferenceYuy2(s, d.info.time, 352, 288))
            << "stream " << d.deviceId << " frame " << d.info.time;
    }
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(clean[f], (std::vector<uint32_t>{6, 7, 8, 9, 10, 11})) << "stream " << f;
}

// Feeds frames one at a time until the capture running in the background ends.
int32_t CaptureWhileFeeding(DecodeManager& manager, const brenlow_test::TestStream& s,
                            std::vector<uint8_t>& buffer, uint32_t& size, size_t& firstFed) {
    auto capture = std::async(std::launch::async, [&] {
        return manager.CapturePicture(size, kKey.deviceId, kKey.channel, buffer.data(),
                                      static_cast<uint32_t>(buffer.size()));
    });
    while (!manager.IsCapturePending())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    firstFed = 1;
    for (size_t i = 1; i < s.units.size(); ++i) {
        const auto& unit = s.units[i];
        SubmitWithRetry([&] {
            return manager.DecodeOneFrame(kKey, Frame(unit.data, unit.key, s.width, s.height, i));
        });
        if (capture.wait_for(std::chrono::milliseconds(500)) == std::future_status::ready)
            break;
    }
    return capture.get();
}

TEST_F(DecodeManagerRun, CaptureWritesBmpOfAPicture) {
    const auto& s = GetStream(1024, 608, 6, 6);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(1024, 608));
    Feed(s, 0, 1);
    const uint32_t imageSize = 1024 * 3 * 600;
    std::vector<uint8_t> buffer(8294400, 0xEE);
    uint32_t size = 0;
    size_t firstFed = 0;
    ASSERT_EQ(CaptureWhileFeeding(m_manager, s, buffer, size, firstFed), 1);
    EXPECT_EQ(size, imageSize + 54);
    using platform::os::GetU32;
    EXPECT_EQ(buffer[0], 'B');
    EXPECT_EQ(GetU32(buffer.data() + 2), imageSize + 54);
    EXPECT_EQ(GetU32(buffer.data() + 10), 54u);
    EXPECT_EQ(GetU32(buffer.data() + 18), 1024u);
    EXPECT_EQ(GetU32(buffer.data() + 22), 600u);
    EXPECT_EQ(platform::os::GetU16(buffer.data() + 28), 24u);
    EXPECT_EQ(GetU32(buffer.data() + 34), imageSize);
    // The pixels are those of one of the pictures decoded after the request.
    bool matched = false;
    for (size_t f = firstFed; f < s.FrameCount() && !matched; ++f) {
        const auto expected = brenlow_test::ReferenceBgr(s, f, 1024, 600);
        matched = std::equal(expected.begin(), expected.end(), buffer.begin() + 54);
    }
    EXPECT_TRUE(matched);
    EXPECT_EQ(buffer[54 + imageSize], 0xEE); // nothing written past the image
    // The snapshot has the picture's 600 rows; the stream's format keeps 608.
    BITMAPINFOHEADER format{};
    ASSERT_EQ(m_manager.GetDecVideoFormat(kKey, &format), 1);
    EXPECT_EQ(format.biWidth, 1024);
    EXPECT_EQ(format.biHeight, 608);
}

TEST_F(DecodeManagerRun, CaptureFailures) {
    const auto& s = GetStream(352, 288, 12, 12);
    m_manager.StartStream(kKey);
    m_manager.SetVideoFormat(kKey, H264Format(352, 288));
    Feed(s, 0, 1);
    std::vector<uint8_t> shortBuffer(54 + 3 * 352 * 288 - 1);
    uint32_t size = 0;
    size_t firstFed = 0;
    EXPECT_EQ(CaptureWhileFeeding(m_manager, s, shortBuffer, size, firstFed), 0);

    // No stream of that device and channel delivers: 0 once 3000 ms have passed.
    std::atomic<bool> done{false};
    auto capture = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(1 << 20);
        uint32_t n = 0;
        const int32_t r = m_manager.CapturePicture(n, 555, 0, buffer.data(), buffer.size());
        done = true;
        return r;
    });
    while (!done) {
        platform::os::TestClock::Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(capture.get(), 0);
    platform::os::TestClock::Reset();
}

// Formats change and streams come and go while frames are decoded: no frame
// may touch a removed stream (AddressSanitizer watches).
TEST_F(DecodeManagerRun, ConcurrentChangesAreSafe) {
    const auto& s = GetStream(352, 288, 6, 3);
    std::atomic<bool> stop{false};
    std::vector<std::thread> feeders;
    for (int f = 0; f < 2; ++f)
        feeders.emplace_back([&, f] {
            for (int round = 0; round < 15; ++round)
                for (size_t i = 0; i < s.units.size(); ++i)
                    SubmitWithRetry([&] {
                        return m_manager.DecodeOneFrame(
                            StreamKey{f, 0, 1},
                            Frame(s.units[i].data, s.units[i].key, 352, 288, i));
                    });
        });
    std::thread changer([&] {
        uint16_t bits = 16;
        while (!stop) {
            for (int f = 0; f < 2; ++f) {
                const StreamKey key{f, 0, 1};
                m_manager.StartStream(key);
                m_manager.SetVideoFormat(key, H264Format(352, 288, bits));
            }
            bits = bits == 16 ? 12 : 16;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            m_manager.StopStream(StreamKey{bits == 16 ? 0 : 1, 0, 1});
        }
    });
    for (auto& t : feeders)
        t.join();
    stop = true;
    changer.join();
    WaitIdle(m_manager);
    for (const auto& d : m_collector.Take())
        EXPECT_EQ(d.info.size, 352u * 288u * 2u);
}

} // namespace
} // namespace brenlow
