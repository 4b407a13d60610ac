#pragma once
// The drag of a dialog without a title bar: a left press in a band below the
// client top grabs the window, each move while the button is held moves it by
// the pointer's travel, the release lets go. GUI thread.
#include "platform/ui/CWnd.h"

class CaptionDrag {
public:
    explicit CaptionDrag(int bandHeight) : m_band(bandHeight) {}

    /** A press at a client point; starts a drag when it lies in the band. */
    void Press(CPoint point);
    /** A move to a client point: moves the window while a drag runs in the band. */
    void Move(CWnd& window, CPoint point) const;
    void Release() { m_dragging = false; }

    bool Dragging() const { return m_dragging; }

private:
    int m_band;
    bool m_dragging = false;
    CPoint m_grab; // client point of the press
};
