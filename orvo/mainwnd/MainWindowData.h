#pragma once
/**
 * The plain part of the main window's data model: the values that the Parts
 * of the main window share, with their start-up values. CKelmUIDlg derives
 * from it, so every Part names them as members; tests make one alone.
 * GUI thread only, except BackupRunning (read by the disk watch's thread).
 */
#include <fennick/Fennick.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "platform/ui/WinTypes.h"

constexpr int kVideoWindowCount = 128;
constexpr int kPortRecordCount = 132;

struct MainWindowData {
    /** A remote backup runs; set and cleared by the backup dialogs. */
    void SetBackupRunning(bool running) { BackupRunning = running; }
    bool IsBackupRunning() const { return BackupRunning.load(); }
    std::atomic<bool> BackupRunning{false};

    uint16_t TimeLineRows = 0;
    CSize WindowSize{1024, 768};
    int32_t MenuStreamKind = -1;
    uint8_t WindowDragPending = 0, CaptionDragActive = 0;
    CPoint CaptionDragPoint{0, 0};
    int32_t CurrentWindow = 0;
    uint16_t CurrentWindowChannel = 0, CurrentWindowSource = 0;
    uint32_t CurrentWindowDevice = 0;
    /** 0 none, 1 time search, 2 file manage, 3 event search, 4 remote backup. */
    int32_t PlaybackView = 0;
    /** Change of WindowSize at the last maximize or restore. */
    CSize WindowGrowth{0, 0};
    _display_port PortRecords[kPortRecordCount] = {};
    uint8_t PlaybackActive = 0;
    uint8_t LiveViewActive = 1;
    uint32_t SavedLiveSplitMode = LAYOUT_SPLIT_1;
    uint32_t MenuChannelId = 0;
    uint32_t SearchDevice = 0;
    uint32_t WindowStatusWord[kVideoWindowCount] = {};
    uint32_t WindowStatusWordPrevious[kVideoWindowCount] = {};
    uint32_t StatusIconBitmaps[9] = {258, 260, 261, 471, 473, 474, 671, 472, 738};
    int32_t LiveAudioWindow = -1;
    std::map<int32_t, int32_t> AlarmHandles;
    int32_t SingleWindowFirst = -1;
    BOOL VideoFullScreen = FALSE;
    /** The mouse in full screen: drag start (client coordinates), dragging, rubber band armed. */
    CPoint FullScreenDragPoint{0, 0};
    BOOL FullScreenDragging = FALSE;
    BOOL RubberBandArmed = TRUE;
    CRect VideoAreaRect;
    int32_t PlaybackAudioWindow = -1;
    uint8_t ClosedStreamKinds[kPortRecordCount] = {};
    int32_t MaxViewTabs = 5;
    int32_t PaneLayout = 0;
    uint8_t EventSearchView = 0;
    /** Bit 0: the motion-area editor shows its live preview; bit 1: the cover-area editor. */
    uint32_t AreaEditorFlag = 0;
};
