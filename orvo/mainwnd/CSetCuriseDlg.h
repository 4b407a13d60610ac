#pragma once
/**
 * CSetCuriseDlg (template 450): the cruise (patrol) editor, opened modally by
 * the cruise page. Edits the points of one cruise in its own copy of the
 * table: a DVR's DvrCruiseTable (name, add, delete, move to top, up, down,
 * bottom) or a camera's IpcCruiseTable (fill or empty its 32 slots). Points
 * come from the point dialog CPresetToCurise. Apply writes the copy (DVR:
 * item 0xD03 whole in a configuration session of its own; camera: 0xB402)
 * and, when the device took it, copies it back into the caller's table; the
 * dialog stays open. With no cruise selected, nothing is edited.
 * GUI thread only.
 */
#include <cstdint>
#include <vector>

#include "CCruisePage.h"
#include "DvrCruiseTable.h"
#include "IpcCruiseTable.h"
#include "PointDialogRules.h"
#include "orvo/controls/CMyDialog.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_CRUISEDLG_LABEL = 1497, IDC_CRUISEDLG_LIST = 1498, IDC_CRUISEDLG_COMBO = 1499,
              IDC_CRUISEDLG_TOP = 1500, IDC_CRUISEDLG_UP = 1501, IDC_CRUISEDLG_DOWN = 1502,
              IDC_CRUISEDLG_BOTTOM = 1503, IDC_CRUISEDLG_ADD = 1504, IDC_CRUISEDLG_DELETE = 1505,
              IDC_CRUISEDLG_NAME_LABEL = 1520, IDC_CRUISEDLG_NAME = 1664,
              IDC_CRUISEDLG_APPLY = 1049;

class CSetCuriseDlg : public CMyDialog {
public:
    enum { IDD = 450 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSetCuriseDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** The dialog has no OK button; Enter does not close it. */
    void OnOK() override {}

    /** The cruise to show first (negative: the first) and the device stream. */
    void SetTarget(int32_t cruiseIndex, uint32_t device, uint32_t channel);
    /** Keeps the caller's table and edits a copy; add mode creates a new
     *  cruise in the copy (none when the first 8 are all in use). */
    void SetDvrCruiseTable(DvrCruiseTable* table, CruiseEditMode mode);
    void SetCameraCruiseTable(IpcCruiseTable* table);

    /** The cruise the combo selects: a DVR cruise number, a camera cruise
     *  index; -1 when none is selected. */
    int SelectedCruise() const;
    /** State for tests. */
    const DvrCruiseTable& DvrCopy() const { return m_dvrCopy; }
    const IpcCruiseTable& CameraCopy() const { return m_cameraCopy; }
    int NewCruiseIndex() const { return m_newCruise; }
    CMyLsitCtrl& List() { return m_list; }
    CComboBox& CruiseCombo() { return m_combo; }

    void OnMoveTop() { Move(CruiseMove::Top); }
    void OnMoveUp() { Move(CruiseMove::Up); }
    void OnMoveDown() { Move(CruiseMove::Down); }
    void OnMoveBottom() { Move(CruiseMove::Bottom); }
    void OnAddPoint();
    void OnDeletePoint();
    void OnApply();

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnCruiseSelChange();
    void OnNameChange();

    bool Camera() const { return m_type == 1; }
    void Move(CruiseMove move);
    void FillRows();
    void SetRow(int row, const PointRowTexts& texts);
    void SelectRow(int row);
    int SelectedRow() const;
    void AddDvrPoint();
    void AddCameraPoint();

    CBrush m_brush;
    CButtonST m_top, m_up, m_down, m_bottom, m_add, m_delete, m_apply;
    CMyLsitCtrl m_list;
    CComboBox m_combo;
    CEdit m_name;
    int32_t m_rowCount = 0;
    int32_t m_cruiseIndex = 0;
    uint32_t m_device = 0;
    uint32_t m_channel = 0;
    DvrCruiseTable* m_dvrCaller = nullptr;
    DvrCruiseTable m_dvrCopy;
    IpcCruiseTable* m_cameraCaller = nullptr;
    IpcCruiseTable m_cameraCopy;
    int32_t m_newCruise = -1;
    int32_t m_type = 0;
    bool m_filling = false;
};
