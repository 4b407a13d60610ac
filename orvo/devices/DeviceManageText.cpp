/*
 * Builds message and log texts by filling placeholders in language texts and by joining labels,
 * bracketed names and an action.
 */
#include "DeviceManageText.h"

#include "orvo/engine/CLangTable.h"

// Both %s and %d take the next value in order: "%s: %d" with "a" and "7" gives "a: 7". Inserted
// values are not scanned again, placeholders without a value stay as written, and surplus values
// are ignored.
CString FillText(std::string_view text, std::initializer_list<std::string_view> values) {
    CString out;
    auto next = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        const bool place = text[i] == '%' && i + 1 < text.size() &&
                           (text[i + 1] == 's' || text[i + 1] == 'd') && next != values.end();
        if (place) {
            out.append(*next++);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

CString FillLangText(int id, std::initializer_list<std::string_view> values) {
    return FillText(LangText(id), values);
}

std::string ManageLogText(std::string_view label, std::string_view name, std::string_view action) {
    std::string text;
    // The extra 4 bytes are "[" and "]: ".
    text.reserve(label.size() + name.size() + action.size() + 4);
    text.append(label).append("[").append(name).append("]: ").append(action);
    return text;
}

std::string ManageLogText(std::string_view label, std::string_view name, std::string_view label2,
                          std::string_view name2, std::string_view action) {
    std::string text;
    text.append(label).append("[").append(name).append("] ");
    return text.append(ManageLogText(label2, name2, action));
}
