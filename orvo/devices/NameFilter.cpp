/*
 * Decides what an edit shows after each change. Open seeds the remembered text without testing it
 * against the rule; Check then either hands that text back or replaces it with the new one, cut to
 * the byte limit.
 */
#include "NameFilter.h"

bool HasForbiddenNameChar(std::string_view text) {
    return text.find_first_of("\"'*/:<>?\\|") != std::string_view::npos;
}

bool IsAllowedText(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126)
            return false;
    }
    return !HasForbiddenNameChar(text);
}

std::string CutToBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    // Here text is longer than maxBytes, so text[n] exists. A 1-byte character followed by a
    // 2-byte one, cut to 2, steps back to 1.
    size_t n = maxBytes;
    // Back off continuation bytes so that no character is cut in half.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

namespace {

// Characters, not bytes: the caret of an edit counts characters.
size_t CharacterCount(std::string_view text) {
    size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

void NameFilter::Open(std::string_view text) {
    m_accepted = CutToBytes(text, m_maxBytes);
}

NameFilter::Verdict NameFilter::Check(std::string_view typed) {
    Verdict v;
    const bool broken = m_rule == Rule::Name ? HasForbiddenNameChar(typed) : !IsAllowedText(typed);
    if (broken) {
        v.refused = true;
        v.text = m_accepted;
        // Counted in the refused text: with "ab" accepted and "a:b" typed, the caret is 3 although
        // "ab" comes back.
        v.caret = CharacterCount(typed);
        return v;
    }
    m_accepted = CutToBytes(typed, m_maxBytes);
    v.text = m_accepted;
    v.caret = CharacterCount(m_accepted);
    return v;
}
