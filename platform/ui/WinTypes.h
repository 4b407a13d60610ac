/*
 * Packs coordinates, colours and window ids into the integer types that messages carry, and
 * unpacks them again with the right sign. The geometry classes treat right and bottom as
 * exclusive, and the clipping and hit-testing code relies on that. CString adds clamped,
 * byte-based access to std::string. The constants below are plain numbers, some of them combinable
 * flags and some of them alternatives within a masked field, so check which kind a value is before
 * testing it with a bitwise and.
 */
#pragma once
/**
 * The Windows-style basic types, geometry classes, message numbers, styles and
 * result codes that the program's dialogs are written against. Everything here
 * is plain data; the window machinery lives in CWnd.h.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

class CWnd;

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using UINT_PTR = uintptr_t;
using LPCTSTR = const char*; // texts are UTF-8

#ifndef TRUE
// BOOL is a 32-bit integer, so a true result can be any nonzero value; test it directly rather
// than comparing it with TRUE.
#define TRUE 1
#define FALSE 0
#endif

/** A window handle: a positive 31-bit id from the window table, never an address. */
struct HWND__;
using HWND = HWND__*;
// Reverses IdToHwnd by keeping the low 32 bits. Null gives 0, and the special handle made from -1
// gives -1 again.
inline int32_t HwndToId(HWND h) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(h));
}
// Widening through intptr_t keeps the sign, so -1 survives the round trip on 64-bit platforms. The
// result is a number in pointer form and must not be dereferenced.
inline HWND IdToHwnd(int32_t id) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(id));
}

// Red sits in the lowest byte, then green, then blue: RGB(0, 120, 215) is 0x00D77800. Each part is
// masked to 8 bits, so 256 wraps to 0 instead of spilling into the next colour.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return c & 0xFF;
}
constexpr int GetGValue(COLORREF c) {
    return (c >> 8) & 0xFF;
}
// The mask drops the top byte, so a value stored above the blue part does not change the result.
constexpr int GetBValue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Takes bits 16 to 31; on 64-bit platforms the upper half of the value is ignored.
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Each half keeps its low 16 bits, so MAKELPARAM(-5, 10) is 0x000AFFFB. Going through uint32_t
// leaves the upper half of a 64-bit LPARAM zero instead of filling it with the sign of hi.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
/** Signed coordinates packed in an LPARAM (GET_X_LPARAM / GET_Y_LPARAM). */
constexpr int GET_X_LPARAM(LPARAM lp) {
    // The cast to int16_t restores the sign: 0xFFFB becomes -5, where plain LOWORD would give
    // 65531. Points left of or above the origin need this. Coordinates outside -32768..32767 do
    // not survive the packing.
    return static_cast<int16_t>(LOWORD(lp));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(HIWORD(lp));
}

/** The parts of a WM_MOUSEWHEEL wParam: key state and signed wheel delta (120 a notch). */
constexpr UINT GET_KEYSTATE_WPARAM(WPARAM wp) {
    return LOWORD(wp);
}
// Signed for the same reason as the coordinates: a high word of 0xFF88 is a delta of -120.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) {
    return static_cast<short>(HIWORD(wp));
}
constexpr int WHEEL_DELTA = 120;

// A zero divisor gives -1, which a caller cannot tell from a real result of -1.
inline int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so 100000 * 100000 does not overflow before the division
    // brings it back into range.
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t half = (p < 0) != (c < 0) ? -std::abs(c / 2) : std::abs(c / 2);
    return static_cast<int>((p + half) / c);
}

struct CSize {
    int cx = 0, cy = 0;
    CSize() = default;
    CSize(int x, int y) : cx(x), cy(y) {}
    // Compares member by member; the same holds for CPoint and CRect below.
    bool operator==(const CSize&) const = default;
};

struct CPoint {
    int x = 0, y = 0;
    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}
    // Unpacks the signed halves of a message's lParam. It is explicit so that a plain integer does
    // not turn into a point unnoticed.
    explicit CPoint(LPARAM lp) : x(GET_X_LPARAM(lp)), y(GET_Y_LPARAM(lp)) {}
    bool operator==(const CPoint&) const = default;
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    void Offset(int dx, int dy) { x += dx, y += dy; }
};

/** A rectangle whose right and bottom edges are outside it, as in GDI. */
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // The size is added to the corner, so a point (10, 20) with size (30, 40) gives right 40 and
    // bottom 60, the first column and row outside.
    CRect(CPoint p, CSize s) : left(p.x), top(p.y), right(p.x + s.cx), bottom(p.y + s.cy) {}
    // Negative while the edges are swapped; call NormalizeRect first where the order is not known.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the half: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Swapped edges count as empty too, so a rectangle drawn from right to left is empty until it
    // is normalized.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Left and top belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains (9,
    // 9) but not (10, 10). Adjacent rectangles therefore never share a point.
    bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    // Moves by the distance from the present corner, so width and height stay the same.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    // Every edge moves, so the width grows by twice dx: 10 wide with dx 3 becomes 16.
    void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
    // Nothing stops at zero: shrinking 0..10 by 6 gives 6..4, which has width -2 and counts as
    // empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Swaps each axis on its own, so width and height come out zero or positive whichever corner a
    // drag began at.
    void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The overlap runs from the larger left and top to the smaller right and bottom. It is built
    // in full before the assignment, so a or b may be this rectangle itself.
    bool IntersectRect(const CRect& a, const CRect& b) {
        *this = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
        // Rectangles that merely touch do not overlap: 0..10 and 10..20 give 10..10. Such a result
        // is reset to all zeros, so callers see one form of "no overlap".
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    bool operator==(const CRect&) const = default;
};
using RECT = CRect;
using POINT = CPoint;
using SIZE = CSize;

/** The string class of the dialogs: std::string (UTF-8) with the CString members they use. */
class CString : public std::string {
public:
    using std::string::string;
    // Has to be declared because the constructors below suppress the implicit one and inheriting
    // does not bring in the base's default constructor.
    CString() = default;
    // Implicit on purpose of use: Left returns the std::string from substr through this pair of
    // conversions.
    CString(const std::string& s) : std::string(s) {}
    CString(std::string&& s) : std::string(std::move(s)) {}
    // Counts bytes, not letters: a letter that takes two bytes in UTF-8 counts as 2. Left, Mid and
    // Find use the same byte offsets.
    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    // The pointer belongs to this string and is valid until the string changes or is destroyed.
    // Arguments of a variadic call are not converted, so pass c_str() there.
    operator const char*() const { return c_str(); }
    // The second call writes into a buffer of the size the first call measured;
    // the optimizer cannot see that and warns of a truncation that never happens.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        va_list ap2;
        // Formatting uses up an argument list, so the second pass needs a copy taken before the
        // first one. Both lists must be ended on every path.
        va_copy(ap2, ap);
        const int n = std::vsnprintf(nullptr, 0, fmt, ap);
        va_end(ap);
        // A negative count reports a formatting error; the string is then left empty.
        if (n < 0) {
            va_end(ap2);
            clear();
            return;
        }
        // vsnprintf also writes a terminating zero: "%d" with 123 measures 3, needs 4 bytes, and
        // is cut back to 3 below.
        std::string out(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        va_end(ap2);
        out.resize(static_cast<size_t>(n));
        // Assigned last, so an argument may point into this very string, as in s.Format("%s!",
        // s.c_str()).
        assign(out);
    }
#pragma GCC diagnostic pop
    // The count is clamped: a negative n gives an empty string and one beyond the end gives the
    // whole string.
    CString Left(int n) const {
        return substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength())));
    }
    // A start at or past the end is answered here because substr throws when the start lies beyond
    // the end. A negative start counts as 0.
    CString Mid(int from) const {
        return from >= GetLength() ? CString()
                                   : CString(substr(static_cast<size_t>(std::max(from, 0))));
    }
    // Returns the byte offset from the beginning of the string, not from start, or -1 when c is
    // not found or start is past the end.
    int Find(char c, int start = 0) const {
        const size_t p = find(c, static_cast<size_t>(std::max(start, 0)));
        return p == npos ? -1 : static_cast<int>(p);
    }
};

/** A queued message (PeekMessage, PreTranslateMessage). */
struct MSG {
    // Brace lists such as MSG{hwnd, message, wParam, lParam, {}} fill the fields by position, so
    // their order must stay as it is.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CPoint pt;
};

/** Scroll-bar state of a window (GetScrollInfo / SetScrollInfo). */
struct SCROLLINFO {
    // Filled in by default, so callers need not set the size themselves.
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
// SIF_ALL is the four flags together: 0x1 + 0x2 + 0x4 + 0x10 = 0x17.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17;
constexpr int SB_HORZ = 0, SB_VERT = 1;

/** WM_NCCALCSIZE: rgrc[0] comes in as the window rectangle and goes out as the client's. */
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    void* lppos = nullptr;
};

// ---- Messages --------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
               WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
               WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F,
               WM_CLOSE = 0x0010, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
               WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021, WM_SETFONT = 0x0030,
               WM_NOTIFY = 0x004E, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082,
               WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086,
               WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
               WM_NCLBUTTONDBLCLK = 0x00A3, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
               WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
               WM_SYSCOMMAND = 0x0112, WM_NCCALCSIZE = 0x0083, WM_CONTEXTMENU = 0x007B,
               WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
               WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114,
               WM_VSCROLL = 0x0115, WM_INITMENUPOPUP = 0x0117, WM_CTLCOLOR = 0x0019,
               WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
               WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
               WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
               WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
               WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MOUSEWHEEL = 0x020A,
               WM_CAPTURECHANGED = 0x0215, WM_MOUSELEAVE = 0x02A3, WM_NCMOUSELEAVE = 0x02A2,
               WM_USER = 0x0400, WM_APP = 0x8000;
// Message ranges (PeekMessage filters).
constexpr UINT WM_KEYFIRST = 0x0100, WM_KEYLAST = 0x0109, WM_MOUSEFIRST = 0x0200,
               WM_MOUSELAST = 0x020E;
// PeekMessage: what happens to the message found.
constexpr UINT PM_NOREMOVE = 0x0, PM_REMOVE = 0x1, PM_NOYIELD = 0x2;
// WM_ACTIVATE states (low word of wParam).
constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// Edit messages.
constexpr UINT EM_SETSEL = 0x00B1, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5,
               EM_SETLIMITTEXT = 0x00C5, EM_GETLIMITTEXT = 0x00D5, EM_SETREADONLY = 0x00CF;

// Messages of the program's own button kit (posted to the parent with the control id).
constexpr UINT WM_BUTTON_RELEASED = WM_USER + 98, WM_BUTTON_PRESSED = WM_USER + 99,
               WM_BUTTON_HOVER = WM_USER + 100;
// Posted by the program's painted scroll bar after a release, and by its calendar on a change.
constexpr UINT WM_VSCROLLBAR_MOVED = WM_USER + 112, WM_CALENDAR_CHANGED = WM_USER + 113;

// WM_CTLCOLOR kinds.
constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3,
               CTLCOLOR_DLG = 4, CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;

// Notification codes.
constexpr UINT BN_CLICKED = 0, BN_DOUBLECLICKED = 5, STN_CLICKED = 0, STN_DBLCLK = 1,
               EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_DROPDOWN = 7, CBN_EDITCHANGE = 5,
               CBN_CLOSEUP = 8, LBN_SELCHANGE = 1, LBN_DBLCLK = 2;
constexpr int NM_FIRST = 0;
// Negative numbers stored as unsigned: -2 becomes 0xFFFFFFFE. NMHDR::code is a UINT as well, so
// the two compare directly, whereas a signed comparison with less-than would not work.
constexpr UINT NM_CLICK = static_cast<UINT>(NM_FIRST - 2),
               NM_DBLCLK = static_cast<UINT>(NM_FIRST - 3),
               NM_RCLICK = static_cast<UINT>(NM_FIRST - 5),
               NM_CUSTOMDRAW = static_cast<UINT>(NM_FIRST - 12),
               NM_KILLFOCUS = static_cast<UINT>(NM_FIRST - 8),
               NM_SETFOCUS = static_cast<UINT>(NM_FIRST - 7);

/** The header of every WM_NOTIFY (lParam points to it, valid during the call only). */
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// Scroll codes (low word of WM_HSCROLL / WM_VSCROLL).
constexpr UINT SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
               SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// Hit-test codes.
constexpr int HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3, HTHSCROLL = 6,
              HTVSCROLL = 7, HTCLOSE = 20, HTBORDER = 18;

// Dialog results and standard ids.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
              IDC_STATIC = -1;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_CAPTION = 0x00C00000,
                WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000, WS_VSCROLL = 0x00200000,
                WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
                WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000,
                WS_MAXIMIZEBOX = 0x00010000;
// These belong to the extended style, a separate word from the WS_ styles above; the same bit
// means something else there.
constexpr DWORD WS_EX_TOPMOST = 0x00000008, WS_EX_TRANSPARENT = 0x00000020,
                WS_EX_CLIENTEDGE = 0x00000200, WS_EX_TOOLWINDOW = 0x00000080,
                WS_EX_STATICEDGE = 0x00020000;
// The DS_ styles and the control styles below share the low 16 bits, so a bit has a meaning only
// together with the kind of window: 0x80 is DS_MODALFRAME, BS_BITMAP or ES_AUTOHSCROLL.
constexpr DWORD DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, DS_CENTER = 0x0800;
// Control styles.
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2,
                BS_AUTOCHECKBOX = 0x3, BS_RADIOBUTTON = 0x4, BS_AUTORADIOBUTTON = 0x9,
                BS_GROUPBOX = 0x7, BS_OWNERDRAW = 0xB, BS_BITMAP = 0x80, BS_TYPEMASK = 0xF;
// The types up to SS_BITMAP are alternatives, not flags. SS_ICON (3) contains the bits of
// SS_CENTER and SS_RIGHT, so compare style & SS_TYPEMASK with the type.
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BITMAP = 0xE,
                SS_TYPEMASK = 0x1F, SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000;
// ES_LEFT is 0 and cannot be tested as a bit; left alignment is the absence of ES_CENTER and
// ES_RIGHT.
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4,
                ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_READONLY = 0x800, ES_NUMBER = 0x2000, ES_WANTRETURN = 0x1000;
// CBS_DROPDOWNLIST (3) is both lower bits together, so testing for CBS_DROPDOWN with a bitwise and
// also matches it; compare both bits.
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100;
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2;
constexpr DWORD LVS_REPORT = 0x1, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8,
                LVS_OWNERDRAWFIXED = 0x400, LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4,
                TVS_CHECKBOXES = 0x100, TVS_SHOWSELALWAYS = 0x20;
// TBS_TOP and TBS_LEFT are the same bit, read according to the orientation, and TBS_HORZ is merely
// the absence of TBS_VERT.
constexpr DWORD TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_HORZ = 0x0, TBS_TOP = 0x4, TBS_LEFT = 0x4,
                TBS_BOTH = 0x8, TBS_NOTICKS = 0x10;

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWNA = 8, SW_MINIMIZE = 6,
              SW_MAXIMIZE = 3, SW_RESTORE = 9;
// The SWP_NO flags switch parts off, so passing 0 asks for a new size, position and stacking order
// all at once.
constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOREDRAW = 0x8,
               SWP_NOACTIVATE = 0x10, SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40,
               SWP_HIDEWINDOW = 0x80;
// Markers for a place in the stacking order, not windows. Real ids are positive, so 0, -1 and -2
// cannot collide with one; HWND_TOP equals a null handle.
inline const HWND HWND_TOP = IdToHwnd(0);
inline const HWND HWND_TOPMOST = IdToHwnd(-1);
inline const HWND HWND_NOTOPMOST = IdToHwnd(-2);

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x1, RDW_ERASE = 0x4, RDW_UPDATENOW = 0x100, RDW_FRAME = 0x400;

// Menus.
constexpr UINT MF_STRING = 0x0, MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_GRAYED = 0x1,
               MF_DISABLED = 0x2, MF_ENABLED = 0x0, MF_CHECKED = 0x8, MF_UNCHECKED = 0x0,
               MF_POPUP = 0x10, MF_SEPARATOR = 0x800;
constexpr UINT TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_RETURNCMD = 0x100;
// Windows uses the low four bits of a WM_SYSCOMMAND wParam internally; they are zero in both
// codes, so a wParam can be masked with 0xFFF0 before comparing.
constexpr UINT SC_CLOSE = 0xF060, SC_MOVE = 0xF010;

// Mouse key state (wParam of mouse messages) and virtual keys.
constexpr UINT MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8;
// VK_PRIOR and VK_NEXT are Page Up and Page Down, and VK_MENU is the Alt key.
constexpr UINT VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
               VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
               VK_DOWN = 0x28, VK_HOME = 0x24, VK_END = 0x23, VK_PRIOR = 0x21, VK_NEXT = 0x22,
               VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72,
               VK_F4 = 0x73, VK_F5 = 0x74, VK_MENU = 0x12;

// Background modes and raster operations.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Each raster operation is a complete code, not a set of flags, so compare whole values and do not
// combine them.
constexpr DWORD SRCCOPY = 0x00CC0020, PATCOPY = 0x00F00021, SRCAND = 0x008800C6,
                SRCPAINT = 0x00EE0086, SRCINVERT = 0x00660046, BLACKNESS = 0x42,
                WHITENESS = 0x00FF0062;
// DrawText formats.
constexpr UINT DT_LEFT = 0x0, DT_TOP = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
               DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100,
               DT_END_ELLIPSIS = 0x8000;
// Fonts.
constexpr int FW_NORMAL = 400, FW_BOLD = 700, DEFAULT_CHARSET = 1, FF_SWISS = 0x20;
// Pens.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5;
// System metrics and colours.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
              SM_CYCAPTION = 4, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXDRAG = 68,
              SM_CYDRAG = 69;
// GetSysColor has a case for each of these indices and answers black for others.
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_HIGHLIGHT = 13,
              COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15;
// DrawFrameControl kinds and states.
constexpr UINT DFC_CAPTION = 1, DFC_SCROLL = 3, DFC_BUTTON = 4;
// The values below 0x100 are alternatives whose meaning depends on the DFC_ kind: 0 is a check
// box, a close button or an up arrow. Those from 0x100 up are states that can be added to them.
constexpr UINT DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTONPUSH = 0x10,
               DFCS_CAPTIONCLOSE = 0x0, DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1,
               DFCS_SCROLLLEFT = 0x2, DFCS_SCROLLRIGHT = 0x3, DFCS_INACTIVE = 0x100,
               DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000;
// Constant-alpha blending (AlphaBlend).
constexpr BYTE AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;
// The defaults describe a plain copy: source over destination at full strength.
struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    // 255 shows the source alone, 0 leaves the destination as it was, and 128 mixes the two about
    // half and half.
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0; // 0: the constant alpha alone; per-pixel alpha is not supported
};
// File dialog flags.
constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
                OFN_NOCHANGEDIR = 0x8, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000;
// Cursors.
constexpr int IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
              IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649;
// Message boxes of the framework.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNO = 0x4, MB_ICONERROR = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
