/*
 * Builds a static table of handlers for a window class from a list of macros. BEGIN_MESSAGE_MAP
 * opens a function and a brace list, each ON_ macro adds one MessageEntry to it, and
 * END_MESSAGE_MAP closes both. An entry pairs the values to match with a small function that
 * unpacks wParam and lParam, calls the member function and turns its outcome into an LRESULT. The
 * maps are chained through their base pointers, from a class towards its root. The senders of
 * messages must pack the parameters just as the macros unpack them.
 */
#pragma once
/**
 * Message maps: each window class lists the messages, command ids and
 * notification codes it handles. A window's map is searched from its own class
 * to its bases; the first matching entry handles the message. Commands are
 * never passed on to parent windows (ids of different panels collide).
 *
 * In a class:   DECLARE_MESSAGE_MAP()
 * In its .cpp:  BEGIN_MESSAGE_MAP(CMine, CDialog)
 *                   ON_WM_PAINT()
 *                   ON_BN_CLICKED(IDC_RUN, &CMine::OnRun)
 *                   ON_MESSAGE(WM_USER + 5, &CMine::OnFive)
 *               END_MESSAGE_MAP()
 */
#include <vector>

#include "WinTypes.h"

// Names are enough here, as the macros only cast to pointers to these two classes. A source file
// that expands the macros needs the full definition of CWnd and of its own class.
class CDC;
class CMenu;

namespace platform::ui {

/** What kind of entry: a plain message, a WM_COMMAND (id or id range, code) or a WM_NOTIFY
 *  (id or id range, code), or a notification reflected to the control itself. */
enum class EntryKind { Message, Command, CommandRange, Notify, NotifyRange, Reflect };

// ORVO_MSG_ENTRY_ fills these fields by position, so their order must stay in step with the order
// in that macro.
struct MessageEntry {
    EntryKind kind = EntryKind::Message;
    UINT message = 0;
    // Used by command and notification entries; the entries for plain messages and reflected
    // notifications set it to 0.
    UINT id = 0;     // command or control id (first id of a range)
    // Entries for a single id repeat that id here, so the bounds hold for them as well: first and
    // last are both included.
    UINT lastId = 0; // last id of a range
    // Entries made by ON_COMMAND and ON_COMMAND_RANGE have 0 here, the code that Win32 gives to
    // menu choices and to BN_CLICKED.
    UINT code = 0;   // notification code
    /** Returns the result; sets *handled to FALSE to let the search go on (rare). */
    LRESULT (*handler)(CWnd* wnd, WPARAM wParam, LPARAM lParam, UINT id) = nullptr;
};

// One class's own entries plus a link to the map of its base; a null base ends the chain. As the
// first match wins, the order of entries matters: a single id that also lies in a range has to
// stand before the range to get its own handler.
struct MessageMap {
    const MessageMap* base = nullptr;
    std::vector<MessageEntry> entries;
};

} // namespace platform::ui

// The static function lets a derived map link to this one without an object, while the virtual one
// finds the map of the object's real class. The macro leaves the access at public, so members
// declared after it are public unless a new access label follows. The override needs a base class
// that declares GetMessageMap as virtual.
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const ::platform::ui::MessageMap* GetThisMessageMap();                                  \
    const ::platform::ui::MessageMap* GetMessageMap() const override;

// The macro ends inside an open brace list, so only entries may stand between it and
// END_MESSAGE_MAP. The map is built once, on the first call, and that call also builds the map of
// the base. A baseClass without a map of its own still works, since its inherited
// GetThisMessageMap names the next map up. ThisClass, W_, E_ and K_ are short names for the entry
// macros, which compile only inside this function.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const ::platform::ui::MessageMap* theClass::GetMessageMap() const {                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const ::platform::ui::MessageMap* theClass::GetThisMessageMap() {                              \
        using ThisClass = theClass;                                                                \
        using W_ = ::CWnd;                                                                         \
        using E_ = ::platform::ui::MessageEntry;                                                   \
        using K_ = ::platform::ui::EntryKind;                                                      \
        static const ::platform::ui::MessageMap theMap {                                           \
            baseClass::GetThisMessageMap(), {
// Closes the entry list and then the map, and returns the map's address, which stays valid because
// the map is static. The comma after the last entry is legal in a brace list, and a map without
// entries is legal too.
#define END_MESSAGE_MAP()                                                                          \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    return &theMap;                                                                                \
    }

// Builds one entry; body is the code that runs for it and may use self, wParam, lParam and id_.
// The lambda captures nothing, which is what lets it convert to the plain function pointer in
// MessageEntry. The static_cast is unchecked: it holds because a map is searched only for windows
// of its class or of a derived one. The casts to UINT admit negative notification codes, so -2 is
// stored as 0xFFFFFFFE. The void lines quiet warnings about names a body leaves unused. Commas in
// a body must stand inside parentheses, or the preprocessor splits the argument.
#define ORVO_MSG_ENTRY_(kind, msg, id, last, code, body)                                           \
    E_{kind,                                                                                       \
       msg,                                                                                        \
       static_cast<UINT>(id),                                                                      \
       static_cast<UINT>(last),                                                                    \
       static_cast<UINT>(code),                                                                    \
       [](W_* w_, WPARAM wParam, LPARAM lParam, UINT id_) -> LRESULT {                             \
           auto* self = static_cast<ThisClass*>(w_);                                               \
           (void)self;                                                                             \
           (void)wParam;                                                                           \
           (void)lParam;                                                                           \
           (void)id_;                                                                              \
           body                                                                                    \
       }},

// Generic entries.
#define ON_MESSAGE(msg, fn)                                                                        \
    ORVO_MSG_ENTRY_(K_::Message, msg, 0, 0, 0, return (self->*(fn))(wParam, lParam);)
// The handler takes no arguments and returns nothing; the entry answers 0 for it. First and last
// id are the same.
#define ON_COMMAND(id, fn)                                                                         \
    ORVO_MSG_ENTRY_(K_::Command, WM_COMMAND, id, id, 0, (self->*(fn))(); return 0;)
// One handler serves the whole range and learns which item was chosen from id_, the id handed in
// by the caller of the entry. For a range 100 to 109, choosing 103 calls fn(103).
#define ON_COMMAND_RANGE(first, last, fn)                                                          \
    ORVO_MSG_ENTRY_(K_::CommandRange, WM_COMMAND, first, last, 0, (self->*(fn))(id_); return 0;)
/** A notification code from any control of an id range; fn(UINT id). */
#define ON_CONTROL_RANGE(code, first, last, fn)                                                    \
    ORVO_MSG_ENTRY_(K_::CommandRange, WM_COMMAND, first, last, code, (self->*(fn))(id_); return 0;)
// Like ON_COMMAND but with a notification code, so one control can have several entries, one for
// each code.
#define ON_CONTROL(code, id, fn)                                                                   \
    ORVO_MSG_ENTRY_(K_::Command, WM_COMMAND, id, id, code, (self->*(fn))(); return 0;)
// With BN_CLICKED being 0 in Win32, this gives the same entry as ON_COMMAND for that id; if a map
// holds both, the first one listed wins.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
// Win32 codes repeat between control classes: CBN_SELCHANGE and LBN_SELCHANGE are both 1. It is
// the id that tells the controls apart, so an entry with the macro of the wrong class can still
// match.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
// The Win32 value is 5, the same as CBN_EDITCHANGE, so here too the id has to settle which control
// is meant.
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
// r_ starts at 0, so a handler that leaves its result alone answers 0. lParam carries a pointer to
// the NMHDR; for notifications with more data that header is the first part of a larger struct, to
// which the handler casts it.
#define ON_NOTIFY(code, id, fn)                                                                    \
    ORVO_MSG_ENTRY_(K_::Notify, WM_NOTIFY, id, id, code, LRESULT r_ = 0;                           \
                    (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), &r_); return r_;)
/** A notification from any control of an id range; fn(UINT id, NMHDR*, LRESULT*). */
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                     \
    ORVO_MSG_ENTRY_(K_::NotifyRange, WM_NOTIFY, first, last, code, LRESULT r_ = 0;                 \
                    (self->*(fn))(id_, reinterpret_cast<NMHDR*>(lParam), &r_); return r_;)
/** A notification handled by the control itself (reflected from the parent). */
#define ON_NOTIFY_REFLECT(code, fn)                                                                \
    ORVO_MSG_ENTRY_(K_::Reflect, WM_NOTIFY, 0, 0, code, LRESULT r_ = 0;                            \
                    (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), &r_); return r_;)

// Standard window messages with cracked parameters.
#define ON_WM_CREATE()                                                                             \
    ORVO_MSG_ENTRY_(K_::Message, WM_CREATE, 0, 0, 0, return self->OnCreate(nullptr);)
// The handler returns nothing, so the entry answers 0. The ON_WM_ macros take no function
// argument: the method name is fixed, and leaving the method out of the class and its bases is a
// compile error. Since the entry sits inside a member function of the class, the handler may be
// private or protected there.
#define ON_WM_DESTROY()                                                                            \
    ORVO_MSG_ENTRY_(K_::Message, WM_DESTROY, 0, 0, 0, self->OnDestroy(); return 0;)
#define ON_WM_PAINT() ORVO_MSG_ENTRY_(K_::Message, WM_PAINT, 0, 0, 0, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT()                                                                            \
    ORVO_MSG_ENTRY_(K_::Message, WM_NCPAINT, 0, 0, 0, self->OnNcPaint(); return 0;)
// wParam carries the address of a CDC object, not a device context handle as in Win32, so a sender
// must pass it that way. The handler's own result goes back to the sender.
#define ON_WM_ERASEBKGND()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_ERASEBKGND, 0, 0, 0,                                           \
                    return self->OnEraseBkgnd(reinterpret_cast<::CDC*>(wParam));)
// lParam must point to a CtlColorInfo that lives through the call; it supplies the control and the
// kind of colour request. The handler's result is a pointer sent back as an LRESULT, so what it
// points to must outlive the handler.
#define ON_WM_CTLCOLOR()                                                                           \
    ORVO_MSG_ENTRY_(K_::Message, WM_CTLCOLOR, 0, 0, 0,                                             \
                    return reinterpret_cast<LRESULT>(self->OnCtlColor(                             \
                        reinterpret_cast<::CDC*>(wParam),                                          \
                        reinterpret_cast<::platform::ui::CtlColorInfo*>(lParam)->wnd,              \
                        reinterpret_cast<::platform::ui::CtlColorInfo*>(lParam)->kind));)
/** WM_CTLCOLOR handled by the control itself (its CtlColor member). */
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    ORVO_MSG_ENTRY_(K_::Message, ::platform::ui::WM_REFLECT_CTLCOLOR, 0, 0, 0,                     \
                    return reinterpret_cast<LRESULT>(self->CtlColor(                               \
                        reinterpret_cast<::CDC*>(wParam),                                          \
                        reinterpret_cast<::platform::ui::CtlColorInfo*>(lParam)->kind));)
// Here fn is a bare method name, not a member pointer, and is pasted after self->. CPoint unpacks
// the position from lParam, and wParam goes through unchanged as the first argument. The answer is
// 0 whatever the handler did.
#define ORVO_MOUSE_(msg, fn)                                                                       \
    ORVO_MSG_ENTRY_(                                                                               \
        K_::Message, msg, 0, 0, 0, self->fn(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() ORVO_MOUSE_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() ORVO_MOUSE_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ORVO_MOUSE_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ORVO_MOUSE_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ORVO_MOUSE_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ORVO_MOUSE_(WM_RBUTTONUP, OnRButtonUp)
// In Win32 the first argument of the two non-client messages is a hit-test code instead of key
// flags, and the point is in screen coordinates.
#define ON_WM_NCMOUSEMOVE() ORVO_MOUSE_(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() ORVO_MOUSE_(WM_NCLBUTTONDOWN, OnNcLButtonDown)
// wParam is the timer's id, kept at pointer width. All timers of a window arrive at this one
// handler, which has to tell them apart by id.
#define ON_WM_TIMER()                                                                              \
    ORVO_MSG_ENTRY_(K_::Message, WM_TIMER, 0, 0, 0, self->OnTimer(static_cast<UINT_PTR>(wParam));  \
                    return 0;)
// The low word is the width and the high word the height: 0x00C80140 gives 320 x 200. Both are
// read as signed 16-bit numbers, so a size above 32767 would come out negative.
#define ON_WM_SIZE()                                                                               \
    ORVO_MSG_ENTRY_(                                                                               \
        K_::Message, WM_SIZE, 0, 0, 0,                                                             \
        self->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));       \
        return 0;)
// The signed reading matters for positions left of or above the origin: a low word of 0xFFF6 means
// -10, where LOWORD would give 65526.
#define ON_WM_MOVE()                                                                               \
    ORVO_MSG_ENTRY_(K_::Message, WM_MOVE, 0, 0, 0,                                                 \
                    self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));                      \
                    return 0;)
// wParam tells whether the window is shown or hidden, and lParam carries the status, which Win32
// sets to 0 when ShowWindow is the cause.
#define ON_WM_SHOWWINDOW()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_SHOWWINDOW, 0, 0, 0,                                           \
                    self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));      \
                    return 0;)
// The entry answers TRUE, the Win32 sign that the item has been drawn. The struct belongs to the
// sender and must live through the call.
#define ON_WM_DRAWITEM()                                                                           \
    ORVO_MSG_ENTRY_(                                                                               \
        K_::Message, WM_DRAWITEM, 0, 0, 0,                                                         \
        self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<::DRAWITEMSTRUCT*>(lParam));   \
        return TRUE;)
// The entry only calls OnClose and answers 0; whether the window goes away is up to that method.
#define ON_WM_CLOSE() ORVO_MSG_ENTRY_(K_::Message, WM_CLOSE, 0, 0, 0, self->OnClose(); return 0;)
// The handler's result is passed on; in Win32 a TRUE stops further processing of the cursor. The
// low word of lParam is the hit-test code and the high word the mouse message behind the request.
#define ON_WM_SETCURSOR()                                                                          \
    ORVO_MSG_ENTRY_(K_::Message, WM_SETCURSOR, 0, 0, 0,                                            \
                    return self->OnSetCursor(::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),   \
                                             LOWORD(lParam), HIWORD(lParam));)
// The low word of wParam is the scroll code and the high word the position. The position has only
// 16 bits, so a range beyond 65535 cannot be carried in this message. lParam is the handle of the
// scroll bar control, which Win32 sets to 0 for a window's own bar.
#define ON_WM_HSCROLL()                                                                            \
    ORVO_MSG_ENTRY_(K_::Message, WM_HSCROLL, 0, 0, 0,                                              \
                    self->OnHScroll(LOWORD(wParam), HIWORD(wParam),                                \
                                    ::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));           \
                    return 0;)
// Packed just like WM_HSCROLL, so one sender routine can serve both directions by changing the
// message number.
#define ON_WM_VSCROLL()                                                                            \
    ORVO_MSG_ENTRY_(K_::Message, WM_VSCROLL, 0, 0, 0,                                              \
                    self->OnVScroll(LOWORD(wParam), HIWORD(wParam),                                \
                                    ::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));           \
                    return 0;)
// The low word of wParam is the activation state and the high word is non-zero for a minimised
// window. lParam names the other window in the change.
#define ON_WM_ACTIVATE()                                                                           \
    ORVO_MSG_ENTRY_(K_::Message, WM_ACTIVATE, 0, 0, 0,                                             \
                    self->OnActivate(LOWORD(wParam),                                               \
                                     ::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),           \
                                     HIWORD(wParam) != 0);                                         \
                    return 0;)
// Unlike ON_WM_ACTIVATE this returns the handler's result, since Win32 lets the answer to a
// deactivation decide whether the change goes on.
#define ON_WM_NCACTIVATE()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_NCACTIVATE, 0, 0, 0,                                           \
                    return self->OnNcActivate(static_cast<BOOL>(wParam));)
// The result is the hit-test code itself, so it has to reach the sender. In Win32 the point is in
// screen coordinates.
#define ON_WM_NCHITTEST()                                                                          \
    ORVO_MSG_ENTRY_(K_::Message, WM_NCHITTEST, 0, 0, 0, return self->OnNcHitTest(CPoint(lParam));)
// The entry answers 0 in each case; the handler gives its result by changing the rectangles that
// lParam points to.
#define ON_WM_NCCALCSIZE()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_NCCALCSIZE, 0, 0, 0,                                           \
                    self->OnNcCalcSize(static_cast<BOOL>(wParam),                                  \
                                       reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));              \
                    return 0;)
// The command is passed unmasked. Win32 uses its low four bits internally, so a handler compares
// nID & 0xFFF0: both 0xF012 and 0xF010 then count as SC_MOVE. lParam goes through whole.
#define ON_WM_SYSCOMMAND()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_SYSCOMMAND, 0, 0, 0,                                           \
                    self->OnSysCommand(static_cast<UINT>(wParam), lParam);                         \
                    return 0;)
// wParam is the address of a CMenu object, not a menu handle. The low word of lParam is the
// position of the pop-up in its parent, and a non-zero high word marks the system menu.
#define ON_WM_INITMENUPOPUP()                                                                      \
    ORVO_MSG_ENTRY_(K_::Message, WM_INITMENUPOPUP, 0, 0, 0,                                        \
                    self->OnInitMenuPopup(reinterpret_cast<::CMenu*>(wParam), LOWORD(lParam),      \
                                          HIWORD(lParam) != 0);                                    \
                    return 0;)
// The low word of lParam is the repeat count and the high word the key flags: 0x001E0001 means one
// press with flags 0x001E, the scan code.
#define ORVO_KEY_(msg, fn)                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, msg, 0, 0, 0,                                                     \
                    self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));           \
                    return 0;)
#define ON_WM_KEYDOWN() ORVO_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() ORVO_KEY_(WM_KEYUP, OnKeyUp)
// The same unpacking as for the key messages, but in Win32 the first argument is a character code
// here and a virtual key code there.
#define ON_WM_CHAR() ORVO_KEY_(WM_CHAR, OnChar)
// The delta is the signed high word of wParam and the key state the low word: 0xFF880000 gives
// -120, one notch backwards, with no keys held. The handler's result is returned.
#define ON_WM_MOUSEWHEEL()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_MOUSEWHEEL, 0, 0, 0,                                           \
                    return self->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam),                         \
                                              GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));)
#define ON_WM_MOUSELEAVE()                                                                         \
    ORVO_MSG_ENTRY_(K_::Message, WM_MOUSELEAVE, 0, 0, 0, self->OnMouseLeave(); return 0;)
// wParam names the window that loses the focus, and in Win32 it may be 0.
#define ON_WM_SETFOCUS()                                                                           \
    ORVO_MSG_ENTRY_(K_::Message, WM_SETFOCUS, 0, 0, 0,                                             \
                    self->OnSetFocus(::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));          \
                    return 0;)
// Here wParam names the window that receives the focus, the other side of the change from
// ON_WM_SETFOCUS.
#define ON_WM_KILLFOCUS()                                                                          \
    ORVO_MSG_ENTRY_(K_::Message, WM_KILLFOCUS, 0, 0, 0,                                            \
                    self->OnKillFocus(::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));         \
                    return 0;)
#define ON_WM_RBUTTONDBLCLK() ORVO_MOUSE_(WM_RBUTTONDBLCLK, OnRButtonDblClk)
