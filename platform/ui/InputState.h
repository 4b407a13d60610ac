#pragma once
/**
 * The input state the window files share: which window holds the mouse
 * capture and the focus, which one is handling a mouse message, where the
 * pointer was last and the cursor clip. GUI thread only.
 */
#include <optional>

#include "WinTypes.h"

class CWnd;

namespace platform::ui::detail {

struct InputState {
    CWnd* capture = nullptr;
    CWnd* focus = nullptr;
    CWnd* mouseWindow = nullptr; // the window whose mouse message is being handled
    CPoint lastPos;              // pointer position of the last mouse event (screen)
    std::optional<CRect> clip;   // ClipCursor's rectangle (screen)
};

InputState& Input();
/** The point moved into the cursor clip (unchanged without one). */
CPoint ClampToClip(CPoint screen);

// The classic dialog frame: 3-pixel borders and a 23-pixel caption.
constexpr int kFrame = 3;
constexpr int kCaption = 23;

} // namespace platform::ui::detail
