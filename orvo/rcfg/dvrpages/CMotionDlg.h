#pragma once
/** CMotionDlg (template 676): stand-in for the motion-area editor; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CMotionDlg : public CDvrStandInPage {
public:
    enum { IDD = 676 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CMotionDlg(CWnd* parent = nullptr);
    void SetAlarmSettings(uint8_t enable, uint16_t delay) {
        m_enable = enable;
        m_delay = delay;
    }
    /** Starts the live preview of the channel (the answer set with
     *  SetPreviewAnswer); counted. */
    BOOL StartPreview(uint32_t device, int channel) {
        ++m_previewStarts;
        m_device = device;
        m_channel = channel;
        return m_previewAnswer;
    }
    void StopPreview() { ++m_previewStops; }
    void ShowEditor() { ShowWindow(SW_SHOW); }
    void SetAreaMask(const uint32_t rows[15], const uint8_t* record) {
        for (int r = 0; r < 15; ++r)
            m_rows[r] = rows[r];
        m_hasRecord = record != nullptr;
    }
    /** A 24-bit BMP picture behind its file header. */
    void ShowSnapshot(const uint8_t* picture) { m_snapshots += picture != nullptr; }
    void SetPreviewAnswer(BOOL answer) { m_previewAnswer = answer; }
    uint8_t Enable() const { return m_enable; }
    uint16_t Delay() const { return m_delay; }
    uint32_t PreviewDevice() const { return m_device; }
    int PreviewChannel() const { return m_channel; }
    int PreviewStarts() const { return m_previewStarts; }
    int PreviewStops() const { return m_previewStops; }
    uint32_t Row(int r) const { return m_rows[r]; }
    bool HasRecord() const { return m_hasRecord; }
    int Snapshots() const { return m_snapshots; }

private:
    uint8_t m_enable = 0;
    uint16_t m_delay = 0;
    uint32_t m_device = 0;
    int m_channel = -1;
    BOOL m_previewAnswer = TRUE;
    int m_previewStarts = 0, m_previewStops = 0, m_snapshots = 0;
    uint32_t m_rows[15] = {};
    bool m_hasRecord = false;
};
