#pragma once
/**
 * The text check of a page's text field: only printable ASCII (codes 32 to
 * 126) is kept, a longer text is cut to the field's length, and a refused
 * text gives the field its last accepted text back. Each field keeps its own
 * last accepted text, reset to the loaded text at every load; text the page
 * writes itself is not checked (only the operator's edits are).
 */
#include <string>

bool IsPrintableText(const std::string& text);

struct PrintableField {
    int controlId = 0;
    size_t maxLength = 0;
    int refusalTextId = 977;
    std::string lastAccepted;
    bool busy = false;

    /** What a changed text becomes: {the text to keep, refused}. An accepted
     *  text (cut to maxLength) becomes the last accepted one. */
    struct Outcome {
        std::string text;
        bool refused = false;
        bool rewritten = false; ///< the field must be set to text
    };
    Outcome Check(const std::string& typed);
    void Reset(const std::string& loaded) { lastAccepted = loaded; }
};
