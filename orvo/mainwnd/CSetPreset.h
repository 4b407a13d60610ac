#pragma once
/**
 * CSetPreset (template 464): the preset editor of a DVR channel, opened
 * modally by the preset page. Lists the table's entries with a check box
 * (in use) and the name; a double click on a name opens an in-place editor
 * (at most 35 characters). Apply writes the whole table (item 0xD02) in a
 * configuration session of its own and, when the DVR took it, copies it
 * back into the caller's table; it ends the dialog after any write, kept or
 * failed (Saved() tells which), and keeps it open when the session is
 * refused. GUI thread only.
 */
#include <cstdint>

#include "DvrPresetTable.h"
#include "orvo/controls/CMyDialog.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_SETPRESET_LIST = 1036, IDC_SETPRESET_ALL = 1510, IDC_SETPRESET_INVERSE = 1511,
              IDC_SETPRESET_NAME = 1663;

class CSetPreset : public CMyDialog {
public:
    enum { IDD = 464 };
    /** The list's columns. */
    enum Column { COL_NONE = 0, COL_CHECK = 1, COL_NUMBER = 2, COL_NAME = 3 };

    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSetPreset(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** Apply. */
    void OnOK() override;

    /** The device stream and the caller's table (copied; written back after
     *  a save the DVR took). 1. */
    int SetData(uint32_t device, int32_t channel, DvrPresetTable* table);

    /** Whether the last Apply's table was stored on the DVR. */
    bool Saved() const { return m_saved; }
    /** The editor's copy (tests). */
    const DvrPresetTable& Copy() const { return m_copy; }
    CMyLsitCtrl& List() { return m_list; }
    CEdit& NameEditor() { return m_nameEdit; }
    /** Opens the name editor on a cell as a double click does; false (no
     *  editor) for a cell that is not a name. */
    bool EditCell(int row, int column);
    /** The name editor loses the focus: its text goes to the cell and the entry. */
    void OnNameEditKillFocus();

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnCheckAll();
    void OnInvertChecks();
    void OnItemDblClick(NMHDR* hdr, LRESULT* result);

    CBrush m_brush;
    CButtonST m_all, m_inverse, m_apply, m_cancel;
    CMyLsitCtrl m_list;
    DvrPresetTable* m_caller = nullptr;
    DvrPresetTable m_copy;
    uint32_t m_device = 0;
    int32_t m_channel = -1;
    int m_editRow = 0;
    int m_editColumn = 0;
    CEdit m_nameEdit;
    bool m_saved = false;
};
