#pragma once
/**
 * The live, talk and playback volumes (percent, 0 to 100): the last slider
 * position each audio pop-up mode sent. The owner of the pop-ups keeps one and
 * reads it back when it opens a pop-up again. They start at full volume, the
 * worker's own volume after an open, so the first opening does not silence the
 * sound. Not saved. GUI thread.
 */
struct AudioVolumes {
    int live = 100;
    int talk = 100;
    int playback = 100;

    /** The volume of a pop-up mode (0 live, 1 talk, 2 playback); null for another value. */
    int* ForMode(int mode) {
        switch (mode) {
        case 0:
            return &live;
        case 1:
            return &talk;
        case 2:
            return &playback;
        default:
            return nullptr;
        }
    }
};
