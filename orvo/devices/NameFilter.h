#pragma once
/**
 * What the name, address, user and password boxes of the device dialogs let
 * through as the operator types, and the remembered text a refused change
 * goes back to. Pure code; any thread (one filter belongs to one edit).
 *
 * Texts are UTF-8; every limit counts bytes and cuts at a character boundary.
 */
#include <cstddef>
#include <string>
#include <string_view>

/** True when text holds one of the ten characters no name may hold:
 *  " ' * / : < > ? \ | */
bool HasForbiddenNameChar(std::string_view text);
/** The user and password rule: every byte printable ASCII (32 to 126) and none
 *  of the ten characters. */
bool IsAllowedText(std::string_view text);
/** The first bytes of text, at most maxBytes, ending at a character boundary. */
std::string CutToBytes(std::string_view text, size_t maxBytes);

/**
 * The watch on one edit. It remembers the last accepted text, which starts as
 * the text the dialog opened the edit with; a changed text that breaks the
 * rule is refused and the edit goes back to that text. An accepted text longer
 * than the limit is cut to it.
 */
class NameFilter {
public:
    enum class Rule {
        Name,      ///< none of the ten characters
        Printable, ///< IsAllowedText
    };

    /** What the edit is to show after a change. */
    struct Verdict {
        bool refused = false; ///< the rule was broken: the refusal text is shown
        std::string text;     ///< the edit's text from now on
        size_t caret = 0;     ///< the caret's character position (the edit stops it at the end)
    };

    NameFilter(Rule rule, size_t maxBytes) : m_rule(rule), m_maxBytes(maxBytes) {}

    /** The dialog opened the edit with this text: it is the first accepted one. */
    void Open(std::string_view text);
    /** The edit now holds typed. */
    Verdict Check(std::string_view typed);
    const std::string& Accepted() const { return m_accepted; }

private:
    Rule m_rule;
    size_t m_maxBytes;
    std::string m_accepted;
};
