#pragma once
/**
 * Dialog templates as C++ tables: sizes and rectangles in dialog units, which
 * map to pixels with the fixed factors of "MS Shell Dlg" at 8 points on a
 * 96-dpi screen (horizontal base unit 6, vertical 13):
 * x px = x * 6 / 4, y px = y * 13 / 8, rounded as MulDiv does.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinTypes.h"

namespace platform::ui {

class CWnd;

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

/** Control classes of templates (the Windows class names). */
namespace wc {
inline constexpr const char* kButton = "Button";
inline constexpr const char* kStatic = "Static";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kComboBox = "ComboBox";
inline constexpr const char* kListBox = "ListBox";
inline constexpr const char* kScrollBar = "ScrollBar";
inline constexpr const char* kListView = "SysListView32";
inline constexpr const char* kTreeView = "SysTreeView32";
inline constexpr const char* kTab = "SysTabControl32";
inline constexpr const char* kTrackBar = "msctls_trackbar32";
inline constexpr const char* kUpDown = "msctls_updown32";
inline constexpr const char* kProgress = "msctls_progress32";
inline constexpr const char* kDateTime = "SysDateTimePick32";
inline constexpr const char* kIpAddress = "SysIPAddress32";
inline constexpr const char* kHeader = "SysHeader32";
} // namespace wc

struct DialogItemTemplate {
    int id = 0;
    const char* className = wc::kStatic;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
    const char* text = "";
    int textId = -1; // a language text id instead of text (-1: none)
};

struct DialogTemplate {
    UINT id = 0;
    int cx = 0, cy = 0; // client size in dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    const char* caption = "";
    const char* fontFace = "MS Shell Dlg";
    int fontPoints = 8;
    std::vector<DialogItemTemplate> items;
};

/** Registers a template under its id (later registrations replace earlier ones). */
void RegisterDialogTemplate(const DialogTemplate& tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

/** Makes the control object for a template class name; null for an unknown class. */
using ControlFactory = std::function<std::unique_ptr<CWnd>()>;
void RegisterControlClass(const std::string& className, ControlFactory factory);
std::unique_ptr<CWnd> MakeControl(const std::string& className);

} // namespace platform::ui
