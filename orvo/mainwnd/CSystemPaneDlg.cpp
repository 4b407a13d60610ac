/*
 * Builds and runs a pane that logs lines under four category boxes. SystemPaneTemplate supplies
 * the controls, DoDataExchange binds them to members, and InitList must add the columns before
 * InsertLine has cells to fill. A new line is tested against m_filters, the boxes' last state
 * copied by OnFilterClicked, not against the boxes themselves. Relayout refits list, columns and
 * button after a size change.
 */
#include "CSystemPaneDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/resources/OrvoResources.h"
#include "os/Clock.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace

platform::ui::DialogTemplate SystemPaneTemplate(UINT templateId, const SystemPaneLayout& layout) {
    using namespace platform::ui::templates;
    // The list's place below the boxes stays; its size follows the pane (Relayout).
    DialogTemplate t =
        Dialog(templateId, 682, 88, WS_POPUP,
               {Button(layout.clearId, 633, 1, 40, 13, BS_OWNERDRAW),
                List(layout.listId, 0, 15, 682, 73, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER)});
    constexpr int kBoxX[] = {6, 80, 154, 248}, kBoxWidth[] = {70, 70, 90, 80};
    // Inserting at position i puts the boxes ahead of Clear and the list in their own order, so
    // the tab order runs boxes, Clear, list.
    for (int i = 0; i < 4; ++i)
        t.items.insert(t.items.begin() + i, Check(layout.boxIds[i], kBoxX[i], 3, kBoxWidth[i], 10));
    return t;
}

BEGIN_MESSAGE_MAP(CSystemPaneDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSystemPaneDlg::CSystemPaneDlg(UINT templateId, const SystemPaneLayout& layout, CWnd* parent)
    : CDialog(templateId, parent), m_layout(layout) {}

void CSystemPaneDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, m_layout.listId, m_list);
    DDX_Control(dx, m_layout.clearId, m_clear);
    for (int i = 0; i < 4; ++i)
        DDX_Check(dx, m_layout.boxIds[i], m_filters[i]);
}

BOOL CSystemPaneDlg::OnInitDialog() {
    // The base call comes first because its data exchange attaches m_list and m_clear, which the
    // lines below use.
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kBackground);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(m_layout.boxIds[i], LangText(m_layout.boxTexts[i]));
    const int height = CLangTable::Instance()->GetLangId() == 2052 ? 14 : 15;
    m_font.CreateFont(height, 0, 0, 0, m_layout.fontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                      FF_SWISS, "Arial");
    m_clear.SetBitmaps(kBmpClearButtonHover, kNoKey, kBmpClearButtonNormal, kNoKey);
    m_clear.SetFont(&m_font);
    m_clear.DrawTransparent();
    m_clear.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    m_clear.SetColor(CButtonST::BTNST_COLOR_FG_IN, kWhite);
    m_clear.SetColor(CButtonST::BTNST_COLOR_FG_OUT, kWhite);
    m_clear.DrawBorder(FALSE);
    m_clear.SetWindowText(LangText(951));
    return TRUE;
}

void CSystemPaneDlg::InitList() {
    // Column 0 has zero width and holds only the empty item text, so the visible texts are
    // subitems 1 to 5.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    int column = 1;
    for (int id : {m_layout.typeHeaderText, 450, 583, 324, 900})
        m_list.InsertColumn(column++, LangText(id), LVCFMT_CENTER, 10);
    SetColumnWidths();
    m_list.InitSkinScroll();
}

void CSystemPaneDlg::SetColumnWidths() {
    CRect r;
    m_list.GetClientRect(&r);
    // Four columns take a sixth each and the details a third less 4 pixels, so the sum stays below
    // the client width: 1000 gives 4 x 166 + 329 = 993.
    const int w = r.Width();
    for (int column = 1; column <= 4; ++column)
        m_list.SetColumnWidth(column, w / 6);
    m_list.SetColumnWidth(5, w / 3 - 4);
}

void CSystemPaneDlg::Relayout(int, int) {
    CRect client, list, button;
    GetClientRect(&client);
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    m_list.MoveWindow(list.left, list.top, client.Width(), client.Height() - kListTop);
    // Must follow MoveWindow, since the widths are taken from the list's new client area.
    SetColumnWidths();
    m_list.InitSkinScroll();
    m_clear.GetWindowRect(&button);
    // Only the button's width is used, so its screen rectangle needs no conversion: a client 1023
    // wide and a button of 60 put its left edge at 949.
    m_clear.SetWindowPos(nullptr, client.right - button.Width() - 14, client.top + 1, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
}

void CSystemPaneDlg::InsertLine(int category, const CString& type, const CString& device,
                                const CString& channel, const CString& text) {
    if (!Accepts(category))
        return;
    const CString now = orvo::engine::FormatLogTime(platform::os::UtcMillis() / 1000);
    const int row = m_list.InsertItem(0, "");
    const CString* columns[] = {&type, &device, &channel, &now, &text};
    for (int c = 0; c < 5; ++c)
        m_list.SetItemText(row, c + 1, *columns[c]);
}

void CSystemPaneDlg::OnFilterClicked(UINT) {
    // Refreshes m_filters for later lines; rows already in the list stay, whatever box was
    // cleared.
    UpdateData(TRUE);
}

void CSystemPaneDlg::OnClear() {
    m_list.DeleteAllItems();
}

CBrush* CSystemPaneDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_brush;
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kWhite);
        // The brush is a member because the caller paints with it after this handler returns.
        return &m_brush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
