/*
 * Turns numbered language files into string tables and hands out copies of their entries by index.
 * Load and LoadLanguageNames share one path: find the file, read it whole within the size limit,
 * parse it into a table of fixed length. An entry the file does not supply is an empty string, so
 * lookups need no error path. Instance creates the table without a lock, so its first call has to
 * come before other threads use it.
 */
#include "CLangTable.h"

#include "EngineReport.h"
#include "os/AtomicFile.h"
#include "os/ProgramFolder.h"

#include <system_error>

namespace {

CLangTable* g_instance = nullptr;

// Appends text to out with every invalid UTF-8 sequence replaced by U+FFFD,
// as a conversion through UTF-16 would do.
void AppendValidUtf8(const std::string& text, std::string* out) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        }
        // A length of 0 marks a byte that cannot begin a character; the second test keeps the loop
        // inside the text when a sequence is cut off at its end.
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (ok) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            // The table is indexed by sequence length. The bytes C0 AF decode to 0x2F, below the
            // 0x80 where two-byte forms begin, so they are refused.
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out->append(text, i, len);
            i += len;
        } else {
            out->append(kReplacement);
            // Only one byte is skipped, so the next one is examined afresh: C0 AF gives two
            // replacements, while E2 followed by "A" gives one and keeps the letter.
            ++i;
        }
    }
}

}  // namespace

CLangTable* CLangTable::Instance() {
    if (!g_instance)
        g_instance = new CLangTable();
    return g_instance;
}

// Pointers obtained from Instance earlier are dangling after this.
void CLangTable::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

CLangTable::~CLangTable() {
    FreeTexts();
    FreeLanguageNames();
}

uint16_t CLangTable::ResourceForLangId(uint16_t langId) {
    switch (langId) {
    case 2052: return 310;
    case 1028: return 770;
    case 1049: return 759;
    case 1041: return 762;
    case 1029: return 766;
    case 1046: return 767;
    case 1036: return 772;
    case 1034: return 773;
    default: return 311;
    }
}

std::filesystem::path CLangTable::FindLanguageFile(uint16_t resource) {
    const std::string name = "lang_" + std::to_string(resource) + ".txt";
    // Passing an error code keeps the file test from throwing; a folder that cannot be examined
    // simply counts as not holding the file.
    std::error_code ec;
    for (const auto& folder : {platform::os::ProgramFolder(), platform::os::ExecutableFolder()}) {
        const auto path = folder / "lang" / name;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// With a count of 3, the lines "A", an empty one and "B\nC" (escape written out) give "A", then B
// and C separated by a line feed, then an empty entry.
std::vector<std::string> CLangTable::ParseLanguageData(const uint8_t* data, size_t size,
                                                       size_t count) {
    std::vector<std::string> table(count);
    if (!data || count == 0)
        return table;
    size_t pos = 0;
    bool utf8 = false;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        pos = 3;
        utf8 = true;
    }
    size_t index = 0;
    std::string line;
    auto store = [&]() {
        // An empty line leaves index unchanged, which keeps the text ids tied to non-empty lines.
        // Callers make sure that index is below count.
        if (line.empty())
            return;
        if (utf8)
            AppendValidUtf8(line, &table[index]);
        else
            table[index] = line;
        ++index;
        line.clear();
    };
    while (pos < size && index < count) {
        const uint8_t c = data[pos];
        // Handled before the line-end test, so an escaped line feed becomes part of the text
        // instead of ending the entry. A backslash before any other character is kept as it is.
        if (c == '\\' && pos + 1 < size && (data[pos + 1] == 'r' || data[pos + 1] == 'n')) {
            line.push_back(data[pos + 1] == 'r' ? '\r' : '\n');
            pos += 2;
            continue;
        }
        ++pos;
        if (c == '\r')
            continue;
        if (c == '\n') {
            store();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (index < count)
        store();  // a last line without a line feed
    return table;
}

bool CLangTable::LoadResource(uint16_t resource, size_t count, std::vector<std::string>* table) {
    // Sized before the file is looked for, so after a failure the table still has count entries,
    // all of them empty.
    table->assign(count, std::string());
    const auto path = FindLanguageFile(resource);
    std::vector<uint8_t> data;
    if (path.empty() || !platform::os::ReadWholeFile(path, &data, kMaxLanguageFileSize)) {
        orvo::engine::ReportEngineError("Error", "Can not open file!");
        return false;
    }
    *table = ParseLanguageData(data.data(), data.size(), count);
    return true;
}

bool CLangTable::Load(uint16_t langId) {
    FreeTexts();
    // Recorded before the file is read, so GetLangId reports the requested language even when
    // loading fails.
    m_langId = langId;
    return LoadResource(ResourceForLangId(langId), kTextCount, &m_texts);
}

bool CLangTable::LoadLanguageNames() {
    FreeLanguageNames();
    return LoadResource(kNamesResource, kLanguageNameCount, &m_languageNames);
}

std::string CLangTable::GetText(int textId) const {
    // Before the first load the vector has no elements, so every id ends up here.
    if (textId < 0 || static_cast<size_t>(textId) >= m_texts.size())
        return std::string();
    return m_texts[static_cast<size_t>(textId)];
}

std::string CLangTable::GetLanguageName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_languageNames.size())
        return std::string();
    return m_languageNames[static_cast<size_t>(index)];
}

uint16_t CLangTable::GetLangId() const { return m_langId; }

void CLangTable::FreeTexts() {
    m_texts.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    m_texts.shrink_to_fit();
}

void CLangTable::FreeLanguageNames() {
    m_languageNames.clear();
    m_languageNames.shrink_to_fit();
}
