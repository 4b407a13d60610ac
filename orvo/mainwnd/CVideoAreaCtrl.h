#pragma once
/**
 * Control 1051 of the main window: the video area. Its widget is the
 * VideoWidget that shows Castrel's framebuffer. Like a static control that
 * does not notify, it lets the mouse through: its mouse messages go on to
 * the main window, the point in the main window's client coordinates, so
 * the main window's handlers serve the video area. Register() gives the
 * display library its window for a client area of the control's size.
 * GUI thread only.
 */
#include <castrel/Castrel.h>

#include "platform/ui/CStatic.h"

namespace orvo::mainwnd {
class VideoWidget;
}

class CVideoAreaCtrl : public CStatic {
public:
    /** The display library's window of this control (0 when refused). */
    DISPLAY_WINDOW Register();
    orvo::mainwnd::VideoWidget* Video() const { return m_video; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }

private:
    orvo::mainwnd::VideoWidget* m_video = nullptr;
};
