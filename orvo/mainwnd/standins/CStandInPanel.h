#pragma once
/**
 * Base of the main window's stand-in panels: the views and panes whose own
 * dialogs are not there yet. Each stand-in is an empty grey child page under
 * its template id (with the view's name in its top-left corner) and answers
 * only what the main window calls: relayout calls are kept, queries answer
 * "nothing". The real dialog replaces its stand-in class and file.
 * GUI thread only.
 */
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

class CStandInPanel : public CDialog {
public:
    static constexpr COLORREF kBackground = RGB(0xB4, 0xB4, 0xB4);

    CStandInPanel(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    BOOL OnInitDialog() override;
    /** Esc and Enter do not end a child page. */
    void OnOK() override {}
    void OnCancel() override {}

    /** The growth the main window told the panel last (its relayout calls). */
    CSize LastGrowth() const { return m_growth; }
    void Relayout(int cx, int cy) { m_growth = CSize(cx, cy); }
    void Relayout(CSize growth) { m_growth = growth; }
    /** Lines shown under the name: what the panel holds (at most the first 30). */
    void ShowSummary(std::vector<std::string> lines);
    /** "ch 01  2014-01-23 08:00:00 - 09:05:00" of a channel's span (bus seconds). */
    static std::string SpanText(uint32_t channel, uint32_t start, uint32_t end);

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    CBrush m_brush;
    CSize m_growth{0, 0};
    std::string m_summary;
};

/** The template of a stand-in page: a child of width x height dialog units with
 *  a label of the language text nameTextId. */
platform::ui::DialogTemplate StandInTemplate(UINT id, int width, int height, int nameTextId);
