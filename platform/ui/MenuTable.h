#pragma once
/**
 * The menu tables of the program's resources, read by a pure parser (text in,
 * a tree of entries or the first broken line out). One entry per line:
 *
 *   popup <label>            opens a pop-up; its entries follow up to "end"
 *   command <id> <label>     a command item
 *   separator
 *   end                      closes the innermost pop-up
 *
 * A label is @<n> (language text n) or a text in double quotes (\" and \\
 * inside). Blank lines and lines starting with # are left out; indentation is
 * free. The top level holds the menu's pop-ups (and items).
 */
#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

namespace platform::ui {

struct MenuTableEntry {
    enum class Kind { Popup, Command, Separator };
    Kind kind = Kind::Command;
    UINT command = 0;
    int textId = -1;                      // a language text, or -1 for the literal
    std::string text;                     // the literal label
    std::vector<MenuTableEntry> children; // a pop-up's entries
};

struct MenuTableParse {
    bool ok = false;
    std::vector<MenuTableEntry> entries; // the top level
    int errorLine = 0;                   // 1-based line of the first problem
    std::string error;                   // "line 12: ..." when !ok
};

MenuTableParse ParseMenuTable(std::string_view text);

} // namespace platform::ui
