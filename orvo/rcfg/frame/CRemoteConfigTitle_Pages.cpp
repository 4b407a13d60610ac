// DVR page navigation: the page-show routines, the menu's and the popups'
// commands, the breadcrumb and HideAllPages.
#include "CRemoteConfigTitle.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CMenu.h"

namespace {
// Moves the frame from one DVR configuration page to another. A command id, or the stored pair
// m_group and m_page, selects a show routine. A routine such as ShowSystemPage first asks
// HideForSwitch to clear the screen, stops if that is refused, and otherwise has ShowPage create
// the window on first use, fill it and show it. SetCaptions records the new position, which the
// breadcrumb popup and ShowCurrentPage read later. The page objects are members of the frame but
// their windows are created late, so a page may exist without a window handle.
bool Exists(const CWnd& w) {
    return w.GetSafeHwnd() != nullptr;
}
bool Visible(const CWnd& w) {
    return w.GetSafeHwnd() && w.IsWindowVisible();
}
} // namespace

// The pointers refer to members of the frame, so nobody frees them and they hold as long as the
// frame does. A page left out of this list would stay on screen when a routine hides all pages.
std::vector<CDvrConfigPage*> CRemoteConfigTitle::AllPages() {
    // HideAllPages' order, the import page and the editors first.
    return {&m_importExportPage, &m_motionEditor,      &m_coverEditor,     &m_systemPage,
            &m_dateTimePage,     &m_dstPage,           &m_recordBasicPage, &m_schedulePage,
            &m_snapPage,         &m_channelPage,       &m_codePage,        &m_mainMonitorPage,
            &m_spotPage,         &m_liveAudioPage,     &m_coverSetupPage,  &m_networkPage,
            &m_ddnsPage,         &m_mailPage,          &m_passwordPage,    &m_accountPage,
            &m_accountEditor,    &m_networkStatusPage, &m_sensorPage,      &m_linkagePage,
            &m_motionPage,       &m_videoLossPage,     &m_otherAlarmPage,  &m_ptzSerialPage};
}

// Returns false only if the main-output page refuses to be left. A page whose window was never
// created counts as hidden already. Save prompts are raised for a visible page only, so hiding the
// same page again does not ask again.
bool CRemoteConfigTitle::HideForSwitch(CDvrConfigPage& page) {
    if (!Exists(page))
        return true;
    if (page.IsWindowVisible()) {
        if (&page == &m_mainMonitorPage) {
            if (!m_mainMonitorPage.PromptSaveOnLeave())
                return false;
        } else if (&page == &m_sensorPage || &page == &m_motionPage) {
            // The answer is dropped: the sensor and motion pages may offer to save, but they
            // cannot hold the switch back.
            page.PromptSaveOnLeave();
        } else if (&page == &m_linkagePage) {
            // ShowAlarmLinkagePage has hidden the sensor and motion pages by the time the linkage
            // page is in front, so the branch above would not ask them. They get their prompt
            // here, when the linkage page itself is left.
            if (Exists(m_sensorPage))
                m_sensorPage.PromptSaveOnLeave();
            if (Exists(m_motionPage))
                m_motionPage.PromptSaveOnLeave();
        }
    }
    // This stands outside the visibility test, so a preview is stopped even if the editor's window
    // is hidden already.
    if (&page == &m_motionEditor)
        m_motionEditor.StopPreview();
    if (&page == &m_coverEditor)
        m_coverEditor.StopPreview();
    page.ShowWindow(SW_HIDE);
    return true;
}

// With all set, the pages argument is ignored and AllPages is used. Otherwise the caller names the
// pages that may be open, and the two editors and the import page are added to every such list.
// Returns false before anything has been hidden.
bool CRemoteConfigTitle::HideForSwitch(std::initializer_list<CDvrConfigPage*> pages, bool all) {
    std::vector<CDvrConfigPage*> list;
    if (all) {
        list = AllPages();
    } else {
        list = {&m_motionEditor, &m_coverEditor, &m_importExportPage};
        list.insert(list.end(), pages.begin(), pages.end());
    }
    // The main-output page may keep the switch from happening: ask first, so
    // that a veto leaves everything as it was.
    bool mainMonitorAsked = false;
    for (CDvrConfigPage* p : list) {
        if (p == &m_mainMonitorPage && Visible(m_mainMonitorPage)) {
            if (!m_mainMonitorPage.PromptSaveOnLeave())
                return false;
            mainMonitorAsked = true;
        }
    }
    if (m_menu.GetSafeHwnd())
        m_menu.ShowWindow(SW_HIDE);
    for (CDvrConfigPage* p : list) {
        // The page gave its consent in the loop above, and passing it to HideForSwitch would put
        // the same question twice.
        if (p == &m_mainMonitorPage && mainMonitorAsked) {
            p->ShowWindow(SW_HIDE);
            continue;
        }
        // The result needs no check: only the main-output page can return false, and it gets here
        // only when it was not visible and so is not asked.
        HideForSwitch(*p);
    }
    return true;
}

void CRemoteConfigTitle::StopAndHideEditors() {
    for (CDvrConfigPage* editor : {static_cast<CDvrConfigPage*>(&m_motionEditor),
                                   static_cast<CDvrConfigPage*>(&m_coverEditor)})
        HideForSwitch(*editor);
}

// Creates the window on the first call and returns at once on later ones, so a page keeps the
// position given by whichever caller came first. The motion page, for example, is placed at
// m_origin.x - 30 by ShowPage but at 340, 40 by OnAlarmLinkageBack.
void CRemoteConfigTitle::EnsureCreated(CDvrConfigPage& page, UINT templateId, CPoint at) {
    if (Exists(page))
        return;
    page.Create(templateId, this);
    // SWP_NOSIZE makes the two zeros for width and height meaningless, so the page keeps the size
    // from its template.
    page.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The two numbers are navigation state as well as caption data: OnPageMenu picks its submenu by
// m_group, and ShowCurrentPage combines both. A routine that shows a page without calling this
// leaves the previous position in force.
void CRemoteConfigTitle::SetCaptions(int group, int groupText, int pageNo, int pageText) {
    m_group = group;
    m_page = pageNo;
    m_groupCaption.SetWindowText(LangText(groupText));
    m_pageCaption.SetWindowText(LangText(pageText));
}

// Loads the page on every showing, not just at creation, and does so before ShowWindow so that it
// appears already filled. The caller must have hidden the other pages and set any mode the page
// needs before this call.
void CRemoteConfigTitle::ShowPage(CDvrConfigPage& page, UINT templateId, int group, int groupText,
                                  int pageNo, int pageText) {
    EnsureCreated(page, templateId, CPoint(m_origin.x - 30, m_origin.y));
    page.LoadFromCache();
    page.ShowWindow(SW_SHOW);
    SetCaptions(group, groupText, pageNo, pageText);
}

BOOL CRemoteConfigTitle::HideAllPages() {
    ShowDvrBreadcrumb(false);
    return HideForSwitch({}, true) ? TRUE : FALSE;
}

// --- The page table ---------------------------------------------------------

void CRemoteConfigTitle::ShowSystemPage() {
    // The first page of a group can be reached from any other group, so it hides all pages. The
    // numbers are group 1 with caption text 417, then page 1 with caption text 449.
    if (HideForSwitch({}, true))
        ShowPage(m_systemPage, CSystemConfigDlg::IDD, 1, 417, 1, 449);
}
void CRemoteConfigTitle::ShowDateTimePage() {
    // A later page of a group may name just its siblings, here the other two pages of group 1.
    // This relies on the pages of other groups being hidden already, so a new page in the group
    // has to be added to its siblings' lists.
    if (HideForSwitch({&m_systemPage, &m_dstPage}, false))
        ShowPage(m_dateTimePage, CDateTimeDlg::IDD, 1, 417, 2, 459);
}
void CRemoteConfigTitle::ShowDstPage() {
    if (HideForSwitch({&m_systemPage, &m_dateTimePage}, false))
        ShowPage(m_dstPage, CDSTDlg::IDD, 1, 417, 3, 467);
}
void CRemoteConfigTitle::ShowChannelPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_channelPage, CChannelBasic::IDD, 2, 346, 1, 346);
}
void CRemoteConfigTitle::ShowMainMonitorPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_mainMonitorPage, CMainMonitor::IDD, 2, 346, 2, 575);
}
void CRemoteConfigTitle::ShowSpotPage() {
    if (HideForSwitch({&m_channelPage, &m_mainMonitorPage, &m_liveAudioPage, &m_coverSetupPage},
                      false))
        ShowPage(m_spotPage, CSpot::IDD, 2, 346, 3, 576);
}
void CRemoteConfigTitle::ShowLiveAudioPage() {
    if (HideForSwitch({&m_channelPage, &m_mainMonitorPage, &m_spotPage, &m_coverSetupPage}, false))
        ShowPage(m_liveAudioPage, CLiveAudioDlg::IDD, 2, 346, 4, 317);
}
void CRemoteConfigTitle::ShowCoverSetupPage() {
    if (HideForSwitch({&m_channelPage, &m_mainMonitorPage, &m_spotPage, &m_liveAudioPage}, false))
        ShowPage(m_coverSetupPage, CCoverSetupDlg::IDD, 2, 346, 5, 578);
}
void CRemoteConfigTitle::ShowRecordBasicPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_recordBasicPage, CRecBasicNew::IDD, 3, 421, 1, 414);
}
void CRemoteConfigTitle::ShowRecordBitratePage() {
    if (!HideForSwitch({&m_recordBasicPage, &m_snapPage}, false))
        return;
    // m_codePage serves two places: page 2 of group 3 here, and page 2 of group 6 in
    // ShowSubStreamPage. Both set the mode before ShowPage loads the page, or it would come up in
    // the mode the other place left behind.
    m_codePage.SetDeviceModel(m_model);
    m_codePage.SetSubStreamMode(false);
    ShowPage(m_codePage, CCodeConfig::IDD, 3, 421, 2, 554);
}
void CRemoteConfigTitle::ShowSnapPage() {
    if (HideForSwitch({&m_recordBasicPage, &m_codePage}, false))
        ShowPage(m_snapPage, CRecSnap::IDD, 3, 421, 3, 974);
}
void CRemoteConfigTitle::ShowSchedulePage() {
    if (HideForSwitch({}, true))
        ShowPage(m_schedulePage, CRecPlan::IDD, 4, 422, 1, 422);
}
void CRemoteConfigTitle::ShowSensorAlarmPage() {
    if (!HideForSwitch({}, true))
        return;
    // The kind equals the page number within group 5; the values in use are 1, 2, 3 and 5. It is
    // set after the hide has succeeded, so a refused switch keeps the old kind.
    m_alarmPageKind = 1;
    m_linkagePage.SetDeviceModel(m_model);
    ShowPage(m_sensorPage, CSensorAlarm::IDD, 5, 426, 1, 429);
}
void CRemoteConfigTitle::OnMotionAlarmPage() {
    // Marks this as a fresh visit. OnMotionAreaBack sets the same flag to TRUE and calls
    // ShowMotionAlarmPage directly, so new menu paths should come through here.
    m_motionPage.SetReturnFromEditor(FALSE);
    ShowMotionAlarmPage();
}
void CRemoteConfigTitle::ShowMotionAlarmPage() {
    if (!HideForSwitch({&m_sensorPage, &m_linkagePage, &m_videoLossPage, &m_otherAlarmPage}, false))
        return;
    m_alarmPageKind = 2;
    ShowPage(m_motionPage, CMotionAlarmDlg::IDD, 5, 426, 2, 427);
}
void CRemoteConfigTitle::ShowVideoLossPage() {
    if (!HideForSwitch({&m_sensorPage, &m_motionPage, &m_linkagePage, &m_otherAlarmPage}, false))
        return;
    m_alarmPageKind = 3;
    m_videoLossPage.SetDeviceModel(m_model);
    ShowPage(m_videoLossPage, CVideoLoss::IDD, 5, 426, 3, 433);
}
void CRemoteConfigTitle::ShowOtherAlarmPage() {
    if (!HideForSwitch({&m_sensorPage, &m_motionPage, &m_linkagePage, &m_videoLossPage}, false))
        return;
    m_alarmPageKind = 5;
    ShowPage(m_otherAlarmPage, COtherAlarm::IDD, 5, 426, 5, 434);
}
void CRemoteConfigTitle::ShowNetworkPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_networkPage, CNetworkBasic::IDD, 6, 437, 1, 438);
}
void CRemoteConfigTitle::ShowSubStreamPage() {
    if (!HideForSwitch({&m_networkPage, &m_ddnsPage, &m_mailPage, &m_networkStatusPage}, false))
        return;
    m_codePage.SetDeviceModel(m_model);
    m_codePage.SetSubStreamMode(true);
    ShowPage(m_codePage, CCodeConfig::IDD, 6, 437, 2, 300);
}
void CRemoteConfigTitle::ShowDdnsPage() {
    if (HideForSwitch({&m_networkPage, &m_codePage, &m_mailPage, &m_networkStatusPage}, false))
        ShowPage(m_ddnsPage, CDdnsConfig::IDD, 6, 437, 3, 580);
}
void CRemoteConfigTitle::ShowMailPage() {
    if (HideForSwitch({&m_networkPage, &m_codePage, &m_ddnsPage, &m_networkStatusPage}, false))
        ShowPage(m_mailPage, CSmtpConfig::IDD, 6, 437, 4, 581);
}
void CRemoteConfigTitle::ShowNetworkStatusPage() {
    if (!HideForSwitch({&m_networkPage, &m_codePage, &m_ddnsPage, &m_mailPage}, false))
        return;
    EnsureCreated(m_networkStatusPage, CNetworkStatus::IDD, CPoint(m_origin.x - 30, m_origin.y));
    // This page is filled by Refresh instead of LoadFromCache, which is why it does not go through
    // ShowPage.
    m_networkStatusPage.Refresh();
    m_networkStatusPage.ShowWindow(SW_SHOW);
    SetCaptions(6, 437, 5, 572);
}
void CRemoteConfigTitle::ShowPtzSerialPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_ptzSerialPage, CPtzSerialConfig::IDD, 7, 440, 1, 441);
}
void CRemoteConfigTitle::ShowEditAccountPage() {
    if (HideForSwitch({}, true))
        ShowPage(m_accountPage, CEditAccount::IDD, 8, 582, 1, 574);
}
void CRemoteConfigTitle::ShowImportExportPage() {
    HideAllPages();
    // HideAllPages switches the breadcrumb off, so it has to be switched on after that call, not
    // before.
    ShowDvrBreadcrumb(true);
    EnsureCreated(m_importExportPage, CImExFileDlg::IDD, CPoint(340, 40));
    m_importExportPage.ShowWindow(SW_SHOW);
    SetCaptions(12, 444, 1, 279);
}
void CRemoteConfigTitle::ShowChangePasswordPage() {
    if (!HideForSwitch({&m_accountPage}, false))
        return;
    // The captions and the position are left alone. When the user comes from the account page,
    // group 8 page 1, ShowCurrentPage therefore still leads back to the account page.
    EnsureCreated(m_passwordPage, CAccountConfig::IDD, CPoint(m_origin.x - 30, m_origin.y));
    m_passwordPage.ShowWindow(SW_SHOW);
}
void CRemoteConfigTitle::ShowAlarmLinkagePage() {
    if (!HideForSwitch({&m_sensorPage, &m_motionPage, &m_videoLossPage, &m_otherAlarmPage}, false))
        return;
    // The captions stay those of the alarm page the linkage was opened from, and so does the
    // position that ShowCurrentPage uses.
    m_linkagePage.ShowWindow(SW_SHOW);
}

void CRemoteConfigTitle::OnRebootDevice() {
    // Records group 12, page 2 although no page opens. ShowCurrentPage maps that position to
    // OnRebootAsked, so returning to it puts the question again and does not reboot unasked.
    SetCaptions(12, 444, 2, 1119);
    // EndSession leaves the device id in m_sessionDevice, so a nonzero id alone does not prove an
    // open session and the lost flag is tested too.
    if (m_sessionLost || m_sessionDevice == 0) {
        ShowPrompt(954);
        return;
    }
    m_calls->RebootDVR(m_sessionDevice);
}

void CRemoteConfigTitle::OnRebootAsked() {
    CMessageBoxDlg ask(LangText(712), LangText(139), nullptr);
    if (ask.DoModal() == IDOK)
        OnRebootDevice();
}

// --- Breadcrumb ---------------------------------------------------------------

void CRemoteConfigTitle::OnBackToMenu() {
    // Done apart from the switch below, so that the previews stop even if the main-output page
    // then refuses to be left.
    StopAndHideEditors();
    if (!HideForSwitch({}, true))
        return;
    // HideForSwitch has hidden the menu together with the pages, so it must be shown after that
    // call.
    m_menu.ShowWindow(SW_SHOW);
}

void CRemoteConfigTitle::ShowGroupFirstPage() {
    switch (m_group) {
    case 1:
        return ShowSystemPage();
    case 2:
        return ShowChannelPage();
    case 3:
        return ShowRecordBasicPage();
    case 4:
        return ShowSchedulePage();
    case 5:
        return ShowSensorAlarmPage();
    case 6:
        return ShowNetworkPage();
    case 7:
        return ShowPtzSerialPage();
    case 8:
        return ShowEditAccountPage();
    case 12:
        return ShowImportExportPage();
    default:
        return;
    }
}

void CRemoteConfigTitle::ShowCurrentPage() {
    // The key is the group times 100 plus the page: group 5, page 3 gives 503 and the video-loss
    // page. It stays unambiguous only while page numbers are below 100.
    switch (m_group * 100 + m_page) {
    case 101:
        return ShowSystemPage();
    case 102:
        return ShowDateTimePage();
    case 103:
        return ShowDstPage();
    case 201:
        return ShowChannelPage();
    case 202:
        return ShowMainMonitorPage();
    case 203:
        return ShowSpotPage();
    case 204:
        return ShowLiveAudioPage();
    case 205:
        return ShowCoverSetupPage();
    case 301:
        return ShowRecordBasicPage();
    case 302:
        return ShowRecordBitratePage();
    case 303:
        return ShowSnapPage();
    case 401:
        return ShowSchedulePage();
    case 501:
        return ShowSensorAlarmPage();
    case 502:
        return OnMotionAlarmPage();
    case 503:
        return ShowVideoLossPage();
    case 505:
        return ShowOtherAlarmPage();
    case 601:
        return ShowNetworkPage();
    case 602:
        return ShowSubStreamPage();
    case 603:
        return ShowDdnsPage();
    case 604:
        return ShowMailPage();
    case 605:
        return ShowNetworkStatusPage();
    case 801:
        return ShowEditAccountPage();
    case 1201:
        return ShowImportExportPage();
    case 1202:
        return OnRebootAsked();
    default:
        // Group 7 has a single page, so it opens whatever page number is stored.
        if (m_group == 7)
            ShowPtzSerialPage();
        return;
    }
}

void CRemoteConfigTitle::OnMenuCommand(UINT id) {
    // Several ids may lead to one page: 1130 and 32872 both open the system page, and 32872 is the
    // popup entry that OnPageMenu labels with text 449. An id without a case here is handed to
    // OnIpcCommand.
    switch (id) {
    case 1130:
    case 32872:
        return ShowSystemPage();
    case 1131:
    case 32873:
        return ShowDateTimePage();
    case 1132:
    case 32875:
        return ShowDstPage();
    case 1127:
    case 32876:
        return ShowChannelPage();
    case 1171:
    case 32880:
        return ShowMainMonitorPage();
    case 1144:
    case 32881:
        return ShowSpotPage();
    case 1145:
    case 32882:
        return ShowLiveAudioPage();
    case 1151:
    case 32835:
        return ShowCoverSetupPage();
    case 1140:
    case 32794:
        return ShowRecordBasicPage();
    case 1138:
    case 32879:
        return ShowRecordBitratePage();
    case 1784:
    case 32973:
        return ShowSnapPage();
    case 1141:
    case 32839:
        return ShowSchedulePage();
    case 1148:
    case 32802:
        return ShowSensorAlarmPage();
    case 1149:
    case 32800:
        return OnMotionAlarmPage();
    case 1150:
    case 32804:
        return ShowVideoLossPage();
    case 1152:
    case 32805:
        return ShowOtherAlarmPage();
    case 1155:
    case 32808:
        return ShowNetworkPage();
    case 1640:
    case 32950:
        return ShowSubStreamPage();
    case 1157:
    case 32884:
        return ShowDdnsPage();
    case 1158:
    case 32894:
        return ShowMailPage();
    case 1159:
    case 32885:
        return ShowNetworkStatusPage();
    case 1161:
    case 32811:
        return ShowPtzSerialPage();
    case 1164:
    case 32887:
        return ShowEditAccountPage();
    case 1665:
    case 32956:
        return ShowImportExportPage();
    case 1163:
    case 32886:
        return ShowChangePasswordPage();
    case 2190:
        return OnRebootDevice(); // the menu entry has asked
    case 33038:
        return OnRebootAsked();
    // The group popup: the group's first page.
    case 32864:
        return ShowSystemPage();
    case 32867:
        return ShowChannelPage();
    case 32866:
        return ShowRecordBasicPage();
    case 32865:
        return ShowSchedulePage();
    case 32868:
        return ShowSensorAlarmPage();
    case 32869:
        return ShowNetworkPage();
    case 32870:
        return ShowPtzSerialPage();
    case 32871:
        return ShowEditAccountPage();
    case 32954:
        return ShowImportExportPage();
    default:
        OnIpcCommand(id);
        return;
    }
}

// --- Popups -------------------------------------------------------------------

namespace {
void Relabel(CMenu* menu, UINT id, int textId) {
    // The id is passed twice, first to find the entry and then as its new command id, so the entry
    // keeps sending the same command. Without such an entry in the menu, nothing changes.
    menu->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, LangText(textId).c_str());
}
} // namespace

void CRemoteConfigTitle::OpenMenuBelow(CMenu* menu, CWnd& button) {
    // GetWindowRect gives screen coordinates, which is what TrackPopupMenu expects, so the popup
    // opens at the button's lower left corner. The chosen command is sent to this frame.
    CRect r;
    button.GetWindowRect(&r);
    menu->TrackPopupMenu(TPM_LEFTALIGN, r.left, r.bottom, this);
}

void CRemoteConfigTitle::OnGroupMenu() {
    CMenu menu;
    if (!menu.LoadMenu(231))
        return;
    // Submenu 9 is the list of groups; the other positions are the page lists that OnPageMenu
    // fetches by group number.
    CMenu* sub = menu.GetSubMenu(9);
    if (!sub)
        return;
    // Pairs of command id and text id. Entries are found by id, so the order here has no effect on
    // the order in the popup.
    const std::pair<UINT, int> groups[] = {{32864, 417}, {32867, 346}, {32866, 421},
                                           {32865, 422}, {32868, 426}, {32869, 437},
                                           {32870, 440}, {32871, 582}, {32954, 444}};
    for (const auto& [id, text] : groups)
        Relabel(sub, id, text);
    OpenMenuBelow(sub, m_groupButton);
}

void CRemoteConfigTitle::OnPageMenu() {
    CMenu menu;
    if (!menu.LoadMenu(231))
        return;
    // The group number doubles as the zero-based submenu position, so the menu resource and the
    // group numbers have to be changed together.
    CMenu* sub = menu.GetSubMenu(m_group);
    if (!sub)
        return;
    const bool nvr = m_deviceKind == 2;
    // The menu is loaded anew on each opening, so a deleted entry is missing from this popup only
    // and need not be restored.
    auto remove = [&](UINT id) { sub->DeleteMenu(id, MF_BYCOMMAND); };
    switch (m_group) {
    case 1:
        Relabel(sub, 32872, 449), Relabel(sub, 32873, 459), Relabel(sub, 32875, 467);
        break;
    case 2:
        Relabel(sub, 32876, 346), Relabel(sub, 32880, 575), Relabel(sub, 32881, 576);
        Relabel(sub, 32882, 317), Relabel(sub, 32835, 578);
        if (nvr)
            remove(32835), remove(32876);
        // Only models 108 and 128 keep the spot entry; this is tested separately from the device
        // kind.
        if (m_model != 108 && m_model != 128)
            remove(32881);
        break;
    case 3:
        Relabel(sub, 32794, 414), Relabel(sub, 32973, 974);
        if (m_model == 104 || m_model == 105 || m_model == 107 || m_model == 108)
            remove(32973);
        // Entry 32973 may have been removed for its model just above; deleting it again simply
        // fails and does no harm.
        if (nvr)
            remove(32879), remove(32973);
        else
            Relabel(sub, 32879, 554);
        break;
    case 4:
        Relabel(sub, 32839, 422);
        break;
    case 5:
        Relabel(sub, 32802, 429), Relabel(sub, 32800, 427), Relabel(sub, 32804, 433);
        Relabel(sub, 32805, 434);
        if (nvr)
            remove(32800), remove(32804);
        break;
    case 6:
        Relabel(sub, 32808, 438), Relabel(sub, 32950, 300), Relabel(sub, 32884, 580);
        Relabel(sub, 32885, 572), Relabel(sub, 32894, 581);
        if (nvr || m_model == 109)
            remove(32950);
        break;
    case 7:
        Relabel(sub, 32811, 441);
        break;
    case 8:
        Relabel(sub, 32887, 574);
        break;
    case 12:
        Relabel(sub, 32956, 279), Relabel(sub, 33038, 1119);
        break;
    default:
        break;
    }
    OpenMenuBelow(sub, m_pageButton);
}
