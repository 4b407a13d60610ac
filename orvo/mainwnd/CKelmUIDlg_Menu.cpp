// The video area's context menu: a right click on a window asks the live
// worker which stream the window shows and which channels of its device
// carry sound (and, during a playback, which played-back channels do), then
// opens menu 437's live or playback submenu with its texts, greying and
// check marks. The commands behind it are in CKelmUIDlg_LiveCommands.cpp.
#include "CKelmUIDlg.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include "MainMessages.h"
#include "SideMenuRules.h"
#include "VideoMenuRules.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "os/ByteIo.h"

#include <vector>

namespace {

/** The first word of an answer, or fallback when none came. */
uint32_t AnswerWord(uint32_t box, uint32_t id, std::span<const uint8_t> payload,
                    uint32_t fallback) {
    uint32_t word = fallback;
    return SendBusRequestStatus(box, id, payload, &word) ? word : fallback;
}

} // namespace

void CKelmUIDlg::OnVideoContextMenu(UINT flags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    _display_port port{};
    const int w = HitWindow(screen, &port);
    if (w < 0) {
        CDialog::OnRButtonDown(flags, point);
        return;
    }
    SelectWindow(w);
    if (w != CurrentWindow)
        RefreshSettingSheet(true);
    // An empty window (no device behind its port) gets no menu and no default handling.
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    DeviceRecord device;
    if (!tree->GetDeviceInfo(port.deviceId, &device))
        return;
    std::vector<ChannelRecord> channels(256);
    if (port.channel >= tree->GetDeviceChannels(port.deviceId, channels))
        return; // the device was edited to fewer channels: no channel to act on
    const uint32_t channelId = channels[port.channel].channelId;
    std::vector<uint8_t> payload;
    LiveQuery{channelId, 0}.Encode(&payload);
    std::vector<uint8_t> answer;
    LiveQuery open{LiveQuery::kNotOpen, 0};
    if (SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_QUERY, payload, &answer))
        LiveQuery::Decode(answer, &open);
    MenuStreamKind = open.streamType == 0 ? kMainStreamKind : kSubStreamKind;
    payload.clear();
    BusWord{port.deviceId}.Encode(&payload);
    const uint32_t liveSound = AnswerWord(BUS_BOX_LIVE, BUS_MSG_QUERY_AUDIO, payload, 0);
    MenuChannelId = channelId;
    CurrentWindow = w;

    CMenu menu;
    if (!menu.LoadMenu(kVideoMenuResource)) {
        CDialog::OnRButtonDown(flags, point);
        return;
    }
    CMenu* sub = nullptr;
    if (!PlaybackActive) {
        if (SidePanel && SidePanel->IsWindowOpen(w)) {
            sub = menu.GetSubMenu(kLiveWindowSubmenu);
            LiveMenuFacts facts;
            facts.channelHasSound = ChannelHasSound(liveSound, port.channel);
            facts.soundOn = LiveAudioWindow == w;
            facts.nvr = device.deviceKind == 2;
            facts.streamKind = MenuStreamKind;
            facts.recording = SidePanel->IsWindowRecording(CurrentWindow) != FALSE;
            if (sub)
                ApplyMenuItems(*sub, LiveMenuItems(facts));
        }
    } else {
        const uint32_t playbackSound =
            AnswerWord(BUS_BOX_PLAYBACK, BUS_MSG_QUERY_AUDIO, std::span<const uint8_t>(), 0);
        _display_port ports[kVideoWindowCount] = {};
        const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
        if (w < count && ports[w].source != 0) {
            sub = menu.GetSubMenu(kPlaybackWindowSubmenu);
            if (sub)
                ApplyMenuItems(*sub, PlaybackMenuItems(ChannelHasSound(playbackSound, port.channel),
                                                       PlaybackAudioWindow == w));
        }
    }
    if (sub)
        sub->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);
    menu.DestroyMenu();
    CDialog::OnRButtonDown(flags, point);
}
