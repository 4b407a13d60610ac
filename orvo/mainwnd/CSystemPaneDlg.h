#pragma once
/**
 * What the two panes of the main window share, the system log pane
 * CSystemLogDlg (alarm and disk lines) and the system event pane
 * CSystemEventDlg (record-state lines): a 0x323232 ground, a report list of
 * six centred columns (a hidden one, type, device, channel, time, details)
 * that takes every new line at the top and holds any number of them, four
 * category boxes that choose which lines it takes (all ticked at every
 * start; a line of an unticked category is dropped for good) and a Clear
 * button. The lines live in memory only. Each pane is a pop-up owned by the
 * main window, which places it in screen coordinates. GUI thread only.
 */
#include <array>
#include <string>

#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "platform/ui/DialogTemplate.h"

/** The control ids and texts of one pane. */
struct SystemPaneLayout {
    int listId;
    std::array<int, 4> boxIds;   ///< the boxes of categories 1 to 4
    std::array<int, 4> boxTexts; ///< their labels
    int clearId;
    int typeHeaderText; ///< column 1's header
    int fontWeight;     ///< of the Clear button's font
};

/** A pane's template, 682 x 88 units (1023 x 143 pixels, the docked pane): the
 *  boxes in a row at the top, Clear at the top right, the list below them. */
platform::ui::DialogTemplate SystemPaneTemplate(UINT templateId, const SystemPaneLayout& layout);

class CSystemPaneDlg : public CDialog {
public:
    static constexpr COLORREF kBackground = RGB(0x32, 0x32, 0x32);
    static constexpr int kColumnCount = 6;
    /** The list's room below the boxes: it is the client height less this. */
    static constexpr int kListTop = 24;

    CSystemPaneDlg(UINT templateId, const SystemPaneLayout& layout, CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    /** Inserts the six columns (the main window's start-up, once). */
    void InitList();
    /** The list to the client width and height - 24, its columns to its width, the
     *  Clear button to the top right corner; the arguments are not read. */
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }

    /** Whether a category (1 to 4; any other value is the fourth) is taken. */
    bool Accepts(int category) const { return m_filters[FilterIndex(category)] != 0; }
    CMyLsitCtrl& List() { return m_list; }
    /** The list's rows, newest first: the texts of columns 1 to 5. */
    int LineCount() { return m_list.GetItemCount(); }

    DECLARE_MESSAGE_MAP()

protected:
    static int FilterIndex(int category) {
        return category >= 1 && category <= 3 ? category - 1 : 3;
    }
    /** A line at the top when its category is taken (the time column is now). */
    void InsertLine(int category, const CString& type, const CString& device,
                    const CString& channel, const CString& text);
    void OnFilterClicked(UINT id);
    void OnClear();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void SetColumnWidths();

    const SystemPaneLayout m_layout;
    CBrush m_brush;
    CMyLsitCtrl m_list;
    int m_filters[4] = {1, 1, 1, 1};
    CFont m_font;
    CButtonST m_clear;
};
