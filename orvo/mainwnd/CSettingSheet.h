#pragma once
/**
 * CSettingSheet (template 663): the live view's PTZ side sheet. Four pages
 * one above the other under a row of four tab buttons (1639 PTZ, 1640
 * preset, 1641 cruise, 1642 colour); one page shows at a time. Which tabs
 * are offered follows the selected window's device (ArrangeTabButtons, on
 * WM_SETTING_SHEET_REFRESH); hiding a tab leaves its page shown until another
 * tab is chosen. Choosing the preset, cruise or colour tab starts that page's
 * load, which reads the device on a thread of its own and hands its result
 * to the page on the GUI thread.
 *
 * The main window creates it once, hidden, places it (228 x 320) and lays
 * out its pages; it tells it of selections and layout changes with
 * WM_SETTING_SHEET_REFRESH and WM_SETTING_SHEET_SHOW_PTZ; the preset and
 * cruise pages post WM_PRESETS_CHANGED before a preset call or a cruise run.
 * GUI thread only.
 */
#include <cstdint>

#include "CColorPage.h"
#include "CCruisePage.h"
#include "CPTZPage.h"
#include "CPresetPage.h"
#include "SheetTabLayout.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

constexpr int IDC_SHEET_TAB_PTZ = 1639, IDC_SHEET_TAB_PRESET = 1640, IDC_SHEET_TAB_CRUISE = 1641,
              IDC_SHEET_TAB_COLOUR = 1642;

class CSettingSheet : public CDialog {
public:
    enum { IDD = 663 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSettingSheet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    /** Esc does not close the sheet. */
    void OnCancel() override {}

    /** Places the four pages below the tab row, filling the sheet; the
     *  arguments are not read. 1. */
    int LayoutPages(int cx, int cy);
    /** The main window's relayout call: LayoutPages. */
    int Relayout(CSize growth) { return LayoutPages(growth.cx, growth.cy); }
    /** Decides the offered tabs from the selected window's device. */
    void ArrangeTabButtons();
    /** What the PTZ tab does (also WM_SETTING_SHEET_SHOW_PTZ). */
    void OnPtzTab() { ChooseTab(SHEET_PAGE_PTZ); }

    uint32_t CurrentPage() const { return m_currentPage; }
    CButtonST& TabButton(int page) { return m_tabs[page]; }
    CPTZPage& PtzPage() { return m_ptzPage; }
    CPresetPage& PresetPage() { return m_presetPage; }
    CCruisePage& CruisePage() { return m_cruisePage; }
    CColorPage& ColourPage() { return m_colourPage; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    LRESULT OnRefresh(WPARAM, LPARAM);
    LRESULT OnShowPtz(WPARAM, LPARAM);
    LRESULT OnPresetsChanged(WPARAM, LPARAM);
    void OnPresetTab() { ChooseTab(SHEET_PAGE_PRESET); }
    void OnCruiseTab() { ChooseTab(SHEET_PAGE_CRUISE); }
    void OnColourTab() { ChooseTab(SHEET_PAGE_COLOUR); }
    void ChooseTab(uint32_t page);
    void PlaceTabs(const SheetTabRow& row);
    CDialog* Page(uint32_t page);

    CPTZPage m_ptzPage;
    CPresetPage m_presetPage;
    CCruisePage m_cruisePage;
    CColorPage m_colourPage;
    CBrush m_brush;
    CFont m_tabFont;
    CButtonST m_tabs[kSheetPageCount];
    uint32_t m_currentPage = SHEET_PAGE_PTZ;
};
