#pragma once
/**
 * CWnd: a window with a handle, a message map and a Qt widget behind it.
 *
 * Threads: every member runs on the GUI thread, except PostMessage (and the
 * free PostMessage(HWND, ...)), which any thread may call. Posted messages are
 * delivered in posting order (one queue for all windows, so FIFO per window),
 * also while a modal dialog or message box runs its own loop. A post to a
 * window that is destroyed before delivery is dropped.
 *
 * Geometry: a top-level window's rectangle is in screen coordinates, a child's
 * in its parent's client coordinates. Windows with WS_CAPTION carry a painted
 * non-client frame of our own (caption SM_CYCAPTION high and SM_CXDLGFRAME /
 * SM_CYDLGFRAME borders, a close box with WS_SYSMENU); the Qt window itself is
 * frameless. The frame is what WM_NCCALCSIZE leaves outside the client area.
 *
 * Painting: every window keeps a retained image of its whole rectangle. WM_PAINT
 * (and WM_NCPAINT, WM_ERASEBKGND) draw into it when the window is invalid; a
 * CClientDC or CWindowDC drawing outside those handlers lands in it as well and
 * is shown at once. Windows whose class draws natively (edits, combo boxes,
 * trees) leave painting to Qt unless their class has a WM_PAINT handler.
 *
 * Keys: a key press reaches the window as WM_KEYDOWN, then (for a key that
 * types a character) WM_CHAR, a release as WM_KEYUP. A native control acts on
 * a typed character in WM_CHAR's default processing, so a handler that does
 * not pass WM_CHAR on keeps the character out.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "CDC.h"
#include "MessageMap.h"
#include "WinApi.h"

class QWidget;
class QEvent;
class QMouseEvent;
class QKeyEvent;
class CMenu;

namespace platform::ui {

/** The link from a host widget back to its window; cleared when the window goes. */
struct HostLink {
    CWnd* m_owner = nullptr;
};

/** lParam of WM_CTLCOLOR: the control asking and its kind (CTLCOLOR_*). */
struct CtlColorInfo {
    CWnd* wnd = nullptr;
    UINT kind = 0;
};
/** WM_CTLCOLOR reflected to the control itself when its parent did not answer it. */
constexpr UINT WM_REFLECT_CTLCOLOR = 0x2000 + WM_CTLCOLOR;

/** Width of a vertical scroll bar and height of a horizontal one. */
constexpr int kScrollBarSize = 16;

/**
 * Delivers posted messages, Qt events and due timers until nothing is left
 * (tests and modal helpers). GUI thread.
 */
void ProcessPendingMessages();
/** Fires the timers that are due on the replaceable clock now. GUI thread. */
void RunDueTimers();
/** True on the thread that owns the windows. */
bool IsGuiThread();

} // namespace platform::ui

/** What WM_DRAWITEM carries (lParam) to an owner-drawn control's parent. */
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* hDC = nullptr;
    CRect rcItem;
    uintptr_t itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT ODT_BUTTON = 4, ODT_TAB = 101, ODA_DRAWENTIRE = 1, ODS_SELECTED = 1,
               ODS_FOCUS = 0x10;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    /** Z-order markers for SetWindowPos (HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST). */
    static const CWnd wndTop, wndTopMost, wndNoTopMost;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    /** The window behind a handle, or null for an unknown or destroyed one. GUI thread. */
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    // ---- creation and destruction ----
    /** rect: screen coordinates for top-level windows, parent client coordinates for children. */
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style,
                          const CRect& rect, CWnd* parent, UINT id);
    BOOL Create(const char* className, const char* text, DWORD style, const CRect& rect,
                CWnd* parent, UINT id) {
        return CreateEx(0, className, text, style, rect, parent, id);
    }
    virtual BOOL DestroyWindow();
    /** This object takes the place of the dialog's control id (DDX_Control). */
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    /** This object takes the place of an existing child window (same place, style, text, id). */
    BOOL SubclassWindow(HWND hwnd);
    virtual void PreSubclassWindow() {}
    /** Copies what a class keeps of the window this object replaces (SubclassWindow). */
    virtual void TakeStateFrom(CWnd& old) {}
    virtual void PostNcDestroy() {}
    /** Makes the window a child of another (same position in the new parent's client area);
     *  returns the previous parent. */
    CWnd* SetParent(CWnd* newParent);

    // ---- messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual const platform::ui::MessageMap* GetMessageMap() const;
    static const platform::ui::MessageMap* GetThisMessageMap();
    /** Searches the message map; FALSE when no entry handled the message. */
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    /** The default processing of the message being handled. */
    LRESULT Default();
    const MSG* GetCurrentMessage() const { return &m_current; }

    // ---- timers on the replaceable clock ----
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // ---- capture, focus, cursor ----
    /** Mouse messages go to this window until ReleaseCapture; a cursor clip ends with it. */
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    /** A cursor of the program's resources by id, else a standard IDC_ cursor; an unknown id
     *  shows the arrow and is logged once. */
    static void SetCursor(int cursorId);
    static CPoint GetCursorPos();
    /** Where the pointer was at the last mouse event (the pt of messages; no query of the
     *  display). */
    static CPoint LastMessagePos();
    static void SetLastMessagePos(CPoint p);

    // ---- geometry and visibility ----
    void GetWindowRect(CRect* rect) const; // screen coordinates
    void GetClientRect(CRect* rect) const; // (0, 0, width, height) of the client area
    void ClientToScreen(CPoint* p) const;
    void ClientToScreen(CRect* r) const;
    void ScreenToClient(CPoint* p) const;
    void ScreenToClient(CRect* r) const;
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
    void MoveWindow(const CRect& r, BOOL repaint = TRUE) {
        MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
    }
    /** SWP_FRAMECHANGED asks for WM_NCCALCSIZE again (after a style change). */
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternate = nullptr);
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const CRect* rect = nullptr, CRgn* rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    /** The frame insets (left, top, right, bottom) between window and client rectangle. */
    CRect NonClientInsets() const { return m_insets; }

    // ---- scroll bars (WS_VSCROLL / WS_HSCROLL windows drawn by the layer) ----
    virtual BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    virtual BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    int GetScrollPos(int bar);
    /** The largest position the bar takes: max - (page - 1) with a page, else max. */
    int GetScrollLimit(int bar);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    /** Moves the client area's picture and (without rect) the child windows by dx, dy; the
     *  window is painted again. */
    void ScrollWindow(int dx, int dy, const CRect* rect = nullptr, const CRect* clip = nullptr);

    // ---- text, font, style, properties ----
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const { text = m_text; }
    int GetWindowText(char* buffer, int size) const;
    int GetWindowTextLength() const { return static_cast<int>(m_text.size()); }
    CString GetWindowTextString() const { return m_text; }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    /** The window's font, else its parent's (children of a dialog draw in the dialog font). */
    CFont* GetFont() const;
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    /** On a top-level window WS_EX_TOOLWINDOW (no task-bar button) and WS_EX_TOPMOST take
     *  effect at once. */
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    /** The window's big (TRUE) or small icon, as a program icon (LoadIcon) gives it; a
     *  top-level window shows them as its window icon. */
    void SetIcon(const QImage& icon, BOOL bigIcon);
    QImage GetIcon(BOOL bigIcon) const;
    BOOL SetProp(const char* name, void* value);
    void* GetProp(const char* name) const;
    void* RemoveProp(const char* name);
    /** The window menu; its last item is Close (SC_CLOSE). Null without WS_SYSMENU. */
    CMenu* GetSystemMenu(BOOL revert);
    int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);

    // ---- family ----
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_parent; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    void SetDlgCtrlID(int id) { m_id = static_cast<UINT>(id); }
    const std::vector<CWnd*>& Children() const { return m_children; }
    void SetDlgItemText(int id, const CString& text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    // ---- handlers named by the message-map macros (each runs the default processing) ----
    int OnCreate(void*) { return static_cast<int>(Default()); }
    void OnDestroy() { Default(); }
    void OnPaint() { Default(); }
    void OnNcPaint() { Default(); }
    BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnMouseMove(UINT, CPoint) { Default(); }
    void OnLButtonDown(UINT, CPoint) { Default(); }
    void OnLButtonUp(UINT, CPoint) { Default(); }
    void OnLButtonDblClk(UINT, CPoint) { Default(); }
    void OnRButtonDown(UINT, CPoint) { Default(); }
    void OnRButtonUp(UINT, CPoint) { Default(); }
    void OnRButtonDblClk(UINT, CPoint) { Default(); }
    void OnNcMouseMove(UINT, CPoint) { Default(); }
    void OnNcLButtonDown(UINT, CPoint) { Default(); }
    void OnTimer(UINT_PTR) { Default(); }
    void OnSize(UINT, int, int) { Default(); }
    void OnMove(int, int) { Default(); }
    void OnShowWindow(BOOL, UINT) { Default(); }
    void OnClose() { Default(); }
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
    void OnHScroll(UINT, UINT, CWnd*) { Default(); }
    void OnVScroll(UINT, UINT, CWnd*) { Default(); }
    void OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
    /** state: WA_ACTIVE, WA_CLICKACTIVE or WA_INACTIVE; other: the window losing or gaining. */
    void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    BOOL OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
    /** point in screen coordinates; returns an HT* code. */
    LRESULT OnNcHitTest(CPoint) { return Default(); }
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    void OnKeyUp(UINT, UINT, UINT) { Default(); }
    void OnChar(UINT, UINT, UINT) { Default(); }
    /** point in screen coordinates. */
    BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
    void OnMouseLeave() { Default(); }
    void OnSetFocus(CWnd*) { Default(); }
    void OnKillFocus(CWnd*) { Default(); }
    /** Owner drawing of the control itself (WM_DRAWITEM reflected from its parent). */
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

    // ---- Qt side ----
    QWidget* GetQWidget() const { return m_widget; }
    /** The retained image of the whole window (paints it first when invalid). */
    QImage GrabImage();
    /** Translates one Qt event of this window's widget; the host widgets call it. */
    bool HandleQtEvent(QEvent* event, const std::function<bool()>& qtDefault);
    void AttachHostLink(platform::ui::HostLink* link) { m_link = link; }
    /** The retained image; GUI thread. */
    std::shared_ptr<QImage> Surface() const { return m_surface; }
    /** Paints the window now if it is invalid (WM_NCPAINT, WM_ERASEBKGND, WM_PAINT). */
    void PaintIfInvalid();
    /** Marks the retained image as changed by drawing outside WM_PAINT. */
    void SurfaceChanged();
    /** Applies enabled / text / colour state to the widget (after creation and changes). */
    virtual void SyncWidget();

protected:
    /** The Qt widget of this class (controls override; the default is a plain drawn widget). */
    virtual QWidget* CreateQtWidget(QWidget* parent);
    /** Creates the windows a class is made of (a list's header) before WM_CREATE /
     * PreSubclassWindow. */
    virtual void CreateChildParts() {}
    /** Whether this class draws itself into the retained image (false: Qt draws it). */
    virtual bool DrawsItself() const;
    /** The non-client frame for a style (the default processing of WM_NCCALCSIZE). */
    virtual CRect ComputeInsets() const;
    /** Asks WM_NCCALCSIZE for the frame again. */
    void RecalcFrame();
    /** Draws the plain frame of a captioned window (what the system would draw). */
    void DrawDefaultFrame();
    /** The close box of a WS_SYSMENU caption, in window coordinates (empty without one). */
    CRect CloseBoxRect() const;
    /** Child controls call this to tell the parent (WM_COMMAND with code, id and handle). */
    void NotifyParent(UINT code);
    LRESULT NotifyParentNotify(UINT code, NMHDR* extended = nullptr);
    /** Asks the parent for colours (WM_CTLCOLOR), then the control itself; null when nobody
     * answered. */
    CBrush* QueryCtlColor(CDC* dc, UINT kind);
    /** Copies what the parent has drawn under this window into dc (transparent controls). */
    void DrawParentBackground(CDC& dc);
    /** Fills the client area as a control: parent background, then the WM_CTLCOLOR brush. */
    CBrush* EraseAsControl(CDC& dc, UINT kind);
    void DestroyChildren();
    CRect ScreenRectOf() const;
    void ResizeSurface();
    /** Sends a message whose default processing is the Qt handling of the event being
     *  translated. */
    LRESULT DispatchWithQtDefault(UINT msg, WPARAM wp, LPARAM lp,
                                  const std::function<bool()>& qtDefault);

    CWnd* m_parent = nullptr;
    platform::ui::HostLink* m_link = nullptr;
    bool m_inPaint = false;
    std::vector<CWnd*> m_children;
    QWidget* m_widget = nullptr;
    DWORD m_style = 0, m_exStyle = 0;
    UINT m_id = 0;
    CString m_text;
    CFont* m_font = nullptr;
    CRect m_insets;
    std::map<std::string, void*> m_props;
    QImage m_icons[2]; // small, big
    std::unique_ptr<CMenu> m_sysMenu;
    std::shared_ptr<QImage> m_surface;
    bool m_invalid = true;
    bool m_subclassing = false;
    MSG m_current;
    const std::function<bool()>* m_qtDefault = nullptr;
    UINT m_qtDefaultMsg = 0;
    bool m_qtDefaultResult = false;
    SCROLLINFO m_scroll[2];
    struct ThumbDrag {
        bool active = false;
        int bar = SB_VERT;
        int grabOffset = 0; // pointer - thumb start, along the bar
    } m_thumb;
    /** Scroll-bar geometry in window coordinates: the bar, and the thumb within it. */
    bool ScrollBarRects(int bar, CRect* barRect, CRect* thumb);
    void DrawScrollBars(CDC& windowDC);
    bool HandleScrollBarMouse(UINT msg, CPoint screen);
    CPoint m_dragStart; // caption drag: pointer - window origin
    bool m_dragging = false;
    bool m_closeBoxPressed = false;
    bool m_mouseInside = false;

    explicit CWnd(HWND marker);

private:
    // The translation of Qt events, one kind per member (CWnd_QtEvents.cpp).
    bool QtPaint(const std::function<bool()>& qtDefault);
    bool QtMouse(QMouseEvent* event, const std::function<bool()>& qtDefault);
    bool QtWheel(QEvent* event);
    bool QtKeyPress(QKeyEvent* event, const std::function<bool()>& qtDefault);
    bool QtKeyRelease(QKeyEvent* event, const std::function<bool()>& qtDefault);
    bool QtFocus(bool in, const std::function<bool()>& qtDefault);
    bool QtResize(const std::function<bool()>& qtDefault);
    bool QtMove(const std::function<bool()>& qtDefault);
    bool QtActivate(bool active, const std::function<bool()>& qtDefault);
    bool QtLeave(const std::function<bool()>& qtDefault);
    /** The non-client default processing of mouse messages (caption drag, close box, bars). */
    LRESULT NcMouseDefault(UINT message, WPARAM hit, LPARAM lParam);

    friend class CDialog;
    friend class CDC;
    friend class CClientDC;
    friend class CWindowDC;
};
