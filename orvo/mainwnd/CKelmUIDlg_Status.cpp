// The video windows' status strips (alarm, sound and record icons from
// WindowStatusWord), "Network Break" over the windows of a device gone
// offline, the windows of a removed device, and the words of windows whose
// previews the side panel closed. The strips and the break text are drawn by
// the video widget's overlay above the picture.
#include "CKelmUIDlg.h"

#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "VideoAreaRules.h"
#include "VideoWidget.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"

#include <vector>

LRESULT CKelmUIDlg::OnRedrawWindowStatus(WPARAM, LPARAM) {
    orvo::mainwnd::VideoWidget* video = VideoArea.Video();
    if (!video || !VideoArea.GetSafeHwnd() || !VideoArea.IsWindowVisible())
        return 0;
    _display_port ports[kVideoWindowCount];
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    std::vector<orvo::mainwnd::VideoStrip> strips;
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    for (int32_t i = 0; i < count && i < kVideoWindowCount; ++i) {
        const _display_port& port = ports[i];
        if (port.width == 0)
            continue;
        orvo::mainwnd::VideoStrip strip;
        strip.rect = QRect(port.x, port.y, port.width, kStripHeight);
        const uint32_t word = WindowStatusWord[port.index < kVideoWindowCount ? port.index : 0];
        const bool camera =
            port.source == 1 && (word & 0x04) != 0 && tree->GetDeviceType(port.deviceId) != 0;
        for (const StripIcon& icon :
             StripIcons(word, port.source, camera, port.index == PlaybackAudioWindow))
            strip.icons.push_back({icon.bitmap, icon.x});
        strips.push_back(std::move(strip));
    }
    video->SetStrips(std::move(strips));
    return 0;
}

LRESULT CKelmUIDlg::OnShowNetworkBreak(WPARAM channel, LPARAM deviceId) {
    orvo::mainwnd::VideoWidget* video = VideoArea.Video();
    if (!video || !VideoArea.IsWindowVisible())
        return 0;
    const bool small = SmallBreakFont(LivePanel.GetSplitMode());
    _display_port ports[kVideoWindowCount];
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    for (int32_t i = 0; i < count && i < kVideoWindowCount; ++i) {
        const _display_port& p = ports[i];
        if (p.deviceId == static_cast<uint32_t>(deviceId) && p.channel == channel && p.width > 0 &&
            (p.source == 1 || p.source == 2))
            video->AddNetworkBreak(QRect(p.x, p.y, p.width, p.height), small);
    }
    return 0;
}

LRESULT CKelmUIDlg::OnDeviceRemoved(WPARAM nodeId, LPARAM) {
    _display_port ports[kPortRecordCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<ChannelRecord> channels(256);
    bool unbound = false;
    for (int32_t i = 0; i < count; ++i) {
        const _display_port& port = ports[i];
        if (port.source == 0 || port.deviceId != static_cast<uint32_t>(nodeId))
            continue;
        const int channelCount = tree->GetDeviceChannels(port.deviceId, channels);
        if (port.channel < channelCount) {
            const uint32_t channelId = channels[port.channel].channelId;
            std::vector<uint8_t> close;
            LiveOpenRequest{channelId, 0, 0}.Encode(&close);
            SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, nullptr);
            if (SidePanel && SidePanel->IsWindowRecording(port.index))
                SendMessage(WM_SET_CHANNEL_TREE_STATE, channelId, 0);
        } else {
            // An edited device with fewer channels than the port names: no
            // channel id to close by, so the window is closed by its port.
            LAYOUT_UnbindPort(port.index);
            unbound = true;
        }
        if (port.index < kVideoWindowCount)
            WindowStatusWord[port.index] = WindowStatusWordPrevious[port.index] = 0;
        if (SidePanel)
            SidePanel->ClearWindow(port.index);
    }
    if (unbound)
        ApplyLayoutToDisplay();
    OnRedrawWindowStatus(0, 0);
    return 0;
}

LRESULT CKelmUIDlg::OnVideoWindowClosed(WPARAM window, LPARAM) {
    RefreshSettingSheet(true);
    if (window == 0) {
        std::fill(std::begin(WindowStatusWord), std::end(WindowStatusWord), 0u);
        std::fill(std::begin(WindowStatusWordPrevious), std::end(WindowStatusWordPrevious), 0u);
        LiveAudioWindow = -1;
    } else if (window <= static_cast<WPARAM>(kVideoWindowCount)) {
        const auto index = static_cast<int>(window - 1);
        WindowStatusWord[index] = WindowStatusWordPrevious[index] = 0;
        if (index == LiveAudioWindow) {
            LiveAudioWindow = -1;
            std::vector<uint8_t> audio;
            AudioControl{AudioControl::kSelect, 0, 0, 0, 0}.Encode(&audio);
            CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_AUDIO,
                                         audio);
        }
    }
    PostMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
    return 0;
}
