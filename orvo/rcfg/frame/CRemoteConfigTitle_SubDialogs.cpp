// The frame's answers to the pages' sub-dialog messages: password change,
// the motion- and cover-area editors, snapshots, the configuration file, the
// alarm linkage and the account editor.
#include "CRemoteConfigTitle.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include "RemoteConfigMessages.h"

#include "brenlow/Brenlow.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/engine/CLangTable.h"

#include <cstring>
#include <vector>

namespace {
// Answers the messages pages send when they need something outside themselves: a password change,
// an area editor with preview and snapshots, import or export of a configuration file, alarm
// linkage and account editing. Handlers that take a payload check it first and return 0 when it is
// unusable. m_editedChannel is set when an area editor opens and is then read by the preview, the
// area load, the snapshot and the motion save, so it has to stay unchanged while an editor is
// open.
constexpr uint32_t kCaptureBufferSize = 1920 * 1080 * 4;
// The size of the file header that starts a BMP file. Skipping it gives a pointer to the bitmap
// information header.
constexpr uint32_t kBmpFileHeaderSize = 14;
} // namespace

LRESULT CRemoteConfigTitle::OnChangePassword(WPARAM, LPARAM lParam) {
    const RcfgPasswordChange* request = RcfgPayload<RcfgPasswordChange>(lParam);
    if (!request)
        return 0;
    std::memcpy(m_passwordRecord, request->record, sizeof m_passwordRecord);
    const int32_t result = m_sessionDevice == 0
                               ? -1
                               : m_calls->ModifyPassword(m_sessionDevice, DVRCFG_USERS, -1,
                                                         m_passwordRecord, sizeof m_passwordRecord);
    // The passwords are needed only for the call.
    std::memset(m_passwordRecord, 0, sizeof m_passwordRecord);
    // ModifyPassword reports success with 0, unlike SetDVRConfig, which reports it with 1. The -1
    // used when there is no session ends in the general failure text 283; only 13 has a text of
    // its own.
    if (result == 0) {
        ShowMessageById(284, 0);
        EnsureCreated(m_accountPage, CEditAccount::IDD, CPoint(m_origin.x - 30, m_origin.y));
        m_accountPage.ShowWindow(SW_SHOW);
        if (m_passwordPage.GetSafeHwnd())
            m_passwordPage.ShowWindow(SW_HIDE);
    } else {
        ShowMessageById(result == 13 ? 285 : 283, 0);
    }
    return 0;
}

LRESULT CRemoteConfigTitle::OnEditMotionArea(WPARAM wParam, LPARAM lParam) {
    const RcfgMotionAreaStart* start = RcfgPayload<RcfgMotionAreaStart>(lParam);
    if (!start)
        return 0;
    m_editedChannel = static_cast<int>(wParam);
    m_motionEditor.SetAlarmSettings(start->enable, start->delay);
    EnsureCreated(m_motionEditor, CMotionDlg::IDD, CPoint(m_origin.x - 70, m_origin.y));
    // StartAreaEditor has loaded the area by the time it returns TRUE, so the editor appears with
    // it. On failure it has already brought the motion page back, and only the editor remains to
    // be closed.
    if (StartAreaEditor(false)) {
        m_motionEditor.ShowEditor();
        for (CWnd* w : {static_cast<CWnd*>(&m_importExportPage), static_cast<CWnd*>(&m_linkagePage),
                        static_cast<CWnd*>(&m_menu), static_cast<CWnd*>(&m_sensorPage),
                        static_cast<CWnd*>(&m_motionPage), static_cast<CWnd*>(&m_videoLossPage),
                        static_cast<CWnd*>(&m_otherAlarmPage)})
            if (w->GetSafeHwnd())
                w->ShowWindow(SW_HIDE);
    } else {
        m_motionEditor.SendMessage(WM_CLOSE, 0, 0);
    }
    return 0;
}

LRESULT CRemoteConfigTitle::OnEditCoverArea(WPARAM wParam, LPARAM) {
    m_editedChannel = static_cast<int>(wParam);
    EnsureCreated(m_coverEditor, CCoverDlg::IDD, CPoint(m_origin.x - 70, m_origin.y));
    if (StartAreaEditor(true)) {
        m_coverEditor.ShowWindow(SW_SHOW);
        if (m_coverSetupPage.GetSafeHwnd())
            m_coverSetupPage.ShowWindow(SW_HIDE);
    } else {
        m_coverEditor.SendMessage(WM_CLOSE, 0, 0);
    }
    return 0;
}

// Needs m_editedChannel and the editor's window to be set up by the caller. If the preview does
// not start, it shows the page the editor belongs to and returns FALSE.
BOOL CRemoteConfigTitle::StartAreaEditor(bool cover) {
    const BOOL started = cover ? m_coverEditor.StartPreview(m_sessionDevice, m_editedChannel)
                               : m_motionEditor.StartPreview(m_sessionDevice, m_editedChannel);
    if (started) {
        LoadAreaBlock(cover);
        return TRUE;
    }
    if (cover) {
        EnsureCreated(m_coverSetupPage, CCoverSetupDlg::IDD, CPoint(340, 40));
        m_coverSetupPage.ShowWindow(SW_SHOW);
        // Only the caption texts are set, not through SetCaptions, so m_group and m_page keep
        // their values.
        m_groupCaption.SetWindowText(LangText(346));
        m_pageCaption.SetWindowText(LangText(578));
    } else {
        EnsureCreated(m_motionPage, CMotionAlarmDlg::IDD, CPoint(340, 40));
        m_motionPage.ShowWindow(SW_SHOW);
        m_groupCaption.SetWindowText(LangText(426));
        m_pageCaption.SetWindowText(LangText(427));
    }
    return FALSE;
}

// Reads the one channel's record from the device, not from the cache. If nothing comes back, the
// editor's area is not touched.
void CRemoteConfigTitle::LoadAreaBlock(bool cover) {
    if (cover) {
        uint8_t record[DvrPrivacyMask::kSize] = {};
        if (m_calls->GetDVRConfig(m_sessionDevice, DVRCFG_PRIVACY_MASKS, m_editedChannel, record,
                                  sizeof record, 0) > 0)
            m_coverEditor.SetCoverArea(record);
        return;
    }
    std::vector<uint8_t> record(RcfgMotionRecord::kRecordSize);
    if (m_calls->GetDVRConfig(m_sessionDevice, DVRCFG_MOTION, m_editedChannel, record.data(),
                              static_cast<uint32_t>(record.size()), 0) <= 0)
        return;
    uint32_t rows[15];
    // Each of the 15 rows takes three bytes from offset 16 on, lowest byte first, and uses 22
    // bits; the mask 0x3F drops the top two. Row 1 starts at byte 19: the bytes 0x01, 0x02, 0xFF
    // give 0x3F0201.
    for (int r = 0; r < 15; ++r)
        rows[r] = record[16 + 3 * r] | record[17 + 3 * r] << 8 | (record[18 + 3 * r] & 0x3F) << 16;
    m_motionEditor.SetAreaMask(rows, record.data());
}

LRESULT CRemoteConfigTitle::OnCapturePicture(WPARAM, LPARAM lParam) {
    std::vector<uint8_t> buffer(kCaptureBufferSize);
    uint32_t size = 0;
    if (DECODE_CapturePictureJPEG(size, static_cast<int32_t>(m_sessionDevice),
                                  static_cast<uint32_t>(m_editedChannel), buffer.data(),
                                  kCaptureBufferSize) &&
        size > kBmpFileHeaderSize) {
        // The motion editor gets the bitmap without its file header, while the cover editor gets
        // the complete file with its size. Other values of lParam discard the picture.
        if (lParam == 0)
            m_motionEditor.ShowSnapshot(buffer.data() + kBmpFileHeaderSize);
        else if (lParam == 1)
            m_coverEditor.StoreSnapshot(buffer.data(), size);
    }
    return 0;
}

LRESULT CRemoteConfigTitle::OnSaveMotionArea(WPARAM, LPARAM lParam) {
    const RcfgMotionRecord* motion = RcfgPayload<RcfgMotionRecord>(lParam);
    if (!motion)
        return 0;
    uint8_t record[RcfgMotionRecord::kRecordSize];
    std::memcpy(record, motion->record, sizeof record);
    // A lost session is refused here without a call to the device. On a failed write the link is
    // checked below, so that a device that merely refuses the record keeps its session.
    const bool saved = m_sessionDevice != 0 && !m_sessionLost &&
                       m_calls->SetDVRConfig(m_sessionDevice, DVRCFG_MOTION, m_editedChannel,
                                             record, sizeof record) == 1;
    if (saved) {
        // The motion page compares with the cache: it must hold the new areas.
        m_cache.UpdateRecord(DVRCFG_MOTION, m_editedChannel, record, sizeof record);
    } else {
        if (m_sessionDevice != 0 && m_calls->GetDeviceStatus(m_sessionDevice) == 0)
            m_sessionLost = true;
        ShowMessageById(550, 0);
    }
    return 0;
}

LRESULT CRemoteConfigTitle::OnMotionAreaBack(WPARAM, LPARAM) {
    // The flag must be set before the page is shown, because showing it also loads it. The switch
    // then stops the editor's preview and hides the editor.
    m_motionPage.SetReturnFromEditor(TRUE);
    ShowMotionAlarmPage();
    return 0;
}

LRESULT CRemoteConfigTitle::OnConfigFile(WPARAM wParam, LPARAM lParam) {
    const RcfgFilePath* file = RcfgPayload<RcfgFilePath>(lParam);
    if (!file)
        return 0;
    const std::string path(file->path, strnlen(file->path, sizeof file->path));
    // A length equal to the array size means no terminator was found, so the path may be cut off
    // and is rejected along with an empty one.
    if (path.empty() || path.size() == sizeof file->path)
        return 0;
    if (wParam == 0) {
        CMessageBoxDlg ask(LangText(712), LangText(1123), nullptr);
        if (ask.DoModal() != IDOK)
            return 0;
        // An import that succeeds is followed by a reboot, and the pages are hidden because the
        // values they show belong to the configuration before it.
        if (m_sessionDevice != 0 && m_calls->SetConfigFile(m_sessionDevice, path.c_str())) {
            ShowMessageById(277, 0);
            m_calls->RebootDVR(m_sessionDevice);
            HideAllPages();
        } else {
            ShowMessageById(278, 0);
        }
    } else if (wParam == 1) {
        const bool exported =
            m_sessionDevice != 0 && m_calls->GetConfigFile(m_sessionDevice, path.c_str());
        ShowMessageById(exported ? 275 : 276, 0);
    }
    return 0;
}

// wParam names the page to return to: 0 for the sensor page, 1 for the motion page; other values
// change nothing. The page is shown as it was left, without reloading, and the plain hide raises
// no save prompts.
LRESULT CRemoteConfigTitle::OnAlarmLinkageBack(WPARAM wParam, LPARAM) {
    auto hide = [](CWnd& w) {
        if (w.GetSafeHwnd())
            w.ShowWindow(SW_HIDE);
    };
    if (wParam == 0) {
        // The editor goes through HideForSwitch because that also stops its preview, which hiding
        // the window alone would not do.
        HideForSwitch(m_motionEditor);
        EnsureCreated(m_sensorPage, CSensorAlarm::IDD, CPoint(340, 40));
        m_sensorPage.ShowWindow(SW_SHOW);
        for (CWnd* w :
             {static_cast<CWnd*>(&m_linkagePage), static_cast<CWnd*>(&m_motionPage),
              static_cast<CWnd*>(&m_importExportPage), static_cast<CWnd*>(&m_videoLossPage),
              static_cast<CWnd*>(&m_otherAlarmPage)})
            hide(*w);
    } else if (wParam == 1) {
        EnsureCreated(m_motionPage, CMotionAlarmDlg::IDD, CPoint(340, 40));
        m_motionPage.ShowWindow(SW_SHOW);
        for (CWnd* w : {static_cast<CWnd*>(&m_linkagePage), static_cast<CWnd*>(&m_videoLossPage),
                        static_cast<CWnd*>(&m_otherAlarmPage), static_cast<CWnd*>(&m_sensorPage)})
            hide(*w);
    }
    return 1;
}

// Returns 1 if the editor was opened and 0 if the table is absent, too small or the account could
// not be loaded. In those cases the page in front stays visible.
LRESULT CRemoteConfigTitle::OpenAccountEditor(LPARAM lParam, bool add) {
    const RcfgAccountRequest* request = RcfgPayload<RcfgAccountRequest>(lParam);
    if (!request || !request->table || request->tableSize < RcfgAccountRequest::kTableSize)
        return 0;
    EnsureCreated(m_accountEditor, CEditAccountDlg::IDD, CPoint(340, 40));
    BOOL loaded;
    // The order differs on purpose of each mode: adding loads the account before SetMode,
    // modifying loads it after. Keep both orders when changing this.
    if (add) {
        loaded = m_accountEditor.LoadAccount(request->table, request->index);
        m_accountEditor.SetMode(1);
    } else {
        m_accountEditor.SetMode(0);
        loaded = m_accountEditor.LoadAccount(request->table, request->index);
    }
    if (!loaded)
        return 0;
    m_accountEditor.ShowWindow(SW_SHOW);
    HideForSwitch(m_motionEditor);
    for (CWnd* w : {static_cast<CWnd*>(&m_menu), static_cast<CWnd*>(&m_accountPage),
                    static_cast<CWnd*>(&m_importExportPage)})
        if (w->GetSafeHwnd())
            w->ShowWindow(SW_HIDE);
    return 1;
}

LRESULT CRemoteConfigTitle::OnAddAccount(WPARAM, LPARAM lParam) {
    return OpenAccountEditor(lParam, true);
}

LRESULT CRemoteConfigTitle::OnModifyAccount(WPARAM, LPARAM lParam) {
    return OpenAccountEditor(lParam, false);
}

void CRemoteConfigTitle::OnAccountEditorOk() {
    // If saving fails, the editor stays open with the user's input. The list is refilled only
    // after a successful save, so it shows the accounts as saved.
    if (!m_accountPage.SaveAccounts())
        return;
    m_accountPage.FillUserList();
    m_accountPage.ShowWindow(SW_SHOW);
    if (m_accountEditor.GetSafeHwnd())
        m_accountEditor.ShowWindow(SW_HIDE);
}

// Leaves the editor without saving. The account page is shown before the editor is hidden, and
// either step is skipped if that window was never created.
void CRemoteConfigTitle::OnAccountEditorBack() {
    if (m_accountPage.GetSafeHwnd())
        m_accountPage.ShowWindow(SW_SHOW);
    if (m_accountEditor.GetSafeHwnd())
        m_accountEditor.ShowWindow(SW_HIDE);
}

// Returns from the password page without sending anything to the device; a successful change goes
// back through OnChangePassword instead.
void CRemoteConfigTitle::OnPasswordBack() {
    if (m_accountPage.GetSafeHwnd())
        m_accountPage.ShowWindow(SW_SHOW);
    if (m_passwordPage.GetSafeHwnd())
        m_passwordPage.ShowWindow(SW_HIDE);
}
