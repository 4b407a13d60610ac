// The playback bar against a scripted playback mailbox (mailbox 3), a grid
// with one playback port and a host window in the main window's place: the
// speed cycles and menus, the window and the seek, the two stop rules on the
// clock, the DVR jump wait, the page label, the snapshot's refusals and the
// split popup.
#include "PanelFixture.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "os/OsHelpers.h"
#include "platform/ui/DialogBuilders.h"

#include <fennick/Fennick.h>

#include <atomic>

using namespace panel_tests;

namespace {

// Another host dialog of this kind uses 9804, so each host registers its template under an id of
// its own.
constexpr UINT kBarHostId = 9801;
// Built during static initialisation, so the template is there by the time SetUp creates the host
// by its id.
const platform::ui::DialogRegistrar kBarHostReg(platform::ui::templates::Dialog(kBarHostId, 400,
                                                                                300, WS_POPUP, {}));

/** The main window's place: keeps the messages the bar sends and posts. */
class BarHost : public CDialog {
public:
    BarHost() : CDialog(kBarHostId, nullptr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded messages end here with 0 and never reach CDialog, so a command such as full
        // screen is noted but not carried out. Tests compare the recorded ids for equality, so an
        // extra message in this range makes them fail.
        if (message >= WM_USER || message == WM_COMMAND) {
            messages.push_back({message, wParam});
            if (message == WM_PLAYBACK_CHECK_RANGE)
                reinterpret_cast<PlaybackRangeCheck*>(lParam)->result = rangeResult;
            // With neighbour at 0 the caller's time stays as it was, which is how the bar learns
            // that there is no neighbouring segment.
            if (message == WM_PLAYBACK_FIND_SEGMENT && neighbour != 0)
                *reinterpret_cast<int64_t*>(lParam) = neighbour;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const auto& m : messages)
            ids.push_back(m.first);
        return ids;
    }
    // Kept in arrival order as {message, wParam} and not cleared between the steps of a test, so
    // counts and positions run from the host's creation.
    std::vector<std::pair<UINT, WPARAM>> messages;
    int32_t rangeResult = 0;
    int64_t neighbour = 0;
};

// Seconds for a time of day on 4 May 2011; tm counts years from 1900 and months from 0, hence 111
// and 4. The fixed day lets tests derive slider positions and seek targets from the clock time
// alone.
int64_t DeviceClock(int h, int mi, int s) {
    struct tm f {};
    f.tm_year = 111, f.tm_mon = 4, f.tm_mday = 4, f.tm_hour = h, f.tm_min = mi, f.tm_sec = s;
    return CalendarToSeconds(f);
}

// Joins the bar to a scripted worker and a recording parent. A test sets osdTime, seekAccepted or
// garbled to choose the next answers, moves the test clock with Tick, then reads what the bar sent
// from the mailbox and what it told its parent from host.
class BarTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz;
        // POSIX counts the offset westwards, so -5:30 means five and a half hours ahead of UTC. A
        // label converted to local time would be off by that much, and its half hour would start
        // elsewhere. tzset makes the C library take up the change.
        setenv("TZ", "IST-5:30", 1); // a half-hour zone: the bar reads the device's clock
        tzset();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        ASSERT_TRUE(LAYOUT_Init(128));
        LAYOUT_SetDisplayArea(0, 0, 800, 600);
        // Port 0 carries the DVR's stream, so the bar has a device to control; window 5 stays
        // unbound, which the snapshot test relies on.
        ASSERT_EQ(LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(dvr), 0, 2), LAYOUT_BIND_OK);
        mailbox = std::make_unique<ScriptedMailbox>(
            BUS_BOX_PLAYBACK,
            std::vector<uint32_t>{BUS_MSG_PLAYBACK_CONTROL, BUS_MSG_PLAYBACK_OSD_TIME,
                                  BUS_MSG_PLAYBACK_STOP, BUS_MSG_PLAYBACK_START},
            [this](uint32_t id,
                   const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
                // Stop is exempt, so a playback that ends because of unusable answers can still be
                // stopped properly.
                if (garbled && id != BUS_MSG_PLAYBACK_STOP)
                    return std::vector<uint8_t>{}; // an answer that says nothing
                if (id == BUS_MSG_PLAYBACK_OSD_TIME)
                    return Word(osdTime.load());
                // The answer's word decides the seek: 1 accepts it and 0 refuses it. Other
                // controls get the same word.
                if (id == BUS_MSG_PLAYBACK_CONTROL)
                    return Word(seekAccepted ? 1 : 0);
                if (id == BUS_MSG_PLAYBACK_START)
                    return Word(0);
                return std::vector<uint8_t>{};
            });
        // The mailbox must answer before the bar is first shown, since the showing already asks
        // for the time.
        ASSERT_TRUE(mailbox->Start());
        ASSERT_TRUE(host.Create(kBarHostId, nullptr));
        ASSERT_TRUE(bar.Create(CSearchMainDlg::IDD, &host));
    }
    // Runs even when an ASSERT cut SetUp short, hence the checks for windows that were never
    // created. The bar goes before its parent, and both go while the mailbox and the layout still
    // exist.
    void TearDown() override {
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        // Must happen here and not be left to the destructor: the handler reads osdTime and
        // garbled, which are declared after mailbox and so would be destroyed before it.
        mailbox.reset();
        LAYOUT_Cleanup();
        // If no value was saved, the variable is removed, as an empty TZ does not mean the same as
        // none.
        if (m_tz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_tz.c_str(), 1);
        tzset();
        PanelTest::TearDown();
    }
    /** The controls the worker received: {code, value}. */
    std::vector<std::pair<uint32_t, uint32_t>> Controls() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& [id, payload] : mailbox->Requests()) {
            PlaybackControlRequest r;
            // Times, stops and starts share the mailbox, so they are filtered out here, as is a
            // control that does not decode.
            if (id == BUS_MSG_PLAYBACK_CONTROL && PlaybackControlRequest::Decode(payload, &r))
                out.push_back({r.controlCode, r.value});
        }
        return out;
    }
    // Waits until at least n controls have arrived, since a button's control may reach the mailbox
    // after Click returns. It returns all of them, so later extras show up too.
    std::vector<std::pair<uint32_t, uint32_t>> ControlsWhenThere(size_t n) {
        EXPECT_TRUE(testing_support::Eventually([&] { return Controls().size() >= n; }));
        return Controls();
    }
    // Counts since SetUp, not since the last call: the second stop in one test makes 2.
    size_t Count(uint32_t id) {
        size_t n = 0;
        for (uint32_t i : mailbox->Ids())
            n += i == id;
        return n;
    }
    // Advancing the clock only makes timers due; Settle then delivers them and whatever they post.
    void Tick(int ms) {
        platform::os::TestClock::Advance(ms);
        Settle();
    }
    // The time is set before showing because the bar reads it while it is being shown; slider and
    // labels are therefore right before the first tick.
    void ShowBar(uint32_t t) {
        osdTime = t;
        bar.ShowWindow(SW_SHOW);
        Settle();
    }

    BarHost host;
    CSearchMainDlg bar;
    std::unique_ptr<ScriptedMailbox> mailbox;
    std::atomic<uint32_t> osdTime{0};
    bool seekAccepted = true;
    std::atomic<bool> garbled{false};

private:
    std::string m_tz;
};

} // namespace

// Each click sends the next level of its direction. Forward starts from 6 and wraps from 10 to 4;
// backward runs 9, 10, 11 and wraps to 9.
TEST_F(BarTest, SpeedButtonsCycleAndTheMenuSetsTheNextLevel) {
    ShowBar(static_cast<uint32_t>(DeviceClock(14, 47, 13)));
    for (int i = 0; i < 7; ++i)
        Click(bar, IDC_BAR_FORWARD);
    auto sent = ControlsWhenThere(7); // the showing sends nothing while pause is unused
    std::vector<uint32_t> levels;
    for (const auto& [code, value] : sent)
        if (code == PLAYBACK_CTRL_FORWARD)
            levels.push_back(value);
    EXPECT_EQ(levels, (std::vector<uint32_t>{7, 8, 9, 10, 4, 5, 6}));
    EXPECT_EQ(bar.LabelText(IDC_BAR_SPEED), ">1X"); // level 6
    // A menu choice sends its level at once and the next click continues from there: "2X" sends 7,
    // so forward sends 8.
    bar.SendMessage(WM_COMMAND, 32908, 0);          // "2X"
    Click(bar, IDC_BAR_FORWARD);
    for (int i = 0; i < 4; ++i)
        Click(bar, IDC_BAR_BACKWARD);
    // "32X" sends 11, the last backward level, so the next click wraps to 9, shown as "<<8X".
    bar.SendMessage(WM_COMMAND, 32904, 0); // "32X"
    Click(bar, IDC_BAR_BACKWARD);
    sent = ControlsWhenThere(15);
    // The last eight are the menu's 7, forward's 8, four backward clicks, the menu's 11 and the
    // final backward click.
    const std::vector<std::pair<uint32_t, uint32_t>> tail(sent.end() - 8, sent.end());
    EXPECT_EQ(tail, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {1, 7}, {1, 8}, {2, 9}, {2, 10}, {2, 11}, {2, 9}, {2, 11}, {2, 9}}));
    EXPECT_EQ(bar.LabelText(IDC_BAR_SPEED), "<<8X");
    Click(bar, IDC_BAR_PAUSE);
    EXPECT_EQ(bar.LabelText(IDC_BAR_SPEED), "||");
    EXPECT_EQ(ControlsWhenThere(16).back(),
              (std::pair<uint32_t, uint32_t>{PLAYBACK_CTRL_PAUSE, 0}));
    Click(bar, IDC_BAR_STEP);
    EXPECT_EQ(ControlsWhenThere(17).back(), (std::pair<uint32_t, uint32_t>{PLAYBACK_CTRL_STEP, 0}));
}

// One slider step is two seconds of the half-hour window. 14:47:13 lies 1033 seconds after
// 14:30:00, and 1033 / 2 gives 516 with the remainder dropped.
TEST_F(BarTest, WindowSeekAndCameraRange) {
    const int64_t t = DeviceClock(14, 47, 13);
    ShowBar(static_cast<uint32_t>(t));
    EXPECT_EQ(bar.LabelText(IDC_BAR_WINDOW_START), "14:30:00");
    EXPECT_EQ(bar.LabelText(IDC_BAR_WINDOW_END), "14:59:59");
    EXPECT_EQ(bar.SliderPos(), 516);
    Tick(1000); // the tick keeps the time before a seek
    // Release at 450: one seek to window start + 900, sent and accepted.
    CWnd* slider = bar.GetDlgItem(IDC_BAR_SLIDER);
    static_cast<CSliderCtrl*>(slider)->SetPos(450);
    // Dragging alone must send nothing; only the release seeks, which the count of one control
    // below proves.
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 450),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    const auto sent = Controls();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::pair<uint32_t, uint32_t>{
                           PLAYBACK_CTRL_SEEK, static_cast<uint32_t>(bar.WindowStart() + 900)}));
    // A backward seek waits until the time has fallen back; the slider stays meanwhile.
    osdTime = static_cast<uint32_t>(t + 1);
    // The time, 1034 seconds into the window, is still past the target of 900. Following it would
    // throw the slider from 450 back to 517.
    Tick(1000);
    EXPECT_EQ(bar.SliderPos(), 450);
    osdTime = static_cast<uint32_t>(bar.WindowStart() + 902);
    Tick(1000);
    EXPECT_EQ(bar.SliderPos(), 451);
    // Forwards from there: once the target is passed the slider follows the time.
    static_cast<CSliderCtrl*>(slider)->SetPos(800);
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    osdTime = static_cast<uint32_t>(bar.WindowStart() + 1000);
    Tick(1000);
    EXPECT_EQ(bar.SliderPos(), 800);
    osdTime = static_cast<uint32_t>(bar.WindowStart() + 1602);
    Tick(1000);
    EXPECT_EQ(bar.SliderPos(), 801);
    // A refused seek leaves nothing pending.
    seekAccepted = false;
    static_cast<CSliderCtrl*>(slider)->SetPos(10);
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    Tick(1000);
    EXPECT_EQ(bar.SliderPos(), 801);
    EXPECT_TRUE(BoxTexts().empty());
}

// Two limits apply while playing: the 4th tick without a time ends playback with text 827, the
// 22nd tick with an unchanged time with 828. Either way one stop is sent and the host hears that
// playback finished before it is asked to return to the search panel.
TEST_F(BarTest, StopRulesOnTheClock) {
    ShowBar(0);
    for (int i = 0; i < 3; ++i)
        Tick(1000);
    EXPECT_TRUE(BoxTexts().empty());
    Tick(1000); // the 4th tick without time
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(827)});
    EXPECT_EQ(Count(BUS_MSG_PLAYBACK_STOP), 1u);
    Settle();
    EXPECT_EQ(host.Ids(), (std::vector<UINT>{WM_PLAYBACK_FINISHED, WM_RETURN_TO_SEARCH_PANEL}));
    Tick(5000); // timer 1 is gone
    EXPECT_EQ(BoxTexts().size(), 1u);

    boxes.clear();
    // Hiding and showing again starts a new playback watch, with the timer and the tick counts
    // fresh.
    bar.ShowWindow(SW_HIDE);
    ShowBar(static_cast<uint32_t>(DeviceClock(10, 0, 0)));
    for (int i = 0; i < 21; ++i)
        Tick(1000);
    EXPECT_TRUE(BoxTexts().empty());
    Tick(1000); // the 22nd tick with the same picture
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(828)});
    EXPECT_EQ(Count(BUS_MSG_PLAYBACK_STOP), 2u);

    // Paused: neither rule ends the playback.
    boxes.clear();
    bar.ShowWindow(SW_HIDE);
    ShowBar(static_cast<uint32_t>(DeviceClock(10, 0, 0)));
    Click(bar, IDC_BAR_PAUSE);
    // With the time gone and 30 ticks to come, both limits would be passed if the pause did not
    // suspend them.
    osdTime = 0;
    for (int i = 0; i < 30; ++i)
        Tick(1000);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(bar.Paused());
}

// An empty answer must count as a refusal for a seek and as a missing time for a time request,
// never as success.
TEST_F(BarTest, FailedRequestsAreARefusedSeekAndNoTime) {
    const int64_t t = DeviceClock(14, 47, 13);
    ShowBar(static_cast<uint32_t>(t));
    EXPECT_EQ(bar.SliderPos(), 516);
    garbled = true;
    CWnd* slider = bar.GetDlgItem(IDC_BAR_SLIDER);
    // The target is 200 seconds, far behind the current 1033. Had the seek been taken as accepted,
    // the slider would wait at 100 instead of moving to 517, which is 1035 / 2.
    static_cast<CSliderCtrl*>(slider)->SetPos(100);
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    garbled = false;
    osdTime = static_cast<uint32_t>(t + 2);
    Tick(1000); // nothing pending: the slider follows the time at once
    EXPECT_EQ(bar.SliderPos(), 517);
    garbled = true;
    for (int i = 0; i < 3; ++i)
        Tick(1000);
    EXPECT_TRUE(BoxTexts().empty());
    Tick(1000); // the 4th tick without a usable time
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(827)});
    EXPECT_EQ(Count(BUS_MSG_PLAYBACK_STOP), 1u);
}

// Previous seeks to the start of the half hour before, 09:30:00 from 10:00:00. Until the device's
// time shows the jump, Next stays disabled while Stop remains usable; the wait is checked every
// 500 ms.
TEST_F(BarTest, DvrJumpWaitsForTheNewHalfHour) {
    ShowBar(static_cast<uint32_t>(DeviceClock(10, 0, 0)));
    Click(bar, IDC_BAR_PREVIOUS);
    const uint32_t target = static_cast<uint32_t>(DeviceClock(9, 30, 0));
    EXPECT_EQ(ControlsWhenThere(1).back(),
              (std::pair<uint32_t, uint32_t>{PLAYBACK_CTRL_SEEK, target}));
    EXPECT_FALSE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(IDC_BAR_STOP)->IsWindowEnabled());
    osdTime = target - 2; // not yet
    Tick(500);
    EXPECT_FALSE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    // 09:59:59 is inside the new half hour yet does not end the wait: it is also just one second
    // before the old position.
    osdTime = target + 1799; // not yet either
    Tick(500);
    EXPECT_FALSE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    // One second before the target is close enough, whereas two seconds before was not.
    osdTime = target - 1;
    Tick(500);
    EXPECT_TRUE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    // A jump that never shows gives up after 10 ticks.
    osdTime = 5;
    Click(bar, IDC_BAR_NEXT);
    for (int i = 0; i < 10; ++i) {
        // Checked before each of ten ticks, so Next must still be disabled after nine. The Tick
        // below the loop is the eleventh, by which the bar must have given up.
        EXPECT_FALSE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled()) << i;
        platform::os::TestClock::Advance(500);
        platform::ui::RunDueTimers();
    }
    Tick(500);
    EXPECT_TRUE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
}

TEST_F(BarTest, PageLabelStopAndSnapshotRefusals) {
    ShowBar(static_cast<uint32_t>(DeviceClock(8, 9, 10)));
    _display_port p{};
    bar.SetSplitMode(0x100001);
    p.index = 26;
    bar.UpdatePageLabel(p);
    EXPECT_EQ(bar.LabelText(IDC_BAR_PAGE), "3/10");
    // The port index is still 26, so the changed label comes from the split mode alone.
    bar.SetSplitMode(0x123);
    bar.UpdatePageLabel(p);
    EXPECT_EQ(bar.LabelText(IDC_BAR_PAGE), "1/128");
    EXPECT_EQ(bar.GetSplitMode(), 0x123u); // set only, nothing sent

    // Bob has every right but this one, so the first refusal, 885, can only come from the missing
    // snapshot right.
    BeUser("bob", ALL_USER_RIGHTS & ~RIGHT_REPLAY_SNAP);
    Click(bar, IDC_BAR_SNAPSHOT);
    BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    // Back as administrator the right is there, so the refusal, 773, now comes from the empty
    // window.
    CSelectedWindow::Instance().SetIndex(5); // a window without a stream
    Click(bar, IDC_BAR_SNAPSHOT);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(885), T(773)}));
    CSelectedWindow::Instance().SetIndex(0);
    Click(bar, IDC_BAR_SNAPSHOT); // the device is offline: nothing, silently
    EXPECT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(bar.LastSnapshot(), "");

    Click(bar, IDC_BAR_STOP);
    Settle();
    EXPECT_EQ(Count(BUS_MSG_PLAYBACK_STOP), 1u);
    PlaybackStopRequest stop;
    // Keeps the last decoded stop, which is the only one, as the count above shows.
    for (const auto& [id, payload] : mailbox->Requests())
        if (id == BUS_MSG_PLAYBACK_STOP) {
            ASSERT_TRUE(PlaybackStopRequest::Decode(payload, &stop));
        }
    EXPECT_EQ(stop.deviceNodeId, dvr);
    EXPECT_EQ(host.Ids(), (std::vector<UINT>{WM_PLAYBACK_FINISHED, WM_RETURN_TO_SEARCH_PANEL}));
    // Full screen hands the bar's window to the main window's command.
    Click(bar, IDC_BAR_FULL_SCREEN);
    Settle();
    // Messages 0 and 1 are the pair that Stop caused; full screen adds the third.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[2], (std::pair<UINT, WPARAM>{WM_COMMAND, ID_FULL_SCREEN}));
}

// The path is folder, device name, window number from 1 in two digits, then the time. Index 3
// gives 04 and index 9 gives 10; a missing slash after the folder is added.
TEST(BarSnapshotNames, DeviceNamesStayInTheFolder) {
    struct tm when {};
    when.tm_year = 111, when.tm_mon = 4, when.tm_mday = 4, when.tm_hour = 8, when.tm_min = 9,
    when.tm_sec = 10;
    EXPECT_EQ(BarSnapshotPath("/pics/", "gate", 3, when), "/pics/gate_04_2011_05_04_08_09_10.bmp");
    // Each ".." and each slash turns into one underscore, so "../../etc" becomes "____etc" and the
    // file stays directly in /pics.
    EXPECT_EQ(BarSnapshotPath("/pics", "../../etc", 0, when),
              "/pics/____etc_01_2011_05_04_08_09_10.bmp");
    EXPECT_EQ(BarSnapshotPath("/p/", "a/b\\c", 9, when), "/p/a_b_c_10_2011_05_04_08_09_10.bmp");
}

// The split popup through the real live worker: 1062 shows 4 windows, again
// the next 4; a split the worker does not answer changes and posts nothing;
// losing activation hides the popup.
TEST_F(BarTest, SplitPopupPagesTheGridThroughTheLiveWorker) {
    CLiveWorker live(CMessageBus::Instance(), *CDeviceTreeManager::Instance());
    ASSERT_TRUE(live.Start());
    ShowBar(static_cast<uint32_t>(DeviceClock(8, 9, 10)));
    // Lists the windows on screen, numbered from 1. The array is zeroed first, and entries with no
    // width or on another layer are left out.
    const auto shown = [] {
        _display_port ports[132] = {};
        const int32_t n = LAYOUT_GetLayoutInfo(ports, 132);
        std::vector<int> out;
        for (int32_t i = 0; i < n; ++i)
            if (ports[i].layer == 0 && ports[i].width != 0)
                out.push_back(ports[i].index + 1);
        return out;
    };
    // Settles first because the notices are posted. The total runs from the host's creation, so an
    // unchanged 2 after the failed split proves that nothing new was posted.
    const auto layoutChanges = [&] {
        Settle();
        size_t n = 0;
        for (UINT id : host.Ids())
            n += id == WM_VIEW_LAYOUT_CHANGED;
        return n;
    };
    Click(bar, IDC_BAR_SPLIT);
    CDivisionDlg& popup = bar.Division();
    EXPECT_TRUE(popup.IsWindowVisible());
    Click(popup, 1062);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(popup.GetSplitMode(), 0x20000u);
    Click(popup, 1062);
    EXPECT_EQ(shown(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(layoutChanges(), 2u);

    // With the worker stopped the request gets no answer; the popup must then keep its old mode
    // and the grid its old page, or the two would disagree.
    live.Stop();
    Click(popup, 1063);
    EXPECT_EQ(popup.GetSplitMode(), 0x20000u);
    EXPECT_EQ(shown(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(layoutChanges(), 2u);

    popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(popup.IsWindowVisible());
}
