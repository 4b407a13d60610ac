/*
 * Builds a grid of drop-down lists over a window and keeps their selections within what they
 * offer. SetLayout destroys and recreates the combos, SetChannelCount refills them, and SetCurSel
 * accepts entries up to that count. Call them in that order, since a new layout or a refill
 * discards the selections made before it. m_comboCount tells how many slots of the fixed array,
 * counted from index 0, are in use.
 */
#include "CSeparationCombo.h"

#include "PickerGrid.h"
#include "orvo/engine/CLangTable.h"

namespace {
constexpr COLORREF kGround = RGB(81, 81, 81);
constexpr int kComboWidth = 60;
constexpr int kMinCellWidth = 60, kMinCellHeight = 25;
} // namespace

BEGIN_MESSAGE_MAP(CSeparationCombo, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSeparationCombo::CSeparationCombo() = default;

CSeparationCombo::~CSeparationCombo() {
    DestroyCombos();
}

void CSeparationCombo::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CRect c;
    GetClientRect(&c);
    const CPoint mid = c.CenterPoint();
    m_combos[0].Create("ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                       CRect(mid.x - 30, mid.y - 13, mid.x + 30, mid.y - 13 + 60), this, 0);
    m_comboCount = 1;
}

int CSeparationCombo::OnCreate(void* cs) {
    PreSubclassWindow();
    return CWnd::OnCreate(cs);
}

// Only the windows go; the array's objects stay, so SetLayout can call Create on the same slots
// again.
void CSeparationCombo::DestroyCombos() {
    for (CComboBox& c : m_combos) {
        if (c.m_hWnd)
            c.DestroyWindow();
    }
    m_comboCount = 0;
}

void CSeparationCombo::SetLayout(float columns, float rows) {
    if (columns == m_columns && rows == m_rows)
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative values,
    // before the divisions below.
    if (!(columns > 0) || !(rows > 0))
        return; // no grid to lay out
    CRect c;
    GetClientRect(&c);
    const float cellW = c.Width() / columns, cellH = c.Height() / rows;
    // Nothing has been changed yet, so a refusal leaves the previous combos and their selections
    // in place.
    if (cellW < kMinCellWidth) {
        MessageBox(picker::kTooNarrowText);
        return;
    }
    if (cellH < kMinCellHeight)
        MessageBox(picker::kTooLowText);
    m_columns = columns;
    m_rows = rows;
    DestroyCombos();
    // Centres a combo in its cell: a client 400 wide with 4 columns has cells of 100, so x0 is 50
    // - 30 = 20 and the next column's combo starts at 120.
    const int x0 = static_cast<int>(c.left + cellW / 2 - 30);
    const int y0 = static_cast<int>(c.top + cellH / 2 - 13);
    const CString none = CLangTable::Instance()->GetText(713);
    for (int r = 0; r < rows && m_comboCount < kMaxCombos; ++r) {
        for (int col = 0; col < columns && m_comboCount < kMaxCombos; ++col) {
            const int x = static_cast<int>(x0 + col * cellW);
            const int y = static_cast<int>(y0 + r * cellH);
            CComboBox& combo = m_combos[static_cast<size_t>(m_comboCount)];
            combo.Create("ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                         CRect(x, y, x + kComboWidth, y + 250), this, 0);
            combo.AddString(none.c_str());
            combo.SetCurSel(0);
            ++m_comboCount;
        }
    }
    // The new combos hold "None" alone, so SetCurSel takes only entry 0 until SetChannelCount
    // runs.
    m_channelCount = 0;
    RedrawWindow();
}

int CSeparationCombo::SetChannelCount(int n) {
    if (n > kMaxCombos)
        return 0;
    const CString none = CLangTable::Instance()->GetText(713);
    for (int i = 0; i < m_comboCount; ++i) {
        CComboBox& combo = m_combos[static_cast<size_t>(i)];
        combo.ResetContent();
        combo.AddString(none.c_str());
        for (int k = 1; k <= n; ++k) {
            CString t;
            t.Format("%d", k);
            combo.AddString(t.c_str());
        }
    }
    m_channelCount = std::max(n, 0);
    return 1;
}

int CSeparationCombo::SetCurSel(int entry, int combo) {
    if (combo < 0 || combo >= m_comboCount || entry < 0 || entry > m_channelCount)
        return 0;
    m_combos[static_cast<size_t>(combo)].SetCurSel(entry);
    return 1;
}

int CSeparationCombo::GetCurSel(int combo) const {
    if (combo < 0 || combo >= m_comboCount)
        return CB_ERR;
    return m_combos[static_cast<size_t>(combo)].GetCurSel();
}

void CSeparationCombo::OnPaint() {
    CPaintDC dc(this);
    picker::DrawGrid(dc, this, kGround, m_columns, m_rows);
}
