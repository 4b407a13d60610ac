#pragma once
/**
 * CLogSearchDlg (template 563): the main window's log search view. The
 * operator picks a time range (two date and time picker pairs), a user
 * ("admin" may pick all users or one; anyone else searches their own rows),
 * the log and the kind; Search lists the matching rows of the operation and
 * alarm log in time order, Export writes the listed rows to a text file
 * (header, one CR LF line per row) through a temporary file and a rename.
 *
 * The Search button stays disabled from the start of a search until timer 1
 * (after a listed result) or timer 2 (after an empty one) enables it again,
 * or at once when the search could not run. The user box is refilled on every
 * showing, keeping its selection, so accounts added meanwhile can be picked.
 * Enter and Esc do nothing. GUI thread.
 */
#include <string>
#include <vector>

#include "LogSearchRange.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "orvo/engine/LogSearch.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_LOGSEARCH_LIST = 1067, IDC_LOGSEARCH_USER = 1612, IDC_LOGSEARCH_LOG_TYPE = 1613,
              IDC_LOGSEARCH_TYPE = 1437, IDC_LOGSEARCH_START_DATE = 1189,
              IDC_LOGSEARCH_END_DATE = 1063, IDC_LOGSEARCH_START_TIME = 1190,
              IDC_LOGSEARCH_END_TIME = 1240, IDC_LOGSEARCH_SEARCH = 1055,
              IDC_LOGSEARCH_EXPORT = 1101, IDC_LOGSEARCH_USER_LABEL = 1111,
              IDC_LOGSEARCH_LOG_TYPE_LABEL = 1112, IDC_LOGSEARCH_TYPE_LABEL = 1436,
              IDC_LOGSEARCH_START_LABEL = 1068, IDC_LOGSEARCH_END_LABEL = 1114;

class CLogSearchDlg : public CDialog {
public:
    enum { IDD = 563 };
    static constexpr UINT kListedTimer = 1, kEmptyTimer = 2;
    static constexpr UINT kTimerMs = 1000;

    explicit CLogSearchDlg(CWnd* parent = nullptr);
    ~CLogSearchDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    /** The list to the client's left edge 120 pixels down; the arguments are not used. */
    void Relayout(int cx, int cy);

    const LogTimeRange& Range() const { return m_range; }
    const std::vector<orvo::engine::LogListRow>& ListedRows() const { return m_listed; }
    int RowCount() const { return m_rowCount; }
    CMyLsitCtrl& ResultList() { return m_list; }
    const orvo::engine::LogTypeTable& TypeTable() const { return m_types; }
    /** The file the last export went to in this run ("" before the first). */
    static const std::string& LastExportFile();

    DECLARE_MESSAGE_MAP()

protected:
    void OnLogTypeChanged();
    void OnStartDateChanged(NMHDR*, LRESULT* r) {
        PickerChanged(RangeEnd::Start, PickerPart::Date, r);
    }
    void OnStartTimeChanged(NMHDR*, LRESULT* r) {
        PickerChanged(RangeEnd::Start, PickerPart::Time, r);
    }
    void OnEndDateChanged(NMHDR*, LRESULT* r) { PickerChanged(RangeEnd::End, PickerPart::Date, r); }
    void OnEndTimeChanged(NMHDR*, LRESULT* r) { PickerChanged(RangeEnd::End, PickerPart::Time, r); }
    void OnSearch();
    void OnExport();
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    void FillUserList();
    void PickerChanged(RangeEnd which, PickerPart part, LRESULT* result);
    void ShowRange();
    CDateTimeCtrl& Picker(RangeEnd which, PickerPart part);
    void SetColumnWidths();

    CBrush m_brush;
    LogTimeRange m_range;
    int m_rowCount = 0;
    orvo::engine::LogTypeTable m_types{};
    std::vector<orvo::engine::LogListRow> m_listed;
    CMyLsitCtrl m_list;
    CComboBox m_user, m_logType, m_type;
    CDateTimeCtrl m_startDate, m_endDate, m_startTime, m_endTime;
    CButtonST m_search, m_export;
};
