// The commands of the video area's context menu: close one preview or all
// of them, switch a window between main and sub stream, turn a live or a
// playback window's sound on or off, start or stop local recording of a
// window. They act on the window of the last right click (CurrentWindow,
// MenuChannelId, MenuStreamKind) and reach the workers over the bus.
#include "CKelmUIDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "QueuedInput.h"
#include "SidePanelBus.h"
#include "VideoMenuRules.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "os/ByteIo.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"

#include <vector>

namespace {

/** The channel of a channel id with its device's name ("" when either is gone). */
struct MenuChannel {
    ChannelRecord channel;
    std::string deviceName;
    bool found = false;
};

// A record whose device id is 0 counts as not found even when the tree returns the channel. The
// device name is looked up only for a found channel, so callers must test found before they rely
// on the record, as SwitchStream does before it records.
MenuChannel LookUpChannel(uint32_t channelId) {
    MenuChannel c;
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    c.found = tree->GetChannel(channelId, &c.channel) != 0 && c.channel.deviceId != 0;
    DeviceRecord device;
    if (c.found && tree->GetDeviceInfo(c.channel.deviceId, &device))
        c.deviceName = device.name;
    return c;
}

/** "Device[name] Channel[name]: action" of the channel operations' log rows. */
CString ChannelLogText(const MenuChannel& c, int actionTextId) {
    return LangText(903) + "[" + c.deviceName + "] " + LangText(583) + "[" + c.channel.name +
           "]: " + LangText(actionTextId);
}

// The close travels in the open request's layout with just the channel id filled in. No answer
// buffer is passed and the result is dropped, so callers carry on whether or not the close
// succeeded.
void SendLiveClose(uint32_t channelId) {
    std::vector<uint8_t> close;
    LiveOpenRequest{channelId, 0, 0}.Encode(&close);
    SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, nullptr);
}

/** The stream type of an open channel (0 main, 1 sub); 0 when it is not open. */
uint32_t QueryStreamType(uint32_t channelId) {
    std::vector<uint8_t> query, answer;
    LiveQuery{channelId, 0}.Encode(&query);
    // Preset to "not open" with stream type 0, so a failed request reads the same as a main
    // stream.
    LiveQuery open{LiveQuery::kNotOpen, 0};
    if (SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_QUERY, query, &answer))
        LiveQuery::Decode(answer, &open);
    return open.streamType;
}

// Posted without waiting for an answer, unlike the live requests above. The callers turn sound off
// by passing device id 0.
void PostSoundChoice(uint32_t box, uint32_t message, uint32_t deviceId, uint32_t channel) {
    std::vector<uint8_t> audio;
    AudioControl{AudioControl::kSelect, deviceId, channel, 0, 0}.Encode(&audio);
    CMessageBus::Instance().Post(BUS_BOX_GUI, box, 0, 0, message, audio);
}

} // namespace

// ---- close -------------------------------------------------------------------------

void CKelmUIDlg::OnClosePreview() {
    SendLiveClose(MenuChannelId);
    if (SidePanel)
        SidePanel->ClearWindow(CurrentWindow);
    // CurrentWindow indexes both arrays, hence the range test. The current and previous words are
    // cleared together so that no old icon bits stay with the emptied window.
    if (CurrentWindow >= 0 && CurrentWindow < kVideoWindowCount)
        WindowStatusWord[CurrentWindow] = WindowStatusWordPrevious[CurrentWindow] = 0;
    // If the index stayed here, the next sound command on this window would take OnLiveAudio's
    // turn-off branch.
    if (LiveAudioWindow == CurrentWindow)
        LiveAudioWindow = -1;
    if (SettingSheet && SettingSheet->GetSafeHwnd())
        SettingSheet->PostMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
    PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE,
                      ChannelLogText(LookUpChannel(MenuChannelId), 904));
}

void CKelmUIDlg::OnCloseAllPreview() {
    if (IsAnyRecording()) {
        CMessageBoxDlg ask(LangText(712), LangText(940), this);
        if (ask.DoModal() != IDOK)
            return;
        // Runs before the previews close, because the device library keeps a recording across a
        // live close.
        ToggleRecordAll();
    }
    CloseAllPreviews(0);
}

// Neither asks nor stops recordings; OnCloseAllPreview does both beforehand. PortRecords,
// ClosedStreamKinds and SavedLiveSplitMode keep what was open after the windows are gone. The int
// argument is unused.
void CKelmUIDlg::CloseAllPreviews(int) {
    // The layout call's count is ignored and the loop walks every window, so entries the call does
    // not fill must already have source 0 to be skipped.
    std::fill(std::begin(PortRecords), std::end(PortRecords), _display_port{});
    LAYOUT_GetLayoutInfo(PortRecords, kVideoWindowCount);
    std::fill(std::begin(ClosedStreamKinds), std::end(ClosedStreamKinds), uint8_t{0});
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<ChannelRecord> channels(256);
    for (int i = 0; i < kVideoWindowCount; ++i) {
        const _display_port& port = PortRecords[i];
        if (port.source == 0)
            continue;
        // The port holds an index into the device's channel list, which may have become shorter
        // since. With index 3 and 2 channels left, no close is sent, but the side panel window is
        // still cleared below.
        if (port.channel < tree->GetDeviceChannels(port.deviceId, channels)) {
            const uint32_t channelId = channels[port.channel].channelId;
            // Must be asked before the close, since a channel that is no longer open answers 0. A
            // 0 in ClosedStreamKinds therefore means main stream or nothing known, and 1 means sub
            // stream.
            ClosedStreamKinds[i] = QueryStreamType(channelId) != 0 ? 1 : 0;
            SendLiveClose(channelId);
        }
        if (SidePanel)
            SidePanel->ClearWindow(i);
    }
    if (SettingSheet && SettingSheet->GetSafeHwnd())
        SettingSheet->PostMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
    std::fill(std::begin(WindowStatusWord), std::end(WindowStatusWord), 0u);
    std::fill(std::begin(WindowStatusWordPrevious), std::end(WindowStatusWordPrevious), 0u);
    LiveAudioWindow = -1;
    PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
    SavedLiveSplitMode = LivePanel.GetSplitMode();
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE, LangText(758));
}

// ---- main and sub stream -------------------------------------------------------------

void CKelmUIDlg::SwitchStream(uint32_t streamType) {
    const int32_t kind = streamType == 0 ? kMainStreamKind : kSubStreamKind;
    // MenuStreamKind was read from the live worker at the right click, where a failed query counts
    // as main. Choosing the stream already shown ends here without a close and reopen.
    if (MenuStreamKind == kind)
        return;
    // Looked up once up front; the recording stop and restart, the log row and the sound choice
    // all use this same record.
    const MenuChannel c = LookUpChannel(MenuChannelId);
    // A recording window is recorded again on the new stream, or loses its
    // mark. The device library keeps a recording across the live close (and
    // would refuse the new start), so it is stopped first.
    const bool recording = SidePanel && SidePanel->IsWindowRecording(CurrentWindow);
    if (recording && c.found)
        SendRecordRequest(false, RecordRequest(c.channel));
    SendLiveClose(MenuChannelId);
    const int32_t s = CSelectedWindow::Instance().GetIndex();
    std::vector<uint8_t> open;
    LiveOpenRequest{MenuChannelId, streamType, static_cast<uint32_t>(s)}.Encode(&open);
    uint32_t status = LIVE_OPEN_DEVICE_FAILED;
    // The status is trusted only together with answered. A request that gets no answer shows no
    // message box, but it still counts as not opened for the recording below.
    const bool answered = SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_OPEN, open, &status);
    const bool opened = answered && status == LIVE_OPEN_OK;
    if (opened) {
        // Changed only after a successful open, so the early return above keeps comparing with the
        // stream last known to be shown.
        MenuStreamKind = kind;
        WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE,
                          ChannelLogText(c, streamType == 0 ? 299 : 300));
    } else if (answered && status == LIVE_OPEN_DEVICE_FAILED) {
        AfxMessageBox(LangText(759));
    } else if (answered && status == LIVE_OPEN_UNKNOWN_CHANNEL) {
        AfxMessageBox(LangText(760));
    }
    if (recording) {
        // The tests run left to right, so no start is sent unless the new stream opened and the
        // channel was found. In each failing case the channel's recording mark is taken away.
        const bool restarted =
            opened && c.found && SendRecordRequest(true, RecordRequest(c.channel));
        if (!restarted)
            PostMessage(WM_SET_CHANNEL_TREE_STATE, MenuChannelId, 0);
    }
    if (LiveAudioWindow == CurrentWindow) {
        PostSoundChoice(BUS_BOX_LIVE, BUS_MSG_LIVE_AUDIO, c.channel.deviceId,
                        c.channel.channelNumber);
        LiveAudioWindow = s;
    }
    DropQueuedInput();
}

// ---- sound ---------------------------------------------------------------------------

void CKelmUIDlg::OnLiveAudio() {
    const MenuChannel c = LookUpChannel(MenuChannelId);
    // The two defaults belong to opposite cases: device id 0 is the turn-off value, text 757 the
    // turn-on one. Each branch below replaces the one that does not fit.
    uint32_t deviceId = 0;
    int textId = 757;
    // Bit 0x08 is the window's sound mark: 0x09 becomes 0x01 when it is switched off. Disarming a
    // device masks with 0xFFFFFF08, which leaves this bit alone. The range test lets callers pass
    // -1 for "no window".
    const auto soundBit = [this](int window, bool on) {
        if (window < 0 || window >= kVideoWindowCount)
            return;
        if (on)
            WindowStatusWord[window] |= 0x08u;
        else
            WindowStatusWord[window] &= ~0x08u;
    };
    if (LiveAudioWindow == CurrentWindow) {
        soundBit(LiveAudioWindow, false);
        LiveAudioWindow = -1;
        textId = 756;
    } else {
        PostMessage(WM_SHOW_AUDIO_PANEL, 1, 0);
        // One live window has sound at a time, so the old window loses its mark before the clicked
        // one gets it.
        soundBit(LiveAudioWindow, false);
        soundBit(CurrentWindow, true);
        LiveAudioWindow = CurrentWindow;
        deviceId = c.channel.deviceId;
    }
    PostSoundChoice(BUS_BOX_LIVE, BUS_MSG_LIVE_AUDIO, deviceId, c.channel.channelNumber);
    OnRedrawWindowStatus(0, 0);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE, ChannelLogText(c, textId));
}

// Toggles like OnLiveAudio, but keeps its own window index, sets no status bit and writes no log
// row.
void CKelmUIDlg::OnPlaybackAudio() {
    const MenuChannel c = LookUpChannel(MenuChannelId);
    uint32_t deviceId = 0;
    if (PlaybackAudioWindow != CurrentWindow) {
        PlaybackAudioWindow = CurrentWindow;
        deviceId = c.channel.deviceId;
    } else {
        PlaybackAudioWindow = -1;
    }
    PostSoundChoice(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_AUDIO, deviceId, c.channel.channelNumber);
    OnRedrawWindowStatus(0, 0);
    PostMessage(WM_SHOW_AUDIO_PANEL, 0, 0);
}

// ---- local recording -----------------------------------------------------------------

LiveRecordRequest CKelmUIDlg::RecordRequest(const ChannelRecord& channel) const {
    return side_bus::MakeRecordRequest(m_app.RecordFolder, m_app.RecordFileMinutes, channel);
}

// False means the recording did not start or stop as asked; OnRecord then leaves the channel's
// mark as it was.
bool CKelmUIDlg::SendRecordRequest(bool start, const LiveRecordRequest& request) {
    return side_bus::SendRecord(start, request);
}

void CKelmUIDlg::OnRecord() {
    if (!RequireUserRight(RIGHT_LOCAL_RECORD, 886))
        return;
    const MenuChannel c = LookUpChannel(MenuChannelId);
    const LiveRecordRequest request = RecordRequest(c.channel);
    const int32_t s = CSelectedWindow::Instance().GetIndex();
    // Start or stop follows the selected window's state, while the channel comes from the menu.
    // Without a side panel the command counts as a start.
    const bool start = !(SidePanel && SidePanel->IsWindowRecording(s));
    // Only a start needs space, so a stop still works on a full disk. Free space is cut to whole
    // megabytes: 1023.9 MB counts as 1023 and is refused, exactly 1024 passes. A folder whose
    // space cannot be read passes too.
    if (start && IsDiskSpaceLow(m_app.RecordFolder, 1024)) {
        CWarringDlg warning(LangText(712), LangText(990), 0, this);
        warning.DoModal();
        return;
    }
    // The row is written, and the channel marked, only when the device did it.
    if (!SendRecordRequest(start, request)) {
        CWarringDlg warning(LangText(712), LangText(start ? 866 : 867), 0, this);
        warning.DoModal();
        return;
    }
    PostMessage(WM_SET_CHANNEL_TREE_STATE, MenuChannelId, start ? 1 : 0);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOCAL_RECORD, ChannelLogText(c, start ? 864 : 865));
}
