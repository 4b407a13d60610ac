// One table of device calls run once against the DVR simulator and once
// against the camera simulator, through Sorvane's public header and shared
// library only: handle, login and device information, live frames, PTZ, a
// record search over two days, logout and the destroyed handle. Where the two
// kinds answer differently, the row holds the answer of each.
#include "CIpcSimulator.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"
#include "DvrSimStreamer.h"
#include "common/H264TestStreams.h"
#include "common/TempDir.h"
#include "common/Waiting.h"
#include "sorvane/Sorvane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kClipFrames = 25;

using testing_support::Eventually;

/** The H.264 clip both simulators stream: one file per test program. */
struct Clip {
    // Must stay declared before path: members are initialised in this order and path is built from
    // dir.
    testing_support::TempDir dir;
    std::string path;
    bool ok = false;

    // The function-local static encodes the clip on first use, and both parameter runs then share
    // that file and its ok flag.
    static const Clip& Get() {
        static Clip clip;
        return clip;
    }

private:
    Clip() : path((dir.path() / "clip.h264").string()) {
        // Without B-frames the stream order is the display order. The key frame interval of 25 is
        // as long as the clip itself.
        ok = testing_support::EncodeH264File(path, "testsrc", kWidth, kHeight, kClipFrames,
                                             "-preset ultrafast -bf 0 -g 25");
    }
};

/** The recording starts of the search, in date-and-time order (UTC). */
struct RecordStart {
    int year, month, day, hour, minute;
};
// The dates and hours are chosen to expose a wrong sort: by time of day alone, 8:00 on the 24th
// would come before 22:00 on the 23rd, and by date alone the first two would tie.
constexpr RecordStart kRecordings[3] = {
    {2014, 1, 23, 7, 30}, {2014, 1, 23, 22, 0}, {2014, 1, 24, 8, 0}};

// timegm reads the fields as UTC whatever the time zone of the process. struct tm counts years
// from 1900 and months from 0, so 2014-01 becomes 114 and 0.
uint32_t Seconds(const RecordStart& s) {
    struct tm t {};
    t.tm_year = s.year - 1900;
    t.tm_mon = s.month - 1;
    t.tm_mday = s.day;
    t.tm_hour = s.hour;
    t.tm_min = s.minute;
    return uint32_t(timegm(&t));
}

// Takes calendar values and stores them with the library's offsets: 2014-01-23 becomes year 114,
// month 0, day 23. InDateAndTimeOrder builds its expected values here too.
_zr_time_ Zr(int year, int month, int day, int hour, int minute, int second) {
    _zr_time_ z{};
    z.year = uint16_t(year - 1900);
    z.month = uint8_t(month - 1);
    z.day = uint8_t(day);
    z.hour = uint8_t(hour);
    z.minute = uint8_t(minute);
    z.second = uint8_t(second);
    return z;
}

// Writes the low byte first whatever the host's byte order: 2014 (0x7DE) becomes DE 07 00 00.
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// ---- The two simulators behind one face -----------------------------------

class SimulatedDevice {
public:
    // The fixture deletes the simulator through a pointer to this base, so the destructor must be
    // virtual.
    virtual ~SimulatedDevice() = default;
    /** Listens on an ephemeral loopback port with live media and three recordings. */
    virtual bool Start(const std::string& clipPath) = 0;
    virtual void Stop() = 0;
    virtual uint16_t Port() const = 0;
    /** PTZ requests the device has received. */
    virtual size_t PtzRequests() const = 0;
};

// Sets up the DVR simulator from a device, a server that talks for it and a record store attached
// to both. Start loads everything before it listens, so a client never meets a half-filled device.
class SimulatedDvr : public SimulatedDevice {
public:
    static constexpr uint32_t kPtzRequest = 0x1702;
    static constexpr uint32_t kPtzDone = 0x70008;

    bool Start(const std::string& clipPath) override {
        // All other bytes stay zero. The 4 in byte 0 is the video channel count that the device
        // information rows expect from a DVR.
        dvrsim::Bytes info(kSorvaneDeviceInfoSize, 0);
        info[0] = 4; // video channels
        m_device.SetDeviceInfo(info);
        const auto frames = dvrsim::LoadAnnexB(clipPath);
        if (frames.empty())
            return false;
        m_device.Media().SetSource(true, frames, kWidth, kHeight);
        m_device.Script(kPtzRequest, {{kPtzDone, {}}});
        // The DVR's index lists its recordings in time order.
        for (const RecordStart& s : kRecordings) {
            dvrsim::SimRecording r;
            r.channel = 0;
            r.start = Seconds(s);
            // Each recording lasts 600 seconds, the same ten minutes the camera's search entries
            // span.
            r.end = r.start + 600;
            r.flags = 1;
            r.frames = dvrsim::DvrSimStreamer::Synthetic(25, 1500, 25);
            m_store.Add(r);
        }
        if (!m_server.Start())
            return false;
        // The media sender is given the server, so the server is started first; Stop takes them
        // down in the reverse order.
        m_device.Media().Start(m_server);
        return true;
    }
    void Stop() override {
        m_device.Media().Stop();
        m_server.Stop();
    }
    uint16_t Port() const override { return m_server.Port(); }
    size_t PtzRequests() const override { return m_device.CountRequests(kPtzRequest); }

private:
    // The declaration order is needed: the server is given the device's address and the store
    // refers to both, and destruction runs the other way round.
    dvrsim::DvrSimLiveDevice m_device;
    dvrsim::DvrSimServer m_server{&m_device};
    dvrsim::DvrSimRecordStore m_store{m_server, m_device};
};

// Sets up the camera simulator with the same clip and recordings. Its search answer is a prepared
// payload, laid out byte by byte in Start, instead of a record store.
class SimulatedCamera : public SimulatedDevice {
public:
    static constexpr uint16_t kPtzRequest = 0xA007;
    static constexpr uint16_t kRecordSearch = 0xA801;
    static constexpr size_t kSearchRecordSize = 116;

    bool Start(const std::string& clipPath) override {
        auto frames = ipcsim::LoadH264(clipPath);
        if (frames.empty())
            return false;
        m_sim.SetFrames(std::move(frames));
        // The table's login rows use this account; the row with the wrong password differs from it
        // only in the password.
        m_sim.SetAccount("admin", "secret");
        // The camera answers its search in its own order: not by date and time.
        const int order[3] = {2, 1, 0};
        std::vector<uint8_t> payload(4, 0);
        // The payload opens with the entry count, then the entries follow without gaps: 4 + 3 *
        // 116 = 352 bytes.
        PutLe32(payload.data(), 3);
        // Entries go out latest first, so the row on date-and-time order can only pass for a
        // camera if the library sorts them.
        for (int i : order) {
            const RecordStart& s = kRecordings[i];
            const uint32_t start[6] = {uint32_t(s.year), uint32_t(s.month),  uint32_t(s.day),
                                       uint32_t(s.hour), uint32_t(s.minute), 0};
            std::vector<uint8_t> e(kSearchRecordSize, 0);
            for (int f = 0; f < 6; ++f) {
                // Six 32-bit fields, year to second, fill bytes 16 to 39 for the start and 40 to
                // 63 for the end. Year and month are plain calendar values here, unlike in
                // _zr_time_.
                PutLe32(e.data() + 16 + 4 * f, start[f]);
                // Field 4 is the minute. Adding 10 needs no carry because the latest start minute
                // is 30: 7:30 ends at 7:40.
                PutLe32(e.data() + 40 + 4 * f, f == 4 ? start[f] + 10 : start[f]);
            }
            PutLe32(e.data() + 64, 1);
            payload.insert(payload.end(), e.begin(), e.end());
        }
        m_sim.SetReplyPayload(kRecordSearch, payload);
        return m_sim.Start();
    }
    void Stop() override { m_sim.Stop(); }
    uint16_t Port() const override { return m_sim.Port(); }
    size_t PtzRequests() const override { return m_sim.CountOf(kPtzRequest); }

private:
    ipcsim::CIpcSimulator m_sim;
};

// ---- Frames at the callback ------------------------------------------------

struct Frame {
    int32_t handle;
    _sorvane_frame_info info;
    std::vector<uint8_t> head; // the bitmap header of a format frame, 4 bytes of a video frame
};

// Collects what the live callback delivers. Frames keep arriving while the test polls the count,
// so each access to the list takes the lock.
class Frames {
public:
    // Static because the library takes a plain function pointer; the user argument carries the
    // object back. Only the leading bytes the rows look at are copied, not the whole frame.
    static void OnFrame(int32_t handle, _sorvane_frame_info info, uint8_t* data, void* user) {
        auto* self = static_cast<Frames*>(user);
        Frame f{handle, info, {}};
        // A format frame holds at least its 40-byte header whatever the kind.
        const size_t n = info.frameType == kFrameTypeVideoFormat ? 40
                         : info.frameType == kFrameTypeVideo ? std::min<size_t>(info.dataLength, 4)
                                                             : 0;
        // Without data the head stays empty, and the rows that test its size then fail instead of
        // reading past it.
        if (data)
            f.head.assign(data, data + n);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_frames.push_back(std::move(f));
    }
    // Returns a copy, so a row can walk the frames without holding the lock while the callback
    // appends more.
    std::vector<Frame> Get() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    size_t VideoCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        size_t n = 0;
        for (const Frame& f : m_frames)
            n += f.info.frameType == kFrameTypeVideo;
        return n;
    }

private:
    std::mutex m_lock;
    std::vector<Frame> m_frames;
};

// ---- The table --------------------------------------------------------------

enum class Kind { Dvr, Camera };

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in its
// messages.
void PrintTo(Kind kind, std::ostream* out) {
    *out << (kind == Kind::Dvr ? "DVR" : "camera");
}

// Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Dvr ? "Dvr" : "Camera";
}

/** What the rows share while the table runs. */
struct TableRun {
    Kind kind;
    SimulatedDevice* sim = nullptr;
    // Zero means not obtained yet. The clean-up after a failed row closes the live and login ids
    // only when they are above zero.
    int32_t device = 0;
    int32_t login = 0;
    int32_t live = 0;
    int32_t search = 0;
    size_t ptzBefore = 0;
    _sorvane_deviceinfo info{};
    Frames frames;
    std::vector<_sorvane_rec_file> files;
    // The code that ended the loop over the search entries; a later row compares it, as it differs
    // between the two kinds.
    int32_t lastFindNext = 0;
};

/** An expected result: equal to a value, or greater than it. */
struct Want {
    enum Op { Eq, Gt } op;
    int64_t value;
    // Results are compared as 64-bit values, so 32-bit handles, negative error codes and counts
    // all fit without changing sign.
    bool Holds(int64_t got) const { return op == Eq ? got == value : got > value; }
    std::string Text() const { return (op == Eq ? "== " : "> ") + std::to_string(value); }
};
constexpr Want Is(int64_t v) {
    return {Want::Eq, v};
}
// For handles and ids, whose exact value is the library's choice.
constexpr Want Positive() {
    return {Want::Gt, 0};
}

struct Row {
    const char* what;
    // Makes the call and returns the value to compare. Whatever later rows need, such as a handle,
    // it stores in the TableRun.
    std::function<int64_t(TableRun&)> act;
    Want dvr;
    Want camera;
    bool required; // the later rows make no sense without it
};

/** The three recordings, earliest first (the order of kRecordings). */
bool InDateAndTimeOrder(const std::vector<_sorvane_rec_file>& files) {
    auto key = [](const _sorvane_rec_file& f) {
        return std::make_tuple(f.start.year, f.start.month, f.start.day, f.start.hour,
                               f.start.minute, f.start.second);
    };
    // Checked first because the loop indexes kRecordings, which has three elements.
    if (files.size() != 3)
        return false;
    for (size_t i = 0; i < files.size(); ++i) {
        const RecordStart& s = kRecordings[i];
        const _zr_time_ want = Zr(s.year, s.month, s.day, s.hour, s.minute, 0);
        // Only the start times are compared; a wrong end time would not fail this check.
        if (key(files[i]) !=
            std::make_tuple(want.year, want.month, want.day, want.hour, want.minute, want.second))
            return false;
    }
    return true;
}

// Undoes the offsets of Zr for the failure message. The int casts matter because the byte-sized
// fields would otherwise print as characters.
std::string Describe(const std::vector<_sorvane_rec_file>& files) {
    std::ostringstream out;
    for (const auto& f : files)
        out << 1900 + f.start.year << "-" << f.start.month + 1 << "-" << int(f.start.day) << " "
            << int(f.start.hour) << ":" << int(f.start.minute) << "; ";
    return out.str();
}

// The rows form one session and must keep their order: each uses handles that earlier rows left in
// the TableRun. The table itself holds no run state, so one static copy serves both kinds.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {"create the device handle",
         [](TableRun& r) {
             r.device = SORVANE::SORVANE_CreateDeviceHandle(
                 r.kind == Kind::Dvr ? kSorvaneKindDvr : kSorvaneKindCamera);
             return r.device;
         },
         Positive(), Positive(), true},
        {"the handle's device type",
         [](TableRun& r) { return SORVANE::SORVANE_Get_Device_Type(r.device); }, Is(0), Is(1),
         false},
        // A DVR's failed login leaves the DVR library's -1 as the login id.
        {"a wrong password is refused",
         [](TableRun& r) {
             // The result is not stored in r.login, so the refused attempt leaves no id for later
             // rows or the clean-up.
             return SORVANE::SORVANE_Login(r.device, "127.0.0.1", r.sim->Port(), "admin", "wrong",
                                           nullptr);
         },
         Is(-1), Is(0), false},
        {"login",
         [](TableRun& r) {
             // The fill pattern tells a written field from an untouched one: a DVR's login puts 4
             // in videoChannels, while a camera's leaves 0xEE.
             std::memset(&r.info, 0xEE, sizeof(r.info));
             r.login = SORVANE::SORVANE_Login(r.device, "127.0.0.1", r.sim->Port(), "admin",
                                              "secret", &r.info);
             return r.login;
         },
         Positive(), Positive(), true},
        // A camera's login does not write the device information.
        {"login's device information: video channels",
         [](TableRun& r) { return r.info.videoChannels; }, Is(4), Is(0xEE), false},
        {"device information",
         [](TableRun& r) {
             _sorvane_deviceinfo info{};
             const int32_t got = SORVANE::SORVANE_GetDeviceInfo(r.device, r.login, &info);
             // Folds status and value into one number: a DVR's success gives its 4 channels, a
             // camera's 0 gives 0.
             return got == 1 ? info.videoChannels : -got;
         },
         Is(4), Is(0), false},
        {"online",
         [](TableRun& r) {
             // The outcome of the wait is not used. The status is asked for again below, so
             // running out of time shows up as a wrong value in this row.
             Eventually([&] { return SORVANE::SORVANE_GetDeviceStatus(r.device, r.login) == 1; });
             return SORVANE::SORVANE_GetDeviceStatus(r.device, r.login);
         },
         Is(1), Is(1), false},
        {"connect count",
         [](TableRun& r) { return SORVANE::SORVANE_GetConnectCount(r.device, r.login); }, Is(1),
         Is(1), false},
        {"live play",
         [](TableRun& r) {
             _sorvane_clientinfo client{0, 0, 0};
             r.live =
                 SORVANE::SORVANE_LivePlay(r.device, r.login, &client, &Frames::OnFrame, &r.frames);
             return r.live;
         },
         Positive(), Positive(), true},
        {"video frames arrive at the callback",
         [](TableRun& r) {
             Eventually([&] { return r.frames.VideoCount() >= 3; });
             // More frames may have arrived by now, so the count is reduced to 0 or 1. The row is
             // required because the next ones read frame 0 with at(0), which throws on an empty
             // list.
             return int64_t(r.frames.VideoCount() >= 3);
         },
         Is(1), Is(1), true},
        {"the first frame is the video format frame",
         [](TableRun& r) { return int64_t(r.frames.Get().at(0).info.frameType); },
         Is(kFrameTypeVideoFormat), Is(kFrameTypeVideoFormat), false},
        {"the format frame is an H.264 bitmap header",
         [](TableRun& r) {
             const Frame f = r.frames.Get().at(0);
             // Offset 16 of a bitmap header is its compression field, after size, width, height (4
             // bytes each), planes and bit count (2 each).
             return int64_t(f.head.size() == 40 && std::memcmp(f.head.data() + 16, "H264", 4) == 0);
         },
         Is(1), Is(1), false},
        {"frames after it are H.264 video or format frames of the live handle",
         [](TableRun& r) {
             const auto got = r.frames.Get();
             // Starts at 1 because the rows above checked the type and content of frame 0; its
             // handle is compared at the end.
             for (size_t i = 1; i < got.size(); ++i) {
                 const Frame& f = got[i];
                 if (f.handle != r.live)
                     return int64_t(0);
                 if (f.info.frameType == kFrameTypeVideoFormat)
                     continue;
                 if (f.info.frameType != kFrameTypeVideo || f.head.size() < 4)
                     return int64_t(0);
                 // Both Annex B start codes are accepted, 00 00 01 and 00 00 00 01. The size check
                 // above makes sure four bytes are there.
                 const bool startCode = f.head[0] == 0 && f.head[1] == 0 &&
                                        (f.head[2] == 1 || (f.head[2] == 0 && f.head[3] == 1));
                 if (!startCode)
                     return int64_t(0);
             }
             return int64_t(got.at(0).handle == r.live);
         },
         Is(1), Is(1), false},
        {"stop live", [](TableRun& r) { return SORVANE::SORVANE_StopLivePlay(r.device, r.live); },
         Is(1), Is(1), false},
        {"PTZ command accepted",
         [](TableRun& r) {
             // Taken before the command, so the next row measures only the requests this one
             // causes.
             r.ptzBefore = r.sim->PtzRequests();
             return SORVANE::SORVANE_PTZControl_Other(r.device, r.login, 0, 3, 5);
         },
         Is(0), Is(0), false},
        {"the PTZ command reached the device",
         [](TableRun& r) {
             Eventually([&] { return r.sim->PtzRequests() > r.ptzBefore; });
             // The exact difference is returned, so a command sent twice gives 2 and fails the
             // row.
             return int64_t(r.sim->PtzRequests() - r.ptzBefore);
         },
         Is(1), Is(1), false},
        {"record search over two days",
         [](TableRun& r) {
             // The range runs from the first second of the 23rd to the last of the 24th, so all
             // three recordings lie inside it.
             _zr_time_ from = Zr(2014, 1, 23, 0, 0, 0), to = Zr(2014, 1, 24, 23, 59, 59);
             r.search = SORVANE::SORVANE_FindFile(r.device, r.login, 0, &from, &to);
             return r.search;
         },
         Positive(), Positive(), true},
        {"entries of the search",
         [](TableRun& r) {
             _sorvane_rec_file file{};
             // The limit of 10 stops a search that never reports its end, yet leaves room for
             // surplus entries to be counted. With three entries the fourth call ends the loop.
             for (int i = 0; i < 10; ++i) {
                 r.lastFindNext = SORVANE::SORVANE_FindNextFile(r.device, r.search, &file);
                 if (r.lastFindNext != kSearchEntry)
                     break;
                 r.files.push_back(file);
             }
             return int64_t(r.files.size());
         },
         Is(3), Is(3), false},
        {"entries in date-and-time order",
         [](TableRun& r) {
             // The extra failure lists the entries that came back; the row's own message would
             // only show got 0, want 1.
             if (!InDateAndTimeOrder(r.files))
                 ADD_FAILURE() << "entries: " << Describe(r.files);
             return int64_t(InDateAndTimeOrder(r.files));
         },
         Is(1), Is(1), false},
        {"after the last entry", [](TableRun& r) { return r.lastFindNext; }, Is(kSearchNoMore),
         Is(86), false},
        {"search closed",
         [](TableRun& r) { return SORVANE::SORVANE_FindClose(r.device, r.search); }, Is(1), Is(1),
         false},
        // A DVR's logout gives the DVR library's 0.
        {"logout", [](TableRun& r) { return SORVANE::SORVANE_Logout(r.device, r.login); }, Is(0),
         Is(1), false},
        {"offline after logout",
         [](TableRun& r) { return SORVANE::SORVANE_GetDeviceStatus(r.device, r.login); }, Is(0),
         Is(0), false},
        {"destroy the handle",
         [](TableRun& r) { return SORVANE::SORVANE_DestoryDeviceHandle(r.device); }, Is(1), Is(1),
         true},
        {"the destroyed handle is refused: connect count",
         [](TableRun& r) { return SORVANE::SORVANE_GetConnectCount(r.device, r.login); }, Is(-1),
         Is(-1), false},
        {"the destroyed handle is refused: login",
         [](TableRun& r) {
             // The simulator still runs and the password is right, so only the destroyed handle
             // can cause the refusal. The result is 0 for both kinds, unlike the -1 of a DVR's
             // wrong password.
             return SORVANE::SORVANE_Login(r.device, "127.0.0.1", r.sim->Port(), "admin", "secret",
                                           nullptr);
         },
         Is(0), Is(0), false},
        {"the destroyed handle is refused: device type",
         [](TableRun& r) { return SORVANE::SORVANE_Get_Device_Type(r.device); }, Is(0), Is(0),
         false},
    };
    return rows;
}

class SorvaneBothDevices : public ::testing::TestWithParam<Kind> {
protected:
    static void SetUpTestSuite() {
        // Search times are calendar fields: read them as UTC on every machine.
        setenv("TZ", "UTC", 1);
        // setenv changes only the environment; tzset makes the C library take the new zone over.
        tzset();
    }
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Clip::Get().ok) << "ffmpeg with libx264 is needed to make the test clip";
        if (GetParam() == Kind::Dvr)
            m_sim = std::make_unique<SimulatedDvr>();
        else
            m_sim = std::make_unique<SimulatedCamera>();
        ASSERT_TRUE(m_sim->Start(Clip::Get().path));
        ASSERT_EQ(SORVANE::SORVANE_Init(), 1);
        SORVANE::SORVANE_SetConnectTime(2000, 1);
        // This setting belongs to the library and not to a handle, so TearDown sets it to 300
        // again for whatever runs next.
        SORVANE::SORVANE_SetIPCBufferTime(0);
    }
    void TearDown() override {
        SORVANE::SORVANE_SetIPCBufferTime(300);
        // The library is shut down while the simulator still listens, so its connections close
        // against a live peer.
        SORVANE::SORVANE_Cleanup();
        // Null when SetUp stopped at the missing clip, before a simulator was made.
        if (m_sim)
            m_sim->Stop();
    }

    std::unique_ptr<SimulatedDevice> m_sim;
};

// Walks the table for one kind of device. A failed row is reported and the walk goes on, unless
// the row is marked required; then the rest is skipped and what was opened is closed.
TEST_P(SorvaneBothDevices, TheSameCallsReachEitherKindOfDevice) {
    TableRun run;
    run.kind = GetParam();
    run.sim = m_sim.get();
    bool stopped = false;
    for (const Row& row : Table()) {
        SCOPED_TRACE(row.what);
        // The same call is made for both kinds; only the expected answer is picked by kind.
        const Want want = run.kind == Kind::Dvr ? row.dvr : row.camera;
        const int64_t got = row.act(run);
        const bool ok = want.Holds(got);
        EXPECT_TRUE(ok) << row.what << ": got " << got << ", want " << want.Text();
        if (!ok && row.required) {
            stopped = true;
            break;
        }
    }
    if (stopped) {
        // Leave nothing running behind a failed row.
        if (run.live > 0)
            SORVANE::SORVANE_StopLivePlay(run.device, run.live);
        if (run.login > 0)
            SORVANE::SORVANE_Logout(run.device, run.login);
        SORVANE::SORVANE_DestoryDeviceHandle(run.device);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SorvaneBothDevices, ::testing::Values(Kind::Dvr, Kind::Camera),
                         KindName);

} // namespace
