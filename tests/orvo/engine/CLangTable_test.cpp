/*
 * Checks language texts from raw bytes up to the table singleton. The parse tests feed strings
 * straight to the static parser, while the load tests write files into a temporary program folder
 * and read them back through the instance. Two more tests look at the shipped English file and the
 * installed set. The instance and the error reporter are shared by the whole process, so each test
 * that uses them puts them back at its end.
 */
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/EngineReport.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Parse(const std::string& data, size_t count) {
    return CLangTable::ParseLanguageData(reinterpret_cast<const uint8_t*>(data.data()),
                                         data.size(), count);
}

void WriteFile(const std::filesystem::path& path, const std::string& data) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the code under test opens it.
    std::ofstream(path, std::ios::binary) << data;
}

// Captures engine error reports instead of printing them.
struct ReportCapture {
    std::vector<std::string> messages;
    // The reporter keeps a pointer to this object, so the object must stay in place until its
    // destructor installs an empty reporter.
    ReportCapture() {
        orvo::engine::SetEngineErrorReporter(
            [this](const std::string& caption, const std::string& text) {
                messages.push_back(caption + "|" + text);
            });
    }
    ~ReportCapture() { orvo::engine::SetEngineErrorReporter({}); }
};

}  // namespace

TEST(CLangTableParse, LinesEscapesAndBlankLines) {
    // The two blank lines after "one" take no slot, so "last" lands at index 3. The result still
    // has the five entries asked for, and the unused one is empty.
    const auto t = Parse("one\r\n\r\n\na\\nb\nx\\ry\\q\nlast", 5);
    EXPECT_EQ(t[0], "one");
    EXPECT_EQ(t[1], "a\nb");  // three characters, the second a line feed
    EXPECT_EQ(t[1].size(), 3u);
    EXPECT_EQ(t[2], "x\ry\\q");  // other backslashes are ordinary characters
    EXPECT_EQ(t[3], "last");     // a last line without a line feed counts
    EXPECT_EQ(t[4], "");
}

TEST(CLangTableParse, ByteOrderMarkAndByteForByte) {
    // With the mark: skipped, texts kept as UTF-8, invalid bytes replaced.
    const auto withBom = Parse("\xEF\xBB\xBF" "Fran\xC3\xA7" "ais\nbad\xFF\n", 2);
    // The literal is split before "ais" because a hex escape would otherwise take the following
    // "a" as one more digit.
    EXPECT_EQ(withBom[0], "Fran\xC3\xA7" "ais");
    // The stray 0xFF becomes EF BF BD, the UTF-8 form of the replacement character U+FFFD.
    EXPECT_EQ(withBom[1], "bad\xEF\xBF\xBD");
    // Without the mark: byte for byte, also invalid UTF-8.
    const auto raw = Parse("bad\xFF\nx", 2);
    EXPECT_EQ(raw[0], "bad\xFF");
    // A mark not at the start is an ordinary text.
    const auto late = Parse("a\n\xEF\xBB\xBF" "b", 2);
    EXPECT_EQ(late[1], "\xEF\xBB\xBF" "b");
}

TEST(CLangTableParse, LinesBeyondTheTableAreDropped) {
    std::string data;
    // Makes 1173 lines for 1139 slots, so the last 34 have no place. Index 1138 must still hold
    // its own line, which shows that the surplus is cut from the end.
    for (int i = 0; i < 1173; ++i)
        data += "t" + std::to_string(i) + "\n";
    const auto t = Parse(data, CLangTable::kTextCount);
    ASSERT_EQ(t.size(), 1139u);
    EXPECT_EQ(t[0], "t0");
    EXPECT_EQ(t[1138], "t1138");
}

TEST(CLangTable, ResourceChoice) {
    EXPECT_EQ(CLangTable::ResourceForLangId(1033), 311);
    EXPECT_EQ(CLangTable::ResourceForLangId(1031), 311);
    EXPECT_EQ(CLangTable::ResourceForLangId(2052), 310);
    EXPECT_EQ(CLangTable::ResourceForLangId(1028), 770);
    EXPECT_EQ(CLangTable::ResourceForLangId(1049), 759);
    EXPECT_EQ(CLangTable::ResourceForLangId(1041), 762);
    EXPECT_EQ(CLangTable::ResourceForLangId(1029), 766);
    EXPECT_EQ(CLangTable::ResourceForLangId(1046), 767);
    EXPECT_EQ(CLangTable::ResourceForLangId(1036), 772);
    EXPECT_EQ(CLangTable::ResourceForLangId(1034), 773);
}

TEST(CLangTable, LoadsFromTheProgramFolder) {
    testing_support::ProgramFolderScope home;
    // The mark and the blank line are there on purpose: neither may shift the ids, so "zero" stays
    // 0 and "one" becomes 1.
    WriteFile(home.path() / "lang" / "lang_311.txt", "\xEF\xBB\xBFzero\n\none\n");
    WriteFile(home.path() / "lang" / "lang_760.txt", "A\nB\n");
    CLangTable* table = CLangTable::Instance();
    EXPECT_EQ(table->GetText(0), "");  // nothing loaded yet
    ASSERT_TRUE(table->Load(1031));    // unknown LANGID: English
    EXPECT_EQ(table->GetLangId(), 1031);
    EXPECT_EQ(table->GetText(0), "zero");
    EXPECT_EQ(table->GetText(1), "one");
    EXPECT_EQ(table->GetText(2), "");
    EXPECT_EQ(table->GetText(-1), "");
    // Valid ids run from 0 to 1138; -1 and 1139 are the nearest ones outside and give an empty
    // text.
    EXPECT_EQ(table->GetText(1139), "");
    ASSERT_TRUE(table->LoadLanguageNames());
    EXPECT_EQ(table->GetLanguageName(1), "B");
    EXPECT_EQ(table->GetLanguageName(9), "");
    table->FreeTexts();
    EXPECT_EQ(table->GetText(0), "");
    // Without this the loaded state would carry over into the next test that asks for the
    // instance.
    CLangTable::DestroyInstance();
}

TEST(CLangTable, MissingOrOverlongFileIsReported) {
    testing_support::ProgramFolderScope home;
    ReportCapture capture;
    // The program folder's French file is found first and is too large.
    WriteFile(home.path() / "lang" / "lang_772.txt",
              std::string(CLangTable::kMaxLanguageFileSize + 1, 'x'));
    CLangTable* table = CLangTable::Instance();
    EXPECT_FALSE(table->Load(1036));
    // The language id is taken over even though the load failed, while the texts stay empty.
    EXPECT_EQ(table->GetLangId(), 1036);
    EXPECT_EQ(table->GetText(0), "");
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], "Error|Can not open file!");
    CLangTable::DestroyInstance();
}

// The shipped English file: complete, every id a non-empty line.
TEST(CLangTable, ShippedEnglishIsComplete) {
    // The test runner has to set this variable; without it the test stops here, before a path is
    // built from a null pointer.
    const char* source = std::getenv("ORVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<uint8_t> data;
    std::ifstream in(std::filesystem::path(source) / "orvo/resources/lang/lang_311.txt",
                     std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_GE(data.size(), 3u);
    EXPECT_EQ(data[0], 0xEF);
    // Asking for 1200 entries, more than the table's 1139, makes a surplus line visible: it would
    // fill t[1139], which must be empty.
    const auto t = CLangTable::ParseLanguageData(data.data(), data.size(), 1200);
    for (int i = 0; i < CLangTable::kTextCount; ++i)
        EXPECT_FALSE(t[i].empty()) << "text " << i;
    EXPECT_TRUE(t[1139].empty());
    // These samples tie ids to wording. A line added or removed earlier in the file would shift
    // the later ids and show up here.
    EXPECT_EQ(t[717], "Warning");
    EXPECT_EQ(t[547], "Data not changed, don't need to save!");
    EXPECT_EQ(t[548], "Data error!");
    EXPECT_EQ(t[549], "Save Successfully!");
    EXPECT_EQ(t[550], "Save Failed, May be someone else is editing!");
    EXPECT_EQ(t[712], "Prompt");
    EXPECT_EQ(t[733], "Please input a integer between %d and %d.");
    EXPECT_EQ(t[778], "Config initial failed!");
    EXPECT_EQ(t[924], "Day");
    EXPECT_EQ(t[899], "All Alarm");
    EXPECT_EQ(t[298], "Exit");
}

// The build installs the language files next to the executables.
TEST(CLangTable, InstalledFilesAreFound) {
    ::unsetenv("ORVO_HOME");
    // With ORVO_HOME unset, the files have to be found without the help of that variable.
    for (uint16_t res : {310, 311, 759, 760, 762, 766, 767, 770, 772, 773})
        EXPECT_FALSE(CLangTable::FindLanguageFile(res).empty()) << res;
    CLangTable* table = CLangTable::Instance();
    ASSERT_TRUE(table->Load(1033));
    EXPECT_EQ(table->GetText(717), "Warning");
    ASSERT_TRUE(table->LoadLanguageNames());
    EXPECT_EQ(table->GetLanguageName(1), "English");
    EXPECT_EQ(table->GetLanguageName(7), "Fran\xC3\xA7" "ais");
    CLangTable::DestroyInstance();
}
