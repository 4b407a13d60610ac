// The video area's context menu through the pop-up hook, with scripted live
// and playback mailboxes: its greying and check marks (sound, stream, a
// recording window, an NVR, the playback menu), no menu for an empty window,
// the record command's right, low disk and refusal, the stream switch of a
// recording window, Close Preview and Close All, and WM_SHOW_AUDIO_PANEL.
#include "MainWindowFixture.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/engine/WorkerVideo.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainPopups.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ModalHook.h"

#include <fennick/Fennick.h>

#include <algorithm>
#include <mutex>

using namespace mainwnd_tests;

namespace {

/** A mailbox that answers each request with a word the test sets, and keeps the requests. */
class ScriptedMailbox : public CBusWorker {
public:
    // Registers one handler per id; each captures its own id, so the single Serve function knows
    // which script to answer from and what to record.
    ScriptedMailbox(uint32_t box, std::vector<uint32_t> ids)
        : CBusWorker(CMessageBus::Instance(), box) {
        for (uint32_t id : ids)
            On(id, [this, id](const BusEnvelope& r) { Serve(id, r); });
    }
    // The handlers use the lock, the answers and the request list, so the worker has to stop here,
    // while those members still exist. The base class destructor would run after they are gone.
    ~ScriptedMailbox() override { Stop(); }
    // Replaces the whole answer for id. It is not used up by a request: the same words go out each
    // time until the next Set. The lock is needed because a request may be served while the test
    // changes the script.
    void Set(uint32_t id, std::vector<uint32_t> words) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers[id] = std::move(words);
    }
    // Returns a copy taken under the lock, so the caller can walk it while further requests are
    // being recorded.
    std::vector<uint32_t> Ids() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ids;
    }
    // Forgets the recorded requests and keeps the scripted answers, so a test can look at one
    // click alone.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ids.clear();
    }

private:
    // Records the request, builds the answer under the lock and sends it after the lock is
    // released, so sending never holds up Set, Ids or Clear.
    void Serve(uint32_t id, const BusEnvelope& r) {
        std::vector<uint8_t> answer;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Recorded before the early return below, so the posted sound messages show up in Ids
            // as well.
            m_ids.push_back(id);
            if (id == BUS_MSG_LIVE_AUDIO || id == BUS_MSG_PLAYBACK_AUDIO)
                return; // posted
            // An id without a script gets an empty vector from the map, and so an answer of zero
            // bytes rather than none.
            for (uint32_t w : m_answers[id])
                BusWord{w}.Encode(&answer);
        }
        Answer(r, answer);
    }
    std::mutex m_lock;
    std::map<uint32_t, std::vector<uint32_t>> m_answers;
    std::vector<uint32_t> m_ids;
};

/** An item of the last menu shown: its text, greyed, checked. */
struct ShownItem {
    std::string text;
    bool grey = false, checked = false;
    // Compares text, grey and check mark together, so comparing two lists of items also checks
    // their number and order.
    bool operator==(const ShownItem&) const = default;
};

// Each test scripts the mailboxes, sets pick and right-clicks a window. The main window asks the
// mailboxes for the stream and sound state, its pop-up reaches the hook, which copies the items
// into shown and returns pick as the chosen command. The test then checks shown, the recorded
// requests and the main window's state.
class VideoMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CMessageBus::Instance().Init();
        // The second word tells the open stream: 1 checks "Sub Stream" and gives MenuStreamKind 4,
        // 0 stands for the main stream and gives 3.
        live.Set(BUS_MSG_LIVE_QUERY, {0, 1});
        // The word holds one bit per channel that carries sound. Show uses channel 1, so 0x2
        // enables the audio item, while 0x1 (channel 0) leaves it grey.
        live.Set(BUS_MSG_QUERY_AUDIO, {0});
        for (uint32_t id : {BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN})
            live.Set(id, {0});
        // The second word is the device's verdict: 0 accepts, 1 refuses. The tests change it to
        // provoke the failure messages.
        live.Set(BUS_MSG_START_RECORD, {0, 0});
        live.Set(BUS_MSG_STOP_RECORD, {0, 0});
        playback.Set(BUS_MSG_QUERY_AUDIO, {0});
        playback.Set(BUS_MSG_PLAYBACK_STOP, {0});
        // Started after the scripts are in place, so no early request is answered with an empty
        // body.
        ASSERT_TRUE(live.Start());
        ASSERT_TRUE(playback.Start());
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_EQ(tree->LoadTree(), 1);
        const uint32_t site = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(site, "dvr", "127.0.0.1", 9, "admin", "x", 4, 0);
        // Differs from the DVR in its last argument, 2 instead of 0, which makes it an NVR; its
        // menu has no stream items.
        nvr = tree->AddDevice(site, "nvr", "127.0.0.2", 9, "admin", "x", 4, 2);
        ASSERT_NE(nvr, 0u);
        platform::ui::SetModalHook([this](platform::ui::ModalRequest& r) -> std::optional<int> {
            // Message boxes and dialogs go on to the fixture, which supplies the boxes, questions
            // and answers the tests use.
            if (r.kind != platform::ui::ModalRequest::Kind::PopupMenu)
                return Answer(r);
            ++menus;
            // Holds the last menu alone, while menus keeps counting over the whole test.
            shown.clear();
            for (const auto& item : r.menu->Items())
                shown.push_back(
                    {item.text, (item.flags & MF_GRAYED) != 0, (item.flags & MF_CHECKED) != 0});
            // The hook's result is the command picked from the menu; 0 closes it with nothing
            // chosen.
            return pick;
        });
    }
    void TearDown() override {
        // The mailboxes and the reconnect thread stop before the tree is unloaded, so no worker is
        // left running against it.
        live.Stop();
        playback.Stop();
        LAYOUT_UnbindPort(0xFFFF);
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
        MainWindowTest::TearDown();
    }
    /** The live view, window w showing channel 1 of device, known to the side panel. */
    void Show(CKelmUIDlg& main, int w, uint32_t device, uint16_t source = 1) {
        // Source 1 binds a live stream, 2 a playback one. A failed assertion here leaves Show but
        // not the calling test, which goes on with an unbound window.
        ASSERT_EQ(LAYOUT_BindPortVideoStream(static_cast<uint16_t>(w), static_cast<int32_t>(device),
                                             1, static_cast<int16_t>(source)),
                  LAYOUT_BIND_OK);
        worker_video::RefreshDisplayPorts();
        ChannelRecord channels[256] = {};
        CDeviceTreeManager::Instance()->GetDeviceChannels(device, channels);
        // Index 1 is the second channel, which the operation log calls "channel 02". Without this
        // binding the window gets no menu, even with a stream on its port.
        main.SidePanel->BindWindow(w, channels[1].channelId);
    }
    /** Channel 1 of device records on the side panel (the windows showing it record). */
    static void Record(CKelmUIDlg& main, uint32_t device) {
        ChannelRecord channels[256] = {};
        CDeviceTreeManager::Instance()->GetDeviceChannels(device, channels);
        // Sets the mark directly, without going through the menu's record command and its checks.
        main.SidePanel->SetChannelState(channels[1].channelId, 1);
    }
    // Reads the window's rectangle from the current layout and clicks its centre, so the click
    // hits window w in whatever split is shown.
    void RightClick(CKelmUIDlg& main, int w) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        const CPoint p = main.PortClientRect(ports[w]).CenterPoint();
        main.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
        Settle();
    }
    // Gives a braced list a type, since EXPECT_EQ cannot deduce one from bare braces.
    static std::vector<ShownItem> Items(std::initializer_list<ShownItem> items) { return items; }

    ScriptedMailbox live{BUS_BOX_LIVE,
                         {BUS_MSG_LIVE_QUERY, BUS_MSG_QUERY_AUDIO, BUS_MSG_LIVE_CLOSE,
                          BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD, BUS_MSG_STOP_RECORD,
                          BUS_MSG_LIVE_AUDIO}};
    // The playback view stops its windows' playbacks when it closes: answered,
    // so the close does not wait out the bus's reply time for each.
    ScriptedMailbox playback{BUS_BOX_PLAYBACK,
                             {BUS_MSG_QUERY_AUDIO, BUS_MSG_PLAYBACK_AUDIO, BUS_MSG_PLAYBACK_STOP}};
    uint32_t dvr = 0, nvr = 0;
    int menus = 0;
    int pick = 0;
    std::vector<ShownItem> shown;
};

const ShownItem kSeparator{"", false, false};

TEST_F(VideoMenuTest, GreyingAndChecksOfTheLiveMenu) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        RightClick(main, 0); // an empty window: no menu
        EXPECT_EQ(menus, 0);
        Show(main, 0, dvr);
        Show(main, 1, nvr);
        // Sub stream, no sound on channel 1 (only channel 0 carries sound).
        live.Set(BUS_MSG_QUERY_AUDIO, {0x1});
        RightClick(main, 0);
        ASSERT_EQ(menus, 1);
        EXPECT_EQ(shown, Items({{"Open Audio", true, false},
                                kSeparator,
                                {"Master Stream", false, false},
                                {"Sub Stream", false, true},
                                kSeparator,
                                {"Start Record", false, false},
                                {"Full Screen", false, false},
                                kSeparator,
                                {"Close Preview", false, false},
                                {"Close All Preview", false, false}}));
        // A right click also makes the window the current one.
        EXPECT_EQ(main.CurrentWindow, 0);
        EXPECT_EQ(main.MenuStreamKind, 4);
        // The main stream, sound on channel 1 and on in this window, the window
        // recording; an NVR has no stream items.
        live.Set(BUS_MSG_LIVE_QUERY, {0, 0});
        live.Set(BUS_MSG_QUERY_AUDIO, {0x2});
        // Together with the 0x2 bit above, this turns the item into "Close Audio": the bit decides
        // whether it is grey, the sound window decides its text.
        main.LiveAudioWindow = 1;
        Record(main, nvr); // window 1 records
        RightClick(main, 1);
        // Both close items are grey because the clicked window itself records. From a window that
        // does not record, Close All stays available and asks first.
        EXPECT_EQ(shown, Items({{"Close Audio", false, false},
                                kSeparator,
                                {"Stop Record", false, false},
                                {"Full Screen", false, false},
                                kSeparator,
                                {"Close Preview", true, false},
                                {"Close All Preview", true, false}}));
        EXPECT_EQ(main.MenuStreamKind, 3);
        // A window the side panel does not know gets no menu.
        main.SidePanel->ClearWindow(0);
        RightClick(main, 0);
        // Still 2, so the last click opened no third menu.
        EXPECT_EQ(menus, 2);
    });
}

TEST_F(VideoMenuTest, PlaybackMenuChoosesTheSoundWindow) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        main.PlaybackActive = 1;
        Show(main, 2, dvr, 2);
        playback.Set(BUS_MSG_QUERY_AUDIO, {0x2});
        // Picked on the first two clicks, so the item toggles. The hook copies the items before
        // the command runs, so each list shows the state before its click: "Open Audio" and then
        // window 2, "Close Audio" and then -1.
        pick = ID_PLAYBACK_AUDIO;
        RightClick(main, 2);
        EXPECT_EQ(shown, Items({{"Open Audio", false, false}, {"Full Screen", false, false}}));
        EXPECT_EQ(main.PlaybackAudioWindow, 2);
        RightClick(main, 2);
        EXPECT_EQ(shown, Items({{"Close Audio", false, false}, {"Full Screen", false, false}}));
        EXPECT_EQ(main.PlaybackAudioWindow, -1);
        EXPECT_EQ(main.Popups().AudioPopup()->GetMode(), CAudioDlg::kPlayback);
        playback.Set(BUS_MSG_QUERY_AUDIO, {0x1});
        // Nothing is picked now, so the third click just shows the item grey for a channel without
        // sound.
        pick = 0;
        RightClick(main, 2);
        EXPECT_TRUE(shown.at(0).grey);
        main.PlaybackActive = 0;
    });
}

TEST_F(VideoMenuTest, RecordNeedsTheRightDiskSpaceAndTheDevicesYes) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        Show(main, 0, dvr);
        pick = ID_LIVE_RECORD;
        // Reads the user's record, changes the rights and writes it back, so the name in the log
        // row stays the same.
        const auto rightsOf = [](uint32_t rights) {
            CurrentUserRecord user;
            CurrentUser::Instance()->GetRecord(&user);
            user.User_Right = rights;
            CurrentUser::Instance()->SetRecord(user);
        };
        rightsOf(ALL_USER_RIGHTS & ~RIGHT_LOCAL_RECORD);
        live.Clear();
        RightClick(main, 0);
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "You do not have the authority to record!");
        rightsOf(ALL_USER_RIGHTS);
        // 1023 MB is refused and 4096 MB passes, with the right already granted, so the message
        // can come from the disk check alone.
        recordFreeMB = 1023;
        RightClick(main, 0);
        EXPECT_EQ(boxes.back().text, "Disk space is insufficient, can't record!");
        recordFreeMB = 4096;
        // The device refuses: "Start record failed!", no mark and no row.
        live.Set(BUS_MSG_START_RECORD, {0, 1});
        RightClick(main, 0);
        EXPECT_EQ(boxes.back().text, "Start record failed!");
        EXPECT_FALSE(main.SidePanel->IsWindowRecording(0));
        live.Set(BUS_MSG_START_RECORD, {0, 0});
        RightClick(main, 0);
        EXPECT_TRUE(main.SidePanel->IsWindowRecording(0));
        // A refused stop must leave the window marked as recording, since the device is still
        // recording.
        live.Set(BUS_MSG_STOP_RECORD, {0, 1});
        RightClick(main, 0);
        EXPECT_EQ(boxes.back().text, "Stop record failed!");
        EXPECT_TRUE(main.SidePanel->IsWindowRecording(0));
        // One row in all: the three failed starts and the refused stop write nothing to the log.
        EXPECT_EQ(LogRows(), std::vector<std::string>{
                                 "admin|9|Device[dvr] Channel[channel 02]: Start Record"});
    });
}

/** The requests that open, close or record a live channel, in order. */
std::vector<uint32_t> Opening(const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> out;
    // Drops the stream and sound queries that the menu itself sends, keeping order and repeats, so
    // a test can compare the whole sequence.
    for (uint32_t id : ids)
        if (id == BUS_MSG_LIVE_CLOSE || id == BUS_MSG_LIVE_OPEN || id == BUS_MSG_START_RECORD ||
            id == BUS_MSG_STOP_RECORD || id == BUS_MSG_LIVE_AUDIO)
            out.push_back(id);
    return out;
}

// A recording window's recording is stopped before the close and started again
// on the new stream, or the window loses its mark when the reopen or the start
// fails; the sound follows the window either way.
TEST_F(VideoMenuTest, StreamSwitchReopensTheWindowAndRecordsItAgain) {
    const struct {
        const char* name;
        // openStatus is the single word answered to the open, recordStatus the second word
        // answered to the record start.
        uint32_t openStatus, recordStatus;
        std::vector<uint32_t> requests;
        bool recording;
        int boxText; ///< the message box's text id, 0 for none
    } cases[] = {
        {"reopened",
         LIVE_OPEN_OK,
         0,
         {BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD,
          BUS_MSG_LIVE_AUDIO},
         true,
         0},
        {"recording refused",
         LIVE_OPEN_OK,
         1,
         {BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN, BUS_MSG_START_RECORD,
          BUS_MSG_LIVE_AUDIO},
         false,
         0},
        {"device failed",
         LIVE_OPEN_DEVICE_FAILED,
         0,
         {BUS_MSG_STOP_RECORD, BUS_MSG_LIVE_CLOSE, BUS_MSG_LIVE_OPEN, BUS_MSG_LIVE_AUDIO},
         false,
         759},
    };
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        Show(main, 0, dvr);
        pick = ID_MASTER_STREAM;
        // The cases share one main window, so each sets the scripts, recording mark, sound window,
        // boxes and request list afresh.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            live.Set(BUS_MSG_LIVE_OPEN, {c.openStatus});
            live.Set(BUS_MSG_START_RECORD, {0, c.recordStatus});
            Record(main, dvr); // window 0 records
            main.LiveAudioWindow = 0;
            boxes.clear();
            live.Clear();
            RightClick(main, 0); // the sub stream is open
            // The sound message is posted without an answer, so the click can return before the
            // mailbox has recorded it; hence the wait.
            EXPECT_TRUE(Eventually([&] { return Opening(live.Ids()) == c.requests; }))
                << ::testing::PrintToString(Opening(live.Ids()));
            Settle();
            EXPECT_EQ(main.SidePanel->IsWindowRecording(0), c.recording);
            EXPECT_EQ(boxes.empty() ? std::string() : boxes.back().text,
                      c.boxText ? std::string(CLangTable::Instance()->GetText(c.boxText)) : "");
            // A failed open leaves the kind at 4, the sub stream, as the menu found it.
            EXPECT_EQ(main.MenuStreamKind, c.openStatus == LIVE_OPEN_OK ? 3 : 4);
        }
    });
}

TEST_F(VideoMenuTest, ClosePreviewAndCloseAll) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        Show(main, 0, dvr);
        Show(main, 1, nvr);
        main.LiveAudioWindow = 1;
        // A nonzero status, so that the check for 0 after the close proves it was cleared.
        main.WindowStatusWord[1] = 0x09u;
        pick = ID_CLOSE_PREVIEW;
        live.Clear();
        RightClick(main, 1);
        EXPECT_EQ(Opening(live.Ids()), std::vector<uint32_t>{BUS_MSG_LIVE_CLOSE});
        EXPECT_FALSE(main.SidePanel->IsWindowOpen(1));
        EXPECT_TRUE(main.SidePanel->IsWindowOpen(0));
        EXPECT_EQ(main.WindowStatusWord[1], 0u);
        EXPECT_EQ(main.LiveAudioWindow, -1);

        // Another window records: Close All asks first, and Cancel keeps everything.
        LAYOUT_UnbindPort(1);
        // The scripted mailbox answers a close but unbinds nothing, so the port is freed by hand
        // before it is bound again.
        Show(main, 1, nvr);
        Record(main, nvr);
        pick = ID_CLOSE_ALL_PREVIEW;
        answers = {IDCANCEL};
        live.Clear();
        RightClick(main, 0);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions.back(), CLangTable::Instance()->GetText(940));
        // After Cancel not even a stop has been sent, so the recording goes on.
        EXPECT_EQ(Opening(live.Ids()), std::vector<uint32_t>{});
        EXPECT_EQ(main.LivePanel.RecordAllCount(), 0);
        EXPECT_TRUE(main.SidePanel->IsWindowOpen(1));

        // OK stops the recordings and closes both windows.
        answers = {IDOK};
        RightClick(main, 0);
        EXPECT_EQ(main.LivePanel.RecordAllCount(), 1);
        const std::vector<uint32_t> ids = Opening(live.Ids());
        // Cancel sent nothing, so both closes belong to this click. They are counted, not compared
        // in sequence, which leaves the order of the windows open.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUS_MSG_LIVE_CLOSE), 2);
        EXPECT_FALSE(main.SidePanel->IsWindowOpen(0));
        EXPECT_FALSE(main.SidePanel->IsWindowOpen(1));
    });
}

TEST_F(VideoMenuTest, AudioPanelModes) {
    RunMain([&](CKelmUIDlg& main) {
        CAudioDlg* popup = main.Popups().AudioPopup();
        ASSERT_NE(popup, nullptr);
        // Three different volumes, so the slider's position tells which one was loaded.
        app.Volumes.live = 40;
        app.Volumes.talk = 30;
        app.Volumes.playback = 20;
        // The message's WPARAM selects the mode: 0 is playback, 2 is talk, and both 1 and 3 end in
        // live with volume 40.
        const struct {
            WPARAM which;
            int mode, volume;
        } cases[] = {{0, CAudioDlg::kPlayback, 20},
                     {2, CAudioDlg::kTalk, 30},
                     {1, CAudioDlg::kLive, 40},
                     {3, CAudioDlg::kLive, 40}};
        for (const auto& c : cases) {
            main.SendMessage(WM_SHOW_AUDIO_PANEL, c.which, 0);
            EXPECT_EQ(popup->GetMode(), c.mode) << c.which;
            EXPECT_EQ(popup->Slider().GetPos(), c.volume) << c.which;
        }
    });
}

} // namespace
