// Language files as CLangTable loads them (the parse step of Load and
// LoadLanguageNames): the table sizes of the texts and of the names.
#include "FuzzInput.h"
#include "orvo/engine/CLangTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > CLangTable::kMaxLanguageFileSize)
        return 0;
    const auto texts = CLangTable::ParseLanguageData(data, size, CLangTable::kTextCount);
    FUZZ_CHECK(texts.size() <= static_cast<size_t>(CLangTable::kTextCount));
    const auto names = CLangTable::ParseLanguageData(data, size, CLangTable::kLanguageNameCount);
    FUZZ_CHECK(names.size() <= static_cast<size_t>(CLangTable::kLanguageNameCount));
    return 0;
}
