/*
 * Accepts or refuses a field's typed text as a whole.
 */
#include "PrintableField.h"

bool IsPrintableText(const std::string& text) {
    // One bad character refuses all the text; empty text passes.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            return false;
    return true;
}

PrintableField::Outcome PrintableField::Check(const std::string& typed) {
    Outcome out;
    if (!IsPrintableText(typed)) {
        out.text = lastAccepted;
        out.refused = true;
        out.rewritten = true;
        return out;
    }
    out.text = typed;
    // A maxLength of 0 means no limit; with 32, a 40-character text keeps its first 32.
    if (maxLength && out.text.size() > maxLength) {
        out.text.resize(maxLength);
        out.rewritten = true;
    }
    lastAccepted = out.text;
    return out;
}
