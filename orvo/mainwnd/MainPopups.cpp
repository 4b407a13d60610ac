/*
 * Builds each pop-up as a local object and moves it into its member only after its window exists,
 * so lookups can hand out raw pointers while ownership stays here. Tips and their places sit in
 * two maps under the same keys, filled together and cleared together by DestroyAll, which the
 * destructor also runs.
 */
#include "MainPopups.h"

#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/controls/CAudioDlg.h"

MainPopups::MainPopups() = default;

MainPopups::~MainPopups() {
    DestroyAll();
}

void MainPopups::CreateAudioPopup(CWnd* owner, CWnd* audioButton, AudioVolumes& volumes,
                                  CMessageBus* bus) {
    if (m_audio)
        return;
    auto popup = std::make_unique<CAudioDlg>(owner, CAudioDlg::kLive, volumes, bus);
    // On failure the local pointer frees the dialog and m_audio stays null, so a later call can
    // try again.
    if (!popup->Create(CAudioDlg::IDD, owner))
        return;
    popup->ShowWindow(SW_HIDE);
    if (audioButton) {
        CRect button, own;
        audioButton->GetWindowRect(&button);
        popup->GetWindowRect(&own);
        popup->SetWindowPos(nullptr, button.left + 122, button.top - own.Height() - 2, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_audio = std::move(popup);
}

void MainPopups::CreateAlarmTip(int key, const CRect& place) {
    // The desktop is the parent: the tips stand beside the main window, not in it.
    auto tip = std::make_unique<CAlarmTipDlg>(nullptr);
    if (!tip->Create(CAlarmTipDlg::IDD, nullptr))
        return;
    tip->ShowWindow(SW_HIDE);
    tip->MoveWindow(place, FALSE);
    m_tipPlaces[key] = place;
    m_tips[key] = std::move(tip);
}

CAlarmTipDlg* MainPopups::AlarmTip(int key) const {
    const auto it = m_tips.find(key);
    return it == m_tips.end() ? nullptr : it->second.get();
}

CAlarmTipDlg* MainPopups::FindAlarmTip(int deviceNodeId) const {
    // Two passes, so a device's own tip wins over an earlier free one: with tip 0 free and tip 3
    // owned by device 7, asking for 7 gives tip 3.
    for (const auto& [key, tip] : m_tips)
        if (tip->GetOwner() == deviceNodeId)
            return tip.get();
    for (const auto& [key, tip] : m_tips)
        if (tip->GetOwner() < 0)
            return tip.get();
    return nullptr;
}

void MainPopups::DestroyAll() {
    for (auto& [key, tip] : m_tips)
        if (tip->GetSafeHwnd())
            tip->DestroyWindow();
    m_tips.clear();
    m_tipPlaces.clear();
    if (m_audio && m_audio->GetSafeHwnd())
        m_audio->DestroyWindow();
    m_audio.reset();
}
