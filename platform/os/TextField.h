#pragma once
/**
 * Fixed-size text fields. Texts are UTF-8; a field of n bytes holds at most
 * n - 1 bytes of text and is always terminated.
 */
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform::os {

/** True when text fits a field of fieldSize bytes with its terminator. */
inline bool FitsField(std::string_view text, size_t fieldSize) {
    return fieldSize > 0 && text.size() < fieldSize;
}

/**
 * Copies text into a field of fieldSize bytes, zero-filling the rest.
 * Refuses (false, field left unchanged) a text that does not fit: used where a
 * cut value would change meaning (addresses, user names, passwords).
 */
inline bool SetFieldExact(char* field, size_t fieldSize, std::string_view text) {
    if (!FitsField(text, fieldSize))
        return false;
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.data(), text.size());
    return true;
}

/**
 * Copies text into a field, cutting it at a UTF-8 character boundary when it
 * does not fit; used for display texts. Returns the bytes copied.
 */
inline size_t SetFieldCut(char* field, size_t fieldSize, std::string_view text) {
    if (fieldSize == 0)
        return 0;
    size_t n = text.size() < fieldSize ? text.size() : fieldSize - 1;
    // Do not end inside a multi-byte sequence: back off continuation bytes.
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.data(), n);
    return n;
}

/** The text of a field: up to its first zero byte, at most fieldSize bytes. */
inline std::string_view FieldText(const char* field, size_t fieldSize) {
    size_t n = 0;
    while (n < fieldSize && field[n] != 0)
        ++n;
    return std::string_view(field, n);
}

} // namespace platform::os
