#pragma once
/**
 * CPresetPage (template 199): the PTZ sheet's preset page. Lists the presets
 * of the selected window's camera and calls one (code 16 to the PTZ
 * worker): a DVR channel's named presets in use (configuration item 0xD02),
 * which the editor CSetPreset changes, or a camera's 128 or 256 numbered
 * "Preset" rows.
 *
 * LoadPresets (the sheet, each time the preset tab is chosen) reads the
 * device on a thread of its own; its result is taken on the GUI thread, and
 * only the newest load's result for the stream still selected is shown.
 * GUI thread only, apart from that read.
 */
#include <cstdint>
#include <optional>

#include "DvrPresetTable.h"
#include "SelectedWindowStream.h"
#include "SheetPageLoad.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_PRESET_LIST = 1036, IDC_PRESET_MODIFY = 1037, IDC_PRESET_HIDDEN1 = 1038,
              IDC_PRESET_HIDDEN2 = 1039, IDC_PRESET_RUN = 1040;

class CPresetPage : public CDialog {
public:
    enum { IDD = 199 };
    /** Posted to the page when a load has read the device (generation, 0). */
    static constexpr UINT WM_PRESETS_LOADED = WM_USER + 1401;

    /** Defined beside the template, so that every program using the class registers it. */
    explicit CPresetPage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc does nothing. */
    void OnCancel() override {}

    /** Fills the list for the selected window; the device is read only when
     *  its stream differs from the one the list shows. */
    void LoadPresets();

    /** What a load read: the stream, the device kind and either the camera's
     *  row count or the DVR's table (read: the read gave a table). */
    struct Loaded {
        SheetStream stream;
        int32_t type = 0;
        int cameraRows = 0;
        bool read = false;
        DvrPresetTable table;
    };

    /** State for tests. */
    std::optional<SheetStream> CurrentStream() const { return m_current; }
    const DvrPresetTable& Table() const { return m_table; }
    CMyLsitCtrl& List() { return m_list; }
    const SheetPageLoad<Loaded>& Load() const { return m_load; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnPaint();
    void OnRun();
    void OnModify();
    LRESULT OnLoaded(WPARAM generation, LPARAM);
    void ShowDvrRows(bool limitToCount);

    CBrush m_brush;
    CMyLsitCtrl m_list;
    CButtonST m_modify, m_hidden1, m_hidden2, m_run;
    std::optional<SheetStream> m_current;
    DvrPresetTable m_table;
    SheetPageLoad<Loaded> m_load;
};
