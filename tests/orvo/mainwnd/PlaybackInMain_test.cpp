// Playback in the main window against scripted search and playback mailboxes:
// the search command's refusals, the start answers, the wait for a first
// picture on the replaceable clock, the kept results in start order behind the
// playback bar's next, previous and seek questions, the recording-day cache,
// and a worker that does not run.
#include "PlaybackMainFixture.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/mainwnd/MainMessages.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace mainwnd_tests;

namespace {

// Drives the main window while scripted mailboxes stand in for the workers, and compares what the
// window shows, keeps and sends. A test sets its replies with ScriptSearch or ScriptPlayback
// before RunMain, acts inside the RunMain callback, and decodes the recorded requests there or
// afterwards. Leaving a script out means that the worker does not run. The fixture collects
// warning boxes in boxes and asked texts in questions; both grow until cleared, so they are
// emptied just before an action whose messages are compared whole.
std::string Text(int id) {
    return CLangTable::Instance()->GetText(id);
}

// Start and end are seconds on the scale of kPlaybackDay. The remaining fields keep what
// RecFileEntry gives them.
RecFileEntry File(uint32_t node, uint32_t channel, uint32_t start, uint32_t end) {
    RecFileEntry f;
    f.deviceNodeId = node;
    f.channelNumber = channel;
    f.start = start;
    f.end = end;
    return f;
}

class PlaybackInMainTest : public PlaybackMainTest {};

// The search replies are scripted although none should be needed: a search that slipped past a
// refusal would be answered and recorded, and the request count after the loop would show it.
TEST_F(PlaybackInMainTest, SearchRefusalsShowTheirTextAndSendNothing) {
    // A second online DVR is needed for the two-device case; with an offline partner the offline
    // refusal would come up instead. The device is declared before the server that points to it,
    // so it is destroyed after it.
    dvrsim::DvrSimDevice device2;
    dvrsim::DvrSimServer server2{&device2};
    device2.SetCredentials("admin", "secret");
    ASSERT_TRUE(server2.Start());
    const uint32_t dvr2 =
        tree->AddDevice(region, "dvr2", "127.0.0.1", server2.Port(), "admin", "secret", 2, 0);
    ScriptSearch({{BUS_MSG_FIND_TIME, ScriptedMailbox::List<RecTimeEntry>({})},
                  {BUS_MSG_FIND_EVENT, ScriptedMailbox::List<RecEventEntry>({})}});
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr2));
        const auto ids = ChannelIds(dvr);
        struct Case {
            const char* name;
            uint32_t view;
            std::vector<uint32_t> channels;
            bool day;
            int text;
            bool acrossDevices; // boxes of two devices, which no click on the tree leaves
        };
        // The table also fixes which refusal wins. A channel of dvr together with one of the
        // offline device breaks two rules and must give 953, the offline text. Two online devices
        // give 767, the same text as no channel at all.
        const Case cases[] = {
            {"no channel", MAIN_VIEW_TIME_SEARCH, {}, true, 767, false},
            {"event search without a type", MAIN_VIEW_EVENT_SEARCH, {ids[0]}, true, 768, false},
            {"an offline device",
             MAIN_VIEW_TIME_SEARCH,
             {ids[0], ChannelIds(offline)[0]},
             true,
             953,
             true},
            {"an offline device ticked",
             MAIN_VIEW_TIME_SEARCH,
             {ChannelIds(offline)[0]},
             true,
             953,
             false},
            {"no day", MAIN_VIEW_FILE_MANAGE, {ids[1]}, false, 769, false},
            {"two devices",
             MAIN_VIEW_REMOTE_BACKUP,
             {ids[0], ChannelIds(dvr2)[1]},
             true,
             767,
             true},
        };
        for (const Case& c : cases) {
            // Channels of two devices cannot be ticked through PrepareSearch, so the view is
            // opened with none and the boxes are set directly afterwards.
            PrepareSearch(main, c.view, c.acrossDevices ? std::vector<uint32_t>{} : c.channels);
            if (c.acrossDevices) {
                ASSERT_TRUE(TickAcrossDevices(main.SearchChannelTree, c.channels));
            }
            // A mask of 0 without the all-kinds choice leaves no record type ticked, which is what
            // this case needs to reach text 768.
            if (c.view == MAIN_VIEW_EVENT_SEARCH)
                TickRecordTypes(main.SearchTimePanel, 0, false);
            if (!c.day)
                LeaveNoDay(main.SearchTimePanel);
            boxes.clear();
            ClickSearch(main);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(c.text)}) << c.name;
            // A refused search must leave live view running; a search that goes through sets this
            // to 0, as the list order test checks.
            EXPECT_EQ(main.LiveViewActive, 1) << c.name;
            // Back to the control panel, so that the next case enters its search view anew.
            main.ShowView(MAIN_VIEW_CONTROL_PANEL, ID_SEARCH_TIME);
        }
        // Nothing searched (the ticks only asked for record dates).
        EXPECT_EQ(scriptedSearch->Requests().size(), scriptedSearch->Count(BUS_MSG_FIND_REC_DATE));
        EXPECT_TRUE(questions.empty());

        // Without the replay right neither a row nor the time line plays.
        CurrentUserRecord user;
        ASSERT_TRUE(CurrentUser::Instance()->GetRecord(&user));
        // Only the replay bit is cleared. The other rights stay, so the refusals below can come
        // from this right alone.
        user.User_Right &= ~RIGHT_REMOTE_REPLAY;
        CurrentUser::Instance()->SetRecord(user);
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {ids[0]});
        RecFileEntry row = File(dvr, 0, kPlaybackDay, kPlaybackDay + 60);
        // The row is put into the list by hand, since no file search is scripted here. The double
        // click and the play command must then each bring text 891, hence two equal entries.
        main.FileListPanel.FillList(&row, 1);
        boxes.clear();
        DoubleClick(main, 1087, 0);
        Command(main, 1065);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Text(891), Text(891)}));
        EXPECT_EQ(main.PlaybackActive, 0);
    });
}

// Runs one event row through four outcomes of the start request. The answers 31 and 9 have texts
// of their own in questions, while 7 stands for any other nonzero answer and gives the general
// text 5 in a box. With no worker at all the box shows 759 and the playback bar is not reset.
TEST_F(PlaybackInMainTest, OnlyAStartAnswerOfZeroStartsAPlayback) {
    struct Case {
        std::optional<uint32_t> status; // none: no playback worker runs
        std::vector<std::string> questions, boxes;
        int resets;
    };
    const Case cases[] = {
        {31, {Text(766)}, {}, 1},
        {9, {Text(765)}, {}, 1},
        {7, {}, {Text(5)}, 1},
        {std::nullopt, {}, {Text(759)}, 0},
    };
    for (const Case& c : cases) {
        if (c.status)
            ScriptPlayback({{BUS_MSG_PLAYBACK_START, ScriptedMailbox::Word(*c.status)}});
        RunMain([&](CKelmUIDlg& main) {
            PrepareSearch(main, MAIN_VIEW_EVENT_SEARCH, {});
            RecEventEntry e;
            e.deviceNodeId = dvr;
            e.channelNumber = 2;
            e.start = kPlaybackDay + 10;
            e.end = kPlaybackDay + 70;
            main.EventListPanel.FillList(&e, 1);
            boxes.clear();
            questions.clear();
            // The label serves as a marker: it still reads "2X" afterwards if no reset took place,
            // which is how the case without a worker is told from the others.
            main.PlaybackBar.SetDlgItemText(IDC_BAR_SPEED, "2X"); // a reset shows ">1X"
            DoubleClick(main, 1081, 0);
            EXPECT_EQ(questions, c.questions);
            EXPECT_EQ(BoxTexts(), c.boxes);
            EXPECT_EQ(main.PlaybackBar.LabelText(IDC_BAR_SPEED), c.resets ? ">1X" : "2X");
            EXPECT_EQ(main.PlaybackActive, 0);
            EXPECT_FALSE(main.PlaybackBar.IsWindowVisible());
            EXPECT_TRUE(main.EventListPanel.IsWindowVisible());
        });
        // Null in the last case, where no worker was scripted. In the others exactly one request
        // may have gone out, so a refused start is followed by neither a poll nor a stop.
        if (scriptedPlayback) {
            const auto seen = scriptedPlayback->Requests();
            ASSERT_EQ(seen.size(), 1u);
            PlaybackStartRequest sent;
            // The request must repeat the row: its device, its one channel 2 and its own sixty
            // seconds, not the whole day that a time line playback asks for.
            ASSERT_TRUE(PlaybackStartRequest::Decode(seen[0].payload, &sent));
            EXPECT_EQ(sent.deviceNodeId, dvr);
            EXPECT_EQ(sent.channels, std::vector<uint32_t>{2});
            EXPECT_EQ(sent.start, kPlaybackDay + 10);
            EXPECT_EQ(sent.end, kPlaybackDay + 70);
        }
        // Takes the worker away before the next case. Without this the last case, which scripts
        // nothing, would still find the one before it and get an answer.
        scriptedPlayback.reset();
    }
}

// Start and stop are both scripted to succeed, so a request sent by mistake would not fail quietly
// but appear in the recorded list, which must stay empty.
TEST_F(PlaybackInMainTest, EmptyRowsStopsAndCalendarChangesDoNothingOutOfPlace) {
    ScriptPlayback({{BUS_MSG_PLAYBACK_START, ScriptedMailbox::Word(0)},
                    {BUS_MSG_PLAYBACK_STOP, ScriptedMailbox::Word(0)}});
    RunMain([&](CKelmUIDlg& main) {
        // The picker opens on the calendar's day (today), at 00:00:00.
        main.ShowView(MAIN_VIEW_TIME_SEARCH, ID_SEARCH_TIME);
        Settle();
        uint32_t today = 0, todayEnd = 0;
        ASSERT_EQ(main.SearchTimePanel.GetSelectedDay(&today, &todayEnd), 1);
        EXPECT_EQ(main.TimeLinePanel.GetDate(), today);

        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {});
        RecFileEntry row = File(dvr, 0, kPlaybackDay, kPlaybackDay + 60);
        main.FileListPanel.FillList(&row, 1);
        // Row -1 stands for a double click beside the rows. It must start nothing although the
        // list holds a playable row.
        DoubleClick(main, 1087, -1);
        // No playback window: nothing to stop, the sound window is forgotten all the same.
        main.PlaybackAudioWindow = 3;
        main.StopPlayback();
        EXPECT_EQ(main.PlaybackAudioWindow, -1);
        EXPECT_TRUE(scriptedPlayback->Requests().empty());

        // The time line hidden: the calendar moves nothing.
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {});
        // Sets 01:00 on the playback day, a time other than midnight, so that the checks below can
        // tell a kept time of day from a reset one.
        TypeStartTime(main.TimeLinePanel, kPlaybackDay + 3600);
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {});
        ChooseDay(main.SearchTimePanel, kPlaybackDay + 5 * 86400);
        Settle();
        EXPECT_EQ(main.TimeLinePanel.GetDate(), kPlaybackDay + 3600);
        // Shown, the picker takes the day and keeps its time of day.
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {});
        EXPECT_EQ(main.TimeLinePanel.GetDate(), kPlaybackDay + 3600);
        // Five days on, the picker must read kPlaybackDay + 432000 + 3600: the date comes from the
        // calendar, the 01:00 from the picker.
        ChooseDay(main.SearchTimePanel, kPlaybackDay + 5 * 86400);
        Settle();
        EXPECT_EQ(main.TimeLinePanel.GetDate(), kPlaybackDay + 5 * 86400 + 3600);

        // The event view tells the time panel the tree's device; other views do not.
        ASSERT_TRUE(ClickDevice(main.SearchChannelTree, dvr));
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {});
        // The tree already has dvr selected, yet the panel holds 0 in the file view. The id
        // arrives only with the change to the event view.
        EXPECT_EQ(main.SearchTimePanel.DeviceId(), 0u);
        PrepareSearch(main, MAIN_VIEW_EVENT_SEARCH, {});
        EXPECT_EQ(main.SearchTimePanel.DeviceId(), dvr);
        main.SendMessage(WM_CAPTURE_NOT_PLAYING, 0, 0);
        // An assertion that ends the callback, because back() on an empty vector is undefined.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, Text(1133));
        EXPECT_EQ(boxes.back().caption, Text(712));
    });
}

// A start answer of 0 is not enough for a playback: the window then polls for a picture time, and
// here the answer stays 0. The test counts the polls, checks that the stop comes before the
// message, and reads the recorded requests in their order of start, polls, stop.
TEST_F(PlaybackInMainTest, TwentyPollsWithoutATimeStopThePlaybackAndSayItFailed) {
    // The start binds window 0 as the worker does; the stop frees it.
    ScriptPlayback({{BUS_MSG_PLAYBACK_START,
                     [&](std::span<const uint8_t>) {
                         LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(dvr), 3, 2);
                         // Word(0) makes a reply handler; calling it at once with an empty payload
                         // gives the encoded bytes, so a handler with a side effect can still
                         // return the plain answer.
                         return ScriptedMailbox::Word(0)({});
                     }},
                    {BUS_MSG_PLAYBACK_OSD_TIME, ScriptedMailbox::Word(0)},
                    {BUS_MSG_PLAYBACK_STOP, [](std::span<const uint8_t>) {
                         LAYOUT_UnbindPort(0);
                         return ScriptedMailbox::Word(0)({});
                     }}});
    size_t stopsBeforeTheBox = 0;
    // Takes the number of stops at the moment the box opens. The final count alone could not show
    // whether the stop or the message came first.
    onBox = [&](CWarringDlg*) {
        stopsBeforeTheBox = scriptedPlayback->Count(BUS_MSG_PLAYBACK_STOP);
    };
    RunMain([&](CKelmUIDlg& main) {
        const auto ids = ChannelIds(dvr);
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {ids[3], ids[1]});
        TypeStartTime(main.TimeLinePanel, kPlaybackDay + 8 * 3600 + 30);
        boxes.clear();
        // The pauses before the polls pass on the replaceable clock.
        std::atomic<bool> running{true};
        // Command does not return until the polling has ended, so the clock has to be moved from a
        // second thread. Each round adds 100 ms of test time for about 1 ms of real time.
        std::thread clock([&] {
            while (running) {
                platform::os::TestClock::Advance(100);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        Command(main, 1065);
        // Keep fatal assertions out of the stretch between the thread's creation and this join:
        // they return from the callback, and destroying a joinable std::thread ends the whole
        // program.
        running = false;
        clock.join();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(5)});
        EXPECT_EQ(main.PlaybackActive, 0);
        EXPECT_EQ(main.PlaybackAudioWindow, -1);
        EXPECT_FALSE(main.VideoArea.IsWindowVisible());
    });
    EXPECT_EQ(scriptedPlayback->Count(BUS_MSG_PLAYBACK_OSD_TIME), 20u);
    EXPECT_EQ(stopsBeforeTheBox, 1u); // the playback is stopped, then the failure shown
    const auto seen = scriptedPlayback->Requests();
    PlaybackStopRequest stopped;
    ASSERT_TRUE(PlaybackStopRequest::Decode(seen.back().payload, &stopped));
    EXPECT_EQ(seen.back().id, BUS_MSG_PLAYBACK_STOP);
    EXPECT_EQ(stopped.deviceNodeId, dvr);
    ASSERT_FALSE(seen.empty());
    // The start runs from the typed 08:00:30 to the last second of the same day, 86400 - 1 = 86399
    // seconds after midnight.
    PlaybackStartRequest sent;
    ASSERT_TRUE(PlaybackStartRequest::Decode(seen[0].payload, &sent));
    EXPECT_EQ(sent.channels, (std::vector<uint32_t>{1, 3})); // the tree's order
    EXPECT_EQ(sent.start, kPlaybackDay + 8 * 3600 + 30);
    EXPECT_EQ(sent.end, kPlaybackDay + 86399);
    // Every poll names the device.
    BusWord polled;
    ASSERT_TRUE(BusWord::Decode(seen[1].payload, &polled));
    EXPECT_EQ(polled.value, dvr);
}

// The device is not waited for as online, because the play command checks only the number of
// channels and that they belong to one device. Whether it is connected is left to the worker,
// whose scripted answer 9 says that it is not.
TEST_F(PlaybackInMainTest, TheTimeLinePlaysNoMoreThan64ChannelsOfOneDevice) {
    const uint32_t big = tree->AddDevice(region, "big", "127.0.0.1", 10, "admin", "x", 65, 0);
    ASSERT_NE(big, 0u);
    ScriptPlayback({{BUS_MSG_PLAYBACK_START, ScriptedMailbox::Word(9)}});
    RunMain([&](CKelmUIDlg& main) {
        auto ids = ChannelIds(big);
        ASSERT_EQ(ids.size(), 65u);
        const std::vector<uint32_t> mixed = {ChannelIds(dvr)[0], ChannelIds(offline)[0]};
        // None, 65 of one device and two of different devices are all refused with the same text.
        // The boxes are set directly because clicks in the tree cannot produce the mixed set.
        for (const auto& checked : {std::vector<uint32_t>{}, ids, mixed}) {
            PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {});
            ASSERT_TRUE(TickAcrossDevices(main.SearchChannelTree, checked));
            questions.clear();
            Command(main, 1065);
            EXPECT_EQ(questions, std::vector<std::string>{Text(767)}) << checked.size();
        }
        EXPECT_TRUE(scriptedPlayback->Requests().empty());
        // 64 of them are played (here refused by the worker as not connected).
        // Ticked one by one in the tree, which takes 65 of one device.
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, ids);
        questions.clear();
        Command(main, 1065);
        EXPECT_EQ(questions, std::vector<std::string>{Text(767)});
        EXPECT_TRUE(scriptedPlayback->Requests().empty());
        // Drops the channel numbered 64. What remains is 0 to 63, exactly the limit, and the
        // request must carry all 64 of them.
        ids.pop_back();
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, ids);
        Command(main, 1065);
        ASSERT_EQ(scriptedPlayback->Requests().size(), 1u);
        PlaybackStartRequest sent;
        ASSERT_TRUE(PlaybackStartRequest::Decode(scriptedPlayback->Requests()[0].payload, &sent));
        EXPECT_EQ(sent.channels.size(), 64u);
        EXPECT_EQ(sent.channels.back(), 63u);
        EXPECT_EQ(sent.deviceNodeId, big);
    });
}

// One file reply feeds two orders: the list panel shows it as received, while FoundFiles is sorted
// by start for the bar. The event part then repeats this with its own list and its own pair of
// jump codes.
TEST_F(PlaybackInMainTest, ListsKeepTheDeviceOrderWhileTheBarWalksInStartOrder) {
    const uint32_t t = kPlaybackDay;
    // Device order, with two files of equal start.
    const std::vector<RecFileEntry> files = {
        File(dvr, 1, t + 300, t + 400), File(dvr, 0, t + 100, t + 200),
        File(dvr, 2, t + 300, t + 350), File(dvr, 3, t + 500, t + 600)};
    std::vector<RecEventEntry> events(2);
    events[0].start = t + 1000;
    events[0].end = t + 1100;
    events[1].start = t + 10;
    events[1].end = t + 20;
    ScriptSearch({{BUS_MSG_FIND_FILE, ScriptedMailbox::List(files)},
                  {BUS_MSG_FIND_EVENT, ScriptedMailbox::List(events)}});
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        const auto ids = ChannelIds(dvr);
        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {ids[0], ids[1]});
        ClickSearch(main);
        EXPECT_EQ(main.FileListPanel.Items(), files);
        std::vector<uint32_t> order;
        for (const RecFileEntry& f : main.FoundFiles)
            order.push_back(f.channelNumber);
        EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3}));
        // The panel keeps the bytes of the request that filled it, equal to what was sent on the
        // bus.
        EXPECT_EQ(main.FileListPanel.SearchRequest(),
                  scriptedSearch->Of(BUS_MSG_FIND_FILE).at(0).payload);
        EXPECT_TRUE(ChildShown(main.FileListPanel, IDC_FILE_LOCK)); // a DVR locks and deletes
        EXPECT_EQ(main.LiveViewActive, 0);
        EXPECT_EQ(main.TimeLineRows, 4);

        // The time is taken by value and its address handed to the handler, so every call starts
        // from its own argument. A result equal to the argument means that nothing was found.
        auto jump = [&](WPARAM which, int64_t from) {
            main.SendMessage(WM_PLAYBACK_FIND_SEGMENT, which, reinterpret_cast<LPARAM>(&from));
            return from;
        };
        // Next from 150 is the start at 300; from 550, inside the last file, there is none and the
        // time stays. Previous from 380 leaves the file at 300 for the one at 100, and from 150,
        // already in the first file, it gives that file's own start. Code 7 is unknown and changes
        // nothing.
        EXPECT_EQ(jump(0, t + 150), t + 300);
        EXPECT_EQ(jump(0, t + 550), t + 550);
        EXPECT_EQ(jump(1, t + 150), t + 100);
        EXPECT_EQ(jump(1, t + 380), t + 100);
        EXPECT_EQ(jump(7, t + 150), t + 150);
        EXPECT_EQ(jump(2, t + 150), t + 150); // no event searched yet
        auto seek = [&](int64_t playing, int64_t wanted) {
            PlaybackRangeQuery q{0, playing, wanted};
            main.SendMessage(WM_PLAYBACK_CHECK_RANGE, 0, reinterpret_cast<LPARAM>(&q));
            return q.result;
        };
        // The file playing at 150 covers 100 to 200, so 250 is behind it (1), 50 before it (-1)
        // and 190 inside it (0).
        EXPECT_EQ(seek(t + 150, t + 250), 1);
        EXPECT_EQ(seek(t + 150, t + 50), -1);
        EXPECT_EQ(seek(t + 150, t + 190), 0);
        EXPECT_EQ(seek(t + 700, t + 100), 0); // later than every end: the seek goes ahead
        // A query pointer of null must be survived; there is no result to compare, only that the
        // handler returns.
        main.SendMessage(WM_PLAYBACK_CHECK_RANGE, 0, 0);

        PrepareSearch(main, MAIN_VIEW_EVENT_SEARCH, {ids[2]});
        TickRecordTypes(main.SearchTimePanel, 0xC, false);
        ClickSearch(main);
        uint32_t start = 0, end = 0, channel = 0;
        // Row 0 is the later event at 1000, as it came in the reply, whereas the jumps below walk
        // by start and find the one at 10.
        main.EventListPanel.GetEventItem(0, &start, &end, &channel);
        EXPECT_EQ(start, t + 1000);
        // Codes 2 and 3 are next and previous among the events, as 0 and 1 are among the files.
        // The file list searched before is still kept but must not answer: it would give 100 from
        // 5.
        EXPECT_EQ(jump(2, t + 5), t + 10);
        EXPECT_EQ(jump(3, t + 1050), t + 10);
        RecordSearchRequest sent;
        // The event search spans the whole chosen day, carries the ticked type mask 0xC unchanged
        // and names its channel as a pair of device and channel number.
        ASSERT_TRUE(RecordSearchRequest::Decode(
            scriptedSearch->Of(BUS_MSG_FIND_EVENT).at(0).payload, &sent));
        EXPECT_EQ(sent.eventType, 0xCu);
        EXPECT_EQ(sent.start, kPlaybackDay);
        EXPECT_EQ(sent.end, kPlaybackDay + 86399);
        EXPECT_EQ(sent.channels, (std::vector<RecordSearchRequest::Pair>{{dvr, 2}}));
    });
    EXPECT_TRUE(questions.empty());
}

TEST_F(PlaybackInMainTest, RecordDatesAreAskedOncePerDevice) {
    // Packs a date as the bus carries it: day in the low byte, month in the next, year in the
    // upper half. 2 January 2012 becomes 0x07DC0102.
    auto word = [](uint32_t day, uint32_t month, uint32_t year) {
        return BusWord{day | (month << 8) | (year << 16)};
    };
    // Not in order: the span still runs from the earliest to the latest date.
    ScriptSearch({{BUS_MSG_FIND_REC_DATE,
                   ScriptedMailbox::List<BusWord>({word(2, 1, 2012), word(30, 12, 2011),
                                                   word(31, 12, 2011), word(1, 1, 2012)})}});
    RunMain([&](CKelmUIDlg& main) {
        // No channel is ticked here, since ticks ask for record dates as well and would fill the
        // cache before the first click.
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {});
        for (int click = 0; click < 2; ++click) {
            // The marks cleared, so the second click shows what the cache gives.
            main.SearchTimePanel.SetMarkedDays(nullptr, 0, 0, 0);
            ASSERT_TRUE(ClickDevice(main.SearchChannelTree, dvr));
            // November 2011 to February 2012 as the calendar shows them.
            EXPECT_EQ(MarkedMonths(main.SearchTimePanel, 2011, 11, 4),
                      (std::vector<uint32_t>{0, (1u << 29) | (1u << 30), 0x3u, 0}))
                << click;
        }
    });
    const auto seen = scriptedSearch->Requests();
    ASSERT_EQ(seen.size(), 1u); // the second click is served from the cache
    // The device id travels in the message's spare word, so the payload stays empty.
    EXPECT_EQ(seen[0].spare, dvr);
    EXPECT_TRUE(seen[0].payload.empty());
}

// No search script is set, so requests find no worker. Both searches must show text 759, close the
// wait dialog again and leave the panels and kept results empty.
TEST_F(PlaybackInMainTest, AWorkerThatDoesNotRunGivesNotConnectedAndNothingIsRead) {
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        const auto ids = ChannelIds(dvr);
        for (uint32_t view : {MAIN_VIEW_TIME_SEARCH, MAIN_VIEW_FILE_MANAGE}) {
            PrepareSearch(main, view, {ids[0]});
            boxes.clear();
            ClickSearch(main);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(759)});
            EXPECT_FALSE(main.WaitDialog.IsWindowVisible());
        }
        EXPECT_EQ(ShownSpans(main.TimeLinePanel), 0u);
        EXPECT_TRUE(main.TimeLinePanel.Segments().empty());
        EXPECT_TRUE(main.FoundFiles.empty());
        EXPECT_TRUE(questions.empty()); // no "No data!" for a reply that never came
        // The failed query returns 0 and leaves no cache entry. A stored empty answer would keep
        // the dates from being asked for once the worker runs.
        EXPECT_EQ(main.FindRecordDates(dvr), 0);
        EXPECT_EQ(main.RecordDateCache.Size(), 0u);
    });
}

TEST_F(PlaybackInMainTest, ClicksMadeWhileASearchBlocksAreDropped) {
    // Declared outside RunMain because the script is written before the window exists. The handler
    // captures them by reference, and they are filled in before the search is clicked.
    QWidget* controlPanelButton = nullptr;
    QPointF buttonCentre, buttonCentreOnScreen;
    RecTimeEntry span;
    span.deviceNodeId = dvr;
    span.start = kPlaybackDay + 60;
    span.end = kPlaybackDay + 120;
    // While the search worker works, the operator clicks the control panel's top button.
    ScriptSearch(
        {{BUS_MSG_FIND_TIME, [&](std::span<const uint8_t>) {
              // postEvent may be called from any thread and Qt takes over the events, so they are
              // not deleted here. The widget's geometry was read beforehand, which keeps the
              // handler from calling into the widget.
              for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                  QCoreApplication::postEvent(
                      controlPanelButton,
                      new QMouseEvent(type, buttonCentre, buttonCentreOnScreen, Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                       : Qt::NoButton,
                                      Qt::NoModifier));
              std::vector<uint8_t> out;
              span.Encode(&out);
              return out;
          }}});
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(dvr));
        controlPanelButton = main.GetDlgItem(IDC_TOP_CONTROL_PANEL)->GetQWidget();
        buttonCentre = controlPanelButton->rect().center();
        buttonCentreOnScreen = controlPanelButton->mapToGlobal(buttonCentre);
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {ChannelIds(dvr)[0]});
        ClickSearch(main);
        // The one span shows that the search itself finished and its reply was used, so the
        // unchanged view is not the result of a broken search.
        EXPECT_EQ(ShownSpans(main.TimeLinePanel), 1u);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_TIME_SEARCH);
        // The same click made after the search goes through.
        QTest::mouseClick(controlPanelButton, Qt::LeftButton);
        Settle();
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
    });
}

} // namespace
