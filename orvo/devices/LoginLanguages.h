#pragma once
/**
 * The login dialog's language list: eight entries, each a language name of
 * the language-name table and the LANGID given to CLangTable::Load.
 *
 *   0 2052 (Chinese, simplified)  1 1033 (English)   2 1028 (Chinese, traditional)
 *   3 1049 (Russian)              4 1041 (Japanese)  5 1029 (Czech)
 *   6 1046 (Portuguese)           7 1036 (French)
 *
 * The ninth language name (Spanish) is loaded but not offered. Without a
 * remembered entry the system locale chooses: its name maps to a LANGID
 * through the locale seam below. Pure apart from the seam; GUI thread.
 */
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr int kLoginLanguageCount = 8;
constexpr int kEnglishLanguageIndex = 1;

/** The LANGIDs of the eight entries, in list order. */
extern const std::array<uint32_t, kLoginLanguageCount> kLoginLanguageIds;

/** The index of the entry whose LANGID equals value as a whole 32-bit number;
 *  1 (English) when none does. */
int FindLanguageIndex(uint32_t langId);
/** The LANGID of an entry; 1033 (English) for an index outside 0 to 7, which
 *  selects no entry. */
uint32_t LanguageIdAt(int64_t index);

/** The LANGID of a locale name ("ru_RU", "ru_RU.UTF-8", "fr_FR@euro"): zh_CN
 *  2052, en_US 1033, zh_TW 1028, ru_RU 1049, ja_JP 1041, cs_CZ 1029, pt_BR
 *  1046, fr_FR 1036; 0 (none) for any other. */
uint32_t LangIdFromLocaleName(std::string_view localeName);

/** Where the system locale's name comes from. The default takes the first set
 *  of LC_ALL, LC_MESSAGES and LANG; tests install their own. An empty
 *  function restores the default. */
void SetLocaleNameSource(std::function<std::string()> source);
/** LangIdFromLocaleName of the system locale. */
uint32_t SystemLocaleLangId();
