// Saves pictures of the playback views into the folder given as the first
// argument: the time search after a device click and a search (marks and
// spans), the playing face with the playback bar and four windows of the DVR
// simulator's recorded test pattern, and the file, event and backup lists
// after their searches. The DVR simulator on loopback records four channels;
// the real search and playback workers serve the main window, the fake live
// mailbox applies the layouts. tests/ui/screens.sh runs it under Xvfb; CTest
// runs it offscreen.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FakeLiveMailbox.h"
#include "LiveFeed.h"
#include "PanelGestures.h"
#include "media/NullAudio.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/CSearchWorker.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/ModalHook.h"

#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"
#include "orvo/OperatorScreens.h"
#include "ui/ScreenShots.h"

#include <sorvane/Sorvane.h>

using namespace platform::ui;
using namespace mainwnd_tests;

namespace {
using testing_support::Settle;
testing_support::WindowScreens g_screens;
constexpr uint32_t kDay = 1390435200; // 2014-01-23 of the device's clock

/** A button clicked (the panels' buttons tell the main window). */
void Command(CWnd& window, UINT id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Settle();
}

/** Until the video widget has presented a few more pictures. */
void LetPicturesArrive(CKelmUIDlg& main) {
    const uint64_t target = main.VideoArea.Video()->PresentCount() + 100;
    for (int i = 0; i < 2000 && main.VideoArea.Video()->PresentCount() < target; ++i)
        Settle(1);
    Settle();
}

void OpenView(CKelmUIDlg& main, uint32_t view, const std::vector<uint32_t>& channels) {
    main.ShowView(view, ID_SEARCH_TIME);
    Settle();
    TickChannels(main.SearchChannelTree, channels);
    ChooseDay(main.SearchTimePanel, kDay);
    Settle();
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    testing_support::OperatorScreens session(argc, argv, g_screens);
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    user.User_Right = ALL_USER_RIGHTS; // remote replay among them
    CurrentUser::Instance()->SetRecord(user);

    const auto pattern = PatternClip(session.Home(), "testsrc", "352x288", 2.0);
    if (pattern.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the test clip\n");
        return 1;
    }
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    device.SetCredentials("admin", "secret");
    if (!server.Start())
        return 1;
    dvrsim::DvrSimRecordStore store(server, device);
    for (uint32_t channel = 0; channel < 4; ++channel)
        for (uint32_t hour : {2u, 8u, 13u}) {
            dvrsim::SimRecording r;
            r.channel = channel;
            r.start = kDay + hour * 3600 + channel * 600;
            r.end = r.start + 3600 + (channel + hour) * 300;
            r.flags = channel % 2 ? 4 : 1;
            r.width = 352;
            r.height = 288;
            r.frames = pattern;
            store.Add(std::move(r));
        }
    std::vector<dvrsim::Bytes> dates;
    for (uint8_t day : {3, 9, 10, 17, 22, 23})
        dates.push_back(dvrsim::DvrSimRecordStore::DateItem(day, 1, 2014));
    store.SetDates(dates);

    platform::media::NullAudioBackend audio;
    platform::media::ScopedAudioBackend scopedAudio(audio);
    SORVANE::SORVANE_Init();
    DECODE_Initial();
    DECODE_Start();
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    const uint32_t dvr = tree->AddDevice(tree->AddRegion(0, "site"), "dvr", "127.0.0.1",
                                         server.Port(), "admin", "secret", 4, 0);
    FakeLiveMailbox live;
    live.Start();
    CSearchWorker search(CMessageBus::Instance(), *tree);
    CPlaybackWorker playback(CMessageBus::Instance(), *tree);
    search.Start();
    playback.Start();

    AppSettings app;
    app.ProgramFolder = session.Home().string() + "/";
    CKelmUIDlg main(app);
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind == ModalRequest::Kind::MessageBox ||
            (r.kind == ModalRequest::Kind::Dialog && r.window != &main)) {
            // No notice is expected; none blocks the run, each is reported.
            if (auto* w = dynamic_cast<CWarringDlg*>(r.window))
                std::fprintf(stderr, "notice: %s\n", w->m_text.c_str());
            if (auto* q = dynamic_cast<CMessageBoxDlg*>(r.window))
                std::fprintf(stderr, "question: %s\n", q->m_text.c_str());
            if (r.kind == ModalRequest::Kind::MessageBox)
                std::fprintf(stderr, "box: %s\n", r.text.c_str());
            return IDOK;
        }
        if (r.window != &main)
            return std::nullopt;
        for (int i = 0; i < 5000 && !tree->HasSession(dvr); ++i)
            Settle(1);
        std::vector<ChannelRecord> channels(256);
        const int count = tree->GetDeviceChannels(dvr, channels);
        std::vector<uint32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(channels[static_cast<size_t>(i)].channelId);

        // The time search: the device's days, then the spans of its four channels.
        OpenView(main, MAIN_VIEW_TIME_SEARCH, ids);
        ClickDevice(main.SearchChannelTree, dvr);
        Command(main.SearchTimePanel, IDC_TIME_SEARCH);
        g_screens.Shoot(&main, "playback-time-search");

        // The playing face: the bar and four windows of the recorded pattern.
        TypeStartTime(main.TimeLinePanel, kDay + 8 * 3600 + 1800);
        Command(main.TimeLinePanel, IDC_TIMELINE_PLAY);
        LetPicturesArrive(main);
        g_screens.Shoot(&main, "playback-playing-4");

        OpenView(main, MAIN_VIEW_FILE_MANAGE, ids);
        Command(main.SearchTimePanel, IDC_TIME_SEARCH);
        g_screens.Shoot(&main, "playback-file-list");
        OpenView(main, MAIN_VIEW_EVENT_SEARCH, ids);
        TickRecordTypes(main.SearchTimePanel, 0, true);
        Command(main.SearchTimePanel, IDC_TIME_SEARCH);
        g_screens.Shoot(&main, "playback-event-list");
        OpenView(main, MAIN_VIEW_REMOTE_BACKUP, ids);
        Command(main.SearchTimePanel, IDC_TIME_SEARCH);
        g_screens.Shoot(&main, "playback-backup-list");
        return IDCANCEL;
    });
    main.DoModal();
    SetModalHook({});
    search.Stop();
    playback.Stop();
    live.Stop();
    DECODE_Stop();
    DECODE_Quit();
    tree->StopReconnectThread();
    tree->UnloadTree();
    SORVANE::SORVANE_Cleanup();
    server.Stop();
    return session.Finish();
}
