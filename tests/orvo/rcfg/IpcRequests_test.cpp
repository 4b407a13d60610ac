// The camera pages' requests on a scripted camera: the request table's rows
// (every save one box, no get any, short buffers refused), the blocks of
// several items and where they stop, the device operations without a
// session; then the page kit and the time, restart and defaults pages.
#include "IpcFixture.h"

#include "common/ScopedTimeZone.h"
#include "orvo/rcfg/frame/IpcRequestTable.h"
#include "orvo/rcfg/ipcpages/IpcTimePageState.h"
#include "os/Clock.h"

namespace rcfg_tests {
namespace {

// Sends request messages to a frame that has one scripted camera open, and judges each by its
// reply words, the recorded library calls and the message boxes. Setup opens the camera and then
// empties both logs, so a test sees only what its own request caused. TakeBoxes hands over the
// boxes and forgets them, so each check covers the span since the last one. The later tests go
// through the dialogs instead, whose handlers end in the same recorded calls. The camera is
// scripted by changing fields of calls, and such a change has to come before the request that
// should meet it.
class IpcRequestTest : public IpcTest {
protected:
    void SetUp() override {
        IpcTest::SetUp();
        Cameras(0x600);
        MakeFrame();
        ASSERT_TRUE(OpenCamera());
        calls.calls.clear();
        TakeBoxes();
    }
    // Gives the item numbers in call order. Refused writes are recorded as well, which is how the
    // tests tell a save that stops at a refusal from one that goes on.
    std::vector<uint32_t> Written() const {
        std::vector<uint32_t> out;
        for (const CallRecord& c : calls.Calls("SetDVRConfig"))
            out.push_back(c.item);
        return out;
    }
};

// Walks the request table, so a new row is covered without a new test. Argument 1 picks the
// stream: rows with streamByWParam then use item 0xB024 in place of the block's own id.
TEST_F(IpcRequestTest, EveryRowGetsAndSavesWithOneBoxPerSave) {
    for (const IpcRequestRow& row : IpcRequestTable()) {
        SCOPED_TRACE(row.name);
        // The copy function takes a mutable reference, hence the cast. Begin and end come from two
        // separate calls, so both must view the same storage for the range to be valid.
        const Bytes before =
            Bytes(row.copy(const_cast<IpcConfigCopies&>(frame->IpcCopies()), 1).begin(),
                  row.copy(const_cast<IpcConfigCopies&>(frame->IpcCopies()), 1).end());
        // A get fills the reply and the ok word, and shows nothing.
        const Bytes reply = Send(row.getMessage, Bytes(row.getSize, 0), 1);
        EXPECT_EQ(Word(reply, row.okOffset), 1u);
        // Only Param blocks can be compared with Pattern, which is made from an item id. getOffset
        // is the block's place in the reply, while copyOffset below is its place in the frame's
        // copy.
        for (const IpcRequestBlock& b : row.blocks)
            if (b.source == IpcBlockSource::Param) {
                const uint32_t id = row.streamByWParam ? 0xB024 : b.id;
                EXPECT_EQ(Bytes(reply.begin() + b.getOffset, reply.begin() + b.getOffset + b.size),
                          Pattern(id, b.size));
            }
        EXPECT_TRUE(TakeBoxes().empty());
        EXPECT_EQ(before.size(),
                  row.copy(const_cast<IpcConfigCopies&>(frame->IpcCopies()), 1).size());
        // A save writes its blocks in order and says 549 once.
        calls.calls.clear();
        // A row's save message is its get message plus one, so the message numbers must stay
        // paired. The fill 0x33 can then be recognised in the copy and in the pages.
        Send(row.getMessage + 1, Bytes(row.saveSize, 0x33), 1);
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
        std::vector<uint32_t> params;
        for (const IpcRequestBlock& b : row.blocks)
            if (b.source == IpcBlockSource::Param)
                params.push_back(row.streamByWParam ? 0xB024 : b.id);
        EXPECT_EQ(Written(), params);
        // The copy is fetched again after the save. Blocks of every source are checked here, by
        // their first byte, not just the Param ones.
        const auto copy = row.copy(const_cast<IpcConfigCopies&>(frame->IpcCopies()), 1);
        for (const IpcRequestBlock& b : row.blocks)
            EXPECT_EQ(copy[b.copyOffset], 0x33);
        // The pages named in the row must have been handed the saved bytes too, or they would go
        // on showing the old values.
        for (const IpcPageRefresh& r : row.refresh)
            EXPECT_EQ(frame->IpcPage(r.page)->Copy().front(), 0x33);
        // A buffer one byte short is refused.
        calls.calls.clear();
        Send(row.getMessage + 1, Bytes(row.saveSize - 1, 0x44), 1);
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
        const Bytes shortReply = Send(row.getMessage, Bytes(row.getSize - 1, 0), 1);
        // The ok word can lie at the very end of the reply, where a short buffer has no room for
        // it. For the ISP get it is at 48 of 52 bytes: 48 + 4 exceeds 51, so the check is skipped.
        // For the encode get it is at 0 and is checked.
        if (row.okOffset + 4 <= shortReply.size()) {
            EXPECT_EQ(Word(shortReply, row.okOffset), 0u);
        }
        // This covers the short save and the short get: both are turned down before the camera is
        // called, and the get shows no box.
        EXPECT_TRUE(calls.calls.empty());
        EXPECT_TRUE(TakeBoxes().empty());
    }
}

TEST_F(IpcRequestTest, IspGetWithARefusedSecondReadMakesAllThreeAndKeepsTheCopy) {
    // An item missing from the script makes its read fail. The first and third reads still
    // succeed, yet the reply's ok word is 0 and nothing of them reaches the copy.
    calls.current[kCam].erase(0xB412);
    const Bytes before = Of(frame->IpcCopies().isp);
    const Bytes reply = Send(WM_RCFG_IPC_GET_ISP, Bytes(52, 0));
    EXPECT_EQ(ReadItems(), (std::vector<uint32_t>{0xB06B, 0xB412, 0xB413}));
    EXPECT_EQ(Word(reply, 48), 0u);
    EXPECT_EQ(Of(frame->IpcCopies().isp), before);
}

TEST_F(IpcRequestTest, SavesOfSeveralBlocks) {
    struct Case {
        UINT message;
        uint32_t refused;
        std::vector<uint32_t> written;
        size_t size;
    };
    // The rows show where a save ends. ISP goes on after its refused second block and writes the
    // third, whereas a record save whose first block 0xB00A is refused never tries 0xB015.
    const Case cases[] = {
        {WM_RCFG_IPC_SET_ISP, 0xB412, {0xB06B, 0xB412, 0xB413}, 52},
        {WM_RCFG_IPC_SET_RECORD, 0xB015, {0xB00A, 0xB015}, 248},
        {WM_RCFG_IPC_SET_RECORD, 0xB00A, {0xB00A}, 248},
        {WM_RCFG_IPC_SET_COLOR_TO_BLACK, 0xB308, {0xB02B, 0xB308}, 244},
        {WM_RCFG_IPC_SET_TIME, 0xB061, {0xB061}, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        calls.calls.clear();
        // Assigning the whole container drops the refusal of the case before, so exactly one item
        // is refused at a time.
        calls.setRefuse = {{c.refused, 0}};
        // This has to be a copy by value, since the frame's own copies are compared with it after
        // the save.
        const IpcConfigCopies before = frame->IpcCopies();
        Send(c.message, Bytes(c.size, 0x21));
        EXPECT_EQ(Written(), c.written);
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
        // All four copies are compared in each case. In the ISP case 0xB06B is accepted by the
        // camera, but one refused block is enough to leave the frame's copy as it was.
        EXPECT_EQ(Of(frame->IpcCopies().isp), Of(before.isp));
        EXPECT_EQ(Of(frame->IpcCopies().record), Of(before.record));
        EXPECT_EQ(Of(frame->IpcCopies().colorToBlack), Of(before.colorToBlack));
        EXPECT_EQ(Of(frame->IpcCopies().time), Of(before.time));
        // For the time save this shows that a refused config block also keeps the clock from being
        // set.
        EXPECT_TRUE(calls.Calls("SetSystemTime").empty());
    }
}

TEST_F(IpcRequestTest, TimeSaveWritesTheBlockThenTheClockAndARefusedClockKeepsTheCopy) {
    Bytes block(72, 0);
    const uint32_t clock[6] = {2030, 6, 7, 8, 9, 10};
    // The 72 bytes are a 4-byte head, the 44-byte config block at 4 to 47 and six clock words at
    // 48 to 71. The zone is the config block's second word, so it sits at 4 + 4 = 8.
    std::memcpy(block.data() + 48, clock, 24);
    block[8] = 12; // zone
    calls.setClockAnswer = 0;
    const Bytes before = Of(frame->IpcCopies().time);
    Send(WM_RCFG_IPC_SET_TIME, block);
    // The config block goes first and is accepted. The refused clock after it still makes the
    // whole save fail, with box 183 and an unchanged copy.
    EXPECT_EQ(calls.Names(), (std::vector<std::string>{"SetDVRConfig", "SetSystemTime"}));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_EQ(Of(frame->IpcCopies().time), before);
    calls.setClockAnswer = 1;
    Send(WM_RCFG_IPC_SET_TIME, block);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    // The first four bytes, where a get reply holds its ok word, are left out for the frame's
    // copy. The page's copy is compared whole further down.
    EXPECT_EQ(Bytes(frame->IpcCopies().time.begin() + 4, frame->IpcCopies().time.end()),
              Bytes(block.begin() + 4, block.end()));
    // The newest record is taken because the refused attempt above left a SetSystemTime record as
    // well.
    EXPECT_EQ(calls.Calls("SetSystemTime").back().data, Bytes(block.begin() + 48, block.end()));
    EXPECT_EQ(frame->m_ipcTimePage.Copy(), block);
}

TEST_F(IpcRequestTest, TimeGetFailsWhenTheClockCannotBeRead) {
    // The clock is read before any config item, and its failure alone clears the ok word and
    // leaves the copy untouched.
    calls.clockAnswer = 0;
    const Bytes before = Of(frame->IpcCopies().time);
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_TIME, Bytes(72, 0)), 0), 0u);
    EXPECT_EQ(Of(frame->IpcCopies().time), before);
    EXPECT_EQ(calls.Names().front(), "GetSystemTime");
}

TEST_F(IpcRequestTest, EncodeStreamOutsideZeroToTwoIsRefused) {
    const Bytes before = Of(frame->IpcCopies().encodeStreams);
    // Stream 3 is turned down without a library call. The get buffer is 4 bytes longer than the
    // save's 20 because the ok word comes first.
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_ENCODE, Bytes(24, 0), 3), 0), 0u);
    Send(WM_RCFG_IPC_SET_ENCODE, Bytes(20, 1), 3);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(Of(frame->IpcCopies().encodeStreams), before);
    Send(WM_RCFG_IPC_SET_ENCODE, Bytes(20, 9), 2);
    EXPECT_EQ(Written(), std::vector<uint32_t>{0xB09A});
    // Each stream takes 20 bytes of the copy, so stream 2 begins at 2 * 20 = 40. Byte 39 is the
    // last of stream 1 and must not change.
    EXPECT_EQ(frame->IpcCopies().encodeStreams[40], 9);
    EXPECT_EQ(frame->IpcCopies().encodeStreams[39], before[39]);
    // The encode page gets all three streams back.
    EXPECT_EQ(frame->m_ipcEncodePage.StreamCount(), 3);
    EXPECT_EQ(frame->m_ipcEncodePage.Copy(), Of(frame->IpcCopies().encodeStreams));
}

TEST_F(IpcRequestTest, DeviceOperationsWithoutASessionCallNothing) {
    calls.status.erase(kCam); // the device tree knows no session for it
    calls.calls.clear();
    frame->SendMessage(WM_RCFG_IPC_RESTART, 0, 0);
    frame->SendMessage(WM_RCFG_IPC_FACTORY_DEFAULT, 0, 0);
    frame->SendMessage(WM_RCFG_IPC_RESTORE_DEFAULT, 0, 0);
    // The boxes come in the order of the three messages: 134 for the restart, and 138 for each of
    // the two default operations.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(134), T(138), T(138)}));
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_FORMAT_DISK, Bytes(20, 0)), 0), uint32_t(-1));
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_FORMAT_STATUS, Bytes(16, 0)), 0), uint32_t(-1));
    // The buffers start as nines, so a zero shows that the ok word was really written. It is the
    // last word of both replies: 188 - 4 = 184 and 1248 - 4 = 1244.
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_VERSION, Bytes(188, 9)), 184), 0u);
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_RUN_STATE, Bytes(1248, 9)), 1244), 0u);
    EXPECT_TRUE(calls.Calls("kv_net_restartDevice").empty());
    EXPECT_TRUE(calls.Calls("HardDiskFormat").empty());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(IpcRequestTest, DeviceOperationsWithASession) {
    // An answer of 0 counts as success and gives box 135 for the restart. The -1 set next makes
    // the factory default fail with 138.
    calls.libraryAnswer = 0;
    frame->SendMessage(WM_RCFG_IPC_RESTART, 0, 0);
    calls.libraryAnswer = -1;
    frame->SendMessage(WM_RCFG_IPC_FACTORY_DEFAULT, 0, 0);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(135), T(138)}));
    calls.formatAnswer = -7;
    // A negative format status is passed on unchanged instead of being reduced to a plain failure
    // value.
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_FORMAT_STATUS, Bytes(16, 0)), 0), uint32_t(-7));
    calls.diskAnswer = 0;
    EXPECT_EQ(Word(Send(WM_RCFG_IPC_GET_DISK_INFO, Bytes(972, 5)), 0), 0u);
    calls.libraryAnswer = 0;
    const Bytes version = Send(WM_RCFG_IPC_GET_VERSION, Bytes(188, 0));
    EXPECT_EQ(Word(version, 184), 1u);
    EXPECT_EQ(version[0], 0x56);
    calls.logAnswer = 4;
    Bytes query(56, 0), records(kIpcLogReplyBytes, 0);
    // The two buffers are spans over the vectors and own nothing, so the vectors must outlive the
    // message. The query goes in WPARAM and the records in LPARAM, and the number of records comes
    // back in the query's first word.
    IpcPageBuffer q{std::span<uint8_t>(query)}, r{std::span<uint8_t>(records)};
    frame->SendMessage(WM_RCFG_IPC_QUERY_LOG, WPARAM(q.AsParam()), r.AsParam());
    EXPECT_EQ(Word(query, 0), 4u);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(IpcRequestTest, RequestsGoToTheOpenedCameraOnly) {
    calls.status[kOther] = 0;
    // Once this open is refused, the camera opened in SetUp is no longer a target either: the save
    // below fails without a call instead of going to that camera.
    Open(kOther); // refused: offline
    TakeBoxes();
    calls.calls.clear();
    Send(WM_RCFG_IPC_SET_AUDIO, Bytes(16, 1));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(183)});
    EXPECT_TRUE(calls.calls.empty());
}

// --- The kit and the pages --------------------------------------------------------

class IpcPagesTest : public IpcRequestTest {
protected:
    CIPCTimeCfgDlg& Time() { return frame->m_ipcTimePage; }
    // Calls made while the page is being shown are dropped, so the tests count just those of the
    // handler they run.
    void ShowTime() {
        frame->ShowIpcTimePage();
        calls.calls.clear();
    }
};

TEST_F(IpcPagesTest, CheckDisablesTheButtonsAndAFailedCheckChangesNothing) {
    ShowTime();
    std::vector<bool> enabledDuring;
    // OnCheck has finished when it returns, so the disabled buttons can only be observed from
    // inside the read. The lambda refers to a local vector and must not run after the test body
    // ends.
    calls.onRead = [&](uint32_t, uint32_t, int32_t) {
        enabledDuring.push_back(Time().ButtonsEnabled());
    };
    // The extra argument 7 gives other bytes than the plain pattern, so the comparison below
    // proves that the page took up a new read.
    calls.SetCameraBlock(kCam, 0xB061, Pattern(0xB061, 44, 7));
    Time().OnCheck();
    EXPECT_EQ(enabledDuring, std::vector<bool>{false});
    EXPECT_TRUE(Time().ButtonsEnabled());
    EXPECT_EQ(Bytes(Time().Copy().begin() + 4, Time().Copy().begin() + 48), Pattern(0xB061, 44, 7));
    EXPECT_TRUE(TakeBoxes().empty());

    calls.current[kCam].erase(0xB061);
    // The port is typed but not saved. After the failed check both the page's copy and this text
    // must survive, and the buttons must be enabled again.
    Time().GetDlgItem(IDC_IPC_TIME_PORT)->SetWindowText("4711");
    const Bytes copy = Time().Copy();
    Time().OnCheck();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(181)});
    EXPECT_EQ(Time().Copy(), copy);
    EXPECT_EQ(Time().GetDlgItem(IDC_IPC_TIME_PORT)->GetWindowTextString(), "4711");
    EXPECT_TRUE(Time().ButtonsEnabled());
}

TEST_F(IpcPagesTest, TimeSaveChecksThePortAndSendsTheZoneAsItsIndex) {
    ShowTime();
    struct Case {
        const char* port;
        bool sent;
        uint32_t value;
    };
    // 65535 is the highest port accepted. An empty or non-numeric text counts as port 0 and is
    // sent, while 65536 and -1 are stopped with box 182 and the focus is put on the port field.
    const Case cases[] = {{"65535", true, 65535},
                          {"65536", false, 0},
                          {"-1", false, 0},
                          {"", true, 0},
                          {"ab", true, 0}};
    CComboBox* zone = static_cast<CComboBox*>(Time().GetDlgItem(IDC_IPC_TIME_ZONE));
    zone->SetCurSel(12);
    Time().CheckDlgButton(IDC_IPC_TIME_NTP, BST_UNCHECKED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        calls.calls.clear();
        Time().GetDlgItem(IDC_IPC_TIME_PORT)->SetWindowText(c.port);
        Time().OnSave();
        EXPECT_TRUE(Time().ButtonsEnabled());
        if (!c.sent) {
            EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(182)});
            EXPECT_TRUE(calls.calls.empty());
            EXPECT_EQ(CWnd::GetFocus(), Time().GetDlgItem(IDC_IPC_TIME_PORT));
            continue;
        }
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
        const auto writes = calls.Calls("SetDVRConfig");
        // The assertion guards the index in the lines below. The recorded data is the config block
        // without the page's 4-byte head, so NTP, zone, port and server are at 0, 4, 8 and 12.
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].item, 0xB061u);
        EXPECT_EQ(Word(writes[0].data, 0), 0u);  // NTP off ...
        EXPECT_EQ(Word(writes[0].data, 4), 12u); // zone 12
        EXPECT_EQ(Word(writes[0].data, 8), c.value);
        // ... and the server still sent as it stands.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(writes[0].data.data() + 12)),
                  IpcTimePageState::Fill(frame->IpcCopies().time).server);
    }
}

TEST_F(IpcPagesTest, TheNtpCheckBoxEnablesServerAndPort) {
    Bytes time(44, 0);
    time[0] = 1;
    time[4] = 25;
    // The block must be in place before the camera is opened again and the page shown, because the
    // page has to start from these values.
    calls.SetCameraBlock(kCam, 0xB061, time);
    ASSERT_TRUE(OpenCamera());
    ShowTime();
    CWnd* port = Time().GetDlgItem(IDC_IPC_TIME_PORT);
    CWnd* server = Time().GetDlgItem(IDC_IPC_TIME_SERVER);
    // The two fields are locked differently: the port turns read-only, while the server is
    // disabled as a window.
    EXPECT_EQ(port->GetStyle() & ES_READONLY, 0u);
    EXPECT_TRUE(server->IsWindowEnabled());
    EXPECT_EQ(static_cast<CComboBox*>(Time().GetDlgItem(IDC_IPC_TIME_ZONE))->GetCurSel(), 25);
    Time().CheckDlgButton(IDC_IPC_TIME_NTP, BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the handler has to be called by hand.
    Time().OnNtpEnableClicked();
    EXPECT_NE(port->GetStyle() & ES_READONLY, 0u);
    EXPECT_FALSE(server->IsWindowEnabled());
    EXPECT_EQ(Time().Copy()[4], 1) << "the copy is not changed";
}

TEST(IpcTimePageStateTest, FillBuildAndPort) {
    Bytes copy(72, 0);
    const uint32_t words[] = {1, 31, 123};
    std::memcpy(copy.data() + 4, words, 12);
    std::memcpy(copy.data() + 16, "10.0.0.1", 8);
    // The hour is the fourth clock word, 25 here. The state shows it as -1, and Build takes the
    // stored 25 from the old copy, which is why the result equals the input.
    const uint32_t clock[6] = {2026, 1, 2, 25, 4, 5};
    std::memcpy(copy.data() + 48, clock, 24);
    IpcTimePageState s = IpcTimePageState::Fill(copy);
    EXPECT_TRUE(s.ntpEnable);
    EXPECT_EQ(s.zone, 31);
    EXPECT_EQ(s.portText, "123");
    EXPECT_EQ(s.server, "10.0.0.1");
    EXPECT_EQ(s.hour, -1); // no entry for 25: kept as stored
    const Bytes built = IpcTimePageState::Build(s, copy);
    EXPECT_EQ(built, copy);
    // A leading plus sign is accepted, but a text that does not begin with a number gives 0.
    EXPECT_EQ(IpcTimePageState::Port("+80"), 80);
    EXPECT_EQ(IpcTimePageState::Port("x1"), 0);
    EXPECT_FALSE(IpcTimePageState::Validate(s));
}

TEST_F(IpcPagesTest, SyncPcSetsTheCameraToTheComputersClock) {
    // In UTC the local time shown in the lists equals the fields given to timegm. Those count
    // years from 1900 and months from 0, so month 4 is May.
    testing_support::ScopedTimeZone utc("UTC");
    std::tm at{};
    at.tm_year = 2031 - 1900;
    at.tm_mon = 4;
    at.tm_mday = 6;
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 3;
    const int64_t target = int64_t(timegm(&at)) * 1000;
    // The shift is the distance from the present time to the target. The extra 200 ms put the
    // clock just past 09:05:03, which leaves 800 ms before the second changes.
    platform::os::TestClock::ShiftUtc(target - platform::os::UtcMillis() + 200);
    ShowTime();
    Time().OnSyncPc();
    // The clock is reset before the checks, so that an ASSERT leaving the test early cannot leave
    // the shift behind for later tests.
    platform::os::TestClock::Reset();
    const auto text = [&](int id) {
        auto* list = static_cast<CComboBox*>(Time().GetDlgItem(id));
        CString t;
        list->GetLBText(list->GetCurSel(), t);
        return std::string(t);
    };
    EXPECT_EQ(text(IDC_IPC_TIME_HOUR), "09");
    EXPECT_EQ(text(IDC_IPC_TIME_MINUTE), "05");
    EXPECT_EQ(text(IDC_IPC_TIME_SECOND), "03");
    ASSERT_EQ(calls.Calls("SetSystemTime").size(), 1u);
    EXPECT_EQ(Word(calls.Calls("SetSystemTime")[0].data, 0), 2031u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(1)});
    calls.setClockAnswer = 0;
    Time().OnSyncPc();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(0)});
    // Neither sync writes the config block: only the camera's clock is set, so unsaved zone or NTP
    // edits are not sent along.
    EXPECT_TRUE(calls.Calls("SetDVRConfig").empty());
}

TEST_F(IpcPagesTest, RestartAndDefaultsAsk) {
    frame->ShowIpcRestartPage();
    // Each question takes the next answer. The first restart is cancelled and must neither call
    // the camera nor show a box; the second goes through.
    answers = {IDCANCEL, IDOK};
    frame->m_ipcRestartPage.OnRestart();
    EXPECT_TRUE(calls.Calls("kv_net_restartDevice").empty());
    EXPECT_TRUE(TakeBoxes().empty());
    frame->m_ipcRestartPage.OnRestart();
    EXPECT_EQ(calls.Calls("kv_net_restartDevice").size(), 1u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(135)});
    EXPECT_EQ(questions, std::vector<std::string>(2, T(139)));

    struct Case {
        uint32_t model;
        bool restoreAsks;
    };
    for (const Case& c : {Case{0xA21, true}, Case{0xC10, false}}) {
        // The model is set before the camera is opened, and the page then reports it as its device
        // type, on which the restore question depends.
        SetModel(c.model);
        ASSERT_TRUE(OpenCamera());
        frame->ShowIpcDefaultsPage();
        EXPECT_EQ(frame->m_ipcDefaultsPage.DeviceType(), c.model);
        questions.clear();
        calls.calls.clear();
        // Two answers are supplied for both models, though 0xC10 asks only about the factory
        // default. The assignment after the loop replaces whatever is left over.
        answers = {IDOK, IDOK};
        frame->m_ipcDefaultsPage.OnFactory();
        frame->m_ipcDefaultsPage.OnRestore();
        EXPECT_EQ(questions.size(), c.restoreAsks ? 2u : 1u);
        EXPECT_EQ(calls.Calls("kv_net_defOutPutSetting").size(), 1u);
        EXPECT_EQ(calls.Calls("kv_net_defaultSetting").size(), 1u);
        EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(137), T(137)}));
    }
    answers = {IDCANCEL};
    frame->m_ipcDefaultsPage.OnFactory();
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace
} // namespace rcfg_tests
