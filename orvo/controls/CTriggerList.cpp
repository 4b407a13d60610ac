/*
 * Shows a report list whose visible rows are overlaid with pairs of combo boxes, while the choices
 * themselves live in m_choices. Init builds rows and editors, then SetOptionLists supplies the
 * entries. Editor i stands for row GetTopIndex() + i, so whatever scrolls the list or changes a
 * stored value must end in Reposition, which loads the editors again. Picks travel the other way:
 * the selection handlers find the editor by focus, work out its row and store the choice.
 */
#include "CTriggerList.h"

#include <algorithm>

using namespace trigger;

namespace {
constexpr COLORREF kListGround = RGB(221, 224, 225);
constexpr COLORREF kCellText = RGB(255, 255, 255), kCellGround = RGB(81, 81, 81);
constexpr COLORREF kSelectedText = RGB(217, 60, 40), kSelectedGround = RGB(86, 125, 228);
// Header notifications swallowed so that the columns keep their widths (ANSI and Unicode).
constexpr UINT HDN_BEGINTRACKA = static_cast<UINT>(-306), HDN_BEGINTRACKW = static_cast<UINT>(-326),
               HDN_DIVIDERDBLCLICKA = static_cast<UINT>(-305),
               HDN_DIVIDERDBLCLICKW = static_cast<UINT>(-325);
} // namespace

BEGIN_MESSAGE_MAP(CTriggerList, CListCtrl)
ON_WM_CREATE()
ON_CBN_SELCHANGE(CTriggerList::kKindEditorId, &CTriggerList::OnKindSelChange)
ON_CBN_SELCHANGE(CTriggerList::kNumberEditorId, &CTriggerList::OnNumberSelChange)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_NCCALCSIZE()
ON_WM_ERASEBKGND()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CTriggerList::OnCustomDraw)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTriggerList::CTriggerList() {
    m_headerFont.CreatePointFont(125, "MS Sans Serif");
}

CTriggerList::~CTriggerList() = default;

// Called both on subclassing and on creation. Whichever call finds the header first attaches
// m_myHeader, and the comparison keeps it from being subclassed twice.
void CTriggerList::BindHeader() {
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header && header != &m_myHeader) {
        m_myHeader.SubclassWindow(header->m_hWnd);
        m_myHeader.SetFont(&m_headerFont);
    }
}

void CTriggerList::PreSubclassWindow() {
    BindHeader();
    CListCtrl::PreSubclassWindow();
}

int CTriggerList::OnCreate(void* cs) {
    BindHeader();
    return CListCtrl::OnCreate(cs);
}

// Each window is destroyed before its object is released. With m_editorCount at 0 the other
// methods no longer touch the emptied slots. Calling it with no editors is harmless, which Init
// relies on for its first run.
void CTriggerList::DestroyEditors() {
    DeleteAllItems();
    for (uint32_t i = 0; i < kMaxEditors; ++i) {
        for (auto* set : {&m_kindEditors, &m_numberEditors}) {
            if ((*set)[i] && (*set)[i]->m_hWnd)
                (*set)[i]->DestroyWindow();
            (*set)[i].reset();
        }
    }
    m_editorCount = 0;
}

int CTriggerList::Init(uint32_t rowCount, const std::vector<CString>& headers) {
    // The old items, editors and option lists go before the headers are checked, so a call that
    // returns 0 leaves the list without items and editors.
    DestroyEditors();
    m_kindItems.clear();
    for (auto& list : m_numberItems)
        list.clear();
    if (headers.size() < 3)
        return 0;
    // The layer's rows are one pixel taller than the image that sets them: 25 pixels.
    m_rowImages.Create(1, kRowHeight - 1, ILC_COLOR24, 1, 1);
    SetImageList(&m_rowImages, LVSIL_SMALL);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetBkColor(kListGround);
    CRect c;
    GetClientRect(&c);
    // Column 1 takes 80 of the 100 pixels set aside. A client width of 500 gives columns 2 and 3
    // 200 pixels each and leaves 20 free.
    m_columnWidth = (c.Width() - 100) / 2;
    // Init may run again on the same list, so earlier columns are removed first.
    while (GetHeaderCtrl() && GetHeaderCtrl()->GetItemCount() > 0)
        DeleteColumn(0);
    // A list view keeps its leftmost column left-aligned. This column of zero width takes that
    // place, so that columns 1 to 3 can be centred.
    InsertColumn(0, "", LVCFMT_LEFT, 0);
    InsertColumn(1, headers[0].c_str(), LVCFMT_CENTER, 80);
    InsertColumn(2, headers[1].c_str(), LVCFMT_CENTER, m_columnWidth);
    InsertColumn(3, headers[2].c_str(), LVCFMT_CENTER, m_columnWidth);

    m_choices.Reset(static_cast<int>(std::min<uint32_t>(rowCount, trigger::kMaxRows)));
    const int rows = m_choices.RowCount();
    // Blank items fill the rest of the view, as OnEraseBkgnd paints no ground: 8 rows in a client
    // height of 300 give 12 items, the last 4 without a label or stored choice.
    const int items = std::max(rows, c.Height() / kRowHeight);
    for (int i = 0; i < items; ++i)
        InsertItem(i, "");
    const int n = EditorCountFor(GetCountPerPage(), rows);
    for (int i = 0; i < rows; ++i) {
        CString label;
        label.Format("%d", i + 1);
        SetItemText(i, 1, label.c_str());
    }
    const int headerHeight = GetHeaderCtrl() ? CHeaderCtrl::kHeight : 0;
    for (int i = 0; i < n; ++i) {
        // Editor i lies over the cells of columns 2 and 3 of the i-th visible row.
        const int top = headerHeight + i * kRowHeight;
        // With m_columnWidth 200 the kind editors start at 80 and the number editors at 280; the
        // right edge is cut at the client width.
        const int left2 = 80, left3 = 80 + m_columnWidth;
        auto make = [&](int left, UINT id) {
            auto combo = std::make_unique<CComboBox>();
            const int right = std::min<int>(left + m_columnWidth, c.Width());
            // For a drop-down combo box the height includes the opened list, hence the extra 200
            // pixels.
            combo->Create("ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                          CRect(left, top, right, top + kRowHeight + 200), this, id);
            return combo;
        };
        // All editors of a column share one control id, so the id in a notification cannot tell
        // the row; FocusedEditor does that.
        m_kindEditors[static_cast<size_t>(i)] = make(left2, kKindEditorId);
        m_numberEditors[static_cast<size_t>(i)] = make(left3, kNumberEditorId);
    }
    m_editorCount = static_cast<uint32_t>(n);
    return 1;
}

int CTriggerList::SetOptionLists(const std::vector<CString>& kindItems,
                                 const std::vector<CString>& numbers1,
                                 const std::vector<CString>& numbers2,
                                 const std::vector<CString>& numbers3) {
    // Entry 0 and three kinds: there are number lists for kinds 1 to 3 only.
    const size_t kinds = std::min<size_t>(kindItems.size(), kKinds + 1);
    // Needs the editors made by Init. The number editors stay empty here, since their entries
    // depend on the kind chosen.
    for (uint32_t i = 0; i < m_editorCount; ++i) {
        CComboBox& kind = *m_kindEditors[i];
        kind.ResetContent();
        for (size_t k = 0; k < kinds; ++k)
            kind.AddString(kindItems[k].c_str());
        kind.SetCurSel(0);
    }
    // These lists are appended to and only Init clears them, so this belongs once after each Init;
    // a second call would double the number entries.
    m_kindItems.insert(m_kindItems.end(), kindItems.begin(), kindItems.begin() + kinds);
    const std::vector<CString>* lists[kKinds] = {&numbers1, &numbers2, &numbers3};
    for (int k = 0; k < kKinds; ++k)
        m_numberItems[k].insert(m_numberItems[k].end(), lists[k]->begin(), lists[k]->end());
    return 1;
}

int CTriggerList::SetValue(uint32_t row, uint32_t column, uint32_t value) {
    if (!m_choices.Set(row, column, value))
        return 0;
    // The row may be out of view; its value is then stored and appears when the list scrolls to
    // it.
    Reposition();
    return 1;
}

// The index is that of an editor pair, counted from the top visible row, not a row number.
void CTriggerList::EnableRow(uint32_t editor, BOOL enable) {
    if (editor >= m_editorCount)
        return;
    m_kindEditors[editor]->EnableWindow(enable);
    m_numberEditors[editor]->EnableWindow(enable);
}

void CTriggerList::ScrollEditors() {
    // Scroll takes pixels, while a report list's scroll position counts rows. At position 4 this
    // asks for 120 pixels upwards, where four rows of 25 span 100.
    Scroll(CSize(0, -30 * GetScrollPos(SB_VERT)));
    Reposition();
}

void CTriggerList::FillNumbers(CComboBox& editor, int kind) {
    editor.ResetContent();
    // Kind 1 uses list 0. Entry 0, or no selection (-1), leaves the editor without numbers.
    if (kind < 1 || kind > kKinds)
        return;
    for (const CString& item : m_numberItems[kind - 1])
        editor.AddString(item.c_str());
}

void CTriggerList::Reposition() {
    // The kinds now on display are read before the loop below overwrites them, because Layout
    // takes them together with the stored choices.
    std::vector<int> shown(m_editorCount);
    for (uint32_t i = 0; i < m_editorCount; ++i)
        shown[i] = m_kindEditors[i]->GetCurSel();
    const std::vector<EditorView> views = m_choices.Layout(GetTopIndex(), shown, m_disabledRow);
    if (views.empty())
        return;
    for (uint32_t i = 0; i < m_editorCount; ++i) {
        CComboBox& kind = *m_kindEditors[i];
        CComboBox& number = *m_numberEditors[i];
        const EditorView& v = views[i];
        if (!v.visible) {
            kind.ShowWindow(SW_HIDE);
            number.ShowWindow(SW_HIDE);
            continue;
        }
        EnableRow(i, v.enabled);
        kind.ShowWindow(SW_SHOW);
        number.ShowWindow(SW_SHOW);
        kind.SetCurSel(v.kind);
        if (v.empty) {
            number.ResetContent();
            continue;
        }
        // The entries have to be in place before SetCurSel, which selects by index in the current
        // list.
        if (v.refill)
            FillNumbers(number, v.kind);
        number.SetCurSel(v.number);
    }
    // Focus goes back to the list, so that the next wheel turn or key scrolls it instead of
    // changing a combo box that may now stand for another row.
    SetFocus();
}

int CTriggerList::FocusedEditor(
    const std::array<std::unique_ptr<CComboBox>, kMaxEditors>& set) const {
    // A combo box of the drop-down list style has no edit child and holds the focus itself, so
    // comparing the window is enough.
    CWnd* focus = GetFocus();
    for (uint32_t i = 0; i < m_editorCount; ++i)
        if (set[i].get() == focus)
            return static_cast<int>(i);
    return -1;
}

void CTriggerList::OnKindSelChange() {
    const int i = FocusedEditor(m_kindEditors);
    if (i < 0)
        return;
    // With row 10 at the top, editor 3 edits row 13, which is labelled 14.
    const uint32_t row = static_cast<uint32_t>(GetTopIndex() + i);
    m_lastChangedRow = static_cast<int>(row);
    CComboBox& kind = *m_kindEditors[static_cast<size_t>(i)];
    const int s = kind.GetCurSel();
    // The new kind brings its own numbers, so the choice restarts at entry 0. SetCurSel sends no
    // CBN_SELCHANGE, so OnNumberSelChange does not run for it.
    if (m_choices.PickKind(row, s)) {
        CComboBox& number = *m_numberEditors[static_cast<size_t>(i)];
        FillNumbers(number, s);
        number.SetCurSel(0);
    }
    // Sent after the pick has gone to m_choices, so the parent can read the row's values while it
    // handles the message.
    if (GetParent())
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(kKindEditorId, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(kind.m_hWnd));
}

void CTriggerList::OnNumberSelChange() {
    const int i = FocusedEditor(m_numberEditors);
    if (i >= 0)
        m_choices.PickNumber(static_cast<uint32_t>(GetTopIndex() + i),
                             m_numberEditors[static_cast<size_t>(i)]->GetCurSel());
}

void CTriggerList::OnVScroll(UINT code, UINT pos, CWnd* bar) {
    // The base class scrolls first; Reposition needs the new top index.
    CListCtrl::OnVScroll(code, pos, bar);
    Reposition();
}

BOOL CTriggerList::OnMouseWheel(UINT flags, short delta, CPoint point) {
    const BOOL r = CListCtrl::OnMouseWheel(flags, delta, point);
    Reposition();
    return r;
}

void CTriggerList::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params) {
    // The style is removed before the base class works out the client area, so no room is kept for
    // a horizontal bar.
    ModifyStyle(WS_HSCROLL, 0);
    CListCtrl::OnNcCalcSize(calcValid, params);
}

BOOL CTriggerList::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL CTriggerList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW ||
                hdr->code == HDN_DIVIDERDBLCLICKA || hdr->code == HDN_DIVIDERDBLCLICKW)) {
        *result = TRUE;
        // The value in result tells the header to refuse the action; this one ends the handling of
        // the notification.
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, result);
}

void CTriggerList::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    // Each stage's answer asks for the next, from list to item to cell. Only the cell stage
    // paints, and it then skips the default drawing.
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *result = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        CDC& dc = *cd->nmcd.hdc;
        const int item = static_cast<int>(cd->nmcd.dwItemSpec);
        const bool selected = GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED;
        const CRect& r = cd->nmcd.rc;
        dc.FillSolidRect(r, selected ? kSelectedGround : kCellGround);
        dc.SetTextColor(selected ? kSelectedText : kCellText);
        dc.SetBkMode(TRANSPARENT);
        if (cd->iSubItem == 1 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
            // The box is square: in a cell 25 high it is 21 x 21, set in by 2 pixels.
            CRect box(r.left + 2, r.top + 2, r.left + 2 + (r.Height() - 4), r.bottom - 2);
            dc.DrawFrameControl(&box, DFC_BUTTON,
                                DFCS_BUTTONCHECK | (GetCheck(item) ? DFCS_CHECKED : 0));
        } else {
            CRect t = r;
            dc.DrawText(GetItemText(item, cd->iSubItem), &t,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    default:
        *result = CDRF_DODEFAULT;
    }
}

void CTriggerList::OnDestroy() {
    // The parent gets WM_DESTROY before its children are destroyed, so the combo boxes still exist
    // and can be taken down here.
    DestroyEditors();
    CListCtrl::OnDestroy();
}
