/*
 * Paints a dialog's frame by hand and runs a close button that sits in the caption, outside the
 * client area. Painting goes through DrawFrame, for non-client paints and again after default
 * processing that redraws the system caption. Hovering over the button can take the mouse capture;
 * moves and clicks then arrive as client messages, are converted to screen coordinates and are
 * passed to the button. m_closePressed keeps the capture during a press and is cleared on release
 * or when the capture is lost.
 */
#include "CMyDialog.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"

BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
ON_WM_CREATE()
ON_WM_CTLCOLOR()
ON_WM_NCPAINT()
ON_WM_NCMOUSEMOVE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_CAPTURECHANGED, &CMyDialog::OnCaptureChanged)
END_MESSAGE_MAP()

CMyDialog::CMyDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CMyDialog::~CMyDialog() {
    // Destroying the window here, while m_closeBtn and m_bkBrush still exist, keeps messages sent
    // during destruction from reaching dead members.
    if (m_hWnd)
        DestroyWindow();
}

void CMyDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
}

BOOL CMyDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bkBrush.CreateSolidBrush(kBackground);
    return TRUE;
}

int CMyDialog::OnCreate(void* cs) {
    if (CDialog::OnCreate(cs) == -1)
        return -1;
    m_closeBtn.Create(m_hWnd, kBmpCloseButton, WM_CLOSE, 0);
    return 0;
}

CBrush* CMyDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CDialog::OnCtlColor(dc, wnd, kind);
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        return &m_bkBrush;
    }
    return brush;
}

void CMyDialog::DrawFrame() {
    CWindowDC dc(this);
    if (dc.IsValid())
        DrawFrameInto(&dc);
}

void CMyDialog::DrawFrameInto(CDC* wdc) {
    CRect wr;
    GetWindowRect(&wr);
    const int W = wr.Width(), H = wr.Height();
    if (W <= 0 || H <= 0)
        return;
    // 1. The caption band, composed off screen and copied in one blit.
    CBitmap band;
    band.CreateCompatibleBitmap(wdc, W, kCaptionBand);
    CDC bandDC;
    bandDC.CreateCompatibleDC(wdc);
    bandDC.SelectObject(&band);
    CBitmap caption;
    if (caption.LoadBitmap(kBmpCaptionBand)) {
        CDC src;
        src.CreateCompatibleDC(wdc);
        src.SelectObject(&caption);
        const CSize s = caption.GetSize();
        // Tiles of 8 pixels cover the width. The last may overhang and is clipped by the band: W =
        // 300 ends with a tile from 296 to 304.
        for (int x = 0; x < W; x += 8)
            bandDC.StretchBlt(x, 0, 8, kCaptionBand, &src, x == 0 ? 2 : 4, 0, s.cx, s.cy, SRCCOPY);
    }
    // 2. The close button, 8 pixels from the right edge.
    m_closeBtn.DrawOnCaption(&bandDC, 8);
    // 3. The title, clipped 30 pixels before the right edge.
    const uint16_t lang = CLangTable::Instance()->GetLangId();
    CFont font;
    if (lang == 2052)
        font.CreateFont(14, 0, 0, 0, 560, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
    else
        font.CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    const int oldMode = bandDC.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = bandDC.SetTextColor(RGB(255, 255, 255));
    CFont* oldFont = bandDC.SelectObject(&font);
    CString title = GetWindowTextString().Left(255);
    // The title stops 30 pixels before the right edge and never runs into the close button.
    CRect textRect(10, 6, W - 30, 30);
    const CRect btn = m_closeBtn.GetRect();
    // The button's rectangle is in screen coordinates, so subtracting wr.left gives a window
    // offset: with W = 400, wr.left = 100 and btn.left = 460 the title ends at 358 instead of 370.
    // An empty rectangle sets no limit.
    if (btn.Width() > 0)
        textRect.right = std::min(textRect.right, btn.left - wr.left - 2);
    if (textRect.right > textRect.left)
        bandDC.DrawText(title, &textRect, 0);
    bandDC.SetBkMode(oldMode);
    bandDC.SetTextColor(oldColor);
    // font is declared after bandDC and so destroyed before it; it must be deselected by then.
    bandDC.SelectObject(oldFont);
    // 4. The band onto the window.
    wdc->BitBlt(0, 0, W, kCaptionBand, &bandDC, 0, 0, SRCCOPY);
    // 5-7. Edges from pattern brushes.
    const int cx = GetSystemMetrics(SM_CXDLGFRAME);
    const int cy = GetSystemMetrics(SM_CYDLGFRAME);
    // Fills one strip by tiling a bitmap; a missing bitmap or an empty strip is skipped. The
    // bottom strip fits between the sides: W = 300, H = 200 and 3-pixel frames give 3 x 170 at
    // each side and 294 x 3 at y = 197.
    auto pattern = [&](UINT id, int x, int y, int w, int h) {
        CBitmap bmp;
        if (!bmp.LoadBitmap(id) || w <= 0 || h <= 0)
            return;
        CBrush brush;
        brush.CreatePatternBrush(&bmp);
        CBrush* old = wdc->SelectObject(&brush);
        wdc->PatBlt(x, y, w, h, PATCOPY);
        wdc->SelectObject(old);
    };
    pattern(kBmpFrameLeft, 0, kCaptionBand, cx, H - kCaptionBand);
    pattern(kBmpFrameRight, W - cx, kCaptionBand, cx, H - kCaptionBand);
    pattern(kBmpFrameBottom, cx, H - cy, W - 2 * cx, cy);
}

void CMyDialog::OnNcPaint() {
    DrawFrame();
}

LRESULT CMyDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Default processing can end with the window destroyed, hence the m_hWnd test before drawing.
    const LRESULT r = CDialog::DefWindowProc(message, wParam, lParam);
    // The system's default processing of these draws its caption again.
    if (m_hWnd && (message == WM_MOVE || message == WM_NCACTIVATE || message == WM_NOTIFY))
        DrawFrame();
    return r;
}

BOOL CMyDialog::OnEraseBkgnd(CDC* dc) {
    CRect wr;
    GetWindowRect(&wr);
    if (dc)
        dc->FillSolidRect(0, 4, wr.Width(), wr.Height(), kBackground);
    // TRUE, even without a DC, reports the background as erased.
    return TRUE;
}

void CMyDialog::OnNcMouseMove(UINT, CPoint point) {
    CWindowDC dc(this);
    m_closeBtn.OnMouseMove(&dc, point.x, point.y);
    // Non-client points are already in screen coordinates. Once captured, moves go to OnMouseMove
    // even outside the window, so it can notice the pointer leaving the button.
    if (m_closeBtn.HitTest(point.x, point.y) && m_captionCapture)
        SetCapture();
}

void CMyDialog::OnMouseMove(UINT, CPoint point) {
    ClientToScreen(&point);
    {
        CWindowDC dc(this);
        m_closeBtn.OnMouseMove(&dc, point.x, point.y);
    }
    // A press keeps the capture even off the button, so that the release still arrives here.
    if (!m_closeBtn.HitTest(point.x, point.y) && !m_closePressed && GetCapture() == this)
        ReleaseCapture();
    Default();
}

void CMyDialog::OnLButtonDown(UINT, CPoint point) {
    ClientToScreen(&point);
    {
        CWindowDC dc(this);
        m_closeBtn.OnLButtonDown(&dc, point.x, point.y);
    }
    if (m_closeBtn.HitTest(point.x, point.y)) {
        m_closePressed = true;
        return;
    }
    Default();
}

void CMyDialog::OnLButtonUp(UINT, CPoint point) {
    ClientToScreen(&point);
    {
        CWindowDC dc(this);
        m_closeBtn.OnLButtonUp(&dc, point.x, point.y);
    }
    m_closePressed = false;
    Default();
}

LRESULT CMyDialog::OnNcMouseLeave(WPARAM, LPARAM) {
    // Without the caption capture nothing else tells the button that the pointer went.
    if (!m_closePressed && m_closeBtn.GetDrawnState() == 1) {
        CWindowDC dc(this);
        m_closeBtn.DrawState(&dc, 0);
    }
    return Default();
}

LRESULT CMyDialog::OnCaptureChanged(WPARAM, LPARAM) {
    // Another window took the mouse: a press on the close button cannot end in a click.
    if (GetCapture() != this && (m_closePressed || m_closeBtn.IsPressed())) {
        m_closePressed = false;
        CWindowDC dc(this);
        m_closeBtn.CancelPress(&dc);
    }
    return Default();
}
