#pragma once
/**
 * CCruisePage (template 212): the PTZ sheet's cruise (patrol) page. Lists
 * the cruises of the selected window's channel, runs and stops one (codes
 * 22 and 23 to the PTZ worker), adds and modifies cruises through the cruise
 * editor CSetCuriseDlg and deletes them: a DVR channel's table (item 0xD03,
 * the enabled cruises among its first 8) written back in a configuration
 * session, or a camera's cruise (one of 8, parameter 0xB402) cleared with
 * 0xB403.
 *
 * LoadCruises (the sheet, each time the cruise tab is chosen) reads the
 * device on a thread of its own; only the newest load's result for the
 * stream still selected is shown. A DVR delete that the device does not take
 * is reported and the table read again. GUI thread only, apart from that read.
 */
#include <cstdint>
#include <optional>

#include "DvrCruiseTable.h"
#include "IpcCruiseTable.h"
#include "SelectedWindowStream.h"
#include "SheetPageLoad.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_CRUISE_LIST = 1040, IDC_CRUISE_RUN = 1041, IDC_CRUISE_STOP = 1030,
              IDC_CRUISE_ADD = 1037, IDC_CRUISE_MODIFY = 1038, IDC_CRUISE_DELETE = 1039;

/** How the cruise editor opens: 1 a new cruise, 2 the selected one. */
enum CruiseEditMode : uint32_t { CRUISE_EDIT_ADD = 1, CRUISE_EDIT_MODIFY = 2 };

class CCruisePage : public CDialog {
public:
    enum { IDD = 212 };
    /** Posted to the page when a load has read the device (generation, 0). */
    static constexpr UINT WM_CRUISES_LOADED = WM_USER + 1402;

    /** Defined beside the template, so that every program using the class registers it. */
    explicit CCruisePage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc does nothing. */
    void OnCancel() override {}

    /** Fills the list for the selected window; the device is read only when
     *  its stream differs from the one the list shows. */
    void LoadCruises();
    /** Refills the list from the held DVR table. */
    void RefreshList();

    /** What a load read: the stream, its kind and its table (read: the read
     *  gave one). */
    struct Loaded {
        SheetStream stream;
        int32_t type = 0;
        bool read = false;
        DvrCruiseTable dvr;
        IpcCruiseTable camera;
    };

    /** State for tests. */
    std::optional<SheetStream> CurrentStream() const { return m_current; }
    const DvrCruiseTable& DvrTable() const { return m_dvrTable; }
    const IpcCruiseTable& CameraTable() const { return m_cameraTable; }
    CMyLsitCtrl& List() { return m_list; }
    const SheetPageLoad<Loaded>& Load() const { return m_load; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnPaint();
    void OnRun() { RunOrStop(true); }
    void OnStop() { RunOrStop(false); }
    void OnAdd();
    void OnModify();
    void OnDelete();
    LRESULT OnLoaded(WPARAM generation, LPARAM);

    void RunOrStop(bool run);
    /** The cruise number of the selected row (its column 1 less 1); -1 without one. */
    int SelectedCruise() const;
    /** The rows as cruises (for the editor): number and name of each. */
    std::vector<CruiseRow> Rows() const;
    void OpenDvrEditor(CruiseEditMode mode);
    void DeleteDvrCruise(int number);
    void DeleteCameraCruise(int number);

    std::optional<SheetStream> m_current;
    CBrush m_brush;
    CMyLsitCtrl m_list;
    CButtonST m_run, m_stop, m_add, m_modify, m_delete;
    DvrCruiseTable m_dvrTable;
    IpcCruiseTable m_cameraTable;
    int32_t m_currentType = 0;
    uint32_t m_editMode = CRUISE_EDIT_ADD;
    SheetPageLoad<Loaded> m_load;
};
