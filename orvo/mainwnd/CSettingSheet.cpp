/*
 * Hosts four page dialogs under a row of tab buttons and switches between them. OnInitDialog
 * creates the pages and tabs, and then ChooseTab is the one path by which a page is shown, whether
 * a click or a message asked for it. A refresh message rearranges the tabs for the selected
 * window's device and updates the PTZ and colour pages, without changing the current page. Page
 * numbers also index the tab arrays, so their orders must agree.
 */
#include "CSettingSheet.h"
#include "orvo/controls/Skins.h"

#include "MainMessages.h"
#include "PtzDeviceFacts.h"
#include "PtzSheetActions.h"
#include "SelectedWindowStream.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// 152 x 197 dialog units: the 228 x 320 pixels the main window gives the sheet.
const DialogRegistrar kCSettingSheetRegistration(Dialog(CSettingSheet::IDD, 152, 197, WS_CHILD,
                                                        {}));

constexpr COLORREF kSheetColour = RGB(205, 205, 205);
constexpr UINT kTabIn = 645, kTabOut = 644;
// Both arrays are indexed by page number: entry i gives the button id and caption of the page that
// Page(i) returns.
constexpr int kTabIds[kSheetPageCount] = {IDC_SHEET_TAB_PTZ, IDC_SHEET_TAB_PRESET,
                                          IDC_SHEET_TAB_CRUISE, IDC_SHEET_TAB_COLOUR};
constexpr int kTabTexts[kSheetPageCount] = {343, 347, 359, 345};

} // namespace

BEGIN_MESSAGE_MAP(CSettingSheet, CDialog)
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_SETTING_SHEET_REFRESH, &CSettingSheet::OnRefresh)
ON_MESSAGE(WM_SETTING_SHEET_SHOW_PTZ, &CSettingSheet::OnShowPtz)
ON_MESSAGE(WM_PRESETS_CHANGED, &CSettingSheet::OnPresetsChanged)
ON_BN_CLICKED(IDC_SHEET_TAB_PTZ, &CSettingSheet::OnPtzTab)
ON_BN_CLICKED(IDC_SHEET_TAB_PRESET, &CSettingSheet::OnPresetTab)
ON_BN_CLICKED(IDC_SHEET_TAB_CRUISE, &CSettingSheet::OnCruiseTab)
ON_BN_CLICKED(IDC_SHEET_TAB_COLOUR, &CSettingSheet::OnColourTab)
END_MESSAGE_MAP()

CSettingSheet::CSettingSheet(CWnd* parent)
    : CDialog(IDD, parent), m_ptzPage(this), m_presetPage(this), m_cruisePage(this),
      m_colourPage(this) {}

// Any number without a case of its own yields the PTZ page, so the result is never null.
CDialog* CSettingSheet::Page(uint32_t page) {
    switch (page) {
    case SHEET_PAGE_PRESET:
        return &m_presetPage;
    case SHEET_PAGE_CRUISE:
        return &m_cruisePage;
    case SHEET_PAGE_COLOUR:
        return &m_colourPage;
    default:
        return &m_ptzPage;
    }
}

BOOL CSettingSheet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kSheetColour);
    // The pages are created before OnPtzTab at the end, which shows one and hides the others. They
    // get their place later, from LayoutPages.
    m_ptzPage.Create(CPTZPage::IDD, this);
    m_presetPage.Create(CPresetPage::IDD, this);
    m_cruisePage.Create(CCruisePage::IDD, this);
    m_colourPage.Create(CColorPage::IDD, this);
    // 2052 is the Windows language id of Simplified Chinese, which gets a font of its own; other
    // languages use Arial.
    if (CLangTable::Instance()->GetLangId() == 2052)
        m_tabFont.CreateFont(14, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
    else
        m_tabFont.CreateFont(15, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                             "Arial");
    CRect c;
    GetClientRect(&c);
    // No device is consulted yet; this first layout depends only on the sheet's width, and
    // ArrangeTabButtons replaces it when a window with a stream is selected.
    const SheetTabRow row = InitialSheetTabs(c.right);
    for (int i = 0; i < kSheetPageCount; ++i) {
        const SheetTabPlace& p = row[static_cast<size_t>(i)];
        CButtonST& tab = m_tabs[i];
        tab.Create(SheetText(kTabTexts[i]).c_str(), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                   CRect(p.x, c.top, p.x + p.width, c.top + kSheetTabHeight), this,
                   static_cast<UINT>(kTabIds[i]));
        tab.SetBitmaps(kTabIn, kNoKey, kTabOut, kNoKey);
        tab.SetFont(&m_tabFont);
        tab.DrawTransparent();
        tab.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
        tab.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
        tab.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
        tab.DrawBorder(FALSE);
    }
    m_currentPage = SHEET_PAGE_PTZ;
    // Goes through ChooseTab so that tab bitmaps, page visibility and m_currentPage agree from the
    // start; it needs the tabs made above.
    OnPtzTab();
    return TRUE;
}

int CSettingSheet::LayoutPages(int, int) {
    CRect c;
    GetClientRect(&c);
    // Every page gets the same rectangle, the client area less the tab row. A page whose window
    // does not exist yet is skipped.
    for (uint32_t page = 0; page < kSheetPageCount; ++page)
        if (CDialog* p = Page(page); p->GetSafeHwnd())
            p->MoveWindow(c.left, c.top + kSheetTabHeight, c.Width(), c.Height() - kSheetTabHeight);
    return 1;
}

// The base handler still runs, but its brush is dropped in favour of the sheet's own grey.
CBrush* CSettingSheet::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CDialog::OnCtlColor(dc, wnd, kind);
    return &m_brush;
}

// Marks the tab, shows its page and only then starts the load. Choosing the current tab again
// repeats the load, which makes a second click a reload; the PTZ page has nothing to load here.
void CSettingSheet::ChooseTab(uint32_t page) {
    for (uint32_t i = 0; i < kSheetPageCount; ++i) {
        // The chosen tab stays light: its light bitmap in both states.
        m_tabs[i].SetBitmaps(kTabIn, kNoKey, i == page ? kTabIn : kTabOut, kNoKey);
        m_tabs[i].Invalidate();
    }
    m_currentPage = page;
    for (uint32_t i = 0; i < kSheetPageCount; ++i)
        Page(i)->ShowWindow(i == page ? SW_SHOW : SW_HIDE);
    switch (page) {
    case SHEET_PAGE_PRESET:
        m_presetPage.LoadPresets();
        break;
    case SHEET_PAGE_CRUISE:
        m_cruisePage.LoadCruises();
        break;
    case SHEET_PAGE_COLOUR:
        m_colourPage.LoadEffect();
        break;
    default:
        break;
    }
}

// A tab that isn't offered is only hidden and keeps its old place; the row gives it a new one when
// it is shown again.
void CSettingSheet::PlaceTabs(const SheetTabRow& row) {
    CRect c;
    GetClientRect(&c);
    for (int i = 0; i < kSheetPageCount; ++i) {
        const SheetTabPlace& p = row[static_cast<size_t>(i)];
        if (p.shown)
            m_tabs[i].MoveWindow(p.x, c.top, p.width, kSheetTabHeight);
        m_tabs[i].ShowWindow(p.shown ? SW_SHOW : SW_HIDE);
    }
}

void CSettingSheet::ArrangeTabButtons() {
    const SelectedWindow selected = SelectedWindowStream();
    // With no stream in the selected window there is no device to ask, so the tabs stay as they
    // were.
    if (!selected.stream)
        return;
    const PtzDeviceFacts facts =
        ReadPtzDeviceFacts(*CDeviceTreeManager::Instance(), selected.stream->device);
    CRect c;
    GetClientRect(&c);
    PlaceTabs(ArrangeSheetTabs(facts.type, facts.cameraModel, facts.infoByte19, c.right));
}

// Updates the PTZ and colour pages even while hidden. The preset and cruise pages are not touched
// here; they load when their tab is chosen.
LRESULT CSettingSheet::OnRefresh(WPARAM, LPARAM) {
    ArrangeTabButtons();
    m_ptzPage.RefreshForSelectedWindow();
    m_colourPage.OnSelectedWindowChanged();
    return 0;
}

LRESULT CSettingSheet::OnShowPtz(WPARAM, LPARAM) {
    OnPtzTab();
    return 0;
}

// The PTZ page's pattern buttons are reset here because the pages that post this message do not
// reach into that page themselves.
LRESULT CSettingSheet::OnPresetsChanged(WPARAM, LPARAM) {
    m_ptzPage.ResetPatternButtons();
    return 0;
}
