// The PTZ sheet's tables as bytes and its editing rules: the DVR preset and
// cruise tables at their offsets (counts from a device clamped), the camera
// cruise table, the point dialog's combos and results, cruise edits (add,
// the 33rd point, delete, moves), names cut at 35 bytes on a character
// boundary.
#include "orvo/mainwnd/DvrCruiseTable.h"
#include "orvo/mainwnd/DvrPresetTable.h"
#include "orvo/mainwnd/IpcCruiseTable.h"
#include "orvo/mainwnd/PointDialogRules.h"
#include "os/ByteIo.h"

#include <gtest/gtest.h>

namespace {

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

// Pins the byte layout both ways: a 16-byte header, then 256 entries of 40 bytes, so 16 + 256 x 40
// = 10256. The first word repeats that total.
TEST(DvrPresetTable, BytesAtTheirOffsetsAndBack) {
    DvrPresetTable t;
    t.device = 7;
    t.channel = 2;
    t.count = 12;
    t.entries[9] = {9, 1, "gate"};
    const std::vector<uint8_t> bytes = t.Encode();
    ASSERT_EQ(bytes.size(), 10256u);
    EXPECT_EQ(GetU32(bytes.data()), 10256u);
    EXPECT_EQ(GetU32(bytes.data() + 8), 2u);
    EXPECT_EQ(GetU32(bytes.data() + 12), 12u);
    // Entry 9 starts at byte 376. Its number and in-use mark take two bytes each and the name
    // starts at byte 4, which leaves 36 bytes: 35 of text and a terminator.
    const uint8_t* e = bytes.data() + 16 + 9 * 40;
    EXPECT_EQ(GetU16(e), 9u);
    EXPECT_EQ(GetU16(e + 2), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 4)), "gate");

    DvrPresetTable back;
    ASSERT_TRUE(DvrPresetTable::Decode(bytes, &back));
    EXPECT_EQ(back, t);
    // One byte short is refused, so a cut-off answer never decodes into a partly filled table.
    EXPECT_FALSE(DvrPresetTable::Decode(std::span(bytes).first(10255), &back));
}

TEST(DvrPresetTable, RowsInUseAndEditorRows) {
    DvrPresetTable t;
    for (uint16_t n : {3, 5, 7, 9})
        t.entries[n] = {n, 1, "p" + std::to_string(n)};
    // Has a name but mark 0: the mark decides whether an entry is in use, not the name.
    t.entries[4] = {4, 0, "free"};
    t.count = 3;
    // The count limits the used entries found, not the slots searched: 3 gives entries 3, 5 and 7,
    // though 7 lies beyond the third slot, and drops 9.
    EXPECT_EQ(PresetRowsInUse(t), (std::vector<PresetRow>{{3, "p3"}, {5, "p5"}, {7, "p7"}}));
    // After an edit every entry in use is listed.
    EXPECT_EQ(PresetRowsInUse(t, false).size(), 4u);
    // The editor's row count is the count field itself, here 3, although four entries are in use.
    EXPECT_EQ(PresetEditorRowCount(t), 3u);
    // A count beyond the table is clamped.
    t.count = 100000;
    EXPECT_EQ(PresetRowsInUse(t).size(), 4u);
    EXPECT_EQ(PresetEditorRowCount(t), 256u);
}

TEST(DvrPresetTable, RowTextsAndNames) {
    // Row texts count from 1 and entries from 0, so "256" gives 255. A padding space is accepted;
    // text that is no number or lies outside 1 to 256 gives -1.
    const std::pair<const char*, int> numbers[] = {{" 1", 0}, {"10", 9}, {"256", 255}, {"257", -1},
                                                   {"0", -1}, {"", -1},  {"x", -1},    {"-3", -1}};
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(PresetNumberOfRowText(text), number) << text;

    // At most 35 bytes, cut before a character that would not fit whole.
    DvrPresetEntry e;
    SetPresetName(&e, std::string(40, 'a'));
    EXPECT_EQ(e.name, std::string(35, 'a'));
    // The "b" would fit in byte 35 but is dropped too: the cut ends the name, it does not skip one
    // character.
    SetPresetName(&e, std::string(34, 'a') + "\xC3\xA9" + "b"); // é takes bytes 35 and 36
    EXPECT_EQ(e.name, std::string(34, 'a'));
    // 33 + 2 = 35 bytes, so the two-byte character just fits.
    SetPresetName(&e, std::string(33, 'a') + "\xC3\xA9");
    EXPECT_EQ(e.name, std::string(33, 'a') + "\xC3\xA9");
    EXPECT_EQ(CutAtCharacter("\xE2\x82\xAC\xE2\x82\xAC", 4), "\xE2\x82\xAC"); // euro signs
}

// Cruises 0, 2 and 5 leave gaps on purpose, so code that confuses a cruise's place with its
// position among those in use fails. The count is the number of enabled entries, not the highest
// index plus one.
DvrCruiseTable ThreeCruises() {
    DvrCruiseTable t;
    t.count = 3;
    for (uint32_t n : {0u, 2u, 5u}) {
        DvrCruiseEntry& e = t.entries[n];
        e.enabled = 1;
        e.number = n;
        e.name = "c" + std::to_string(n);
    }
    return t;
}

TEST(DvrCruiseTable, BytesAtTheirOffsetsAndBack) {
    DvrCruiseTable t = ThreeCruises();
    t.channel = 3;
    t.entries[2].pointCount = 2;
    t.entries[2].points[1] = {9, 4, 30};
    const std::vector<uint8_t> bytes = t.Encode();
    // 16 header bytes and 16 entries of 432: 16 + 6912 = 6928.
    ASSERT_EQ(bytes.size(), 6928u);
    EXPECT_EQ(GetU32(bytes.data() + 8), 3u);
    EXPECT_EQ(GetU32(bytes.data() + 12), 3u);
    // Entry 2 starts at 16 + 864 = 880. Three words (enabled, number, point count) come before the
    // name at byte 12; the points start at byte 48, and 32 of 12 bytes each fill the entry to 432.
    const uint8_t* e = bytes.data() + 16 + 2 * 432;
    EXPECT_EQ(GetU32(e), 1u);
    EXPECT_EQ(GetU32(e + 4), 2u);
    EXPECT_EQ(GetU32(e + 8), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 12)), "c2");
    EXPECT_EQ(GetU32(e + 48 + 12 + 0), 9u);
    EXPECT_EQ(GetU32(e + 48 + 12 + 4), 4u);
    EXPECT_EQ(GetU32(e + 48 + 12 + 8), 30u);

    DvrCruiseTable back;
    ASSERT_TRUE(DvrCruiseTable::Decode(bytes, &back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(DvrCruiseTable::Decode(std::span(bytes).first(6927), &back));
}

TEST(DvrCruiseTable, ListedAndEditorCruises) {
    DvrCruiseTable t = ThreeCruises();
    // Entry 9 is beyond the first 8, so it tells the page's list from the editor's.
    t.entries[9] = {1, 9, 0, "late", {}};
    t.count = 4;
    // The page lists the first 8 entries only; the editor offers all 16.
    EXPECT_EQ(ListedCruises(t), (std::vector<CruiseRow>{{0, "c0"}, {2, "c2"}, {5, "c5"}}));
    EXPECT_EQ(EditorCruiseNumbers(t), (std::vector<uint32_t>{0, 2, 5, 9}));
    // With a count of 2 both lists stop after the second cruise in use, which is number 2 and not
    // number 1.
    t.count = 2;
    EXPECT_EQ(ListedCruises(t).size(), 2u);
    EXPECT_EQ(EditorCruiseNumbers(t), (std::vector<uint32_t>{0, 2}));
    t.count = 0xFFFFFFFF; // clamped to the 16 entries
    EXPECT_EQ(EditorCruiseNumbers(t).size(), 4u);

    // The page's rows bring their names into the table; rows outside are skipped.
    DvrCruiseTable edited;
    const CruiseRow rows[] = {{1, std::string(40, 'n')}, {16, "outside"}};
    EnableListedCruises(&edited, rows);
    EXPECT_EQ(edited.entries[1].enabled, 1u);
    EXPECT_EQ(edited.entries[1].number, 1u);
    EXPECT_EQ(edited.entries[1].name, std::string(35, 'n'));
}

TEST(DvrCruiseTable, AddTakesTheFirstFreeOfTheFirstEight) {
    DvrCruiseTable t = ThreeCruises();
    EXPECT_EQ(AddCruise(&t), 1);
    EXPECT_EQ(t.entries[1].name, "Patrol");
    EXPECT_EQ(t.entries[1].enabled, 1u);
    EXPECT_EQ(t.entries[1].pointCount, 0u);
    EXPECT_EQ(t.count, 4u);
    // With 0, 1, 2 and 5 taken, these are the free places left among the first 8; each add raises
    // the count by one, from 4 to 8.
    for (int expected : {3, 4, 6, 7})
        EXPECT_EQ(AddCruise(&t), expected);
    EXPECT_EQ(AddCruise(&t), -1); // the first 8 are in use
    EXPECT_EQ(t.count, 8u);

    // No entry is enabled although the count says 16: the free place is found by the enabled mark,
    // and the count stays at its limit.
    DvrCruiseTable full;
    full.count = 16;
    EXPECT_EQ(AddCruise(&full), 0);
    EXPECT_EQ(full.count, 16u); // never beyond the table
}

TEST(DvrCruiseTable, PointsAddDeleteAndLimit) {
    DvrCruiseTable t = ThreeCruises();
    for (uint32_t p = 0; p < 32; ++p)
        ASSERT_TRUE(AddCruisePoint(&t, 2, {p, 1, 5})) << p;
    EXPECT_FALSE(AddCruisePoint(&t, 2, {99, 1, 5})); // the 33rd
    EXPECT_EQ(t.entries[2].pointCount, 32u);
    EXPECT_FALSE(AddCruisePoint(&t, 16, {1, 1, 5}));
    EXPECT_FALSE(AddCruisePoint(&t, -1, {1, 1, 5}));

    // Deleting B of A, B, C: C moves up, the freed point is zero-filled.
    DvrCruiseTable abc = ThreeCruises();
    for (uint32_t p : {10u, 20u, 30u})
        AddCruisePoint(&abc, 0, {p, 2, 10});
    ASSERT_TRUE(DeleteCruisePoint(&abc, 0, 1));
    EXPECT_EQ(abc.entries[0].pointCount, 2u);
    EXPECT_EQ(abc.entries[0].points[0].preset, 10u);
    EXPECT_EQ(abc.entries[0].points[1].preset, 30u);
    EXPECT_EQ(abc.entries[0].points[2], DvrCruisePoint{});
    // Two points remain, so index 2 is refused although the array still has a place there.
    EXPECT_FALSE(DeleteCruisePoint(&abc, 0, 2));
    EXPECT_FALSE(DeleteCruisePoint(&abc, 0, -1));

    // A point count read from a device beyond 32 is clamped.
    abc.entries[5].pointCount = 4000;
    EXPECT_EQ(abc.entries[5].Points(), 32u);
    // Index 31 is the last under the clamp, and the new count comes from the clamped value: 32 - 1
    // = 31, not 3999.
    EXPECT_TRUE(DeleteCruisePoint(&abc, 5, 31));
    EXPECT_EQ(abc.entries[5].pointCount, 31u);
}

// Each case starts from presets 0, 1, 2, 3. The result is the point's new index, or -1 if refused.
// Top on the first point and Bottom on the last succeed and return the same index, while Up and
// Down at those ends give -1.
TEST(DvrCruiseTable, MovesOfAPoint) {
    struct Case {
        CruiseMove move;
        int index;
        int moved;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {CruiseMove::Top, 2, 0, {2, 0, 1, 3}},    {CruiseMove::Top, 0, 0, {0, 1, 2, 3}},
        {CruiseMove::Up, 2, 1, {0, 2, 1, 3}},     {CruiseMove::Up, 0, -1, {0, 1, 2, 3}},
        {CruiseMove::Down, 1, 2, {0, 2, 1, 3}},   {CruiseMove::Down, 3, -1, {0, 1, 2, 3}},
        {CruiseMove::Bottom, 1, 3, {0, 2, 3, 1}}, {CruiseMove::Bottom, 3, 3, {0, 1, 2, 3}},
        {CruiseMove::Up, 4, -1, {0, 1, 2, 3}},    {CruiseMove::Top, -1, -1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.move) << " " << c.index);
        DvrCruiseTable t = ThreeCruises();
        for (uint32_t p = 0; p < 4; ++p)
            AddCruisePoint(&t, 5, {p, 1, 5});
        EXPECT_EQ(MoveCruisePoint(&t, 5, c.index, c.move), c.moved);
        std::vector<uint32_t> presets;
        for (size_t p = 0; p < t.entries[5].Points(); ++p)
            presets.push_back(t.entries[5].points[p].preset);
        EXPECT_EQ(presets, c.after);
    }
    DvrCruiseTable t;
    EXPECT_EQ(MoveCruisePoint(&t, 40, 0, CruiseMove::Top), -1);
}

TEST(DvrCruiseTable, DeleteClearsTheEntryAndLowersTheCount) {
    DvrCruiseTable t = ThreeCruises();
    ASSERT_TRUE(DeleteCruise(&t, 2));
    EXPECT_EQ(t.entries[2], DvrCruiseEntry{});
    EXPECT_EQ(t.count, 2u);
    // Cruise 5 keeps its place and number; deleting does not close the gap.
    EXPECT_EQ(ListedCruises(t), (std::vector<CruiseRow>{{0, "c0"}, {5, "c5"}}));
    // A count already at 0 stays there instead of wrapping round, and the delete still succeeds.
    t.count = 0;
    EXPECT_TRUE(DeleteCruise(&t, 0));
    EXPECT_EQ(t.count, 0u);
    EXPECT_FALSE(DeleteCruise(&t, 16));
}

TEST(IpcCruiseTable, SlotsAsBytesAndRows) {
    IpcCruiseTable t;
    ASSERT_TRUE(SetIpcCruiseSlot(&t, 1, 2, 9, 5));
    ASSERT_TRUE(SetIpcCruiseSlot(&t, 1, 0, 255, 99));
    const std::vector<uint8_t> bytes = t.Encode();
    // 8 cruises of 64 bytes: 32 preset bytes, then 32 bytes of seconds. Slot 2 of cruise 1 thus
    // has its preset at byte 66 and its time at 98.
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes[64 + 2], 9);
    EXPECT_EQ(bytes[64 + 32 + 2], 5);
    EXPECT_EQ(bytes[64], 255);
    // Rows come in slot order, not in the order set, and leave out unused slots such as 1.
    EXPECT_EQ(IpcCruiseRows(t, 1), (std::vector<IpcCruiseRow>{{0, 255, 99}, {2, 9, 5}}));
    IpcCruiseTable back;
    ASSERT_TRUE(IpcCruiseTable::Decode(bytes, &back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(IpcCruiseTable::Decode(std::span(bytes).first(511), &back));

    // A slot in use is overwritten; time 0 or a place outside the table is refused.
    EXPECT_TRUE(SetIpcCruiseSlot(&t, 1, 2, 3, 7));
    EXPECT_EQ(IpcCruiseRows(t, 1)[1], (IpcCruiseRow{2, 3, 7}));
    // Each case breaks one limit: cruises run from 0 to 7, slots from 0 to 31, and the time must
    // not be 0.
    for (auto [cruise, slot, seconds] : {std::tuple{8, 0, 5}, {-1, 0, 5}, {0, 32, 5}, {0, 0, 0}})
        EXPECT_FALSE(SetIpcCruiseSlot(&t, cruise, slot, 1, static_cast<uint32_t>(seconds)));
    EXPECT_TRUE(ClearIpcCruiseSlot(&t, 1, 0));
    EXPECT_EQ(IpcCruiseRows(t, 1).size(), 1u);
    EXPECT_TRUE(ClearIpcCruise(&t, 1));
    EXPECT_TRUE(IpcCruiseRows(t, 1).empty());
    EXPECT_FALSE(ClearIpcCruise(&t, 8));
    EXPECT_TRUE(IpcCruiseRows(t, 9).empty());
}

TEST(PointDialogRules, CombosOfEachMode) {
    const auto dvr = PointDialogCombos(POINT_DIALOG_DVR_128);
    EXPECT_EQ(dvr[0].labelTextId, 347);
    EXPECT_EQ(dvr[0].entries.size(), 128u);
    EXPECT_EQ(dvr[0].entries.front(), "preset001");
    EXPECT_EQ(dvr[1].entries, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(dvr[2].entries,
              (std::vector<std::string>{"5sec", "10sec", "15sec", "20sec", "30sec", "60sec"}));
    EXPECT_EQ(PointDialogCombos(POINT_DIALOG_DVR_256)[0].entries.back(), "preset256");
    // In camera mode the combos are slot, preset and seconds, so the same result position means
    // something else than in the DVR modes.
    const auto camera = PointDialogCombos(POINT_DIALOG_CAMERA);
    EXPECT_EQ(camera[0].entries.size(), 32u);
    EXPECT_EQ(camera[0].entries.front(), "01");
    EXPECT_EQ(camera[1].entries.size(), 256u);
    EXPECT_EQ(camera[2].entries.size(), 99u);
    EXPECT_EQ(camera[2].selected, 4); // 05 seconds
}

TEST(PointDialogRules, ResultsBecomePointsAndRows) {
    DvrCruisePoint p;
    // Results are combo indexes: 9 stays the zero-based preset, 2 becomes the value 3, and 1 picks
    // the second time, 10 seconds.
    ASSERT_TRUE(DvrPointFromResults(POINT_DIALOG_DVR_128, 9, 2, 1, &p));
    EXPECT_EQ(p, (DvrCruisePoint{9, 3, 10}));
    EXPECT_EQ(DvrPointRow(p), (PointRowTexts{"010", "3", "10"}));
    // Only the row of an existing point pads the seconds to two characters; a newly added one does
    // not.
    EXPECT_EQ(DvrPointRow({0, 1, 5}), (PointRowTexts{"001", "1", " 5"}));
    EXPECT_EQ(DvrAddedPointRow({0, 1, 5}), (PointRowTexts{"001", "1", "5"}));
    ASSERT_TRUE(DvrPointFromResults(POINT_DIALOG_DVR_128, 4, 2, 3, &p));
    EXPECT_EQ(p, (DvrCruisePoint{4, 3, 20}));
    // The last index of each combo is accepted in 256 mode; the loop below goes just outside each
    // range in 128 mode.
    EXPECT_TRUE(DvrPointFromResults(POINT_DIALOG_DVR_256, 255, 7, 5, &p));
    for (auto [r1, r2, r3] : {std::tuple{128, 0, 0}, {-1, 0, 0}, {0, 8, 0}, {0, 0, 6}})
        EXPECT_FALSE(DvrPointFromResults(POINT_DIALOG_DVR_128, r1, r2, r3, &p));

    // Slot 03, preset010, 05 seconds.
    int slot = -1;
    uint32_t preset = 0, seconds = 0;
    // Slot and preset stay zero-based, but the seconds are the index plus one: 4 gives 5.
    ASSERT_TRUE(CameraSlotFromResults(2, 9, 4, &slot, &preset, &seconds));
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(preset, 9u);
    EXPECT_EQ(seconds, 5u);
    EXPECT_EQ(CameraPointRow(2, 9, 5), (PointRowTexts{"03", "010", "5"}));
    EXPECT_FALSE(CameraSlotFromResults(32, 0, 0, &slot, &preset, &seconds));
    EXPECT_FALSE(CameraSlotFromResults(0, 0, -1, &slot, &preset, &seconds));
}

} // namespace
