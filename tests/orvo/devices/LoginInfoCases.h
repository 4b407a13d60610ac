#pragma once
// Login.dat records as the codec test checks them; the same bytes seed the
// fuzz target of the reader (fuzz/corpus/login_info/).
#include "orvo/devices/LoginInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace login_cases {

using Bytes = std::vector<uint8_t>;

inline void U8(Bytes* b, uint8_t v) {
    b->push_back(v);
}
inline void U16(Bytes* b, uint16_t v) {
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}
inline void U32(Bytes* b, uint32_t v) {
    U16(b, static_cast<uint16_t>(v));
    U16(b, static_cast<uint16_t>(v >> 16));
}
inline void Raw(Bytes* b, const std::string& s) {
    b->insert(b->end(), s.begin(), s.end());
}

/** A counted text in the writer's shortest form. */
inline void Text(Bytes* b, const std::string& s) {
    if (s.size() < 0xFF) {
        U8(b, static_cast<uint8_t>(s.size()));
    } else if (s.size() < 0xFFFE) {
        U8(b, 0xFF);
        U16(b, static_cast<uint16_t>(s.size()));
    } else {
        U8(b, 0xFF);
        U16(b, 0xFFFF);
        U32(b, static_cast<uint32_t>(s.size()));
    }
    Raw(b, s);
}

/** A record: remember, name (counted), password (counted), language index. */
inline Bytes Record(uint32_t remember, const std::string& name, const std::string& password,
                    uint32_t language) {
    Bytes b;
    U32(&b, remember);
    Text(&b, name);
    Text(&b, password);
    U32(&b, language);
    return b;
}

struct Case {
    std::string name; ///< also the seed file's name
    Bytes bytes;
    bool loads;
    LoginInfo info; ///< what loads (savedPassword always empty)
};

inline LoginInfo Info(uint32_t remember, std::string name, uint32_t language) {
    LoginInfo info;
    info.rememberPassword = remember;
    info.userName = std::move(name);
    info.languageIndex = language;
    return info;
}

inline std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (size_t length :
         {size_t(0), size_t(254), size_t(255), size_t(0xFFFD), size_t(0xFFFE), size_t(70000)}) {
        const std::string name(length, 'n');
        cases.push_back(
            {"name-" + std::to_string(length), Record(1, name, "", 3), true, Info(1, name, 3)});
    }
    cases.push_back({"russian", Record(0, "Дмитрий", "", 3), true, Info(0, "Дмитрий", 3)});
    cases.push_back({"index-9", Record(0, "admin", "", 9), true, Info(0, "admin", 9)});
    cases.push_back(
        {"old-clear-password", Record(1, "admin", "907381", 1), true, Info(1, "admin", 1)});
    {
        // The wide form: "Жё" and a character outside the basic plane, then a
        // lone surrogate, in UTF-16LE units.
        Bytes b;
        U32(&b, 1);
        U8(&b, 0xFF), U16(&b, 0xFFFE), U8(&b, 5);
        for (uint16_t unit : {0x0416, 0x0451, 0xD83D, 0xDE00, 0xDC00})
            U16(&b, unit);
        U8(&b, 0xFF), U16(&b, 0xFFFE), U8(&b, 2);
        U16(&b, 'p'), U16(&b, 'w');
        U32(&b, 3);
        cases.push_back({"wide", b, true, Info(1, "Жё\xF0\x9F\x98\x80\xEF\xBF\xBD", 3)});
    }
    {
        // The wide form with a 16-bit length.
        Bytes b;
        U32(&b, 0);
        U8(&b, 0xFF), U16(&b, 0xFFFE), U8(&b, 0xFF), U16(&b, 300);
        for (int i = 0; i < 300; ++i)
            U16(&b, 'w');
        U8(&b, 0);
        U32(&b, 7);
        cases.push_back({"wide-long", b, true, Info(0, std::string(300, 'w'), 7)});
    }
    {
        Bytes b = Record(1, "admin", "", 1);
        b.resize(b.size() - 1); // the language index cut short
        cases.push_back({"truncated", b, false, {}});
    }
    {
        Bytes b;
        U32(&b, 1);
        U8(&b, 0xFF), U16(&b, 0xFFFF), U32(&b, 0xFFFFFFF0u); // far past the end
        Raw(&b, "admin");
        cases.push_back({"length-past-end", b, false, {}});
    }
    {
        Bytes b;
        U32(&b, 1);
        U8(&b, 0xFF), U16(&b, 0xFFFE), U8(&b, 0xFF), U16(&b, 0x8000); // 64 KiB of UTF-16 missing
        U16(&b, 'x');
        cases.push_back({"wide-past-end", b, false, {}});
    }
    {
        Bytes b;
        U32(&b, 1);
        U8(&b, 0xFF), U16(&b, 0xFFFF), U32(&b, 0xFFFFFFFFu), U32(&b, 5), U32(&b, 0);
        Raw(&b, "admin");
        cases.push_back({"length-64-bit", b, false, {}});
    }
    return cases;
}

} // namespace login_cases
