// The DVR configuration session and its block cache.
#include "CRemoteConfigTitle.h"

#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/ModalHook.h"

#include <cstring>
#include <memory>

namespace {
// Opens and ends the configuration session with a DVR and keeps the cache of its configuration
// blocks. EnterDvrConfig checks the user's right and the link, ends the old session, enters the
// new one and has LoadBlocks read the current and factory values. Pages then read from the cache,
// and their saves pass through it back to the device. m_sessionDevice names the session's device,
// with 0 for none, while m_sessionLost marks a session that is over although its id is still
// stored.
constexpr uint32_t kReplyBufferSize = 0x80000;

/** The text of a refused session start. */
int EnterRefusalText(int32_t result) {
    switch (result) {
    case -1:
        return 737;
    case -2:
        return 738;
    case -4:
        return 760;
    default:
        return 734; // -3, and any other refusal (1 among them)
    }
}
} // namespace

void CRemoteConfigTitle::ShowPrompt(int textId) {
    CLangTable* t = CLangTable::Instance();
    CWarringDlg box(t->GetText(712), t->GetText(textId), 0, nullptr);
    box.DoModal();
}

// Does nothing when no device was ever entered. The id is kept, and m_sessionLost is what tells
// OnRebootDevice and OnSaveMotionArea to stop.
void CRemoteConfigTitle::EndSession() {
    if (m_sessionDevice == 0)
        return;
    m_calls->ExitDVRConfig(m_sessionDevice);
    m_sessionLost = true;
}

// Asks about the device selected for configuration, which need not be the session's device yet.
// The record is cleared first, so fields the call does not fill read as zero.
_sorvane_deviceinfo* CRemoteConfigTitle::GetCurrentDeviceInfo(_sorvane_deviceinfo* out) {
    std::memset(out, 0, sizeof *out);
    m_calls->GetDeviceInfoFromDevice(m_calls->GetConfigDeviceId(), out);
    return out;
}

int CRemoteConfigTitle::GetCurrentDeviceKind() {
    return static_cast<int>(m_calls->GetDeviceTypeField(m_calls->GetConfigDeviceId()));
}

BOOL CRemoteConfigTitle::SupportsIpc960P() {
    const int32_t login = m_calls->GetLoginId(m_calls->GetConfigDeviceId());
    if (login == -1)
        return FALSE;
    const uint32_t type = m_calls->kv_net_getDeviceType(login);
    if (type != 0x58590001 && type != 0x564B0600 && type != 0x564B0A00)
        return FALSE;
    // Cleared so that a reply too short to reach byte 13 leaves 0 there, which counts as not
    // supported.
    uint8_t capability[76] = {};
    if (m_calls->kv_net_getParam(login, 0xB090, capability, sizeof capability) < 0)
        return FALSE;
    return capability[13] == 4 || capability[13] == 6;
}

// Returns TRUE only with an open session and a filled cache. The pages are hidden before the old
// session ends, so their save prompts still have a session to write to.
BOOL CRemoteConfigTitle::EnterDvrConfig() {
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    if ((user.User_Right & RIGHT_REMOTE_CONFIG) == 0) {
        AfxMessageBox(CLangTable::Instance()->GetText(889));
        return FALSE;
    }
    const uint32_t target = m_calls->GetConfigDeviceId();
    HideAllPages();
    HideIpcPages();
    m_ipcDevice = 0; // camera requests go nowhere until a camera is opened again
    if (m_calls->GetDeviceStatus(target) == 0) {
        EndSession();
        ShowPrompt(955);
        return FALSE;
    }
    _sorvane_deviceinfo info;
    GetCurrentDeviceInfo(&info);
    // The model is byte 19 of the device record. It is set before the session opens because the
    // menu depends on it.
    m_model = reinterpret_cast<const uint8_t*>(&info)[19];
    m_menu.ApplyDeviceModel(m_model);

    auto loading = std::make_unique<CLoadingDlg>();
    loading->Create(CLoadingDlg::IDD, this);
    loading->ShowWindow(SW_SHOW);
    m_loadProgress.clear();

    EndSession();
    const int32_t entered = m_calls->EnterDVRConfig(target);
    if (entered != 0) {
        // The progress window is closed before the message box, which blocks until the user
        // answers.
        loading->DestroyWindow();
        loading.reset();
        // The old session is over, and the new one never opened: nothing is
        // written anywhere until a device is opened again.
        m_sessionDevice = 0;
        ShowMessageById(EnterRefusalText(entered), 0);
        return FALSE;
    }
    m_sessionDevice = target;
    m_sessionLost = false;
    const BOOL loaded = LoadBlocks(target, *loading);
    loading->DestroyWindow();
    loading.reset();
    // The device was entered, so its id stays in m_sessionDevice, but the lost flag marks the
    // session as unusable.
    if (!loaded) {
        m_sessionLost = true;
        ShowPrompt(955);
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteConfigTitle::LoadBlocks(uint32_t target, CLoadingDlg& loading) {
    std::vector<uint8_t> reply(kReplyBufferSize);
    // Replies are gathered in local maps and handed to the cache only after the last block, so a
    // broken load leaves the cache as it was.
    DvrConfigCache::BlockMap current, defaults;
    const size_t n = DvrConfigLoadList.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t id = DvrConfigLoadList[i];
        // With 40 blocks, block 10 shows 25 and the last one, 39, shows 97; 100 is never reached.
        const int percent = static_cast<int>(i * 100 / n);
        loading.SetProgress(percent);
        m_loadProgress.push_back(percent);
        if (m_loadingObserver)
            m_loadingObserver(loading);
        for (int32_t factory : {0, 1}) {
            const int32_t got =
                m_calls->GetDVRConfig(target, id, -1, reply.data(), kReplyBufferSize, factory);
            // A block that cannot be stored is skipped while the link is up, so a successful load
            // may still lack some blocks.
            if (DvrConfigCache::StoreReply(factory ? defaults : current, id, reply.data(), got))
                continue;
            // A dead link would make every further read wait for its time-out.
            if (m_calls->GetDeviceStatus(target) == 0)
                return FALSE;
        }
    }
    m_cache.Replace(std::move(current), std::move(defaults));
    return TRUE;
}

const uint8_t* CRemoteConfigTitle::GetCurrentBlock(uint32_t id, uint32_t* size) {
    return m_cache.GetCurrentBlock(id, size);
}

const uint8_t* CRemoteConfigTitle::GetDefaultBlock(uint32_t id, uint32_t* size) {
    return m_cache.GetDefaultBlock(id, size);
}

bool CRemoteConfigTitle::IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) {
    return m_cache.IsBlockUnchanged(id, buffer, size);
}

int CRemoteConfigTitle::SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size, uint32_t) {
    const uint32_t device = m_sessionDevice;
    // The cache decides whether a write is needed and calls the lambda to perform it. With no
    // device the lambda reports failure, and a return of 1 from SetDVRConfig is the only success.
    const SaveResult result = m_cache.SaveBlockIfChanged(
        id, buffer, size, [this, device](uint32_t block, uint8_t* data, uint32_t length) {
            return device != 0 && m_calls->SetDVRConfig(device, block, -1, data, length) == 1;
        });
    // A write lost with the link: the device's session is gone with it.
    if (result == SAVE_REFUSED && (device == 0 || m_calls->GetDeviceStatus(device) == 0))
        m_sessionLost = true;
    return result;
}

// Returns 0 without calling the device if there is no session or the link is down; ChangTime
// follows the same rule.
int32_t CRemoteConfigTitle::SyncTime(void* block, uint32_t size) {
    if (m_sessionDevice == 0 || m_calls->GetDeviceStatus(m_sessionDevice) == 0)
        return 0;
    return m_calls->SyncTime(m_sessionDevice, block, size);
}

int32_t CRemoteConfigTitle::ChangTime(uint64_t utcSeconds) {
    if (m_sessionDevice == 0 || m_calls->GetDeviceStatus(m_sessionDevice) == 0)
        return 0;
    return m_calls->ChangTime(m_sessionDevice, utcSeconds);
}
