#pragma once
/**
 * A report list whose rows each carry two choices edited in place with
 * drop-down combo boxes: a kind in column 2 (entry 0: no action, then up to
 * three kinds) and a number in column 3 from the chosen kind's list. The DVR
 * alarm-linkage grid uses it with one row per channel. Only the rows in view
 * have editors: a fixed set of at most 30 pairs lies over the visible rows
 * and is refilled from the stored choices whenever the list scrolls. A kind
 * picked by the operator is passed to the parent as WM_COMMAND (CBN_SELCHANGE,
 * 301) with the editor's handle; number picks are not reported.
 *
 * At most 128 rows. The columns cannot be resized. Attached to a list of a
 * template (or created); GUI thread only.
 */
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CMyHeaderCtrl.h"
#include "TriggerRows.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"

class CTriggerList : public CListCtrl {
public:
    CTriggerList();
    ~CTriggerList() override;

    static constexpr UINT kKindEditorId = 301, kNumberEditorId = 302;
    static constexpr int kRowHeight = 25;

    void PreSubclassWindow() override;
    /** Builds rowCount rows (at most 128) and the editors over the first page; 0 when fewer
     *  than three headers are given (columns 1, 2 and 3), else 1. */
    int Init(uint32_t rowCount, const std::vector<CString>& headers);
    /** Fills every kind editor with the kinds (entry 0 no action; kinds past the third are
     *  left out) and keeps the number lists of kinds 1 to 3; returns 1. */
    int SetOptionLists(const std::vector<CString>& kindItems, const std::vector<CString>& numbers1,
                       const std::vector<CString>& numbers2, const std::vector<CString>& numbers3);
    uint32_t GetRowCount() const { return static_cast<uint32_t>(m_choices.RowCount()); }
    /** The kind (column 2) or number (column 3) of a row; -1 for another column or a row at
     *  or past the row count. */
    int GetValue(uint32_t row, uint32_t column) const { return m_choices.Get(row, column); }
    /** Stores a kind or number and refills the editors; 0 for another column, a row at or
     *  past the row count or a kind past the third, else 1. */
    int SetValue(uint32_t row, uint32_t column, uint32_t value);
    /** Enables or disables both editors of one editor pair. */
    void EnableRow(uint32_t editor, BOOL enable);
    /** Scrolls back to the top and refills the editors. */
    void ScrollEditors();
    /** Removes every row and deletes every editor. */
    void DestroyEditors();

    /** A row whose editors stay disabled, -1 for none; the owner writes it. */
    int m_disabledRow = -1;
    int GetLastChangedRow() const { return m_lastChangedRow; }
    uint32_t GetEditorCount() const { return m_editorCount; }
    CComboBox* KindEditor(uint32_t i) {
        return i < m_editorCount ? m_kindEditors[i].get() : nullptr;
    }
    CComboBox* NumberEditor(uint32_t i) {
        return i < m_editorCount ? m_numberEditors[i].get() : nullptr;
    }
    CMyHeaderCtrl& Header() { return m_myHeader; }

    DECLARE_MESSAGE_MAP()

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(void*);
    void OnKindSelChange();
    void OnNumberSelChange();
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnCustomDraw(NMHDR* hdr, LRESULT* result);
    void OnDestroy();

private:
    void BindHeader();
    /** Refills the editors from the stored choices of the rows in view. */
    void Reposition();
    void FillNumbers(CComboBox& editor, int kind);
    int
    FocusedEditor(const std::array<std::unique_ptr<CComboBox>, trigger::kMaxEditors>& set) const;

    CMyHeaderCtrl m_myHeader;
    int m_lastChangedRow = 0;
    std::array<std::unique_ptr<CComboBox>, trigger::kMaxEditors> m_kindEditors;
    std::array<std::unique_ptr<CComboBox>, trigger::kMaxEditors> m_numberEditors;
    std::vector<CString> m_kindItems;
    std::vector<CString> m_numberItems[trigger::kKinds];
    trigger::TriggerRows m_choices;
    uint32_t m_editorCount = 0;
    int m_columnWidth = 0;
    CFont m_headerFont;
    CImageList m_rowImages;
};
