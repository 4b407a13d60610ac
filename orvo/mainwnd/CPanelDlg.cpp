/*
 * Builds the start page from a single table, kButtons: its rows give the template its buttons, the
 * controls their bitmaps and captions, the hover text its words and a click its command. The page
 * switches nothing itself; it posts the command to its parent and leaves the rest to that window.
 * Hover text is drawn straight onto the band when a button reports the mouse, outside WM_PAINT,
 * which draws the band alone. The base OnInitDialog has to run first, because the buttons must be
 * attached before they can be styled.
 */
#include "CPanelDlg.h"

#include "MainMessages.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// Position and width are dialog units, not pixels. The height is not stored, since
// MakeCPanelDlgTemplate gives every button 73.
struct FunctionButton {
    int id;
    int x, y, width;
    int textId;
    UINT normalBitmap, hoverBitmap;
    UINT command;
};

// Row i belongs to m_buttons[i], and the ids run without a gap from the first to the last, so a
// new row also needs IDC_PANEL_LAST_BUTTON moved. Commands do not follow the ids: 1621 posts 2007
// while 1625 posts 2006, so look them up and do not calculate them.
constexpr FunctionButton kButtons[CPanelDlg::kButtonCount] = {
    {1616, 24, 16, 73, 346, 638, 639, 2001},
    {1617, 107, 16, 73, 401, 634, 635, 2002},
    {1618, 190, 16, 73, 410, 628, 629, 2003},
    {1619, 273, 16, 73, 777, 626, 627, 2004},
    {1620, 356, 16, 83, 675, 622, 623, 2005},
    {1621, 24, 116, 73, 420, 624, 625, 2007},
    {1622, 107, 116, 73, 419, 630, 631, 2008},
    {1623, 190, 116, 73, 448, 632, 633, 2009},
    {1624, 273, 116, 73, 443, 636, 637, 2010},
    {1625, 24, 216, 73, 657, 650, 651, 2006},
    {1626, 107, 216, 73, 355, 620, 621, ID_HELP_USER_MANUAL}};

// The result points into the constant table, so it stays valid for the whole run; null means that
// no row has this id.
const FunctionButton* Find(int id) {
    for (const auto& b : kButtons)
        if (b.id == id)
            return &b;
    return nullptr;
}

DialogTemplate MakeCPanelDlgTemplate() {
    std::vector<DialogItemTemplate> items;
    for (const auto& b : kButtons)
        items.push_back(Button(b.id, b.x, b.y, b.width, 73, BS_OWNERDRAW | WS_TABSTOP));
    items.push_back(Static(IDC_PANEL_HOVER_TEXT, 20, 304, 497, 60, SS_LEFT));
    DialogTemplate t = Dialog(CPanelDlg::IDD, 682, 416, WS_CHILD, {});
    t.items = std::move(items);
    return t; // the default font, "MS Shell Dlg" 8
}
// Runs during static initialization. kButtons is constexpr, so it is ready by then whatever the
// order of the other files.
const DialogRegistrar kCPanelDlgRegistration(MakeCPanelDlgTemplate());

// The id of the button last reported as hovered, shared by every panel; 1627
// is no button's id, so the first hover always paints.
int g_lastHoveredButton = IDC_PANEL_HOVER_TEXT;
} // namespace

BEGIN_MESSAGE_MAP(CPanelDlg, CDialog)
ON_MESSAGE(WM_BUTTON_HOVER, &CPanelDlg::OnButtonHover)
ON_CONTROL_RANGE(BN_CLICKED, IDC_PANEL_FIRST_BUTTON, IDC_PANEL_LAST_BUTTON,
                 &CPanelDlg::OnFunctionButton)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CPanelDlg::CPanelDlg(CWnd* parent) : CDialog(IDD, parent) {}

UINT CPanelDlg::CommandOf(int buttonId) {
    const FunctionButton* b = Find(buttonId);
    return b ? b->command : 0;
}

int CPanelDlg::CaptionTextOf(int buttonId) {
    const FunctionButton* b = Find(buttonId);
    return b ? b->textId : 346;
}

void CPanelDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(dx, kButtons[i].id, m_buttons[i]);
    DDX_Text(dx, IDC_PANEL_HOVER_TEXT, m_hoverText);
}

BOOL CPanelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kBackground);
    const bool chinese = CLangTable::Instance()->GetLangId() == 2052;
    // The fonts are members because a control keeps only the font's handle; a local CFont would be
    // destroyed while the buttons still draw with it.
    m_font.CreateFont(chinese ? 14 : 15, 0, 0, 0, 550, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                      0, FF_SWISS, chinese ? "宋体" : "Arial");
    m_captionFont.CreateFont(kCaptionHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             0, 0, 0, FF_SWISS, chinese ? "宋体" : "Arial");
    for (int i = 0; i < kButtonCount; ++i) {
        CMyButton& button = m_buttons[i];
        // The hover bitmap goes first here, the reverse of the table's order. Black is the
        // transparent colour of both.
        button.SetBitmaps(kButtons[i].hoverBitmap, RGB(0, 0, 0), kButtons[i].normalBitmap,
                          RGB(0, 0, 0));
        button.SetFont(&m_font);
        button.SetAlign(CButtonST::ST_ALIGN_VERT);
        button.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 0, 0));
        button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(0, 0, 0));
        button.SetColor(CButtonST::BTNST_COLOR_BK_IN, kBackground);
        button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, kBackground);
        button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, kBackground);
        button.DrawBorder(FALSE);
        button.SetHoverNotify(TRUE);
        SetDlgItemLangText(this, kButtons[i].id, kButtons[i].textId);
    }
    // The button is hidden, not left out, so that the table, the id range and m_buttons keep the
    // same length.
    GetDlgItem(IDC_PANEL_LAST_BUTTON)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_PANEL_HOVER_TEXT)->ShowWindow(SW_HIDE);
    return TRUE;
}

// Esc is swallowed before the dialog handling can turn it into a cancel command.
BOOL CPanelDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

// Only the size is taken from the screen rectangle, so no conversion to client coordinates is
// needed. In a client area 600 pixels high the static's top lands at 418.
void CPanelDlg::Relayout(int, int) {
    CWnd* text = GetDlgItem(IDC_PANEL_HOVER_TEXT);
    if (!text)
        return;
    CRect client, place;
    GetClientRect(&client);
    text->GetWindowRect(&place);
    text->MoveWindow(client.left + 30, client.bottom - 182, place.Width(), place.Height());
}

void CPanelDlg::OnShowWindow(BOOL show, UINT status) {
    // A button keeps the mouse after a click to follow its hover. The view that the
    // click opens hides this page; a hidden button still holding the mouse would take
    // the next press, and the first click after coming back here would do nothing.
    if (!show)
        if (CWnd* capture = CWnd::GetCapture(); capture && capture->GetParent() == this)
            ReleaseCapture();
    CDialog::OnShowWindow(show, status);
}

// Posting lets the click handler return before the parent hides this page. Button 1618, for
// example, arrives there as WM_COMMAND 2003, with no control handle.
void CPanelDlg::OnFunctionButton(UINT id) {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, CommandOf(static_cast<int>(id)), 0);
}

LRESULT CPanelDlg::OnButtonHover(WPARAM id, LPARAM) {
    if (static_cast<int>(id) == g_lastHoveredButton)
        return 0;
    g_lastHoveredButton = static_cast<int>(id);
    const int textId = id == IDC_PANEL_FIRST_BUTTON ? 346 : CaptionTextOf(static_cast<int>(id));
    m_hoverText = CLangTable::Instance()->GetText(textId);
    CClientDC dc(this);
    // Redrawing the band wipes the previous caption; the text is drawn with a transparent
    // background and would otherwise overlap it.
    DrawBand(dc);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    // A large bold face: a small one would be lost in the 202-pixel band.
    CFont* old = dc.SelectObject(&m_captionFont);
    // The band starts 202 pixels above the bottom, so the text begins 30 pixels below the band's
    // top edge.
    dc.TextOut(client.left + 30, client.bottom - 172, m_hoverText);
    dc.SelectObject(old);
    ++m_hoverPaints;
    return 0;
}

// Stretches a strip two pixels wide across the whole client width; the height stays 202 to 202, so
// a vertical shading is not distorted. When the bitmap cannot be loaded, nothing is drawn.
void CPanelDlg::DrawBand(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    CBitmap band;
    if (!band.LoadBitmap(640))
        return;
    // Declared after the bitmap so that it is destroyed first: a bitmap cannot be deleted while a
    // device context still has it selected.
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&band);
    dc.StretchBlt(client.left, client.bottom - kBandHeight, client.Width(), kBandHeight, &memory, 0,
                  0, 2, kBandHeight, SRCCOPY);
}

void CPanelDlg::OnPaint() {
    // Must be created even if the band cannot be drawn, since it validates the window; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    DrawBand(dc);
}

CBrush* CPanelDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_brush;
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        return CBrush::Hollow();
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
