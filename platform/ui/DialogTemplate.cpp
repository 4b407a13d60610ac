/*
 * Keeps three tables: dialog templates by id, control factories by class name, and one function
 * that supplies texts. Templates go in under a mutex, through RegisterDialogTemplate or a
 * DialogRegistrar; the factories and the text function are stored without one.
 * ValidateDialogTemplates copies the templates and sends each through ValidateDialogTemplate,
 * which asks the other two tables about classes and texts. The text provider therefore has to be
 * set before that check, or each text id in use is reported as a problem.
 */
#include "DialogTemplate.h"

#include <map>
#include <mutex>
#include <set>

#include "CWnd.h"

namespace platform::ui {

// Both lookups of control classes below call this first, so it runs again and again and must bear
// repetition.
void RegisterStandardControls(); // StandardControls.cpp

namespace {

struct Registry {
    std::mutex mutex;
    std::map<UINT, DialogTemplate> templates;
    // Registrars of an id already registered by another registrar: id, second source.
    std::vector<std::pair<UINT, std::string>> duplicates;
    // Ids that came in through a DialogRegistrar. An id stored by RegisterDialogTemplate is not
    // entered here, so a first registrar replaces that template without counting as a duplicate.
    std::set<UINT> fromRegistrars;
};

// A local static is built on first use, so registrars in other source files can call in during
// static initialisation, whatever order those files are initialised in.
Registry& Templates() {
    static Registry r;
    return r;
}

std::map<std::string, ControlFactory>& Factories() {
    static std::map<std::string, ControlFactory> f;
    return f;
}

TextProvider& Provider() {
    static TextProvider p;
    return p;
}

// Height of a closed combo box in dialog units: a template's height is that of the open list.
constexpr int kComboClosedDlu = 12;

} // namespace

void RegisterDialogTemplate(const DialogTemplate& tmpl) {
    Registry& r = Templates();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.templates[tmpl.id] = tmpl;
}

// The pointer leads into the map and outlives the lock. Map nodes do not move when others are
// inserted, so it stays valid, but registering the same id again overwrites the template it points
// to.
const DialogTemplate* FindDialogTemplate(UINT id) {
    Registry& r = Templates();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.templates.find(id);
    return it == r.templates.end() ? nullptr : &it->second;
}

DialogRegistrar::DialogRegistrar(const DialogTemplate& tmpl, std::source_location where) {
    Registry& r = Templates();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.fromRegistrars.insert(tmpl.id).second) {
        r.duplicates.emplace_back(tmpl.id, where.file_name());
        return; // the first registration stays
    }
    DialogTemplate copy = tmpl;
    // A bare pointer is enough here, as the strings of source_location have static storage.
    copy.source = where.file_name();
    r.templates[tmpl.id] = std::move(copy);
}

void RegisterControlClass(const std::string& className, ControlFactory factory) {
    Factories()[className] = std::move(factory);
}

std::unique_ptr<CWnd> MakeControl(const std::string& className) {
    RegisterStandardControls();
    auto it = Factories().find(className);
    if (it == Factories().end())
        return nullptr;
    return it->second();
}

bool IsControlClassKnown(const std::string& className) {
    RegisterStandardControls();
    return Factories().count(className) != 0;
}

void SetTextProvider(TextProvider provider) {
    Provider() = std::move(provider);
}

std::optional<CString> LookUpText(int textId) {
    if (!Provider())
        return std::nullopt;
    return Provider()(textId);
}

std::string TemplateProblem::ToString() const {
    // Positions are counted from 1 in the text: index 0 of template 102 reads "dialog template 102
    // (a.cpp), control 1 (id 7, class "Edit"): ...".
    std::string s = "dialog template " + std::to_string(templateId);
    if (!source.empty())
        s += " (" + source + ")";
    if (controlIndex >= 0)
        s += ", control " + std::to_string(controlIndex + 1) + " (id " + std::to_string(controlId) +
             ", class \"" + className + "\")";
    return s + ": " + reason;
}

std::vector<TemplateProblem> ValidateDialogTemplate(const DialogTemplate& t) {
    std::vector<TemplateProblem> out;
    auto problem = [&](int index, const DialogItemTemplate* item, std::string reason) {
        TemplateProblem p;
        p.templateId = t.id;
        p.source = t.source ? t.source : "";
        p.controlIndex = index;
        if (item) {
            p.controlId = item->id;
            p.className = item->className ? item->className : "";
        }
        p.reason = std::move(reason);
        out.push_back(std::move(p));
    };
    if (t.cx <= 0 || t.cy <= 0)
        problem(-1, nullptr, "the dialog has no size");
    if (t.captionTextId != kNoTextId && !LookUpText(t.captionTextId))
        problem(-1, nullptr,
                "caption text id " + std::to_string(t.captionTextId) +
                    " is not in the language table");
    std::map<int, int> seen; // control id -> first index
    for (size_t i = 0; i < t.items.size(); ++i) {
        const DialogItemTemplate& item = t.items[i];
        const int index = static_cast<int>(i);
        const std::string cls = item.className ? item.className : "";
        if (!IsControlClassKnown(cls))
            problem(index, &item, "unknown control class");
        // Statics without an id of their own (-1, 0xFFFF) may repeat.
        if (item.id != IDC_STATIC && item.id != 0xFFFF) {
            // emplace leaves the first index in place, so a third control with the same id also
            // refers to the first one.
            auto [it, fresh] = seen.emplace(item.id, index);
            if (!fresh)
                problem(index, &item,
                        "duplicate control id (also control " + std::to_string(it->second + 1) +
                            ")");
        }
        if (item.textId != kNoTextId && !LookUpText(item.textId))
            problem(index, &item,
                    "text id " + std::to_string(item.textId) + " is not in the language table");
        // A combo box at y 80 with height 100 fits a dialog 100 units high: it counts as 12 units,
        // and 80 + 12 = 92. Touching the edge is allowed.
        const int height = cls == wc::kComboBox ? std::min(item.cy, kComboClosedDlu) : item.cy;
        if (item.cx < 0 || item.cy < 0 || item.x < 0 || item.y < 0 || item.x + item.cx > t.cx ||
            item.y + height > t.cy)
            problem(index, &item,
                    "lies outside the dialog (" + std::to_string(item.x) + ", " +
                        std::to_string(item.y) + ", " + std::to_string(item.cx) + " x " +
                        std::to_string(item.cy) + " in " + std::to_string(t.cx) + " x " +
                        std::to_string(t.cy) + ")");
    }
    return out;
}

std::vector<TemplateProblem> ValidateDialogTemplates() {
    std::vector<DialogTemplate> all;
    std::vector<std::pair<UINT, std::string>> duplicates;
    {
        Registry& r = Templates();
        // The lock must end with this block: FindDialogTemplate below takes the same mutex, which
        // is not recursive.
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const auto& [id, t] : r.templates)
            all.push_back(t);
        duplicates = r.duplicates;
    }
    std::vector<TemplateProblem> out;
    for (const auto& [id, source] : duplicates) {
        TemplateProblem p;
        p.templateId = id;
        p.source = source;
        const DialogTemplate* first = FindDialogTemplate(id);
        p.reason = std::string("registered again (first in ") +
                   (first && first->source ? first->source : "?") + ")";
        out.push_back(std::move(p));
    }
    for (const DialogTemplate& t : all) {
        auto problems = ValidateDialogTemplate(t);
        out.insert(out.end(), problems.begin(), problems.end());
    }
    return out;
}

} // namespace platform::ui
