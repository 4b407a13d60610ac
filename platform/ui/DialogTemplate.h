#pragma once
/**
 * Dialog templates as C++ tables: sizes and rectangles in dialog units, which
 * map to pixels with the fixed factors of "MS Shell Dlg" at 8 points on a
 * 96-dpi screen (horizontal base unit 6, vertical 13):
 * x px = x * 6 / 4, y px = y * 13 / 8, rounded as MulDiv does.
 *
 * A dialog's .cpp writes its template with the builders of DialogBuilders.h
 * and registers it with a DialogRegistrar; the class finds it by its IDD.
 * ValidateDialogTemplates checks every registered template at start-up.
 * Registration runs during static initialisation (any thread, before main);
 * everything else on the GUI thread.
 */
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "WinTypes.h"

class CWnd;

namespace platform::ui {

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

/** No language text (the label is the literal text). */
constexpr int kNoTextId = -1;

struct DialogItemTemplate {
    int id = 0;
    const char* className = wc::kStatic;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
    const char* text = "";
    int textId = kNoTextId; // a language text id instead of text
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
    int captionTextId = kNoTextId;
    /** The source file that registered the template (named in problems). */
    const char* source = "";

    DialogTemplate&& WithCaption(const char* text) && {
        caption = text;
        return std::move(*this);
    }
    DialogTemplate&& WithCaptionTextId(int textId) && {
        captionTextId = textId;
        return std::move(*this);
    }
    DialogTemplate&& WithExStyle(DWORD ex) && {
        exStyle = ex;
        return std::move(*this);
    }
    DialogTemplate&& WithFont(const char* face, int points) && {
        fontFace = face, fontPoints = points;
        return std::move(*this);
    }
};

/** Registers a template under its id (later registrations replace earlier ones). */
void RegisterDialogTemplate(const DialogTemplate& tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

/**
 * Registers a dialog's template from its .cpp (a static object beside the
 * template). Two registrars of one id are a start-up problem.
 */
class DialogRegistrar {
public:
    explicit DialogRegistrar(const DialogTemplate& tmpl,
                             std::source_location where = std::source_location::current());
};

/** Makes the control object for a template class name; null for an unknown class. */
using ControlFactory = std::function<std::unique_ptr<CWnd>()>;
void RegisterControlClass(const std::string& className, ControlFactory factory);
std::unique_ptr<CWnd> MakeControl(const std::string& className);
bool IsControlClassKnown(const std::string& className);

/**
 * Supplies control texts named by id: the text, or nullopt when the id is not
 * in the language table. The program and the UI tests install one at start-up.
 */
using TextProvider = std::function<std::optional<CString>(int textId)>;
void SetTextProvider(TextProvider provider);
/** The text of a text id; nullopt without a provider or for an unknown id. */
std::optional<CString> LookUpText(int textId);

/** What is wrong with a template: which template, which control and why. */
struct TemplateProblem {
    UINT templateId = 0;
    std::string source;    // file of the registration
    int controlIndex = -1; // position in the template (-1: the dialog itself)
    int controlId = 0;
    std::string className;
    std::string reason;
    std::string ToString() const;
};

/** The problems of one template (empty: it can be built). */
std::vector<TemplateProblem> ValidateDialogTemplate(const DialogTemplate& tmpl);
/**
 * Checks every registered template: unknown classes, duplicate control ids,
 * text ids not in the language table (needs the text provider), controls
 * outside the dialog, and template ids registered twice. The program stops
 * start-up when this is not empty.
 */
std::vector<TemplateProblem> ValidateDialogTemplates();

} // namespace platform::ui
