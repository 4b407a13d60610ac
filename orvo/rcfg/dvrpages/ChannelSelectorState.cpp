/*
 * Tracks which channel a paged button grid shows, and copies one channel's record over others.
 * Layout sets the channel count that the visibility tests and copy targets depend on; Press, Next
 * and Prev then move only to what is visible. Entries of CopyTargets fit the target argument of
 * CopyChannelRecord as they are.
 */
#include "ChannelSelectorState.h"

#include <algorithm>
#include <cstring>

void ChannelSelectorState::Layout(int channels) {
    m_channels = std::max(channels, 0);
    // A reload may bring fewer channels: with group 2 shown, going from 40 to 20 leaves LastGroup
    // at 1, so the first group is shown.
    if (m_channels <= kButtons || m_group > LastGroup())
        m_group = 0;
    m_selected = 0;
}

bool ChannelSelectorState::ButtonVisible(int button) const {
    if (button < 0 || button >= kButtons)
        return false;
    if (m_channels <= kButtons)
        return button < m_channels;
    if (m_group < LastGroup())
        return true;
    // A remainder of 0 means a full last group: 32 channels show all 16 buttons there, 36 show 4.
    const int inLast = m_channels % kButtons;
    return button < (inLast == 0 ? kButtons : inLast);
}

std::string ChannelSelectorState::ButtonLabel(int button) const {
    return std::to_string(m_group * kButtons + button + 1);
}

bool ChannelSelectorState::Press(int button) {
    if (!ButtonVisible(button))
        return false;
    m_selected = button;
    return true;
}

bool ChannelSelectorState::Next() {
    if (!NextVisible())
        return false;
    ++m_group;
    m_selected = 0;
    return true;
}

bool ChannelSelectorState::Prev() {
    if (!PrevVisible())
        return false;
    --m_group;
    m_selected = 0;
    return true;
}

std::vector<int> ChannelSelectorState::CopyTargets() const {
    std::vector<int> targets{0};
    for (int c = 0; c < m_channels; ++c)
        if (c != ShownChannel())
            targets.push_back(c + 1);
    return targets;
}

int CopyChannelRecord(PageBlocks& blocks, const std::vector<uint32_t>& recordSizes, int from,
                      int target, int channels) {
    // target is 1-based but from is 0-based, so from 2 and target 3 name the same channel.
    if (from < 0 || from >= channels || target < 0 || target > channels || target == from + 1)
        return 0;
    int written = 0;
    for (size_t b = 0; b < blocks.size() && b < recordSizes.size(); ++b) {
        const size_t size = recordSizes[b];
        std::vector<uint8_t>& block = blocks[b];
        if (size == 0 || (static_cast<size_t>(from) + 1) * size > block.size())
            continue;
        const uint8_t* source = block.data() + static_cast<size_t>(from) * size;
        for (int to = 0; to < channels; ++to) {
            if (to == from || (target != 0 && to != target - 1))
                continue;
            if ((static_cast<size_t>(to) + 1) * size > block.size())
                continue;
            std::memcpy(block.data() + static_cast<size_t>(to) * size, source, size);
            ++written;
        }
    }
    return written;
}
