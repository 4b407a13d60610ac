#include "CChannelCheck.h"

void CChannelCheck::SetRowCount(int rows) {
    rows = std::max(0, rows);
    m_masks.resize(static_cast<size_t>(rows), 0);
    m_boxes.resize(static_cast<size_t>(rows), {});
}

int CChannelCheck::GetChannelBits(int row) const {
    if (row < 0 || row >= GetRowCount())
        return 0;
    return m_masks[static_cast<size_t>(row)] & 0xF;
}

int CChannelCheck::SetRowMask(int row, int mask) {
    if (row < 0 || row >= GetRowCount())
        return 0;
    auto& boxes = m_boxes[static_cast<size_t>(row)];
    if (mask == 15) {
        boxes.fill(true);
    } else if (mask == 0) {
        boxes.fill(false);
    } else {
        boxes[0] = false;
        for (int bit = 0; bit < 4; ++bit)
            boxes[static_cast<size_t>(bit + 1)] = (mask >> bit) & 1;
    }
    m_masks[static_cast<size_t>(row)] = mask & 0xF;
    Invalidate();
    return 1;
}

bool CChannelCheck::IsBoxChecked(int row, int box) const {
    if (row < 0 || row >= GetRowCount() || box < 0 || box > 4)
        return false;
    return m_boxes[static_cast<size_t>(row)][static_cast<size_t>(box)];
}
