/*
 * Turns numbers into row texts with a printf format and parses such texts back into 0-based
 * numbers.
 */
#include "SheetNumbers.h"

#include <cstdio>
#include <cstdlib>

std::string FormatNumber(const char* format, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int RowTextNumber(const std::string& text, int count) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    // With count 8, "3 x" gives 2, while "9" and "preset003" give -1.
    if (end == begin || value < 1 || value > count)
        return -1;
    return static_cast<int>(value - 1);
}
