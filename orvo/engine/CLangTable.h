#pragma once
/**
 * The language table: every text the program shows is a numbered entry of
 * the loaded language (text ids 0 to 1138), plus the 9 language names.
 *
 * Language files. Each language is a file "lang_<resource>.txt" (resource
 * numbers below), looked up first in "<program folder>/lang/", then in
 * "<executable folder>/lang/" (the build installs them there). Format: UTF-8
 * lines, optionally beginning with the byte-order mark EF BB BF; a line feed
 * ends a line and a carriage return is dropped; inside a line the escapes
 * backslash-r and backslash-n stand for a carriage return and a line feed;
 * empty lines do not count, so text id N is the (N+1)-th non-empty line;
 * lines beyond the table size are ignored. Files larger than
 * kMaxLanguageFileSize are refused.
 *
 *   LANGID 2052 -> 310, 1033 and every unlisted LANGID -> 311 (English),
 *   1028 -> 770, 1049 -> 759, 1041 -> 762, 1029 -> 766, 1046 -> 767,
 *   1036 -> 772, 1034 -> 773; the language names are resource 760.
 *
 * The program's code page is UTF-8: texts of a file with the byte-order mark
 * are kept as UTF-8 (invalid sequences become U+FFFD); a file without it is
 * taken byte for byte.
 *
 * Threads: Load, LoadLanguageNames and the Free calls run on the GUI thread
 * during start-up (login dialog) and at exit; GetText and GetLanguageName may
 * be called from any thread while no reload runs.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CLangTable {
public:
    static constexpr int kTextCount = 1139;
    static constexpr int kLanguageNameCount = 9;
    static constexpr uint16_t kNamesResource = 760;
    static constexpr uint16_t kEnglishLangId = 1033;
    static constexpr size_t kMaxLanguageFileSize = 4 * 1024 * 1024;

    /** The one table, created empty on first use. */
    static CLangTable* Instance();
    /** Deletes the table (program exit); the next Instance makes a new one. */
    static void DestroyInstance();

    /** Replaces the texts with those of the language; records the LANGID.
     *  False (the new table stays empty, an error is reported to the
     *  operator) when the language file cannot be found or read. */
    bool Load(uint16_t langId);
    /** Replaces the language names with the 9 names of resource 760. */
    bool LoadLanguageNames();

    /** A copy of the text; empty when no table is loaded or the id is outside 0..1138. */
    std::string GetText(int textId) const;
    /** A copy of the name; empty when not loaded or the index is outside 0..8. */
    std::string GetLanguageName(int index) const;
    /** The LANGID of the last Load (0 before the first). */
    uint16_t GetLangId() const;

    void FreeTexts();
    void FreeLanguageNames();

    /** The resource number that a LANGID selects. */
    static uint16_t ResourceForLangId(uint16_t langId);
    /** The path of a resource's file, empty when no folder holds it. */
    static std::filesystem::path FindLanguageFile(uint16_t resource);
    /**
     * Parses language data into at most `count` entries by the line rules
     * above (the pure step behind Load; entries not present stay empty).
     */
    static std::vector<std::string> ParseLanguageData(const uint8_t* data, size_t size,
                                                      size_t count);

    ~CLangTable();

private:
    CLangTable() = default;
    CLangTable(const CLangTable&) = delete;
    CLangTable& operator=(const CLangTable&) = delete;

    bool LoadResource(uint16_t resource, size_t count, std::vector<std::string>* table);

    std::vector<std::string> m_texts;          // empty until the first Load
    std::vector<std::string> m_languageNames;  // empty until LoadLanguageNames
    uint16_t m_langId = 0;
};
