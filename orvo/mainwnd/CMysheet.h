#pragma once
/**
 * CMysheet (template 664): the live view's side panel at the main window's
 * left edge. Two tab buttons (1635 List, 1636 Group) over two stacked pages,
 * the device tree page and the group page; one shows at a time. Switching
 * pages asks about running recordings first (and stops them on OK), then the
 * page's own question, and closes every live stream.
 *
 * The main window reaches the pages only through the sheet: each call goes to
 * the active page, to both, or to a fixed one (see the members). GUI thread.
 */
#include <cstdint>

#include "CGroupPage.h"
#include "CListPage.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

constexpr int IDC_SHEET_TAB_LIST = 1635, IDC_SHEET_TAB_GROUP = 1636;

class CMysheet : public CDialog {
public:
    enum { IDD = 664 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CMysheet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    /** Esc does nothing. */
    void OnCancel() override {}

    /** 1 while the group page is the active one. */
    uint32_t IsGroupPageActive() const { return m_activePage; }
    CSidePage& ActivePage() {
        return m_activePage ? static_cast<CSidePage&>(m_groupPage) : m_listPage;
    }
    const CSidePage& ActivePage() const {
        return m_activePage ? static_cast<const CSidePage&>(m_groupPage) : m_listPage;
    }
    CListPage& ListPage() { return m_listPage; }
    CGroupPage& GroupPage() { return m_groupPage; }

    // To the active page.
    void SetAudioWindow(int window) { ActivePage().SetAudioWindow(window); }
    BOOL IsAnyRecording() const { return ActivePage().IsAnyRecording(); }
    BOOL IsWindowRecording(int window) const { return ActivePage().IsWindowRecording(window); }
    BOOL IsWindowOpen(int window) const { return ActivePage().IsWindowOpen(window); }
    void SwapWindows(int a, int b) { ActivePage().SwapWindows(a, b); }
    void SetChannelState(uint32_t channelId, int state) {
        ActivePage().SetChannelState(channelId, state);
    }
    void ClearWindow(int window) { ActivePage().ClearWindow(window); }
    BOOL BindWindow(int window, uint32_t channelId) {
        return ActivePage().BindWindow(window, channelId);
    }
    // To both pages.
    void SetFullScreen(BOOL on);
    void SetVideoAreaRect(int left, int top, int right, int bottom);
    void SetVideoAreaRect(const CRect& r) { SetVideoAreaRect(r.left, r.top, r.right, r.bottom); }
    /** Reloads both trees (device management changed the tree or the groups). */
    void RefreshTrees();
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }
    // To a fixed page.
    BOOL IsNodePreviewed(uint32_t nodeId) const { return m_listPage.IsNodePreviewed(nodeId); }
    BOOL IsGroupPreviewed(uint32_t groupId) const { return m_groupPage.IsGroupPreviewed(groupId); }
    void StopTalk() { m_listPage.StopTalk(); }

    /** What the device page keeps of the main window's calls (tests, screens). */
    CRect VideoAreaRect() const { return m_listPage.VideoAreaRect(); }
    BOOL FullScreen() const { return m_listPage.FullScreen(); }
    int RefreshCount() const { return m_refreshes; }
    CButtonST& TabButton(int page) { return page ? m_groupTab : m_listTab; }

    void OnTabList();
    void OnTabGroup();

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    /** The recording question of a switch; false when it ends the switch. */
    bool StopRecordingsFirst(const CSidePage& leaving);
    void ShowSelectedTab(bool group);

    CListPage m_listPage;
    CGroupPage m_groupPage;
    CBrush m_brush;
    CButtonST m_listTab, m_groupTab;
    uint32_t m_activePage = 0;
    CFont m_tabFont;
    int m_refreshes = 0;
};
