#pragma once
/**
 * The stored choices of the trigger list (CTriggerList) and what its editors
 * show: each row has a kind (0 none, 1 to 3) and a number (an entry of that
 * kind's list); a fixed set of editor pairs lies over the visible rows from
 * the top index on. At most 128 rows, 30 editor pairs and three kinds.
 * Plain state; the widget only applies it.
 */
#include <cstdint>
#include <vector>

namespace trigger {

constexpr int kMaxRows = 128;
constexpr int kMaxEditors = 30;
constexpr int kKinds = 3;
constexpr uint32_t kKindColumn = 2, kNumberColumn = 3;

/** What one editor pair shows. */
struct EditorView {
    bool visible = false;
    bool enabled = true;
    int kind = 0;        ///< the kind editor's entry
    bool refill = false; ///< the number editor gets the kind's list (or is emptied for kind 0)
    bool empty = false;  ///< the number editor is emptied
    int number = 0;      ///< the number editor's entry (when not emptied)
    bool operator==(const EditorView&) const = default;
};

/** Editor pairs for a page of rowsPerPage fully visible rows: one more than the page, no
 *  more than the rows, at most 30. */
int EditorCountFor(int rowsPerPage, int rowCount);

class TriggerRows {
public:
    /** Keeps at most 128 rows, every choice 0. */
    void Reset(int rowCount);
    int RowCount() const { return m_rowCount; }
    /** The kind (column 2) or number (column 3) of a row; -1 for another column or a row at or
     *  past the row count. */
    int Get(uint32_t row, uint32_t column) const;
    /** Stores a kind or number; 0 for another column, a row at or past the count, or a kind
     *  past the third, else 1. */
    int Set(uint32_t row, uint32_t column, uint32_t value);
    /** The operator picked kind s in a row: a new kind empties the number (and refills it for
     *  kinds 1 to 3). Returns whether the kind changed. */
    bool PickKind(uint32_t row, int s);
    void PickNumber(uint32_t row, int s);

    /**
     * What the editors show over the rows from topIndex on. shownKinds holds each editor's
     * kind entry before the move (a kind editor that already shows a row's kind keeps its
     * number list); the views of rows past the count are hidden.
     */
    std::vector<EditorView> Layout(int topIndex, const std::vector<int>& shownKinds,
                                   int disabledRow) const;

private:
    int m_rowCount = 0;
    uint32_t m_kind[kMaxRows] = {};
    uint32_t m_number[kMaxRows] = {};
};

} // namespace trigger
