#pragma once
/**
 * The channel check grid: per row five check boxes (all, and four options by
 * bits 1, 2, 4, 8) and the row's 4-bit option mask. This is the state part that
 * the rights packing uses; the drawn grid builds on it.
 */
#include <array>
#include <vector>

#include "platform/ui/CWnd.h"

class CChannelCheck : public CWnd {
public:
    void SetRowCount(int rows);
    int GetRowCount() const { return static_cast<int>(m_masks.size()); }
    /** The row's 4-bit option mask; 0 when the row is beyond the row count. */
    int GetChannelBits(int row) const;
    /** Sets the row's boxes from mask and records it; 0 when the row is beyond the count, else 1.
     */
    int SetRowMask(int row, int mask);
    /** Box 0 is "all", boxes 1 to 4 the options. */
    bool IsBoxChecked(int row, int box) const;

private:
    std::vector<int> m_masks;
    std::vector<std::array<bool, 5>> m_boxes;
};
