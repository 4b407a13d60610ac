#pragma once
/**
 * The 24-hour schedule bar of the DVR schedule pages: one day of a
 * DvrDaySchedule drawn as blue spans, 4 pixels per quarter hour, edited by
 * dragging the mouse: a drag adds time (EraseMode 0) or erases it
 * (EraseMode 1) at quarter-hour steps. The drag is previewed in light blue
 * and its end time shown in the tool tip; it ends at the button's release, when
 * the pointer leaves the bar, or at the next move that finds the button up.
 * Minute bits 60 to 63 of an hour are kept as given and never drawn.
 *
 * At most 1440 spans. Attached to a static of a template (or created); GUI
 * thread only.
 */
#include <cstdint>

#include "DaySchedule.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CToolTipCtrl.h"

class CStaticBar : public CStatic {
public:
    CStaticBar();
    ~CStaticBar() override;

    /** Stores the day, rebuilds the spans and redraws; returns 1. */
    int SetDaySchedule(DvrDaySchedule day);
    /** The stored day with every edit made since. */
    void GetDaySchedule(DvrDaySchedule* out) const;

    /** 0: a drag adds time, 1: a drag erases time; the owner page writes it. */
    uint8_t EraseMode = 0;

    const schedule::SpanList& GetSpans() const { return *m_spans; }
    bool IsDragging() const { return m_dragging != 0; }
    const CString& GetTipText() const { return m_tipText; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    static constexpr int kGranularity = 4;

    DECLARE_MESSAGE_MAP()

protected:
    /** Asks for hover and leave notices; the layer always gives them (leave comes from the
     *  window system). A test replaces it to see a failure. */
    virtual BOOL TrackMouseLeave() { return TRUE; }

    int OnCreate(void*);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseLeave();

private:
    void SetUp();
    CSize DrawingSize() const;
    /** Fills both pictures (and the screen) from the spans. */
    void RedrawPictures();
    void FillRange(CBitmap& picture, int s, int e, COLORREF c);
    void DrawGrid(CDC& dc);
    void Preview(int s, int e);
    void EndDragAtPointer();

    CPoint m_pressPoint{-1, -1};
    CRect m_windowRect;
    uint8_t m_dragging = 0;
    std::unique_ptr<schedule::SpanList> m_spans;
    CBitmap m_normalPicture, m_highlightPicture;
    int m_granularity = kGranularity;
    CToolTipCtrl m_tip;
    bool m_tipMade = false;
    CString m_tipText;
    DvrDaySchedule m_schedule;
    bool m_trackFailureShown = false;
};
