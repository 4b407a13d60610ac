// Camera alarms, talk, parameters, picture settings, PTZ, searches, playback,
// download and the device commands, through the public header.
#include "CameraFixture.h"

#include "SlotTable.h"
#include "common/TempDir.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace sorvane_test;
using testing_support::TempDir;

namespace {

// One call of the message callback, with the buffer copied so that the test can examine it after
// the callback has returned.
struct Message {
    int32_t command;
    int32_t loginId;
    std::vector<uint8_t> buffer;
    uint32_t length;
    void* user;
};
// Guards g_messages, which the callback appends to while the test polls its size.
std::mutex g_messageLock;
std::vector<Message> g_messages;

// Passed to the device as the message callback. It records what arrives under the lock and leaves
// every check to the test body.
int32_t OnMessage(int32_t command, int32_t loginId, char* buffer, uint32_t length, void* user) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    Message m{command, loginId, {}, length, user};
    // Copies 16 bytes whatever length says, so a non-null buffer must have that many readable. A
    // null buffer leaves the vector empty.
    if (buffer)
        m.buffer.assign(buffer, buffer + 16);
    g_messages.push_back(m);
    return 0;
}

// Builds a 116-byte alarm as the camera would send it: channel at offset 32, type at 36, text from
// 56. The channel counts from 1 here.
std::vector<uint8_t> AlarmRecord(uint32_t channel, uint32_t type, const char* text) {
    std::vector<uint8_t> r(116, 0);
    halbrek::PutLe32(r.data() + 32, channel);
    halbrek::PutLe32(r.data() + 36, type);
    // At most 59 characters are copied, ending at offset 114, so the zero already in the last byte
    // still terminates a longer text.
    std::strncpy(reinterpret_cast<char*>(r.data() + 56), text, 59);
    return r;
}

/** The last request of one command (the heartbeat may come in between). */
ipcsim::Request LastOf(const ipcsim::CIpcSimulator& sim, uint16_t command) {
    // Works on the list returned by the simulator and walks it backwards, so the newest match
    // wins.
    const auto all = sim.Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->command == command)
            return *it;
    // Without a match the caller gets an empty request, which the payload size checks in the tests
    // then report.
    return {};
}

// Translates a parameter id into the sub-code under which the simulator stores the value. The
// lookup result is dereferenced directly, so pass an id that FindParam knows.
uint16_t SubCodeOf(int32_t id) {
    return pemtrix::FindParam(id)->subCode;
}

/** A 116-byte search record starting and ending at the given fields. */
std::vector<uint8_t> Entry(const uint32_t start[6], const uint32_t end[6], uint32_t flags) {
    std::vector<uint8_t> e(116, 0);
    // Six 32-bit fields per time: year, month, day, hour, minute, second. The start fills offsets
    // 16 to 39 and the end 40 to 63, so the flags follow directly at 64.
    for (int i = 0; i < 6; ++i) {
        halbrek::PutLe32(e.data() + 16 + 4 * i, start[i]);
        halbrek::PutLe32(e.data() + 40 + 4 * i, end[i]);
    }
    halbrek::PutLe32(e.data() + 64, flags);
    return e;
}

// Takes a calendar date and stores it in the interface's form, with the year counted from 1900 and
// the month from 0: 2014, 1, 23 becomes 114, 0, 23.
_zr_time_ Zr(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    _zr_time_ t{};
    t.year = uint16_t(year - 1900);
    t.month = uint8_t(month - 1);
    t.day = uint8_t(day);
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint8_t(second);
    return t;
}

// Camera tests that search recordings. The time zone is fixed before the device is created, so
// that converting times gives the same result on every machine.
class CameraSearchTest : public CameraTest {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the changed TZ value.
        tzset();
        CameraTest::SetUp();
    }
    /** Three recordings over two days, in the camera's (unsorted) order. */
    void SetRecordings() {
        // Entry a is the latest and c the earliest, so a correct sort has to reverse the list to
        // c, b, a. The hours alone (8, 22, 7) would give a different order.
        const uint32_t a0[6] = {2014, 1, 24, 8, 0, 0}, a1[6] = {2014, 1, 24, 9, 0, 0};
        const uint32_t b0[6] = {2014, 1, 23, 22, 0, 0}, b1[6] = {2014, 1, 23, 23, 0, 0};
        const uint32_t c0[6] = {2014, 1, 23, 7, 30, 0}, c1[6] = {2014, 1, 23, 7, 45, 0};
        // The answer starts with a 32-bit record count, followed by the records: 4 + 3 * 116 = 352
        // bytes.
        std::vector<uint8_t> payload(4, 0);
        halbrek::PutLe32(payload.data(), 3);
        for (const auto& e : {Entry(a0, a1, 2), Entry(b0, b1, 16), Entry(c0, c1, 1)})
            payload.insert(payload.end(), e.begin(), e.end());
        // The answer is fixed and does not depend on the query, so a search for the 23rd also
        // receives the recording of the 24th.
        sim.SetReplyPayload(0xA801, payload);
    }
};

} // namespace

TEST_F(CameraTest, CameraAlarmsReachTheMessageCallbackAsOneEntry) {
    Login();
    // The list is global and may still hold entries of an earlier test. It is emptied before the
    // callback is registered.
    g_messages.clear();
    // A null user value: alarms are delivered all the same.
    EXPECT_EQ(SORVANE::SORVANE_SetDVRMessageCallBack(device, &OnMessage, nullptr), 1);
    EXPECT_EQ(SORVANE::SORVANE_SetupAlarmChan(device, login), 1);
    // An alarm type and text as sent by the camera, and the kind expected in the first word of the
    // delivered entry.
    struct Case {
        uint32_t type;
        const char* text;
        uint32_t kind;
    };
    // The kind follows from the type and not from the text: type 8 gives 11 even with "stop" in
    // its text. Types 3 and 99 are still delivered, with kind 0.
    const Case cases[] = {{1, "motion", 1}, {2, "input", 2}, {3, "x", 0},    {8, "pir stop", 11},
                          {6, "y", 12},     {7, "z", 10},    {99, "stop", 0}};
    for (const Case& c : cases)
        sim.Inject({0xA809, 0, 0, AlarmRecord(3, c.type, c.text)});
    // Waits at most 500 * 10 ms = 5 s. The inner block releases the lock before sleeping,
    // otherwise the callback could not add its message.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(g_messageLock);
            if (g_messages.size() >= std::size(cases))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> lock(g_messageLock);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(g_messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Message& m = g_messages[i];
        EXPECT_EQ(m.command, 0);
        EXPECT_EQ(m.loginId, login);
        EXPECT_EQ(m.length, 16u) << cases[i].text; // a "stop" carries its entry too
        // The entry is four 32-bit words: the kind, zero, the channel and zero. The channel 3 sent
        // above arrives as 2.
        EXPECT_EQ(halbrek::GetLe32(m.buffer.data()), cases[i].kind);
        EXPECT_EQ(halbrek::GetLe32(m.buffer.data() + 4), 0u);
        EXPECT_EQ(halbrek::GetLe32(m.buffer.data() + 8), 2u); // channel from 0
        EXPECT_EQ(halbrek::GetLe32(m.buffer.data() + 12), 0u);
    }
    EXPECT_EQ(SORVANE::SORVANE_CloseAlarmChan(device, 1), 1);
}

// Login() is deliberately not called, so registering the callback must answer 0.
TEST_F(CameraTest, MessageCallbackWithoutLoginReportsFailure) {
    EXPECT_EQ(SORVANE::SORVANE_SetDVRMessageCallBack(device, &OnMessage, nullptr), 0);
}

TEST_F(CameraTest, TalkStartsSendsAndStops) {
    Login();
    // No talk has been started yet, so sending is refused.
    EXPECT_EQ(SORVANE::SORVANE_VoiceComSendData(device, 1, nullptr, 0), 0);
    const int32_t talk = SORVANE::SORVANE_StartVoiceCom(device, login, 0, nullptr, nullptr);
    ASSERT_GT(talk, 0);
    uint8_t audio[160];
    std::memset(audio, 0xD5, sizeof audio);
    EXPECT_EQ(SORVANE::SORVANE_VoiceComSendData(device, talk, audio, sizeof audio), 1);
    // Stopping takes the login, whereas sending takes the handle that StartVoiceCom returned.
    // After the stop that handle no longer works.
    EXPECT_EQ(SORVANE::SORVANE_StopVoiceCom(device, login), 1);
    EXPECT_EQ(SORVANE::SORVANE_VoiceComSendData(device, talk, audio, sizeof audio), 0);
    sim.SetTalkStatus(1); // busy: refused
    EXPECT_EQ(SORVANE::SORVANE_StartVoiceCom(device, login, 0, nullptr, nullptr), 0);
}

TEST_F(CameraTest, ParametersByIdOnlyForTheListedIds) {
    uint8_t buffer[64] = {};
    uint32_t returned = 7;
    // Not logged in: 0 at once.
    EXPECT_EQ(SORVANE::SORVANE_GetDVRConfig(device, 1, 0xB090, -1, buffer, 64, &returned, 0), 0);
    Login();
    std::vector<uint8_t> capability(64);
    // The 64 values are all different (0, 3, 6 up to 189), so a shifted or shortened copy would
    // fail the comparison.
    for (size_t i = 0; i < capability.size(); ++i)
        capability[i] = uint8_t(i * 3);
    sim.SetParam(SubCodeOf(0xB090), capability);
    ASSERT_EQ(SORVANE::SORVANE_GetDVRConfig(device, login, 0xB090, -1, buffer, 64, &returned, 0),
              1);
    // The call sets this to 1 for a 64-byte block, so it is not a byte count. The 7 from above
    // shows that it was really written.
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(std::memcmp(buffer, capability.data(), 64), 0);

    // Counts taken before the two refused calls. An id that is not allowed must be turned down
    // locally, without a request to the camera.
    const size_t writes = sim.CountOf(0xA401), reads = sim.CountOf(0xA402);
    EXPECT_EQ(SORVANE::SORVANE_GetDVRConfig(device, login, 0xB00D, -1, buffer, 8, &returned, 0), 0);
    EXPECT_EQ(SORVANE::SORVANE_SetDVRConfig(device, login, 0x0101, -1, buffer, 8), 0);
    EXPECT_EQ(sim.CountOf(0xA402), reads); // nothing sent
    EXPECT_EQ(sim.CountOf(0xA401), writes);

    uint8_t cruise[40];
    std::memset(cruise, 0x5A, sizeof cruise);
    EXPECT_EQ(SORVANE::SORVANE_SetDVRConfig(device, login, 0xB402, -1, cruise, sizeof cruise), 1);
    std::vector<uint8_t> stored;
    // Reads the value back from the simulator, which proves that all 40 bytes arrived unchanged
    // and not just that the call answered 1.
    ASSERT_TRUE(sim.Param(SubCodeOf(0xB402), &stored));
    EXPECT_EQ(stored, std::vector<uint8_t>(cruise, cruise + sizeof cruise));
}

TEST_F(CameraTest, VideoEffectMapsFiveValuesOntoTheBlock) {
    Login();
    // Presets all eight bytes. The call supplies five values, so the last three must keep 6, 7 and
    // 8, which requires reading the block before writing it.
    sim.SetParam(SubCodeOf(0xB00D), {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(SORVANE::SORVANE_SetVideoEffect(device, login, 0, 10, 20, 30, 40, 50), 1);
    std::vector<uint8_t> block;
    ASSERT_TRUE(sim.Param(SubCodeOf(0xB00D), &block));
    ASSERT_GE(block.size(), 8u);
    // The third and fourth values change places in the block: 10, 20, 30, 40, 50 is stored as 10,
    // 20, 40, 30, 50.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{10, 20, 40, 30, 50, 6, 7, 8}));
    // Reading must undo the exchange, so the caller gets the values back in the order in which
    // they were set.
    uint32_t v[5] = {};
    EXPECT_EQ(SORVANE::SORVANE_GetVideoEffect(device, login, 0, &v[0], &v[1], &v[2], &v[3], &v[4]),
              1);
    EXPECT_EQ(v[0], 10u);
    EXPECT_EQ(v[1], 20u);
    EXPECT_EQ(v[2], 30u);
    EXPECT_EQ(v[3], 40u);
    EXPECT_EQ(v[4], 50u);
    EXPECT_EQ(SORVANE::SORVANE_SaveVideoEffect(device, login, 0, 1, 2, 3, 4, 5), 1);
}

TEST_F(CameraTest, PtzCommandsMapOntoCameraOperations) {
    Login();
    // The tracking and auto-scan calls take no speed argument and use this one, so it must be set
    // before the table runs.
    SORVANE::SORVANE_PTZAutoSpeed(device, 4);
    // One call and the request it must cause: the operation is the sub-code, and word1 the second
    // 32-bit word of the payload.
    struct Case {
        int kind; // 0 control, 1 track, 2 auto-scan, 3 preset, 4 cruise
        uint32_t command, value;
        uint16_t operation;
        uint32_t word1;
    };
    // Control sends its value times ten (5 becomes 50) and auto-scan the set speed times ten (4
    // becomes 40), while tracking sends the 4 as it is. Presets pass their number on, and the
    // cruise number 0x1FF is cut to 0xFF by the cast to uint8_t.
    const Case cases[] = {
        {0, 3, 5, 3, 50},       {1, 25, 0, 0xC022, 4},  {1, 27, 0, 0xC024, 4},
        {2, 29, 0, 0xC027, 40}, {2, 30, 0, 0xC028, 40}, {3, 15, 9, 0xC011, 9},
        {3, 16, 5, 0xC012, 5},  {3, 17, 1, 0xC013, 1},  {4, 22, 0x1FF, 0xC02B, 0xFF},
        {4, 23, 2, 0xC02C, 2}};
    for (const Case& c : cases) {
        // A value no case expects, so a kind without a branch in the switch fails the check for 0.
        int32_t r = -9;
        switch (c.kind) {
        case 0:
            r = SORVANE::SORVANE_PTZControl_Other(device, login, 2, c.command, c.value);
            break;
        case 1:
            r = SORVANE::SORVANE_PTZTrack_Other(device, login, 2, c.command);
            break;
        case 2:
            r = SORVANE::SORVANE_PTZAutoScan_Other(device, login, 2, c.command);
            break;
        case 3:
            r = SORVANE::SORVANE_PTZPreset_Other(device, login, 2, c.command, c.value);
            break;
        case 4:
            r = SORVANE::SORVANE_PTZCruise_Other(device, login, 2, c.command, uint8_t(c.value));
            break;
        }
        EXPECT_EQ(r, 0) << c.command;
        const ipcsim::Request sent = LastOf(sim, 0xA007);
        EXPECT_EQ(sent.subCode, c.operation) << c.command;
        ASSERT_EQ(sent.payload.size(), 32u);
        EXPECT_EQ(halbrek::GetLe32(sent.payload.data()), 2u);
        EXPECT_EQ(halbrek::GetLe32(sent.payload.data() + 4), c.word1) << c.command;
    }
    // Command codes outside those accepted by the respective call must give -1 and send nothing.
    // In this group 0 means success.
    const size_t before = sim.CountOf(0xA007);
    EXPECT_EQ(SORVANE::SORVANE_PTZPreset_Other(device, login, 2, 18, 1), -1);
    EXPECT_EQ(SORVANE::SORVANE_PTZTrack_Other(device, login, 2, 28), -1);
    EXPECT_EQ(SORVANE::SORVANE_PTZAutoScan_Other(device, login, 2, 31), -1);
    EXPECT_EQ(SORVANE::SORVANE_PTZCruise_Other(device, login, 2, 24, 1), -1);
    EXPECT_EQ(sim.CountOf(0xA007), before);
    EXPECT_EQ(SORVANE::SORVANE_PTZSetCruise_Other(device, login, 2, 1, nullptr, 0), 0);
}

TEST_F(CameraSearchTest, SearchResultsAreSortedByDateAndTime) {
    Login();
    SetRecordings();
    // Times within the day are chosen on purpose: the query must be widened to whole days, from
    // 00:00:00 on the 23rd to 23:59:59 on the 24th.
    _zr_time_ start = Zr(2014, 1, 23, 13, 5), end = Zr(2014, 1, 24, 2);
    const int32_t search = SORVANE::SORVANE_FindFile(device, login, 3, &start, &end);
    ASSERT_GT(search, 0);
    const ipcsim::Request query = LastOf(sim, 0xA801);
    ASSERT_EQ(query.payload.size(), 60u);
    // The fifteen words of the query: channel, type mask, a zero, then start and end with the full
    // year and the month from 1.
    const uint32_t want[15] = {3, 127, 0, 2014, 1, 23, 0, 0, 0, 2014, 1, 24, 23, 59, 59};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(halbrek::GetLe32(query.payload.data() + 4 * i), want[i]) << i;
    _sorvane_rec_file file;
    // Expected order c, b, a. The 22 before the 8 shows that the date is compared before the time.
    const int hours[3] = {7, 22, 8};
    const int days[3] = {23, 23, 24};
    for (int i = 0; i < 3; ++i) {
        // 85 means an entry was delivered. 86 means there is none, both at the end of the list and
        // after the search was closed.
        ASSERT_EQ(SORVANE::SORVANE_FindNextFile(device, search, &file), 85);
        EXPECT_EQ(file.start.day, days[i]);
        EXPECT_EQ(file.start.hour, hours[i]);
        EXPECT_EQ(file.start.month, 0);
        EXPECT_EQ(file.start.year, 114);
        EXPECT_EQ(file.channel, 0u);
        // The key is the position in the sorted list, not in the camera's answer.
        EXPECT_EQ(file.fileKey1, uint32_t(i));
    }
    EXPECT_EQ(SORVANE::SORVANE_FindNextFile(device, search, &file), 86);
    EXPECT_EQ(SORVANE::SORVANE_FindClose(device, search), 1);
    EXPECT_EQ(SORVANE::SORVANE_FindNextFile(device, search, &file), 86);

    // The event mask uses other bits than the camera: 2 becomes 16 and 4 becomes 2, so 0x6 is sent
    // as 0x12.
    const int32_t events = SORVANE::SORVANE_FindEvent(device, login, 0, 0x6, &start, &end);
    EXPECT_EQ(halbrek::GetLe32(LastOf(sim, 0xA801).payload.data() + 4), 0x12u);
    _sorvane_rec_event event;
    // The record flags 1, 16 and 2, in sorted order, come back as kinds 1, 2 and 4. Kind 1 appears
    // although the mask left it out, because the simulator's answer is fixed.
    const uint32_t kinds[3] = {1, 2, 4};
    for (uint32_t kind : kinds) {
        ASSERT_EQ(SORVANE::SORVANE_FindNextEvent(device, events, &event), 85);
        EXPECT_EQ(event.kind, kind);
    }
    SORVANE::SORVANE_FindEventClose(device, events);
    // A mask of 127 is sent unchanged instead of being translated bit by bit.
    SORVANE::SORVANE_FindEvent(device, login, 0, 127, &start, &end);
    EXPECT_EQ(halbrek::GetLe32(LastOf(sim, 0xA801).payload.data() + 4), 127u);
}

TEST_F(CameraSearchTest, TheLargestAnswerFitsTheSearchBuffer) {
    Login();
    // 1129 records of 116 bytes make 130964 bytes of records. All of them must come back, so a
    // buffer that is too small shows up as a lower count.
    sim.SetList(0xA801, 1129, 116, 1129);
    _zr_time_ day = Zr(2014, 1, 23);
    const int32_t search = SORVANE::SORVANE_FindTime(device, login, 0, &day, &day);
    ASSERT_GT(search, 0);
    _sorvane_rec_time span;
    int count = 0;
    while (SORVANE::SORVANE_FindNextTime(device, search, &span) == 85)
        ++count;
    EXPECT_EQ(count, 1129);
    EXPECT_EQ(SORVANE::SORVANE_FindTimeClose(device, search), 1);
}

TEST_F(CameraSearchTest, PlaybackOfASearchEntryAndItsControls) {
    sim.SetFrames(SimFrames(8, false));
    Login();
    SetRecordings();
    _zr_time_ day = Zr(2014, 1, 23);
    const int32_t search = SORVANE::SORVANE_FindFile(device, login, 0, &day, &day);
    ASSERT_GT(search, 0);
    // 07:31 lies inside a recording (07:30 to 07:45) but is not the start of one, so both playback
    // and download refuse it.
    _zr_time_ none = Zr(2014, 1, 23, 7, 31);
    EXPECT_EQ(SORVANE::SORVANE_PlayBackByTime(device, login, nullptr, 0, &none, &none, nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_GetFileByTime(device, login, 0, &none, &none, "/tmp/x.avi"), 0);

    _zr_time_ osd;
    // Without a playback the call answers 0 but still fills in a default date. Its year is the
    // full 1990, not counted from 1900 as in search results.
    EXPECT_EQ(SORVANE::SORVANE_GetPlayBackOsdTime(device, 0, &osd), 0);
    EXPECT_EQ(osd.year, 1990);
    EXPECT_EQ(osd.day, 1);

    // The device keeps a pointer to this collector, so playback has to be stopped before it goes
    // out of scope.
    FrameCollector frames;
    _zr_time_ start = Zr(2014, 1, 23, 22);
    const int32_t play =
        SORVANE::SORVANE_PlayBackByTime(device, login, nullptr, 0, &start, &start, nullptr);
    ASSERT_GT(play, 0);
    EXPECT_EQ(SORVANE::SORVANE_SetPlayDataCallBack(device, play, &FrameCollector::OnFrame, &frames),
              1);
    ASSERT_TRUE(frames.WaitFor(3));
    const auto got = frames.Frames();
    EXPECT_EQ(got[0].handle, play);
    // The stream must open with the format frame, before the first picture.
    EXPECT_EQ(got[0].info.frameType, kFrameTypeVideoFormat);
    EXPECT_EQ(got[1].info.frameType, kFrameTypeVideo);
    EXPECT_EQ(SORVANE::SORVANE_GetPlayBackOsdTime(device, play, &osd), 1);

    struct Case {
        uint32_t code, value;
        int32_t result;
    };
    // For code 1 the values 2 and 9 are accepted and 11 is refused. The unknown code 42 answers 0.
    const Case cases[] = {{1, 2, 1}, {1, 11, 0}, {0, 0, 1}, {6, 0, 1},
                          {3, 7, 1}, {5, 0, 1},  {1, 9, 1}, {42, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SORVANE::SORVANE_PlayBackControl(device, play, c.code, c.value, nullptr),
                  c.result)
            << c.code << " " << c.value;
    EXPECT_EQ(SORVANE::SORVANE_StopPlayBack(device, play), 1);
    // Stopping again is harmless and also answers 1, unlike StopLiveRecord, which answers 0 the
    // second time.
    EXPECT_EQ(SORVANE::SORVANE_StopPlayBack(device, play), 1);
}

TEST_F(CameraSearchTest, DownloadOfASearchEntry) {
    sim.SetFrames(SimFrames(8, false));
    Login();
    SetRecordings();
    _zr_time_ day = Zr(2014, 1, 23);
    const int32_t search = SORVANE::SORVANE_FindFile(device, login, 0, &day, &day);
    ASSERT_GT(search, 0);
    TempDir dir;
    const std::string path = dir.path().string() + "/rec.avi";
    // The exact start of the recording on the 24th, which is in the results because the simulator
    // returns all three entries.
    _zr_time_ start = Zr(2014, 1, 24, 8);
    EXPECT_EQ(SORVANE::SORVANE_GetFileByTime(device, login, 0, &start, &start, path.c_str()),
              login);
    // The status is 1 while the download runs. The loop waits at most 1000 * 10 ms = 10 s, and the
    // next check reports a download that has not ended.
    for (int i = 0; i < 1000 && SORVANE::SORVANE_GetDownLoadStatus(device) == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(SORVANE::SORVANE_GetDownLoadStatus(device), 0);
    EXPECT_GE(SORVANE::SORVANE_GetDownloadPos(device, login), 0);
    EXPECT_EQ(SORVANE::SORVANE_StopGetFile(device, login), 1);
}

TEST_F(CameraTest, RecordingStartsAndStopsWithTheLiveStream) {
    sim.SetFrames(SimFrames(4, false));
    // Repeats the four frames, so the stream does not run dry while recording is started and
    // stopped.
    sim.SetLiveLoop(true);
    sim.SetLiveRate(200000);
    Login();
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    // No live stream: nothing to record.
    EXPECT_EQ(SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "cam"),
              0);
    EXPECT_EQ(SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login), 0);
    FrameCollector frames;
    const int32_t live = LiveAndWait(frames, 2);
    EXPECT_EQ(SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "cam"),
              login);
    EXPECT_EQ(SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, folder.c_str(), "cam"),
              login);
    // A folder name too long for a new recording. During a running one the call still answers the
    // login, and after the stop the same name gives 0.
    const std::string longFolder(200, 'a');
    EXPECT_EQ(
        SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, longFolder.c_str(), "cam"),
        login); // already recording
    EXPECT_EQ(SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login), 1);
    EXPECT_EQ(SORVANE::SORVANE_StopLiveRecord(device, 0, 0, login), 0);
    EXPECT_EQ(
        SORVANE::SORVANE_StartLiveRecord(device, login, 0, 0, 0, 600, longFolder.c_str(), "cam"),
        0); // refused, never cut
    // The stream delivers into the local frames object, so it must end before the test body does.
    // TearDown would be too late.
    SORVANE::SORVANE_StopLivePlay(device, live);
}

TEST_F(CameraTest, CommandsThatDoNoWorkAnswerZero) {
    Login();
    EXPECT_EQ(SORVANE::SORVANE_ChangTime(device, login, 1400000000ull), 0);
    EXPECT_EQ(SORVANE::SORVANE_SyncTime(device, login, nullptr, 0), 0);
    EXPECT_EQ(SORVANE::SORVANE_ShutDownDVR(device, login), 0);
    EXPECT_EQ(SORVANE::SORVANE_SetVoiceComClientVolume(device, 1, 100), 0);
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(device), 1);
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceInfo(device, login, nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_EnterDVRConfig(device, login), 0);
    EXPECT_EQ(SORVANE::SORVANE_ExitDVRConfig(device, login), 1);
    EXPECT_GE(SORVANE::SORVANE_GetConnectCount(device, login), 0);

    // The configuration file: exported by the camera, or 0 when that fails.
    TempDir dir;
    const std::string path = dir.path().string() + "/camera.cfg";
    // The order matters: the export writes the file that the following import reads.
    sim.SetConfig({1, 2, 3, 4});
    EXPECT_EQ(SORVANE::SORVANE_GetConfigFile(device, login, path.c_str()), 1);
    EXPECT_EQ(SORVANE::SORVANE_SetConfigFile(device, login, path.c_str()), 1);
    EXPECT_EQ(
        SORVANE::SORVANE_SetConfigFile(device, login, (dir.path().string() + "/none").c_str()), 0);
    EXPECT_EQ(
        SORVANE::SORVANE_GetConfigFile(device, login, (dir.path().string() + "/no/dir").c_str()),
        0);

    // G.711 A-law both ways.
    uint8_t pcm[8] = {0, 0, 0x10, 0, 0xF0, 0xFF, 0x00, 0x40}, alaw[4] = {}, back[8] = {};
    // The input is four little-endian 16-bit samples (0, 16, -16, 16384), so encoding yields one
    // byte each. Encoding succeeds with n at 0, so n is a pure output there.
    int32_t n = 0;
    EXPECT_EQ(SORVANE::SORVANE_EncodeAudioFrame(device, 1, pcm, 8, alaw, &n), 1);
    EXPECT_EQ(n, 4);
    // For decoding, n carries the capacity in bytes on entry and the bytes written on return. Four
    // A-law bytes need exactly 8.
    n = sizeof back;
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 9, alaw, 4, back, &n), 1);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 9, nullptr, 4, back, &n), 0);
    // A frame whose samples do not fit the output's capacity is refused.
    n = 7;
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 9, alaw, 4, back, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 9, alaw, 4, back, nullptr), 0);
}
