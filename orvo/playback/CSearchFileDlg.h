#pragma once
/**
 * CSearchFileDlg (template 318): the file list of the file management view.
 * One row per found file with its tick, channel, start, end and lock state;
 * All, Inverse, Lock, Unlock and Delete. Lock, unlock and delete go to the
 * search worker (mailbox 2) in batches of at most 4096 files, then the panel
 * repeats the kept file search and shows the fresh list. A request that gets
 * no answer, or an answer of 0 (the device did nothing), shows 759 and writes
 * no log row. The rows keep their items, so a double click (passed to the
 * parent as NM_DBLCLK from list 1087) plays exactly the listed file.
 * GUI thread; the bus requests block it until the worker answers.
 */
#include <span>
#include <vector>

#include "FileListRules.h"
#include "PlaybackRecords.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_FILE_LIST = 1087, IDC_FILE_ALL = 1089, IDC_FILE_INVERSE = 1090,
              IDC_FILE_LOCK = 1091, IDC_FILE_UNLOCK = 1092, IDC_FILE_DELETE = 1039,
              IDC_FILE_COUNT = 1514;

class CSearchFileDlg : public CDialog {
public:
    enum { IDD = 318 };
    explicit CSearchFileDlg(CWnd* parent = nullptr);
    ~CSearchFileDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    /** Shows a search result; a camera's items are sorted in place first. */
    void FillList(RecordFileItem* items, int count);
    /** Keeps a copy of the file search's request for the refresh. */
    void SetSearchRequest(const void* request, int length);
    /** Empties the list; the kept items and request stay. */
    void ClearList();
    /** Hides (nonzero) or shows Lock, Unlock and Delete. */
    void ShowFileButtons(BOOL hide);
    /** The row's device id, start, end and channel from its kept item; 0 for no such row. */
    uint32_t GetFileItem(int row, uint32_t* start, uint32_t* end, uint32_t* channel) const;
    void Relayout(int cx, int cy);
    void Relayout(CSize) { Relayout(0, 0); }

    uint32_t DeviceId() const { return m_deviceId; }
    const std::vector<RecordFileItem>& Items() const { return m_items; }
    /** The kept file search request. */
    const std::vector<uint8_t>& SearchRequest() const { return m_request; }
    CMyLsitCtrl& List() { return m_list; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnAll();
    void OnInverse();
    void OnLock() { RunOperation(FileOperation::Lock); }
    void OnUnlock() { RunOperation(FileOperation::Unlock); }
    void OnDelete() { RunOperation(FileOperation::Delete); }
    void RunOperation(FileOperation op);
    void Refresh();
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnListDoubleClick(NMHDR* hdr, LRESULT* result);

    CBrush m_brush;
    CMyLsitCtrl m_list;
    CButtonST m_all, m_inverse, m_lock, m_unlock, m_delete;
    uint32_t m_deviceId = 0;
    std::vector<RecordFileItem> m_items;
    std::vector<uint8_t> m_request;
};
