/*
 * Turns menu text into a tree in one pass over the lines, without recursion. Each line is cut into
 * a keyword and its arguments by a Line cursor; finished entries go to the innermost open pop-up
 * or, with none open, to the top level. Pop-ups wait on a stack until their "end" and only then
 * join their parent. The first error empties the result and stops the pass, so a caller gets a
 * whole tree or none.
 */
#include "MenuTable.h"

#include <charconv>

namespace platform::ui {

namespace {

// A cursor over one line: reading shortens the view from the front. It owns no text, so the parsed
// buffer must outlive it.
struct Line {
    std::string_view rest;
    bool Empty() const { return rest.empty(); }
    void SkipSpace() {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    }
    // Only spaces and tabs end a word, so popup"File" without a space is one unknown keyword. At
    // the end of the line the word is empty.
    std::string_view Word() {
        SkipSpace();
        size_t n = 0;
        while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t')
            ++n;
        std::string_view w = rest.substr(0, n);
        rest.remove_prefix(n);
        return w;
    }
};

// The whole word has to be digits in range: "12a", "-1", "+1" and an overflowing number fail, and
// *out is then left alone.
bool ParseNumber(std::string_view w, long long maxValue, long long* out) {
    if (w.empty())
        return false;
    long long v = 0;
    const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || v < 0 || v > maxValue)
        return false;
    *out = v;
    return true;
}

/** Reads a label (@n or "text") into the entry; an error text, empty when fine. */
std::string ParseLabel(Line& line, MenuTableEntry* entry) {
    line.SkipSpace();
    if (line.Empty())
        return "a label (@<text id> or \"text\") is missing";
    if (line.rest.front() == '@') {
        line.rest.remove_prefix(1);
        long long id = 0;
        if (!ParseNumber(line.Word(), 0x7FFFFFFF, &id))
            return "the text id after @ is not a number";
        entry->textId = static_cast<int>(id);
        return {};
    }
    if (line.rest.front() != '"')
        return "a label is @<text id> or a text in double quotes";
    line.rest.remove_prefix(1);
    std::string text;
    for (;;) {
        if (line.Empty())
            return "the quoted label is not closed";
        const char c = line.rest.front();
        line.rest.remove_prefix(1);
        if (c == '"')
            break;
        if (c == '\\') {
            if (line.Empty())
                return "the quoted label is not closed";
            // The character after a backslash is taken as it is, whatever it is: \" gives a quote,
            // and \n gives the letter n, not a line break.
            text += line.rest.front();
            line.rest.remove_prefix(1);
            continue;
        }
        text += c;
    }
    entry->text = std::move(text);
    return {};
}

} // namespace

MenuTableParse ParseMenuTable(std::string_view text) {
    MenuTableParse out;
    std::vector<MenuTableEntry> top;
    std::vector<MenuTableEntry> open; // pop-ups being filled, innermost last
    // Line numbers of the pop-ups in open; the two stacks grow and shrink together.
    std::vector<int> openedAt;
    auto fail = [&](int lineNo, const std::string& why) {
        out.ok = false;
        out.entries.clear();
        out.errorLine = lineNo;
        out.error = "line " + std::to_string(lineNo) + ": " + why;
        return out;
    };
    auto add = [&](MenuTableEntry e) {
        (open.empty() ? top : open.back().children).push_back(std::move(e));
    };
    int lineNo = 0;
    size_t pos = 0;
    // The bound includes text.size(), so a text ending in a line break yields one last blank line,
    // which is skipped. After the last line pos is size + 1, which ends the loop.
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line{raw};
        line.SkipSpace();
        if (line.Empty() || line.rest.front() == '#')
            continue;
        const std::string_view keyword = line.Word();
        MenuTableEntry e;
        if (keyword == "popup") {
            e.kind = MenuTableEntry::Kind::Popup;
            if (auto why = ParseLabel(line, &e); !why.empty())
                return fail(lineNo, why);
        } else if (keyword == "command") {
            e.kind = MenuTableEntry::Kind::Command;
            long long id = 0;
            if (!ParseNumber(line.Word(), 0xFFFF, &id))
                return fail(lineNo, "a command needs an id from 0 to 65535");
            e.command = static_cast<UINT>(id);
            if (auto why = ParseLabel(line, &e); !why.empty())
                return fail(lineNo, why);
        } else if (keyword == "separator") {
            e.kind = MenuTableEntry::Kind::Separator;
        } else if (keyword == "end") {
            // This check comes first because open.back() below needs a non-empty stack.
            if (open.empty())
                return fail(lineNo, "\"end\" without an open pop-up");
        } else {
            return fail(lineNo, "unknown entry \"" + std::string(keyword) + "\"");
        }
        line.SkipSpace();
        if (!line.Empty() && line.rest.front() != '#')
            return fail(lineNo, "unexpected text after the entry");
        if (keyword == "end") {
            // The pop-up must leave the stack before add runs, since add files into open.back().
            // With A and then B open, "end" takes B off, and add puts it among the children of A.
            MenuTableEntry done = std::move(open.back());
            open.pop_back();
            openedAt.pop_back();
            add(std::move(done));
        } else if (e.kind == MenuTableEntry::Kind::Popup) {
            open.push_back(std::move(e));
            openedAt.push_back(lineNo);
        } else {
            add(std::move(e));
        }
    }
    if (!open.empty())
        return fail(openedAt.back(), "the pop-up is not closed with \"end\"");
    out.ok = true;
    out.entries = std::move(top);
    return out;
}

} // namespace platform::ui
