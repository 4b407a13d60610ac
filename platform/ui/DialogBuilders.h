#pragma once
/**
 * Builders of dialog templates, one line per control as a control table reads:
 *
 *   using namespace platform::ui::templates;
 *   const DialogTemplate kCWarringDlgTemplate = Dialog(441, 180, 81, WS_POPUP | WS_CAPTION |
 * DS_MODALFRAME, { Static(1495, 10, 20, 160, 35, SS_CENTER), Button(IDOK, 39, 59, 40, 14,
 * BS_DEFPUSHBUTTON, TextId(288))}); const DialogRegistrar
 * kCWarringDlgRegistration(kCWarringDlgTemplate);
 *
 * A target compiles its sources in batches (one translation unit per batch), so
 * the two names carry the source file's name: file-local names never meet twice.
 *
 * After id, x, y, width and height (dialog units) come options of distinct
 * types, in any order: a style (DWORD, the WS_/BS_/ES_... bits), a label (a
 * literal text or TextId(n), a language text looked up when the dialog is
 * created) and ExStyle(...). A style never passes for a label nor a label for
 * a style. Check, Radio and Group add their button kind when the style names
 * none; every other builder takes the style as given.
 */
#include <initializer_list>
#include <type_traits>

#include "DialogTemplate.h"

namespace platform::ui::templates {

using platform::ui::DialogItemTemplate;
using platform::ui::DialogRegistrar;
using platform::ui::DialogTemplate;

/** A label by language text id. */
struct TextId {
    constexpr explicit TextId(int textId) : id(textId) {}
    int id;
};

/** Extended window styles (WS_EX_...). */
struct ExStyle {
    constexpr explicit ExStyle(DWORD v) : value(v) {}
    DWORD value;
};

namespace detail {

inline void Apply(DialogItemTemplate& item, TextId label) {
    item.textId = label.id;
    item.text = "";
}
inline void Apply(DialogItemTemplate& item, const char* label) {
    item.text = label ? label : "";
    item.textId = kNoTextId;
}
inline void Apply(DialogItemTemplate& item, ExStyle ex) {
    item.exStyle |= ex.value;
}
template <class T> void Apply(DialogItemTemplate& item, T style) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                  "a control option is a style (DWORD), a label (text or TextId) or ExStyle");
    item.style |= static_cast<DWORD>(style);
}

template <class... Options>
DialogItemTemplate Item(const char* className, DWORD kind, int id, int x, int y, int cx, int cy,
                        Options... options) {
    DialogItemTemplate item;
    item.id = id;
    item.className = className;
    item.x = x, item.y = y, item.cx = cx, item.cy = cy;
    (Apply(item, options), ...);
    // A button builder's kind, unless the style names another one.
    if (kind && (item.style & BS_TYPEMASK) == 0)
        item.style |= kind;
    return item;
}

} // namespace detail

/** The dialog: id (its IDD), client width and height in dialog units, style, controls. */
inline DialogTemplate Dialog(UINT id, int cx, int cy, DWORD style,
                             std::initializer_list<DialogItemTemplate> items) {
    DialogTemplate t;
    t.id = id;
    t.cx = cx, t.cy = cy;
    t.style = style;
    t.items = items;
    return t;
}
/** The same with a caption (a literal text or TextId). */
inline DialogTemplate Dialog(UINT id, int cx, int cy, DWORD style, TextId caption,
                             std::initializer_list<DialogItemTemplate> items) {
    return Dialog(id, cx, cy, style, items).WithCaptionTextId(caption.id);
}
inline DialogTemplate Dialog(UINT id, int cx, int cy, DWORD style, const char* caption,
                             std::initializer_list<DialogItemTemplate> items) {
    return Dialog(id, cx, cy, style, items).WithCaption(caption);
}

#define ORVO_DIALOG_BUILDER_(name, cls, kind)                                                      \
    template <class... Options>                                                                    \
    DialogItemTemplate name(int id, int x, int y, int cx, int cy, Options... options) {            \
        return detail::Item(cls, kind, id, x, y, cx, cy, options...);                              \
    }

ORVO_DIALOG_BUILDER_(Static, wc::kStatic, 0)
ORVO_DIALOG_BUILDER_(Button, wc::kButton, 0)
ORVO_DIALOG_BUILDER_(Check, wc::kButton, BS_AUTOCHECKBOX)
ORVO_DIALOG_BUILDER_(Radio, wc::kButton, BS_AUTORADIOBUTTON)
ORVO_DIALOG_BUILDER_(Group, wc::kButton, BS_GROUPBOX)
ORVO_DIALOG_BUILDER_(Edit, wc::kEdit, 0)
ORVO_DIALOG_BUILDER_(Combo, wc::kComboBox, 0)
ORVO_DIALOG_BUILDER_(ListBox, wc::kListBox, 0)
ORVO_DIALOG_BUILDER_(List, wc::kListView, 0)
ORVO_DIALOG_BUILDER_(Tree, wc::kTreeView, 0)
ORVO_DIALOG_BUILDER_(Tab, wc::kTab, 0)
ORVO_DIALOG_BUILDER_(Slider, wc::kTrackBar, 0)
ORVO_DIALOG_BUILDER_(Spin, wc::kUpDown, 0)
ORVO_DIALOG_BUILDER_(Progress, wc::kProgress, 0)
ORVO_DIALOG_BUILDER_(DateTime, wc::kDateTime, 0)
ORVO_DIALOG_BUILDER_(IpAddress, wc::kIpAddress, 0)
#undef ORVO_DIALOG_BUILDER_

/** A control of a class registered by the program (RegisterControlClass). */
template <class... Options>
DialogItemTemplate Control(const char* className, int id, int x, int y, int cx, int cy,
                           Options... options) {
    return detail::Item(className, 0, id, x, y, cx, cy, options...);
}

} // namespace platform::ui::templates
