#pragma once
/**
 * The main window's view table and its row of view tabs, as plain data.
 *
 * MainView 0 to 12 indexes ToolMenuEntries; each view is also reached by the
 * command 2000 + MainView. ViewTabRow keeps the ordered list of open views
 * (tab order, left to right) and computes where the tabs and the more-views
 * button go: the first MaxViewTabs entries have visible tabs in a row from
 * (2, 30), 160 x 36 pixels, 162 apart; later entries are open but hidden and
 * reached through the more-views menu. Pure code; any thread.
 */
#include <array>
#include <cstdint>
#include <vector>

class CMyButton;

enum MainView : uint32_t {
    MAIN_VIEW_CONTROL_PANEL = 0,
    MAIN_VIEW_PREVIEW = 1,
    MAIN_VIEW_TIME_SEARCH = 2,
    MAIN_VIEW_FILE_MANAGE = 3,
    MAIN_VIEW_EVENT_SEARCH = 4,
    MAIN_VIEW_REMOTE_BACKUP = 5,
    MAIN_VIEW_LOG_SEARCH = 6,
    MAIN_VIEW_DEVICE_MANAGE = 7,
    MAIN_VIEW_LOCAL_CONFIG = 8,
    MAIN_VIEW_REMOTE_CONFIG = 9,
    MAIN_VIEW_USER_MANAGE = 10,
    MAIN_VIEW_MAP = 11,
    MAIN_VIEW_TV_WALL = 12,
};
constexpr uint32_t kMainViewCount = 13;

/** One row of the view table (the main window's _STRUCT_TOOL_MENU). */
struct ToolMenuEntry {
    uint32_t MainView = 0;
    uint32_t NormalBitmap = 0;
    uint32_t NormalHoverBitmap = 0;
    uint32_t SelectedBitmap = 0;
    uint32_t SelectedHoverBitmap = 0;
    uint32_t TextId = 0;
    uint32_t CommandId = 0;
    CMyButton* Button = nullptr;
};

/** The 13 rows, Button unset. */
std::array<ToolMenuEntry, kMainViewCount> MakeToolMenuEntries();
/** The control id of each view's tab, by MainView. */
int ViewTabControlId(uint32_t mainView);

/** A rectangle in the main window's client pixels (left, top, width, height). */
struct TabRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TabRect&) const = default;
};

class ViewTabRow {
public:
    static constexpr int kFirstLeft = 2, kTop = 30, kTabWidth = 160, kTabHeight = 36;
    static constexpr int kTabStep = 162, kMoreWidth = 19;

    /** Outcome of CloseTab. */
    enum class Close { NotOpen, LastTab, Closed };

    const std::vector<uint32_t>& Open() const { return m_open; }
    bool IsOpen(uint32_t view) const;
    bool IsTabVisible(uint32_t view) const;
    int MaxTabs() const { return m_maxTabs; }
    void SetMaxTabs(int count) { m_maxTabs = count; }
    void Clear() { m_open.clear(); }

    /**
     * Puts a view into the list: a view whose tab is hidden (behind position
     * MaxTabs - 1) is taken out first; a view now in the list stays where it
     * is; otherwise it goes before the head when front is set, else second.
     */
    void OpenTab(uint32_t view, bool front);
    /**
     * What closing a view's tab means: NotOpen when it is not in the list;
     * LastTab when it is the only one; else Closed, with neighbour set to the
     * next view, or the previous one when it is the last. Changes nothing.
     */
    Close CheckClose(uint32_t view, uint32_t* neighbour) const;
    /** Takes a view out of the list. */
    void Remove(uint32_t view);

    /** Where the tab at list position index goes (visible positions only). */
    static TabRect TabPlace(int index);
    /** The more-views button's place and whether it is shown. */
    TabRect MorePlace() const;
    bool MoreVisible() const { return static_cast<int>(m_open.size()) > m_maxTabs; }

private:
    std::vector<uint32_t> m_open;
    int m_maxTabs = 5;
};
