#pragma once
/**
 * CSearchEventDlg (template 317): the event list of the event search view.
 * One row per found event (channel, start, end, type text); the rows keep
 * their items, so a double click plays exactly the listed event. A camera's
 * events are listed by channel, then start; a DVR's as they came. The double
 * click goes to the parent (the main window) as NM_DBLCLK from list 1081.
 * GUI thread.
 */
#include <span>
#include <vector>

#include "PlaybackRecords.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_EVENT_LIST = 1081, IDC_RESULT_COUNT = 1514;

class CSearchEventDlg : public CDialog {
public:
    enum { IDD = 317 };
    explicit CSearchEventDlg(CWnd* parent = nullptr);
    ~CSearchEventDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    /** Shows a search result; a camera's items are sorted in place first. */
    void FillList(RecordEventItem* items, int count);
    void ClearList();
    /** The row's device id, start, end and channel from its kept item; 0 for no such row. */
    uint32_t GetEventItem(int row, uint32_t* start, uint32_t* end, uint32_t* channel) const;
    void Relayout(int cx, int cy);
    void Relayout(CSize) { Relayout(0, 0); }

    uint32_t DeviceId() const { return m_deviceId; }
    CMyLsitCtrl& List() { return m_list; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnListDoubleClick(NMHDR* hdr, LRESULT* result);

    uint32_t m_deviceId = 0;
    CBrush m_brush;
    CMyLsitCtrl m_list;
    std::vector<RecordEventItem> m_items;
};
