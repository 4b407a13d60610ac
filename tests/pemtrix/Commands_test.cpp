// Device commands: records, statuses, lists, configuration files,
// transparent pass-through and the callbacks.
#include "PemtrixFixture.h"

#include "TempDir.h"

#include "os/AtomicFile.h"
#include "os/ByteIo.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <future>

using namespace pemtrix_test;
using platform::os::GetU32;
using platform::os::PutU32;

// Runs the client's device commands against a simulated camera and checks both ends: the return
// value the caller gets and the request the simulator recorded. A test usually logs in, sets how
// the simulator should answer one command code, makes the call and then looks at the last request.
// Such settings stay in force for later calls, so the order of steps inside a test matters. Waits
// run on a test clock that the tests move forward themselves. For messages the camera sends
// unasked, a Received object collects what the callbacks get, and a heartbeat call stands between
// the injection and the check.
TEST_F(CameraTest, RecordsAreCopiedWhole) {
    Login();
    kv_version_info_t version{};
    kv_system_status_t status{};
    kv_disk_info_t disk{};
    kv_platform_info_t platformInfo{};
    kv_rfid_info_t rfid{};
    ASSERT_EQ(kv_net_getVersionInfo(handle, &version), 0);
    ASSERT_EQ(kv_net_getSystemStatus(handle, &status), 0);
    ASSERT_EQ(kv_net_getHarddiskInfo(handle, &disk), 0);
    ASSERT_EQ(kv_net_getPlatformType(handle, &platformInfo), 0);
    ASSERT_EQ(kv_net_getRfId(handle, &rfid), 0);
    // The simulator fills byte i (from 4) of a record of command c with c + i.
    EXPECT_EQ(version.bytes[183], static_cast<uint8_t>(0xA804 + 183));
    // The sum is cut to its low byte: 0xA806 + 1243 is 0xACE1, so 0xE1 is expected. High indexes
    // are checked because a copy that stops early would leave the zeros of the initialisation
    // there.
    EXPECT_EQ(status.bytes[1243], static_cast<uint8_t>(0xA806 + 1243));
    EXPECT_EQ(disk.bytes[967], static_cast<uint8_t>(0xA805 + 967));
    EXPECT_EQ(platformInfo.bytes[7], static_cast<uint8_t>(0xA812 + 7));
    EXPECT_EQ(rfid.bytes[167], static_cast<uint8_t>(0xA866 + 167));
    uint32_t upgrade = 0;
    ASSERT_EQ(kv_net_getUpgradeStatus(handle, &upgrade), 0);
    EXPECT_EQ(upgrade, 1u); // the serial of the first answer
    // The session is logged in by now, so the null output pointer alone causes this failure.
    EXPECT_EQ(kv_net_getVersionInfo(handle, nullptr), -1);
}

TEST_F(CameraTest, TimeIsSetAndReadAsSixWords) {
    Login();
    kv_time_info_t t{2027, 3, 2, 15, 7, 5};
    ASSERT_EQ(kv_net_setSystemTime(handle, t), 0);
    const ipcsim::Request sent = sim.Requests().back();
    ASSERT_EQ(sent.payload.size(), 24u);
    EXPECT_EQ(GetU32(sent.payload.data()), 2027u);
    // The seconds are the sixth 32-bit word, at byte offset 5 * 4 = 20.
    EXPECT_EQ(GetU32(sent.payload.data() + 20), 5u);
    kv_time_info_t back{};
    ASSERT_EQ(kv_net_getSystemTime(handle, 0, &back), 0);
    EXPECT_EQ(back.year, 2027u);
    EXPECT_EQ(back.hour, 15u);
    EXPECT_EQ(back.second, 5u);
}

TEST_F(CameraTest, StatusOnlyCommandsReportAcceptAndRefusal) {
    Login();
    // Pairs a command code with its function; this works for functions that take the handle alone
    // and therefore send an empty payload.
    struct Case {
        uint16_t command;
        int32_t (*call)(int32_t);
    };
    const Case cases[] = {
        {0xA843, kv_net_restartDevice},     {0xA844, kv_net_defaultSetting},
        {0xA853, kv_net_defOutPutSetting},  {0xA857, kv_net_defaultCcdParame},
        {0xA867, kv_net_defaultBulbParame}, {0xA858, kv_net_defaultItuParame},
        {0xA864, kv_net_defaultCmosParame}, {0xA863, kv_net_restart_3G_module},
        {0xA859, kv_net_beginplayback},     {0xA860, kv_net_stopplayback},
    };
    // The accepted call has to come first, because the refusal set for a command stays in force. A
    // camera status of 1 comes back as -1 here, not as the status itself.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(handle), 0) << std::hex << c.command;
        EXPECT_EQ(sim.Requests().back().command, c.command);
        EXPECT_EQ(sim.Requests().back().payload.size(), 0u);
        sim.SetStatus(c.command, 1);
        EXPECT_EQ(c.call(handle), -1) << std::hex << c.command;
        EXPECT_EQ(c.call(0), -1);
    }
    EXPECT_EQ(kv_net_defaultVidioParame(handle, 3), 0);
    // This argument travels as a single byte, while the alarm control below sends its value as a
    // 32-bit word.
    EXPECT_EQ(sim.Requests().back().payload, std::vector<uint8_t>{3});
    EXPECT_EQ(kv_net_default3gConfig(handle, 0x01020304), 0);
    EXPECT_EQ(kv_net_alarmControl(handle, 1), 0);
    EXPECT_EQ(GetU32(sim.Requests().back().payload.data()), 1u);
    kv_hand_record_t rec{};
    EXPECT_EQ(kv_net_remote_start_hand_record(handle, rec), 0);
    EXPECT_EQ(kv_net_remote_stop_hand_record(handle, rec), 0);
    kv_file_ref_t file{};
    std::memcpy(file.bytes, "a.264", 5);
    EXPECT_EQ(kv_net_deleteFile(handle, file), 0);
    // The file reference goes out at its full 48 bytes, although the name fills just five of them.
    EXPECT_EQ(sim.Requests().back().payload.size(), 48u);
    kv_poll_config_t poll{};
    EXPECT_EQ(kv_net_setPollConfig(handle, poll), 0);
    kv_version_info_t v{};
    EXPECT_EQ(kv_net_setVersion(handle, v), 0);
    EXPECT_EQ(sim.Requests().back().payload.size(), 184u);
}

TEST_F(CameraTest, StorageAndPtzHandTheStatusToTheCaller) {
    Login();
    kv_disk_info_t disk;
    // Unlike the commands of the previous test, these return the camera's status unchanged, so a
    // caller sees 4 and not -1.
    sim.SetStatus(0xA805, 4);
    EXPECT_EQ(kv_net_getHarddiskInfo(handle, &disk), 4);
    kv_disk_format_t format{};
    EXPECT_EQ(kv_net_harddiskFormat(handle, format), 0);
    sim.SetStatus(0xA846, 2);
    EXPECT_EQ(kv_net_harddiskFormat(handle, format), 2);
    // A successful progress query returns a number, here 50, so success must not be tested by
    // comparing with 0. A refused query gives -1 instead of the camera's status, as the call after
    // SetStatus shows.
    EXPECT_EQ(kv_net_harddiskFormatStatus(handle, kv_format_status_t{{0, 0, 0}}), 50);
    EXPECT_EQ(kv_net_fdiskStatus(handle, kv_fdisk_status_t{{0, 0}}), 50);
    sim.SetStatus(0xA847, 1);
    EXPECT_EQ(kv_net_harddiskFormatStatus(handle, kv_format_status_t{{0, 0, 0}}), -1);
    EXPECT_EQ(kv_net_harddiskPartition(handle, kv_disk_partition_t{}), 0);

    kv_ptz_block_t ptz{{1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(kv_net_ptzControl(handle, 0xC011, ptz), 0);
    const ipcsim::Request sent = sim.Requests().back();
    // The control code travels in the message's sub code; the payload holds the eight words alone,
    // the last one at offset 28.
    EXPECT_EQ(sent.subCode, 0xC011);
    ASSERT_EQ(sent.payload.size(), 32u);
    EXPECT_EQ(GetU32(sent.payload.data() + 28), 8u);
    // The matrix calls below also return this 5, although no status is set for them separately:
    // they share the command code of the PTZ control.
    sim.SetStatus(0xA007, 5);
    EXPECT_EQ(kv_net_ptzControl(handle, 1, ptz), 5);
    // A null block is allowed and sends an empty payload.
    EXPECT_EQ(kv_net_matrixControl(handle, 2, nullptr), 5);
    EXPECT_EQ(sim.Requests().back().payload.size(), 0u);
    kv_matrix_login_t ml{};
    EXPECT_EQ(kv_net_matrixControl_login(handle, 3, &ml), 5);
    EXPECT_EQ(sim.Requests().back().payload.size(), 24u);
    EXPECT_EQ(kv_net_matrixControl_loginout(handle, 4), 5);
}

TEST_F(CameraTest, UsersAreListedAddedChangedAndDeleted) {
    Login();
    _msg_user_info_t users[8];
    ASSERT_EQ(kv_net_queryUserInfo(handle, users, 8), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(users[0].bytes), "admin");
    for (const char* name : {"guest", "op"}) {
        _msg_user_info_t u{};
        // The record was zeroed, so the copied name ends in a null byte without copying one.
        std::memcpy(u.bytes, name, std::strlen(name));
        EXPECT_EQ(kv_net_addUser(handle, u), 0);
    }
    ASSERT_EQ(kv_net_queryUserInfo(handle, users, 8), 3);
    const ipcsim::Request last = sim.Requests().back();
    EXPECT_EQ(last.command, 0xA80E);
    _msg_user_info_t guest{};
    std::memcpy(guest.bytes, "guest", 5);
    guest.bytes[40] = 9;
    EXPECT_EQ(kv_net_changeUser(handle, guest), 0);
    EXPECT_EQ(kv_net_deleteUser(handle, guest), 0);
    EXPECT_EQ(kv_net_deleteUser(handle, guest), -1); // refused: no such user
    // One user at the start, two added and one deleted leave two: the change added no entry and
    // the refused second deletion removed none.
    EXPECT_EQ(kv_net_queryUserInfo(handle, users, 8), 2);
}

TEST_F(CameraTest, ListAnswersAreBoundedByTheCallersCapacity) {
    Login();
    // The expected result is the smallest of three numbers: the count the answer announces, the
    // records it holds and the caller's capacity. With 1000 announced, 5 held and room for 50, the
    // call returns 5.
    struct Case {
        uint32_t announced;
        size_t holds;
        int32_t capacity;
        int32_t expected;
    };
    const Case cases[] = {
        {3, 3, 10, 3},    // fits
        {10, 10, 4, 4},   // more than the caller has room for
        {1000, 5, 50, 5}, // announces more than the answer holds
        {2, 2, 0, 0},     // no room at all
    };
    for (const Case& c : cases) {
        sim.SetList(0xA807, c.announced, 76, c.holds);
        // One element more than the capacity gives the check after the loop a valid element to
        // look at, even when the capacity is 0 or completely used.
        std::vector<kv_log_info_t> out(c.capacity + 1);
        std::memset(out.data(), 0xEE, out.size() * sizeof(kv_log_info_t));
        EXPECT_EQ(kv_net_queryLog(handle, kv_log_query_t{}, out.data(), c.capacity), c.expected);
        // Record i is filled with i + 1, so its last byte, at index 75 of 76, shows that the
        // record arrived whole and in its place.
        for (int32_t i = 0; i < c.expected; ++i)
            EXPECT_EQ(out[i].bytes[75], static_cast<uint8_t>(i + 1));
        EXPECT_EQ(out[c.expected].bytes[0], 0xEE); // nothing beyond what was copied
    }
    sim.SetList(0xA815, 200, 188, 200);
    WifiNetworkRecord wifi[100];
    EXPECT_EQ(kv_net_searchWirelessDevice(handle, wifi, 100), 100);
    // At 56 bytes each, these 2000 records make an answer of 112,000 bytes, of which the first
    // 1024 records are taken.
    sim.SetList(0xA80E, 2000, 56, 2000);
    std::vector<_msg_user_info_t> users(1024);
    EXPECT_EQ(kv_net_queryUserInfo(handle, users.data(), 1024), 1024);
    sim.SetList(0xA801, 3, 52, 3);
    kv_file_info_t files[2];
    EXPECT_EQ(kv_net_queryFileList(handle, kv_file_query_t{}, files, 2), 2);
    EXPECT_EQ(sim.Requests().back().payload.size(), 60u);
    // Both file queries use command 0xA801 but expect records of different size, 52 bytes before
    // and 116 now, so the list has to be set anew between them.
    sim.SetList(0xA801, 3, 116, 3);
    kv_file_time_info_t timed[3];
    EXPECT_EQ(kv_net_queryFileListByTime(handle, kv_file_query_t{}, timed, 3), 3);
    EXPECT_EQ(timed[2].bytes[115], 3);
}

TEST_F(CameraTest, QueryLogResultCodes) {
    kv_log_info_t out[4];
    // Made before the login on purpose: a missing session gives -3, which callers can tell from
    // the -2 of an unanswered query.
    EXPECT_EQ(kv_net_queryLog(handle, kv_log_query_t{}, out, 4), -3);
    Login();
    sim.SetHold(0xA807, true);
    // The answer is held back, so the call ends by its timeout; the clock is moved on meanwhile to
    // spare a real wait. The user query below reports the same situation as -1.
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_queryLog(handle, kv_log_query_t{}, out, 4); }),
              -2);
    _msg_user_info_t users[2];
    sim.SetHold(0xA80E, true);
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_queryUserInfo(handle, users, 2); }), -1);
}

TEST_F(CameraTest, WifiScanWaitsTwentySeconds) {
    Login();
    sim.SetHold(0xA815, true);
    WifiNetworkRecord wifi[4];
    // The scan blocks, so it needs its own thread while this one moves the clock.
    auto scan = std::async(std::launch::async,
                           [&] { return kv_net_searchWirelessDevice(handle, wifi, 4); });
    // The clock may move only after the request has reached the camera; moved earlier, the time
    // could pass before the scan starts waiting.
    ASSERT_TRUE(sim.WaitForCount(0xA815, 1, 5000));
    // 12 s later (the link is kept alive by a heartbeat) the answer still counts.
    platform::os::TestClock::Advance(6000);
    kv_net_getHeartbeatStatus(handle);
    platform::os::TestClock::Advance(6000);
    // This lets out the answer kept so far, but holding stays on, which is why the next scan gets
    // no answer.
    sim.ReleaseHeld();
    EXPECT_EQ(scan.get(), 2);
    // Without an answer the scan fails once the 20 s are over.
    EXPECT_EQ(WhileAdvancing([&] { return kv_net_searchWirelessDevice(handle, wifi, 4); }, 1000),
              -1);
}

TEST_F(CameraTest, ConfigurationExportAndImportWithChecks) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "camera.cfg").string();
    Login();
    ASSERT_EQ(kv_net_outputFileCmd(handle, path.c_str()), 0);
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::os::ReadWholeFile(path, &file));
    const std::vector<uint8_t> blob = sim.Config();
    // The exported file is a 16-byte header followed by the camera's data unchanged. The header
    // holds the device type at offset 0, the command at 4, a zero at 6, the data length at 8 and a
    // zero word at 12.
    ASSERT_EQ(file.size(), 16 + blob.size());
    EXPECT_EQ(GetU32(file.data()), ipcsim::CIpcSimulator::kDefaultDeviceType);
    EXPECT_EQ(platform::os::GetU16(file.data() + 4), 0xA856);
    EXPECT_EQ(platform::os::GetU16(file.data() + 6), 0);
    EXPECT_EQ(GetU32(file.data() + 8), blob.size());
    EXPECT_EQ(GetU32(file.data() + 12), 0u);
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), file.begin() + 16));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must let the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Emptied first, so that the equality below can come only from the import.
    sim.SetConfig({});
    ASSERT_EQ(kv_net_inputFileCmd(handle, path.c_str()), 0);
    EXPECT_EQ(sim.Config(), blob);

    // ASSERT_TRUE needs a function that returns void, which this lambda is. A failure leaves the
    // lambda, not the test.
    auto write = [&](std::vector<uint8_t> bytes) {
        ASSERT_TRUE(platform::os::WriteFileAtomic(path, bytes));
    };
    // The valid import above has already sent data; clearing the record lets the count of 0xA855
    // at the end cover the rejected files alone.
    sim.ClearRequests();
    std::vector<uint8_t> other = file;
    PutU32(other.data(), 0x58590002); // exported from another device type
    write(other);
    EXPECT_EQ(kv_net_inputFileCmd(handle, path.c_str()), KV_ERR_CONFIG_DEVICE_TYPE);
    std::vector<uint8_t> longer = file;
    // The header now claims one byte more than follows it.
    PutU32(longer.data() + 8, static_cast<uint32_t>(blob.size() + 1));
    write(longer);
    EXPECT_EQ(kv_net_inputFileCmd(handle, path.c_str()), KV_ERR_CONFIG_LENGTH);
    // The length field agrees with the file here, so it is the size itself that is refused: 131073
    // is one byte over 128 KiB.
    std::vector<uint8_t> huge(16 + 131073, 0);
    PutU32(huge.data(), ipcsim::CIpcSimulator::kDefaultDeviceType);
    PutU32(huge.data() + 8, 131073);
    write(huge);
    EXPECT_EQ(kv_net_inputFileCmd(handle, path.c_str()), KV_ERR_CONFIG_LENGTH);
    // Three bytes cannot hold the 16-byte header; such a file and a missing one give the general
    // -1, not one of the configuration codes.
    write({1, 2, 3});
    EXPECT_EQ(kv_net_inputFileCmd(handle, path.c_str()), -1);
    EXPECT_EQ(kv_net_inputFileCmd(handle, (dir.path() / "missing").c_str()), -1);
    EXPECT_EQ(sim.CountOf(0xA855), 0u); // nothing invalid reached the camera
    EXPECT_EQ(kv_net_outputFileCmd(handle, (dir.path() / "no" / "dir").c_str()), -1);
}

namespace {

// Passed to the callbacks as their user pointer. The counters are atomic because the test thread
// reads them while callbacks may raise them.
struct Received {
    std::atomic<int> alarms{0};
    std::atomic<int> transparent{0};
    kv_alarm_info_t lastAlarm{};
    kv_transparent_block_t lastBlock{};
};

int32_t OnAlarm(kv_alarm_info_t info, void* user) {
    auto* r = static_cast<Received*>(user);
    r->lastAlarm = info;
    // Counted after the copy, so a reader who sees the new count finds the report already stored.
    r->alarms++;
    return 0;
}

// The block is kept only if the first argument is 0, but the call is counted either way. A wrong
// argument therefore shows up as missing block contents.
int32_t OnTransparent(int32_t zero, kv_transparent_block_t block, void* user) {
    auto* r = static_cast<Received*>(user);
    if (zero == 0)
        r->lastBlock = block;
    r->transparent++;
    return 0;
}

} // namespace

TEST_F(CameraTest, AlarmReportsReachTheCallback) {
    Received got;
    EXPECT_EQ(kv_net_registerServerAlarmInfoCallback(handle, OnAlarm, &got), -1);
    Login();
    ASSERT_EQ(kv_net_registerServerAlarmInfoCallback(handle, OnAlarm, &got), 0);
    std::vector<uint8_t> alarm(116, 0);
    // The offsets are those of the wire record: channel at 32, alarm type at 36, text from 56. The
    // remaining zeros terminate the text.
    PutU32(alarm.data() + 32, 2);
    PutU32(alarm.data() + 36, 1);
    std::memcpy(alarm.data() + 56, "motion stop", 11);
    sim.Inject({0xA809, 0, 0, alarm});
    sim.Inject({0xA809, 0, 0, std::vector<uint8_t>(10, 0xFF)}); // short: zero-filled
    // The heartbeat's round trip gives the injected messages time to pass through the receive
    // path. The short report comes last and ends before offset 32, so its channel reads 0 and
    // replaces the 2 of the first report.
    kv_net_getHeartbeatStatus(handle);
    EXPECT_EQ(got.alarms.load(), 2);
    EXPECT_EQ(got.lastAlarm.channel, 0u);
    ASSERT_EQ(kv_net_registerServerAlarmInfoCallback(handle, OnAlarm, &got), 0);
    sim.Inject({0xA809, 0, 0, alarm});
    kv_net_getHeartbeatStatus(handle);
    EXPECT_EQ(got.lastAlarm.channel, 2u);
    EXPECT_EQ(got.lastAlarm.alarmType, 1u);
    EXPECT_STREQ(got.lastAlarm.text, "motion stop");
}

TEST_F(CameraTest, TransparentPassThrough) {
    Login();
    Received got;
    ASSERT_EQ(kv_net_registerTransparentCmdCallback(handle, OnTransparent, &got), 0);
    ASSERT_EQ(kv_net_startBidiTransparentCmd(handle, 1, 2, 3), 0);
    std::vector<uint8_t> first = sim.Requests().back().payload;
    ASSERT_EQ(first.size(), 16u);
    // The first word carries the block from the camera's previous answer and is 0 as long as there
    // is none; the last word is the third argument.
    EXPECT_EQ(GetU32(first.data()), 0u);
    EXPECT_EQ(GetU32(first.data() + 12), 3u);
    // The camera's answer is the block of the next start.
    ASSERT_EQ(kv_net_startBidiTransparentCmd(handle, 4, 5, 6), 0);
    EXPECT_EQ(GetU32(sim.Requests().back().payload.data()), 0x5A5A0001u);

    kv_transparent_block_t block{};
    block.bytes[0] = 0x42;
    block.bytes[1027] = 0x24;
    ASSERT_EQ(kv_net_sendBidiTransparentCmd(handle, block), 0);
    kv_net_getHeartbeatStatus(handle);
    EXPECT_EQ(got.transparent.load(), 1);
    // Marks at two distant indexes reveal a block that was cut or shifted on its way out and back.
    EXPECT_EQ(got.lastBlock.bytes[0], 0x42);
    EXPECT_EQ(got.lastBlock.bytes[1027], 0x24);

    ASSERT_EQ(kv_net_stopBidiTransparentCmd(handle), 0);
    ASSERT_EQ(kv_net_sendBidiTransparentCmd(handle, block), 0); // the camera still echoes
    kv_net_getHeartbeatStatus(handle);
    // Still 1: after the stop, the client drops the echo instead of passing it to the callback.
    EXPECT_EQ(got.transparent.load(), 1);
    EXPECT_EQ(sim.CountOf(0xA817), 1u);
}

TEST_F(CameraTest, CommandsWithoutWaitReportTheSend) {
    kv_ck_cmd_t ck{};
    EXPECT_EQ(kv_net_setCkCmd(handle, &ck), -1);
    Login();
    EXPECT_EQ(kv_net_setCkCmd(handle, &ck), 0);
    EXPECT_EQ(kv_net_setCkCmd(handle, nullptr), -1);
    uint8_t raw[3] = {1, 2, 3};
    EXPECT_EQ(kv_net_sendMsgToServer(handle, 0xA830, 7, raw, 3), 0);
    // The buffer holds three bytes, so the length has to be refused before any data is read from
    // it.
    EXPECT_EQ(kv_net_sendMsgToServer(handle, 0xA830, 7, raw, 131073), -1);
    // The send returns without waiting for the camera, so the request may not have arrived yet
    // when it is looked up.
    ASSERT_TRUE(sim.WaitForCount(0xA830, 1, 5000));
    EXPECT_EQ(sim.Requests().back().subCode, 7);
    EXPECT_EQ(kv_net_registerServerMsgCallback(handle, nullptr, nullptr), 0);
}

TEST_F(CameraTest, MessagesSplitIntoSingleBytesAreReassembled) {
    Login();
    Received got;
    ASSERT_EQ(kv_net_registerServerAlarmInfoCallback(handle, OnAlarm, &got), 0);
    std::vector<uint8_t> alarm(116, 0);
    PutU32(alarm.data() + 32, 5);
    std::memcpy(alarm.data() + 56, "input", 5);
    const std::vector<uint8_t> bytes = ipcsim::EncodeMessage({0xA809, 0, 0, alarm});
    // Single-byte writes force the receiver to keep an unfinished header or payload from one read
    // to the next; the bytes must still add up to exactly one alarm.
    for (uint8_t b : bytes)
        sim.InjectRaw({b});
    kv_net_getHeartbeatStatus(handle);
    EXPECT_EQ(got.alarms.load(), 1);
    EXPECT_EQ(got.lastAlarm.channel, 5u);
    EXPECT_STREQ(got.lastAlarm.text, "input");
}
