#pragma once
/**
 * CSearchMainDlg (template 269): stand-in for the playback bar. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include <fennick/Fennick.h>

#include <cstdint>

class CSearchMainDlg : public CStandInPanel {
public:
    enum { IDD = 269 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchMainDlg(CWnd* parent = nullptr);
    /** Back to no playback. */
    void Reset() {}
    /** The playback layout (four windows). */
    uint32_t GetSplitMode() const { return 0x20000; }
    /** The page label from the top-left window's port record. */
    void UpdatePageLabel(_display_port topLeft) { m_topLeft = topLeft.index; }
    int TopLeftWindow() const { return m_topLeft; }

private:
    int m_topLeft = 0;
};
