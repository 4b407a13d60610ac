#pragma once
/**
 * The channel selector of the per-channel DVR pages as plain data: sixteen
 * numbered channel buttons for one group of 16 channels, "<" and ">" for the
 * previous and next group, and the copy target list ("All", then the number
 * of every other channel). Channels are 0-based here; button labels and list
 * entries show them 1-based. Pure: the page binds its controls to it.
 */
#include "DvrPageTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class ChannelSelectorState {
public:
    static constexpr int kButtons = 16;

    /** Lays the selector out after a load for a device of `channels`
     *  channels: the group shown before stays when the device still has it,
     *  else the first group; the first button is selected. */
    void Layout(int channels);

    int ChannelCount() const { return m_channels; }
    int Group() const { return m_group; }
    int LastGroup() const { return m_channels > 0 ? (m_channels - 1) / kButtons : 0; }
    int SelectedButton() const { return m_selected; }
    /** The channel shown (0-based): 16 x group + selected button. */
    int ShownChannel() const { return m_group * kButtons + m_selected; }

    bool ButtonVisible(int button) const;
    /** "%d" of 16 x group + button + 1. */
    std::string ButtonLabel(int button) const;
    bool PrevVisible() const { return m_channels > kButtons && m_group > 0; }
    bool NextVisible() const { return m_channels > kButtons && m_group < LastGroup(); }

    /** A channel button: false (nothing changes) for a button not shown. */
    bool Press(int button);
    /** ">" and "<": false when there is no such group (nothing changes). */
    bool Next();
    bool Prev();

    /** The copy target list: 0 for "All" first, then the 1-based number of
     *  every channel but the shown one, ascending. */
    std::vector<int> CopyTargets() const;

private:
    int m_channels = 0;
    int m_group = 0;
    int m_selected = 0;
};

/**
 * Copies channel `from`'s record over the target's in each block of
 * `blocks` (records of recordSizes[i] bytes each; a block of size 0 or a
 * record past a block's end is left alone): target 0 ("All") over every
 * other channel, else over 1-based channel `target` unless that is `from`.
 * Returns the number of records written over.
 */
int CopyChannelRecord(PageBlocks& blocks, const std::vector<uint32_t>& recordSizes, int from,
                      int target, int channels);
