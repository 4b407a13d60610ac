// The camera side of the frame: opening a camera (its model, the 27 reads
// into the copies), the copies the camera pages hand back, and hiding the
// camera side.
#include "CRemoteConfigTitle.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/UserRight.h"
#include "orvo/rcfg/ipcpages/IpcCameraModels.h"
#include "platform/ui/ModalHook.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Opens a camera for configuration and fills the frame's copies of its settings. EnterIpcConfig
// checks the user's right, hides the pages, takes the model from the capability block and then
// runs a table of reads into m_ipc while a progress dialog is up. The model must be set before the
// reads, because some of them choose their request by it. m_ipcDevice goes to 0 before the first
// request and gets the device as the last step, so a failed open leaves no camera addressed.
// Afterwards the update methods put blocks from the pages into the same copies.
BOOL CRemoteConfigTitle::IsPtzDomeModel(uint32_t model) {
    // The leading :: reaches the free function; without it the name would resolve to this member,
    // which would then call itself without end.
    return ::IsPtzDomeModel(model) ? TRUE : FALSE;
}

bool CRemoteConfigTitle::IpcLinkLost(uint32_t device) {
    return m_calls->GetLoginId(device) == -1 || m_calls->GetDeviceStatus(device) == 0;
}

BOOL CRemoteConfigTitle::EnterIpcConfig(uint32_t device) {
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    if ((user.User_Right & RIGHT_REMOTE_CONFIG) == 0) {
        AfxMessageBox(CLangTable::Instance()->GetText(889));
        return FALSE;
    }
    HideAllPages();
    HideIpcPages();
    RedrawWindow();
    // Until this camera is open, camera requests are addressed to nobody.
    m_ipcDevice = 0;
    if (m_calls->GetDeviceStatus(device) == 0) {
        EndSession();
        ShowPrompt(955);
        return FALSE;
    }
    const int32_t login = m_calls->GetLoginId(device);
    uint8_t capability[76] = {};
    // Without a login or a capability block there is no model to lay out the menu or choose the
    // reads, so the open stops here with m_ipcDevice still 0.
    if (login == -1 || m_calls->kv_net_getParam(login, 0xB090, capability, sizeof capability) < 0)
        return FALSE;
    // The model is the 32-bit word at byte 4 of the capability block; memcpy reads it without
    // needing the byte array to be aligned.
    uint32_t model = 0;
    std::memcpy(&model, capability + 4, sizeof model);
    m_ipc.SetModel(model);
    m_ipcMenu.LayoutForDeviceType(model);

    auto loading = std::make_unique<CLoadingDlg>();
    loading->Create(CLoadingDlg::IDD, this);
    loading->ShowWindow(SW_SHOW);
    m_loadProgress.clear();

    EndSession();
    m_sessionDevice = 0;

    IpcConfigCopies& c = m_ipc;
    auto read = [&](uint32_t id, uint8_t* into, uint32_t size) {
        return m_calls->GetDVRConfig(device, id, -1, into, size, 0) > 0;
    };
    // Zeroes a copy before its first read, so a refused request leaves zeros there and not the
    // values of the camera opened before.
    auto fresh = [](auto& copy) { std::fill(copy.begin(), copy.end(), uint8_t(0)); };
    using Step = std::pair<int, std::function<bool()>>;
    // Each percentage is the step's share of 27 with the fraction dropped: step 1 gives 3, step 24
    // gives 88, step 27 gives 100. Where several steps fill one copy, the first one clears it and
    // the later ones must not: the record copy is cleared, filled from byte 232 to 248, then from
    // 4 to 232.
    const std::vector<Step> steps = {
        {3, [&] { return fresh(c.encodeStreams), read(0xB00E, c.EncodeStream(0).data(), 20); }},
        {7, [&] { return read(0xB024, c.EncodeStream(1).data(), 20); }},
        {11, [&] { return read(0xB09A, c.EncodeStream(2).data(), 20); }},
        {14, [&] { return fresh(c.network), read(0xB005, c.network.data(), 96); }},
        {18, [&] { return fresh(c.time), read(0xB061, c.time.data() + 4, 44); }},
        {22,
         [&] {
             kv_time_info_t clock{};
             const bool ok = m_calls->GetSystemTime(device, &clock) != 0;
             if (ok)
                 std::memcpy(c.time.data() + 48, &clock, sizeof clock);
             return ok;
         }},
        {25, [&] { return fresh(c.record), read(0xB015, c.record.data() + 232, 16); }},
        {29, [&] { return read(0xB00A, c.record.data() + 4, 228); }},
        {33, [&] { return fresh(c.osd), read(0xB011, c.osd.data(), 64); }},
        {37, [&] { return fresh(c.deviceInfo), read(0xB025, c.deviceInfo.data(), 96); }},
        {40,
         [&] {
             fresh(c.runState);
             kv_system_status_t state{};
             if (m_calls->kv_net_getSystemStatus(login, &state) != 0)
                 return false;
             std::memcpy(c.runState.data(), &state, sizeof state);
             return true;
         }},
        {44,
         [&] {
             fresh(c.version);
             kv_version_info_t version{};
             if (m_calls->kv_net_getVersionInfo(login, &version) != 0)
                 return false;
             std::memcpy(c.version.data(), &version, sizeof version);
             return true;
         }},
        {48, [&] { return fresh(c.pppoe), read(0xB014, c.pppoe.data(), 136); }},
        {51, [&] { return fresh(c.ddns), read(0xB06A, c.ddns.data(), 524); }},
        {55, [&] { return fresh(c.mail), read(0xB018, c.mail.data(), 620); }},
        {59, [&] { return fresh(c.capture), read(0xB01C, c.capture.data(), 248); }},
        {62, [&] { return fresh(c.audio), read(0xB026, c.audio.data(), 12); }},
        {66,
         [&] {
             c.ResetUsers();
             const int32_t n = m_calls->kv_net_queryUserInfo(login, c.userRecords.data(),
                                                             IpcConfigCopies::kUserCapacity);
             // The answer is both count and error code. A negative one becomes a count of 0 and
             // fails the step; one above kUserCapacity is cut to the array's size.
             c.userCount = std::clamp(n, 0, IpcConfigCopies::kUserCapacity);
             return n >= 0;
         }},
        {70, [&] { return fresh(c.motion), read(0xB00C, c.motion.data(), 408); }},
        {74, [&] { return fresh(c.alarmIo), read(0xB007, c.alarmIo.data(), 272); }},
        {77, [&] { return fresh(c.ftp), read(0xB019, c.ftp.data(), 388); }},
        {81, [&] { return fresh(c.colorToBlack), read(0xB02B, c.colorToBlack.data(), 228); }},
        {85, [&] { return read(0xB308, c.colorToBlack.data() + 228, 12); }},
        {88,
         [&] {
             if (c.isPtzDome)
                 return fresh(c.ispDome), read(0xB401, c.ispDome.data(), 24);
             fresh(c.isp);
             // The three parts are read before their results are combined, so a refusal of one
             // does not keep the others from being filled.
             const bool a = read(0xB06B, c.isp.data(), 32);
             const bool b = read(0xB412, c.isp.data() + 32, 8);
             const bool d = read(0xB413, c.isp.data() + 40, 8);
             return a && b && d;
         }},
        {92, [&] { return fresh(c.irLamp), read(0xB501, c.irLamp.data(), 12); }},
        {96,
         [&] {
             if (IsPtzLinkageModel(c.modelCode))
                 return fresh(c.ptzAdvanced), read(0xB404, c.ptzAdvanced.data(), 8);
             return fresh(c.ptz), read(0xB009, c.ptz.data(), 16);
         }},
        {100, [&] { return fresh(c.pir), read(0xB060, c.pir.data(), 268); }},
    };
    // A refused read alone does not end the open, since a camera may lack that setting; the loop
    // stops when the link is gone as well. Progress advances after a refused step too.
    for (const auto& [percent, step] : steps) {
        // A camera that dropped would make every further read wait for its time-out.
        if (!step() && IpcLinkLost(device)) {
            loading->DestroyWindow();
            ShowPrompt(955);
            return FALSE;
        }
        loading->SetProgress(percent);
        m_loadProgress.push_back(percent);
        if (m_loadingObserver)
            m_loadingObserver(*loading);
    }
    loading->DestroyWindow();
    // Set after the last step, because this is what lets the page requests through.
    m_ipcDevice = device;
    return TRUE;
}

void CRemoteConfigTitle::ShowIpcBreadcrumb(bool show) {
    for (CWnd* w :
         std::initializer_list<CWnd*>{&m_ipcGroupButton, &m_ipcPageButton, &m_ipcRootCaption,
                                      &m_ipcGroupCaption, &m_ipcPageCaption})
        if (w->GetSafeHwnd())
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRemoteConfigTitle::HideIpcPages() {
    if (m_ipcMenu.GetSafeHwnd())
        m_ipcMenu.ShowWindow(SW_HIDE);
    ShowIpcBreadcrumb(false);
    // Windows are hidden, not destroyed, so ShowIpcPage finds them again. Pages that were not
    // opened yet have no window and are skipped.
    for (int i = 0; i < kIpcPageCount; ++i)
        if (CIpcConfigPage* page = IpcPage(static_cast<IpcPageId>(i)))
            if (page->GetSafeHwnd())
                page->ShowWindow(SW_HIDE);
}

// Like the four methods below, this changes the frame's copy and sends nothing to the camera.
// HandOverIpcCopy gives the new contents to the page the next time it is shown.
void CRemoteConfigTitle::UpdateIpcNetworkCopy(const std::array<uint8_t, 96>& block) {
    m_ipc.UpdateNetwork(block);
}
void CRemoteConfigTitle::UpdateIpcMotionCopy(const std::array<uint8_t, 408>& block) {
    m_ipc.UpdateMotion(block);
}
void CRemoteConfigTitle::UpdateIpcAlarmIoCopy(const std::array<uint8_t, 272>& block) {
    m_ipc.UpdateAlarmIo(block);
}
void CRemoteConfigTitle::UpdateIpcPirCopy(const std::array<uint8_t, 268>& block) {
    m_ipc.UpdatePir(block);
}
void CRemoteConfigTitle::UpdateIpcUserListCopy(const _msg_user_info_t* records, int32_t count) {
    m_ipc.UpdateUserList(records, count);
}
