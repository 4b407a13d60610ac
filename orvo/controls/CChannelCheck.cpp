/*
 * Shows channels as groups of five check boxes: box 0 is the master and boxes 1 to 4 are channels.
 * The state lives in m_checked, five entries a group, and in m_mask, four bits a group, so it
 * outlasts the button windows. SetLayout rebuilds the buttons from m_checked. SetRowMask and
 * OnBoxClicked change the state from code and from the user, and both leave the master checked
 * just when the group's mask is 15.
 */
#include "CChannelCheck.h"

#include <algorithm>

#include "PickerGrid.h"

namespace {
constexpr COLORREF kGround = RGB(33, 33, 41);
constexpr int kBoxWidth = 40, kBoxHeight = 20;
constexpr int kMinCellWidth = 40, kMinCellHeight = 20;
} // namespace

BEGIN_MESSAGE_MAP(CChannelCheck, CWnd)
ON_BN_CLICKED(CChannelCheck::kBoxId, &CChannelCheck::OnBoxClicked)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

CChannelCheck::CChannelCheck() {
    m_ground.CreateSolidBrush(kGround);
}

CChannelCheck::~CChannelCheck() {
    DestroyBoxes();
}

// Drops only the windows; m_checked and m_mask stay for the next SetLayout. The zero count keeps
// OnBoxClicked away from destroyed buttons.
void CChannelCheck::DestroyBoxes() {
    for (CButton& b : m_boxes) {
        if (b.m_hWnd)
            b.DestroyWindow();
    }
    m_createdCount = 0;
}

// Changes only which groups the mask methods accept and creates no boxes. The clamp keeps their
// indexes within the grid.
void CChannelCheck::SetRowCount(int rows) {
    m_groupCount = std::clamp(rows, 0, kMaxGroups);
}

int CChannelCheck::SetLayout(int groups, int columns) {
    if (columns != 5 && columns != 10)
        return 0;
    if (groups < 1 || groups > kMaxGroups)
        return 0; // the grid holds 8 groups; nothing changes
    // Ten columns hold two groups a row, rounded up: 7 groups need (7 + 1) / 2 = 4 rows. The
    // checks above rule out a division by zero below.
    const int rows = columns == 5 ? groups : (groups + 1) / 2;
    CRect c;
    GetClientRect(&c);
    // Kept as double so that rounding does not add up across the columns. With 10 columns, a width
    // of 400 gives 40 and passes, while 399 gives 39.9 and is refused before the old layout is
    // touched.
    const double cellW = static_cast<double>(c.Width()) / columns;
    const double cellH = static_cast<double>(c.Height()) / rows;
    if (cellW < kMinCellWidth) {
        MessageBox(picker::kTooNarrowText);
        return 0;
    }
    if (cellH < kMinCellHeight) {
        MessageBox(picker::kTooLowText);
        return 0;
    }
    m_groupCount = groups;
    m_columns = columns;
    m_rows = rows;
    DestroyBoxes();
    // Centres a box in the first cell: 500 wide with 5 columns gives cells of 100 and a start at
    // 50 - 20 = 30, so the next box is at 130.
    const int x0 = static_cast<int>(c.left + cellW / 2 - kBoxWidth / 2);
    const int y0 = static_cast<int>(c.top + cellH / 2 - kBoxHeight / 2);
    for (int g = 0; g < groups; ++g) {
        const int row = columns == 5 ? g : g / 2;
        // The condition groups as (five columns or even group) ? 0 : 5. With ten columns, group 3
        // lands in row 1 from column 5.
        const int firstColumn = columns == 5 || g % 2 == 0 ? 0 : 5;
        for (int box = 0; box < 5; ++box) {
            const int x = static_cast<int>(x0 + (firstColumn + box) * cellW);
            const int y = static_cast<int>(y0 + row * cellH);
            CString caption;
            // The master has no caption. Channels count on across groups: group 2, box 3 shows 4 *
            // 2 + 3 = 11.
            if (box > 0)
                caption.Format("%d", 4 * g + box);
            CButton& b = Box(g, box);
            // All boxes share one id, so a single message-map entry serves them and OnBoxClicked
            // finds the box by focus.
            b.Create(caption.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                     CRect(x, y, x + kBoxWidth, y + kBoxHeight), this, kBoxId);
            b.SetCheck(m_checked[static_cast<size_t>(5 * g + box)] ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    m_createdCount = groups;
    RedrawWindow();
    return 1;
}

int CChannelCheck::GetChannelBits(int group) const {
    if (group < 0 || group >= m_groupCount)
        return 0;
    return m_mask[static_cast<size_t>(group)] & 0xF;
}

// The button is updated only if it exists, so a state can be set before SetLayout. m_mask is left
// to the caller.
void CChannelCheck::SetBox(int group, int box, bool checked) {
    m_checked[static_cast<size_t>(5 * group + box)] = checked;
    CButton& b = Box(group, box);
    if (b.m_hWnd)
        b.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

int CChannelCheck::SetRowMask(int group, int mask) {
    if (group < 0 || group >= m_groupCount)
        return 0;
    // Bits above the lowest four are dropped. Mask 6 checks boxes 2 and 3 and clears the master;
    // 31 becomes 15 and checks all five.
    const int bits = mask == 15 ? 15 : mask & 0xF;
    for (int j = 1; j <= 4; ++j)
        SetBox(group, j, (bits >> (j - 1)) & 1);
    m_mask[static_cast<size_t>(group)] = static_cast<uint8_t>(bits);
    SetBox(group, 0, bits == 15);
    return 1;
}

bool CChannelCheck::IsBoxChecked(int group, int box) const {
    if (group < 0 || group >= m_groupCount || box < 0 || box > 4)
        return false;
    return m_checked[static_cast<size_t>(5 * group + box)];
}

void CChannelCheck::OnBoxClicked() {
    CWnd* focus = GetFocus();
    for (int g = 0; g < m_createdCount; ++g) {
        CButton& master = Box(g, 0);
        uint8_t& mask = m_mask[static_cast<size_t>(g)];
        // A master click overrides its four channels, whatever they were.
        if (focus == &master) {
            const bool on = master.GetCheck() == BST_CHECKED;
            m_checked[static_cast<size_t>(5 * g)] = on;
            for (int j = 1; j <= 4; ++j)
                SetBox(g, j, on);
            mask = on ? 15 : 0;
            return;
        }
        for (int j = 1; j <= 4; ++j) {
            CButton& b = Box(g, j);
            if (focus != &b)
                continue;
            // From mask 7, checking box 4 adds 8, which makes 15 and checks the master; then
            // clearing box 2 leaves 13 and clears it.
            const uint8_t value = static_cast<uint8_t>(1 << (j - 1));
            const bool on = b.GetCheck() == BST_CHECKED;
            m_checked[static_cast<size_t>(5 * g + j)] = on;
            if (on)
                mask |= value;
            else
                mask &= static_cast<uint8_t>(~value);
            SetBox(g, 0, mask == 15);
        }
    }
}

// The same brush fills the window and the box backgrounds; white transparent text is set only for
// the children.
CBrush* CChannelCheck::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_DLG || wnd == this) {
        if (wnd != this) {
            dc->SetTextColor(RGB(255, 255, 255));
            dc->SetBkMode(TRANSPARENT);
        }
        return &m_ground;
    }
    return CWnd::OnCtlColor(dc, wnd, kind);
}

void CChannelCheck::OnPaint() {
    CPaintDC dc(this);
    // Uses the columns and rows of the last successful SetLayout, so the lines match the boxes.
    picker::DrawGrid(dc, this, kGround, m_columns, m_rows);
}
