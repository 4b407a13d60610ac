#pragma once
/**
 * CPresetToCurise (template 463): the cruise editor's point dialog. Three
 * combos whose entries follow the PointDialogMode (DVR: preset, rate, dwell;
 * camera: slot, preset, seconds); OK stores the three selection indexes.
 * GUI thread only.
 */
#include <cstdint>

#include "PointDialogRules.h"
#include "orvo/controls/CMyDialog.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"

constexpr int IDC_POINT_LABEL1 = 1507, IDC_POINT_COMBO1 = 1508, IDC_POINT_LABEL2 = 1509,
              IDC_POINT_COMBO2 = 1510, IDC_POINT_LABEL3 = 1511, IDC_POINT_COMBO3 = 1512;

class CPresetToCurise : public CMyDialog {
public:
    enum { IDD = 463 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CPresetToCurise(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** Stores the three selection indexes and ends the dialog with OK. */
    void OnOK() override;

    /** The PointDialogMode; called before DoModal. */
    void SetMode(uint32_t mode) { m_mode = mode; }
    /** The selection index of combo 1508 (1), 1510 (2) or 1512 (3); -1 for any other. */
    int GetResult(int which) const;
    CComboBox& Combo(int which) { return m_combos[which - 1]; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    CBrush m_brush;
    CButtonST m_ok, m_cancel;
    CComboBox m_combos[3];
    int m_results[3] = {-1, -1, -1};
    uint32_t m_mode = POINT_DIALOG_DVR_128;
};
