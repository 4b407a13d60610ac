/*
 * Builds the context menu's rows in display order from facts gathered beforehand; an item is
 * removed by leaving it out of the returned list.
 */
#include "VideoMenuRules.h"

std::vector<VideoMenuItem> LiveMenuItems(const LiveMenuFacts& f) {
    std::vector<VideoMenuItem> items;
    items.push_back({ID_LIVE_AUDIO, f.soundOn ? 756 : 757, !f.channelHasSound, false});
    if (!f.nvr) {
        // Any stream kind other than the main one checks the sub stream item, so exactly one of
        // the two is checked.
        const bool main = f.streamKind == kMainStreamKind;
        items.push_back({ID_MASTER_STREAM, 299, false, main});
        items.push_back({ID_SUB_STREAM, 300, false, !main});
    }
    items.push_back({ID_LIVE_RECORD, f.recording ? 865 : 864, false, false});
    items.push_back({ID_FULL_SCREEN, 304, false, false});
    // A recording window is stopped first: its previews cannot be closed meanwhile.
    items.push_back({ID_CLOSE_PREVIEW, 904, f.recording, false});
    items.push_back({ID_CLOSE_ALL_PREVIEW, 758, f.recording, false});
    return items;
}

std::vector<VideoMenuItem> PlaybackMenuItems(bool channelHasSound, bool soundOn) {
    return {{ID_PLAYBACK_AUDIO, soundOn ? 756 : 757, !channelHasSound, false},
            {ID_FULL_SCREEN, 304, false, false}};
}

bool ChannelHasSound(uint32_t mask, uint32_t channel) {
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    // Mask 0x4 has sound on channel 2 only.
    return channel < 32 && (mask >> channel & 1u) != 0;
}
