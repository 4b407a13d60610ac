// Playback in the main window: the search command and the four searches through
// the wait box, the calendar marks of a device's recording days, playback from a
// list row and from the time line into the video area, its stop, the playback
// bar's questions (neighbouring recording, seek range) and the switch between
// the search face and the playing face of the playback views.
//
// Bus times are the engine's seconds of the UTC calendar (the device's own
// clock fields), so the day's end is built with the UTC calendar too.
#include "CKelmUIDlg.h"

#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "PlaybackSearchRules.h"
#include "QueuedInput.h"
#include "VideoAreaRules.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "os/Clock.h"
#include "os/OsHelpers.h"
#include "platform/ui/CListCtrl.h"

#include <ctime>
#include <vector>

namespace {

constexpr int kPlaybackCheckedMax = 128;
constexpr int kPlaybackLayoutPorts = 128;
constexpr int kPlaybackPicturePolls = 20;
constexpr int64_t kPlaybackPollPauseMs = 500;
constexpr int64_t kPlaybackListPauseMs = 1000;
constexpr uint32_t kPlaybackOneWindow = 0x10000;

/** A notice with OK alone. */
void PlaybackNotice(CWnd* owner, int textId) {
    CWarringDlg box(LangText(712), LangText(textId), 0, owner);
    box.DoModal();
}

/** A notice with OK and Cancel; true for OK. */
bool PlaybackQuestion(CWnd* owner, int textId) {
    CMessageBoxDlg box(LangText(712), LangText(textId), owner);
    return box.DoModal() == IDOK;
}

/** 23:59:59 of the day of a bus time. */
uint32_t PlaybackDayEnd(uint32_t time) {
    struct tm fields {};
    if (!SecondsToCalendar(time, &fields))
        return time;
    fields.tm_hour = 23;
    fields.tm_min = 59;
    fields.tm_sec = 59;
    return static_cast<uint32_t>(CalendarToSeconds(fields));
}

/** The (device, channel) pairs of checked channel ids; false when one is gone. */
bool PlaybackChannelPairs(const uint32_t* ids, int count,
                          std::vector<RecordSearchRequest::Pair>* out) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    for (int i = 0; i < count; ++i) {
        ChannelRecord channel;
        if (!tree->GetChannel(ids[i], &channel))
            return false;
        out->push_back({channel.deviceId, channel.channelNumber});
    }
    return true;
}

void SendPlaybackSplit(uint32_t splitMode) {
    std::vector<uint8_t> payload;
    SplitModeRequest{splitMode, 0, 0}.Encode(&payload);
    SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, payload, nullptr);
}

int ActivatedListRow(NMHDR* notify) {
    return notify ? reinterpret_cast<NMITEMACTIVATE*>(notify)->iItem : -1;
}

} // namespace

// ---- the search command ------------------------------------------------------------

void CKelmUIDlg::OnSearch() {
    uint32_t ids[kPlaybackCheckedMax] = {};
    const int count = SearchChannelTree.GetCheckedChannels(ids, kPlaybackCheckedMax);
    if (count <= 0) {
        PlaybackNotice(this, 767);
        return;
    }
    if (PlaybackView == 3 && SearchTimePanel.GetRecordTypeMask() == 0) {
        PlaybackNotice(this, 768);
        return;
    }
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    RecordSearchRequest request;
    for (int i = 0; i < count; ++i) {
        if (!PlaybackChannelPairs(&ids[i], 1, &request.channels)) {
            PlaybackNotice(this, 767);
            return;
        }
        if (tree->GetDeviceStatus(request.channels.back().deviceNodeId) == 0) {
            PlaybackNotice(this, 953);
            PostMessage(WM_RETURN_TO_SEARCH_PANEL, 0, 0);
            return;
        }
    }
    // One request names one device: the worker's replies and the time line's rows
    // belong to it.
    if (!ChannelsOfOneDevice(request.channels)) {
        PlaybackNotice(this, 767);
        return;
    }
    const uint32_t device = request.channels.back().deviceNodeId;
    DeviceRecord info;
    if (tree->GetDeviceInfo(device, &info))
        TimeLineRows = info.channelCount;
    TimeLinePanel.SetTimeLineRows(TimeLineRows);
    if (PlaybackView == 3)
        request.eventType = SearchTimePanel.GetRecordTypeMask();
    uint32_t dayStart = 0, dayEnd = 0;
    if (!SearchTimePanel.GetSelectedDay(&dayStart, &dayEnd)) {
        PlaybackNotice(this, 769);
        return;
    }
    request.start = dayStart;
    request.end = dayEnd;

    if (LiveViewActive) {
        if (IsAnyRecording()) {
            if (!PlaybackQuestion(this, 940))
                return;
            ToggleRecordAll();
        }
        CloseAllPreviews(0);
        LiveViewActive = 0;
    }
    PlaybackBar.Reset();
    std::vector<uint8_t> payload;
    request.Encode(&payload);
    switch (PlaybackView) {
    case 1:
        if (tree->GetDeviceType(device) == 1) {
            PlaybackNotice(this, 151);
            PostMessage(WM_RETURN_TO_SEARCH_PANEL, 0, 0);
        } else {
            SearchRecordSegments(payload);
        }
        break;
    case 2:
        FileListPanel.ShowFileButtons(tree->GetDeviceType(device) != 0);
        SearchFiles(payload);
        break;
    case 3:
        SearchEvents(payload);
        break;
    case 4:
        SearchBackupSegments(payload);
        break;
    default:
        break;
    }
    // Clicks and keys made while the search blocked the window have no effect.
    DropQueuedInput();
}

bool CKelmUIDlg::RunSearch(uint32_t message, std::span<const uint8_t> request,
                           std::vector<uint8_t>* reply) {
    if (WaitDialog.GetSafeHwnd()) {
        WaitDialog.CenterWindow(this);
        WaitDialog.SetDlgItemText(IDC_WAIT_TEXT, LangText(831));
        WaitDialog.ShowWindow(SW_SHOW);
        WaitDialog.UpdateWindow();
    }
    const bool answered = SendBusRequest(BUS_BOX_SEARCH, message, request, reply);
    if (WaitDialog.GetSafeHwnd())
        WaitDialog.ShowWindow(SW_HIDE);
    if (!answered)
        PlaybackNotice(this, 759);
    return answered;
}

void CKelmUIDlg::SearchRecordSegments(std::span<const uint8_t> request) {
    std::vector<uint8_t> reply;
    if (!RunSearch(BUS_MSG_FIND_TIME, request, &reply))
        return;
    const auto items = DecodeBusList<RecTimeEntry>(reply);
    TimeLinePanel.SetRecordSegments(items.data(), static_cast<int>(items.size()));
    if (items.empty())
        PlaybackQuestion(this, 764);
}

void CKelmUIDlg::SearchBackupSegments(std::span<const uint8_t> request) {
    std::vector<uint8_t> reply;
    if (!RunSearch(BUS_MSG_FIND_TIME, request, &reply))
        return;
    auto items = DecodeBusList<RecTimeEntry>(reply);
    BackupPanel.FillList(items.data(), static_cast<int>(items.size()));
    if (items.empty())
        PlaybackQuestion(this, 764);
}

void CKelmUIDlg::SearchFiles(std::span<const uint8_t> request) {
    std::vector<uint8_t> reply;
    if (!RunSearch(BUS_MSG_FIND_FILE, request, &reply))
        return;
    FoundFiles = DecodeBusList<RecFileEntry>(reply);
    FileListPanel.FillList(FoundFiles.data(), static_cast<int>(FoundFiles.size()));
    FileListPanel.SetSearchRequest(request.data(), static_cast<int>(request.size()));
    SortByStart(&FoundFiles);
    if (FoundFiles.empty())
        PlaybackNotice(this, 764);
}

void CKelmUIDlg::SearchEvents(std::span<const uint8_t> request) {
    std::vector<uint8_t> reply;
    if (!RunSearch(BUS_MSG_FIND_EVENT, request, &reply))
        return;
    FoundEvents = DecodeBusList<RecEventEntry>(reply);
    EventListPanel.FillList(FoundEvents.data(), static_cast<int>(FoundEvents.size()));
    SortByStart(&FoundEvents);
    if (FoundEvents.empty())
        PlaybackQuestion(this, 764);
}

// ---- recording days -----------------------------------------------------------------

void CKelmUIDlg::OnSearchTreeClick(NMHDR*, LRESULT* result) {
    FindRecordDates(SearchChannelTree.GetSelectedDevice());
    if (result)
        *result = 0;
}

int CKelmUIDlg::FindRecordDates(uint32_t deviceNodeId) {
    if (const RecordDateCacheEntry* known = RecordDateCache.Find(deviceNodeId)) {
        SearchTimePanel.SetMarkedDays(known->MonthMasks.data(), static_cast<int>(known->MonthCount),
                                      static_cast<int>(known->FirstYear),
                                      static_cast<int>(known->FirstMonth));
        return 1;
    }
    std::vector<uint8_t> reply;
    RecordDateCacheEntry entry;
    const bool answered =
        SendBusRequest(BUS_BOX_SEARCH, BUS_MSG_FIND_REC_DATE, {}, &reply, deviceNodeId);
    if (!answered || !BuildRecordDateEntry(DecodeRecordDates(reply), &entry)) {
        const uint32_t none[1] = {0};
        SearchTimePanel.SetMarkedDays(none, 0, 0, 0);
        return 0;
    }
    SearchTimePanel.SetMarkedDays(entry.MonthMasks.data(), static_cast<int>(entry.MonthCount),
                                  static_cast<int>(entry.FirstYear),
                                  static_cast<int>(entry.FirstMonth));
    RecordDateCache.Put(deviceNodeId, std::move(entry));
    return 1;
}

// ---- starting a playback --------------------------------------------------------------

void CKelmUIDlg::PauseRepainting(int64_t ms) {
    const int64_t deadline = platform::os::MonoMillis() + ms;
    while (platform::os::MonoMillis() < deadline) {
        RepaintVideoWhileWaiting(VideoArea.Video());
        platform::os::SleepUntil<bool>(
            std::min(deadline, platform::os::MonoMillis() + kBusWaitStepMs), nullptr);
    }
}

bool CKelmUIDlg::SendPlaybackStart(const PlaybackStartRequest& request) {
    std::vector<uint8_t> payload, reply;
    request.Encode(&payload);
    if (!SendBusRequest(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_START, payload, &reply)) {
        PlaybackNotice(this, 759);
        return false;
    }
    BusWord status{0xFFFFFFFFu};
    BusWord::Decode(reply, &status);
    if (status.value == CPlaybackWorker::kStartOk)
        return true;
    if (status.value == CPlaybackWorker::kStartRefused)
        PlaybackQuestion(this, 766);
    else if (status.value == CPlaybackWorker::kStartNotConnected)
        PlaybackQuestion(this, 765);
    else
        PlaybackNotice(this, 5); // any other answer is a failed start, never a started one
    OnPlaybackFinished(0, 0);
    return false;
}

void CKelmUIDlg::ShowPlayingFace(uint32_t splitMode) {
    // The bar is a popup: it goes below the video area wherever the window is now.
    CRect window;
    GetWindowRect(&window);
    PlaybackBar.MoveWindow(PlaybackBarPlace(window));
    PlaybackBar.ShowWindow(SW_SHOW);
    SearchChannelTree.EnableWindow(FALSE);
    SearchTimePanel.EnableWindow(FALSE);
    PlaybackBar.SetSplitMode(splitMode);
    PlaybackActive = 1;
    LiveViewActive = 0;
}

void CKelmUIDlg::OnEventListDblClk(NMHDR* notify, LRESULT* result) {
    PlayListRow(true, ActivatedListRow(notify));
    if (result)
        *result = 0;
}

void CKelmUIDlg::OnFileListDblClk(NMHDR* notify, LRESULT* result) {
    PlayListRow(false, ActivatedListRow(notify));
    if (result)
        *result = 0;
}

void CKelmUIDlg::PlayListRow(bool events, int row) {
    if (SidePanel)
        SidePanel->StopTalk();
    if (!RequireUserRight(RIGHT_REMOTE_REPLAY, 891))
        return;
    if (row < 0)
        return;
    uint32_t start = 0, end = 0, channel = 0;
    const uint32_t device = events ? EventListPanel.GetEventItem(row, &start, &end, &channel)
                                   : FileListPanel.GetFileItem(row, &start, &end, &channel);
    SavedLiveSplitMode = LivePanel.GetSplitMode();
    PlaybackStartRequest request;
    request.firstWindow = 0;
    request.start = start;
    request.end = end;
    request.deviceNodeId = device;
    request.channels = {channel};
    if (!SendPlaybackStart(request))
        return;
    PauseRepainting(kPlaybackListPauseMs);
    VideoArea.ShowWindow(SW_SHOW);
    (events ? static_cast<CWnd&>(EventListPanel) : FileListPanel).ShowWindow(SW_HIDE);
    SendPlaybackSplit(kPlaybackOneWindow);
    PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    PlaybackBar.ShowPlaybackControls(CDeviceTreeManager::Instance()->GetDeviceType(device) == 0);
    PlaybackBar.PlaybackSource = events ? 1 : 0;
    ShowPlayingFace(kPlaybackOneWindow);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_REPLAY, LangText(events ? 776 : 775));
}

void CKelmUIDlg::OnPlayTimeLine() {
    if (SidePanel)
        SidePanel->StopTalk();
    if (!RequireUserRight(RIGHT_REMOTE_REPLAY, 891))
        return;
    uint32_t ids[kPlaybackCheckedMax] = {};
    const int count = SearchChannelTree.GetCheckedChannels(ids, kPlaybackCheckedMax);
    if (count <= 0) {
        PlaybackQuestion(this, 767);
        return;
    }
    SavedLiveSplitMode = LivePanel.GetSplitMode();
    std::vector<RecordSearchRequest::Pair> pairs;
    uint32_t splitMode = 0;
    // The worker plays every channel on the device of the first entry, and no
    // layout holds more than 64 windows: such a choice plays nothing.
    if (!PlaybackChannelPairs(ids, count, &pairs) || !ChannelsOfOneDevice(pairs) ||
        !PlaybackSplitCode(pairs.size(), &splitMode)) {
        PlaybackQuestion(this, 767);
        return;
    }
    PlaybackStartRequest request;
    request.firstWindow = 0;
    request.start = TimeLinePanel.GetDate();
    request.end = PlaybackDayEnd(request.start);
    request.deviceNodeId = pairs.front().deviceNodeId;
    for (const auto& pair : pairs)
        request.channels.push_back(pair.channelNumber);
    if (!SendPlaybackStart(request))
        return;

    bool picture = false;
    std::vector<uint8_t> poll;
    BusWord{request.deviceNodeId}.Encode(&poll);
    for (int i = 0; i < kPlaybackPicturePolls && !picture; ++i) {
        PauseRepainting(kPlaybackPollPauseMs);
        uint32_t time = 0;
        picture = SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, poll, &time) &&
                  time != 0;
    }
    if (!picture) {
        StopPlayback();
        PlaybackNotice(this, 5);
        return;
    }
    VideoArea.ShowWindow(SW_SHOW);
    TimeLinePanel.ShowWindow(SW_HIDE);
    SendPlaybackSplit(splitMode);
    PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    PlaybackBar.ShowPlaybackControls(CDeviceTreeManager::Instance()->GetDeviceTypeField(
                                         TimeLinePanel.GetFirstSegmentKey()) != 1);
    ShowPlayingFace(splitMode);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_REPLAY, LangText(774));
}

// ---- stop and the faces -----------------------------------------------------------------

void CKelmUIDlg::StopPlayback() {
    _display_port ports[kPlaybackLayoutPorts] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kPlaybackLayoutPorts);
    for (int32_t i = 0; i < count && i < kPlaybackLayoutPorts; ++i) {
        if (ports[i].source != CPlaybackWorker::kPlaybackSource)
            continue;
        // The worker stops the whole playback of the device.
        std::vector<uint8_t> payload;
        PlaybackStopRequest{ports[i].deviceId}.Encode(&payload);
        SendBusRequest(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_STOP, payload, nullptr);
        PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
        break;
    }
    PlaybackAudioWindow = -1;
}

LRESULT CKelmUIDlg::OnPlaybackFinished(WPARAM, LPARAM) {
    PlaybackAudioWindow = -1;
    PlaybackBar.Reset();
    switch (PlaybackView) {
    case 1:
        ShowTimeSearchView();
        break;
    case 2:
        ShowFileManageView();
        break;
    case 3:
        ShowEventSearchView();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CKelmUIDlg::OnReturnToSearchPanel(WPARAM, LPARAM) {
    SearchChannelTree.EnableWindow(TRUE);
    SearchTimePanel.EnableWindow(TRUE);
    PlaybackBar.ShowWindow(SW_HIDE);
    VideoArea.ShowWindow(SW_HIDE);
    switch (PlaybackView) {
    case 1:
        TimeLinePanel.ShowWindow(SW_SHOW);
        TimeLinePanel.SetRecordSegments(nullptr, 0);
        break;
    case 2:
        FileListPanel.ShowWindow(SW_SHOW);
        FileListPanel.ClearList();
        break;
    case 3:
        EventListPanel.ShowWindow(SW_SHOW);
        EventListPanel.ClearList();
        break;
    default:
        break;
    }
    return 0;
}

// ---- the small handlers -----------------------------------------------------------------

LRESULT CKelmUIDlg::OnSearchChannelSelected(WPARAM, LPARAM deviceNodeId) {
    SearchTimePanel.SetDevice(static_cast<int>(deviceNodeId), EventSearchView);
    return 0;
}

LRESULT CKelmUIDlg::OnCalendarChanged(WPARAM, LPARAM) {
    if (!TimeLinePanel.GetSafeHwnd() || !TimeLinePanel.IsWindowVisible())
        return 0;
    uint32_t dayStart = 0, dayEnd = 0;
    if (SearchTimePanel.GetSelectedDay(&dayStart, &dayEnd))
        TimeLinePanel.SetDate(dayStart);
    return 0;
}

LRESULT CKelmUIDlg::OnCaptureNotPlaying(WPARAM, LPARAM) {
    MessageBox(LangText(1133), LangText(712), MB_OK);
    return 0;
}

LRESULT CKelmUIDlg::OnPlaybackFindSegment(WPARAM which, LPARAM time) {
    auto* t = reinterpret_cast<int64_t*>(time);
    if (!t || which > 3)
        return 0;
    const bool next = which == 0 || which == 2;
    if (which < 2)
        FindNeighbourStart(FoundFiles, next, t);
    else
        FindNeighbourStart(FoundEvents, next, t);
    return 0;
}

LRESULT CKelmUIDlg::OnPlaybackCheckRange(WPARAM, LPARAM query) {
    if (auto* q = reinterpret_cast<PlaybackRangeQuery*>(query))
        CheckSeekRange(FoundFiles, q);
    return 0;
}
