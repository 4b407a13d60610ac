#pragma once
/**
 * CSearchItemDlg (template 307): the result panel of the time search view:
 * the 24-hour time line (CStaticList) with one row per channel, the start
 * picker and Play. A double click on the line puts the start at the hour and
 * minute under the pointer; Play goes to the main window as WM_COMMAND 1065,
 * only after a search that found something. Picker times are device times,
 * read and written on the UTC calendar. GUI thread.
 */
#include <cstdint>
#include <vector>

#include "PlaybackRecords.h"
#include "orvo/controls/CStaticList.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_TIMELINE = 1062, IDC_TIMELINE_PLAY = 1065, IDC_TIMELINE_START = 1063,
              IDC_TIMELINE_LABEL = 1068;

class CSearchItemDlg : public CDialog {
public:
    enum { IDD = 307 };
    explicit CSearchItemDlg(CWnd* parent = nullptr);
    ~CSearchItemDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    void SetTimeLineRows(uint16_t rows);
    /** Shows the segments; count 0 (segments null) clears the line. */
    void SetRecordSegments(const RecordTimeItem* segments, int count);
    uint32_t GetFirstSegmentKey() const { return m_firstDevice; }
    /** The picker's date and time. */
    int64_t GetDate() const;
    /** The date of time, keeping the picker's time of day. */
    void SetDate(uint32_t time);
    void Relayout(int cx, int cy);
    void Relayout(CSize) { Relayout(0, 0); }
    /** Sets the start to the picker's date at hour:minute:00 (the double click's rule). */
    void PlaceStart(int hour, int minute);

    bool HasSegments() const { return m_hasSegments; }
    /** The segments shown, as given. */
    const std::vector<RecordTimeItem>& Segments() const { return m_segments; }
    CStaticList& TimeLine() { return m_timeLine; }
    CDateTimeCtrl& StartPicker() { return m_start; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnPlay();
    void OnTimeLineDoubleClick();
    virtual void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    uint32_t m_firstDevice = 0;
    CBrush m_brush;
    CStaticList m_timeLine;
    CButtonST m_play;
    CDateTimeCtrl m_start;
    bool m_hasSegments = false;
    std::vector<RecordTimeItem> m_segments;
};
