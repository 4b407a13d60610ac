// Arming and disarming the alarm channel of a device (WM_ARM_DEVICE_ALARM
// from the device tree), the device message callback that hands each report
// to the GUI thread, and the routing of the reports on the GUI thread into
// the windows' status icons, the log and event panes, the alarm log and the
// disk tip.
#include "CKelmUIDlg.h"

#include <fennick/Fennick.h>
#include <sorvane/Sorvane.h>

#include "DeviceMessage.h"
#include "DeviceMessageRouting.h"
#include "MainMessages.h"
#include "MainPopups.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/WinApi.h"

#include <vector>

namespace {
std::string LangString(int id) {
    return CLangTable::Instance()->GetText(id);
}
} // namespace

LRESULT CKelmUIDlg::OnArmDeviceAlarm(WPARAM deviceNodeId, LPARAM disarm) {
    const auto device = static_cast<int32_t>(deviceNodeId);
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const auto handle = static_cast<int32_t>(tree->GetDeviceHandle(static_cast<uint32_t>(device)));
    const auto armed = AlarmHandles.find(device);
    if (disarm == 0) {
        if (armed != AlarmHandles.end())
            return 0;
        const int32_t alarm = SORVANE::SORVANE_SetupAlarmChan(
            handle, tree->GetLoginId(static_cast<uint32_t>(device)));
        // A refused arm (-1 for a device that is not logged in, 0) is not kept,
        // so that the next arm tries again; nor is a channel whose reports
        // would reach no one.
        if (alarm <= 0)
            return 0;
        if (!SORVANE::SORVANE_SetDVRMessageCallBack(handle, &CKelmUIDlg::OnDvrMessage, m_hWnd)) {
            SORVANE::SORVANE_CloseAlarmChan(handle, alarm);
            return 0;
        }
        AlarmHandles[device] = alarm;
        return 0;
    }
    if (armed == AlarmHandles.end())
        return 0;
    SORVANE::SORVANE_CloseAlarmChan(handle, armed->second);
    _display_port ports[kVideoWindowCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    for (int32_t i = 0; i < count; ++i)
        if (ports[i].source != 0 && ports[i].deviceId == static_cast<uint32_t>(device) &&
            ports[i].index < kVideoWindowCount)
            WindowStatusWord[ports[i].index] &= 0xFFFFFF08u;
    AlarmHandles.erase(armed);
    OnRedrawWindowStatus(0, 0);
    return 0;
}

int32_t CKelmUIDlg::OnDvrMessage(int32_t command, int32_t loginId, char* buffer, uint32_t length,
                                 void* user) {
    // A library thread: copy and post, nothing else. The user value is the
    // main window's handle, which the layer checks; a post to a window that is
    // gone fails and the copy is freed here.
    std::unique_ptr<DeviceMessage> copy = DeviceMessage::Copy(command, loginId, buffer, length);
    if (!copy)
        return 0;
    if (::PostMessage(static_cast<HWND>(user), WM_DEVICE_MESSAGE, 0,
                      reinterpret_cast<LPARAM>(copy.get())))
        copy.release();
    return 0;
}

LRESULT CKelmUIDlg::OnDeviceMessage(WPARAM, LPARAM block) {
    std::unique_ptr<DeviceMessage> message(reinterpret_cast<DeviceMessage*>(block));
    if (message)
        ApplyDeviceMessage(*message);
    return 0;
}

void CKelmUIDlg::ApplyDeviceMessage(const DeviceMessage& message) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    DeviceMessageTarget target;
    // A report of a device that is no longer armed (queued before its disarm)
    // is taken as one of no device: it only clears the empty windows.
    const uint32_t found = tree->FindDeviceByHandle(message.loginId);
    if (found != 0 && AlarmHandles.count(static_cast<int32_t>(found))) {
        target.deviceId = found;
        target.camera = tree->GetDeviceType(found) == 1;
    }
    _display_port ports[kVideoWindowCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    const DeviceMessageRoute route = RouteDeviceMessage(
        message, target, std::span<const _display_port>(ports, static_cast<size_t>(count)),
        WindowStatusWord, WindowStatusWordPrevious, PlaybackActive != 0);
    if (!route.lines.empty() || route.tip)
        WriteRoutedLines(route, target.deviceId);
    if (route.redraw)
        PostMessage(WM_REDRAW_WINDOW_STATUS, 0, 0);
}

void CKelmUIDlg::WriteRoutedLines(const DeviceMessageRoute& route, uint32_t device) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    DeviceNames names;
    DeviceRecord record;
    if (tree->GetDeviceInfo(device, &record))
        names.device = record.name;
    std::vector<ChannelRecord> channels(256);
    const int channelCount = tree->GetDeviceChannels(device, channels);
    for (int c = 0; c < channelCount; ++c)
        names.channels.push_back(channels[static_cast<size_t>(c)].name);
    for (const RoutedLine& routed : route.lines) {
        const PaneLine line = FormatRoutedLine(routed, names, &LangString);
        if (line.pane == PaneId::Log)
            SystemLogPane.AddLog(CSystemLogDlg::kAlarmKind, line.category, line.type, line.device,
                                 line.channel, line.text);
        else
            SystemEventPane.AddEvent(CSystemEventDlg::kRecordKind, line.category, line.type,
                                     line.device, line.channel, line.text);
        if (line.logMinor != 0)
            WriteOperationLog(LOG_MAJOR_ALARM, line.logMinor, line.text);
    }
    if (!route.tip)
        return;
    if (CAlarmTipDlg* tip = FindAlarmTip(static_cast<int>(device))) {
        tip->ShowTip(static_cast<int>(device), static_cast<int>(route.tipMode));
        tip->AddMessage(FillFirst(LangString(route.tipTextId), names.device));
    }
}

void CKelmUIDlg::CloseAlarmChannels() {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    for (const auto& [device, alarm] : AlarmHandles)
        SORVANE::SORVANE_CloseAlarmChan(
            static_cast<int32_t>(tree->GetDeviceHandle(static_cast<uint32_t>(device))), alarm);
    AlarmHandles.clear();
    // What the callback posted before the channels closed is freed unread.
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_DEVICE_MESSAGE, WM_DEVICE_MESSAGE, PM_REMOVE))
        delete reinterpret_cast<DeviceMessage*>(msg.lParam);
}
