#pragma once
/** CCoverDlg (template 675): stand-in for the cover-area editor; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CCoverDlg : public CDvrStandInPage {
public:
    enum { IDD = 675 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CCoverDlg(CWnd* parent = nullptr);
    BOOL StartPreview(uint32_t device, int channel) {
        ++m_previewStarts;
        m_device = device;
        m_channel = channel;
        return m_previewAnswer;
    }
    void StopPreview() { ++m_previewStops; }
    void SetCoverArea(const uint8_t* record) { m_hasArea = record != nullptr; }
    /** The whole capture buffer and the picture's size. */
    void StoreSnapshot(const uint8_t* buffer, uint32_t size) { m_snapshots += buffer && size; }
    void SetPreviewAnswer(BOOL answer) { m_previewAnswer = answer; }
    int PreviewStarts() const { return m_previewStarts; }
    int PreviewStops() const { return m_previewStops; }
    int PreviewChannel() const { return m_channel; }
    bool HasArea() const { return m_hasArea; }
    int Snapshots() const { return m_snapshots; }

private:
    uint32_t m_device = 0;
    int m_channel = -1;
    BOOL m_previewAnswer = TRUE;
    int m_previewStarts = 0, m_previewStops = 0, m_snapshots = 0;
    bool m_hasArea = false;
};
