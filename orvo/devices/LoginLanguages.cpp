/*
 * Maps LANGIDs to positions in a fixed table and back, and locale names to LANGIDs. The table's
 * order is the order of the dialog's list, so kEnglishLanguageIndex must keep pointing at 1033.
 * The locale name comes from a replaceable function held under a mutex, or from the environment
 * while none is installed.
 */
#include "LoginLanguages.h"

#include <cstdlib>
#include <mutex>

const std::array<uint32_t, kLoginLanguageCount> kLoginLanguageIds = {2052, 1033, 1028, 1049,
                                                                     1041, 1029, 1046, 1036};

namespace {

std::mutex g_sourceLock;
std::function<std::string()> g_source; // under g_sourceLock

std::string EnvironmentLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty text counts as unset, and the search goes on to the next
        // name.
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

int FindLanguageIndex(uint32_t langId) {
    for (int i = 0; i < kLoginLanguageCount; ++i)
        if (kLoginLanguageIds[i] == langId)
            return i;
    return kEnglishLanguageIndex;
}

uint32_t LanguageIdAt(int64_t index) {
    if (index < 0 || index >= kLoginLanguageCount)
        return kLoginLanguageIds[kEnglishLanguageIndex];
    return kLoginLanguageIds[static_cast<size_t>(index)];
}

// The match is exact and case-sensitive: "fr_FR.UTF-8" gives 1036, while "fr_CA" or a bare "fr"
// gives 0.
uint32_t LangIdFromLocaleName(std::string_view localeName) {
    // "language_TERRITORY" before any ".codeset" or "@modifier".
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    static const std::pair<std::string_view, uint32_t> kLocales[] = {
        {"zh_CN", 2052}, {"en_US", 1033}, {"zh_TW", 1028}, {"ru_RU", 1049},
        {"ja_JP", 1041}, {"cs_CZ", 1029}, {"pt_BR", 1046}, {"fr_FR", 1036}};
    for (const auto& [name, id] : kLocales)
        if (base == name)
            return id;
    return 0;
}

void SetLocaleNameSource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

uint32_t SystemLocaleLangId() {
    std::function<std::string()> source;
    {
        // Copied under the lock but called after its release, so a source that itself calls
        // SetLocaleNameSource cannot deadlock.
        std::lock_guard<std::mutex> lock(g_sourceLock);
        source = g_source;
    }
    return LangIdFromLocaleName(source ? source() : EnvironmentLocaleName());
}
