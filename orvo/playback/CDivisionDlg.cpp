/*
 * Runs a strip of seven bitmap buttons that choose the layout of the video grid. A click is looked
 * up in kSplits and sent to the live worker, and only an answered request updates the stored code
 * and notifies the main window.
 */
#include "CDivisionDlg.h"

#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// Row i belongs to button IDC_SPLIT_FIRST + i, so the rows must stay in button order: id 1063
// gives index 2 and code 0x80000. No row may use code 0, which SplitCodeOf returns for a foreign
// id.
constexpr struct {
    uint32_t code;
    UINT hover, normal;
} kSplits[7] = {{0x10000, 297, 295}, {0x20000, 299, 298},  {0x80000, 301, 300},
                {0x80001, 303, 302}, {0x100002, 305, 304}, {0x100000, 690, 689},
                {0x100001, 692, 691}};
const DialogTemplate kCDivisionDlgTemplate =
    Dialog(CDivisionDlg::IDD, 150, 20, WS_POPUP,
           {Button(1061, 2, 3, 18, 14), Button(1062, 23, 3, 18, 14), Button(1063, 44, 3, 18, 14),
            Button(1064, 65, 3, 18, 14), Button(1065, 86, 3, 18, 14), Button(1066, 107, 3, 18, 14),
            Button(1067, 128, 3, 18, 14)});
const DialogRegistrar kCDivisionDlgRegistration(kCDivisionDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CDivisionDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SPLIT_FIRST, IDC_SPLIT_LAST, &CDivisionDlg::OnSplitButton)
ON_WM_ACTIVATE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDivisionDlg::CDivisionDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Destroys the window while the button members attached to it still exist.
CDivisionDlg::~CDivisionDlg() {
    if (m_hWnd)
        DestroyWindow();
}

uint32_t CDivisionDlg::SplitCodeOf(UINT id) {
    return id >= IDC_SPLIT_FIRST && id <= IDC_SPLIT_LAST ? kSplits[id - IDC_SPLIT_FIRST].code : 0;
}

void CDivisionDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, IDC_SPLIT_FIRST + i, m_buttons[i]);
}

BOOL CDivisionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0x32, 0x32, 0x32));
    // Creating the window resets the code, so a SetSplitMode made earlier is lost.
    m_splitCode = 0x10000;
    for (int i = 0; i < 7; ++i) {
        m_buttons[i].SetWindowText(CString());
        // Magenta marks the transparent pixels of both bitmaps.
        m_buttons[i].SetBitmaps(kSplits[i].hover, RGB(255, 0, 255), kSplits[i].normal,
                                RGB(255, 0, 255));
        m_buttons[i].DrawBorder(FALSE);
        m_buttons[i].DrawTransparent();
    }
    return TRUE;
}

void CDivisionDlg::OnSplitButton(UINT id) {
    const uint32_t code = SplitCodeOf(id);
    if (code == 0)
        return;
    std::vector<uint8_t> payload;
    SplitModeRequest{code, 1, 0}.Encode(&payload);
    if (!SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, payload, nullptr))
        return; // the grid did not change
    // The code is stored before the post, so the main window reads the new one when it handles the
    // message.
    m_splitCode = code;
    if (m_main)
        m_main->PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
}

// Hiding instead of destroying keeps the window, its bitmaps and the stored code for the next
// showing.
void CDivisionDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CDialog::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

CBrush* CDivisionDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
    }
    return &m_brush;
}
