// The cruise page and its editors against the simulators: a DVR channel's
// cruises run and stopped (logged only when the DVR took them), a new cruise
// built point by point, moved and applied as the DVR stores it, the 33rd
// point refused, deleting a cruise (and a delete the DVR does not take), and
// a dome camera's eight cruises edited slot by slot and cleared.
#include "PtzSheetFixture.h"

#include "orvo/mainwnd/CPresetToCurise.h"
#include "orvo/mainwnd/CSetCuriseDlg.h"
#include "platform/ui/CComboBox.h"

#include <cstring>
#include <thread>

namespace ptzsheet_tests {
namespace {

/** A cruise as the DVR keeps it: number, name and points {preset, rate, dwell}. */
struct StoredCruise {
    // Numbers and preset indexes count from 0 here, while the page and its dialogs show them from
    // 1: cruise 0 is listed as " 1", preset 9 as "010".
    uint32_t number = 0;
    std::string name;
    std::vector<std::array<uint32_t, 3>> points;
    bool operator==(const StoredCruise&) const = default;
};

/** The DVR item of a channel's cruises: 48-byte entries, then the 4-byte points. */
dvrsim::Bytes CruiseItem(const std::vector<StoredCruise>& cruises) {
    // Runs as the offset at which the next cruise's points begin. With three points in the first
    // of two cruises the offsets are 96 and 96 + 12 = 108.
    size_t at = 48 * cruises.size();
    dvrsim::Bytes data(at, 0);
    for (size_t i = 0; i < cruises.size(); ++i) {
        const StoredCruise& c = cruises[i];
        // Taken afresh for each cruise, because appending the previous cruise's points may have
        // moved the buffer. For the same reason the entry is filled in before its own points are
        // appended.
        uint8_t* e = data.data() + 48 * i;
        platform::os::PutU32(e, c.number);
        platform::os::PutU32(e + 4, static_cast<uint32_t>(c.points.size()));
        // At most 35 bytes are copied, so byte 43 of the entry stays 0 and ends the name just
        // before the offset at 44.
        std::memcpy(e + 8, c.name.data(), std::min<size_t>(c.name.size(), 35));
        platform::os::PutU32(e + 44, static_cast<uint32_t>(at));
        for (const auto& p : c.points) {
            // The last two bytes are placeholders that the next line overwrites with the 16-bit
            // dwell.
            data.insert(data.end(), {uint8_t(p[0]), uint8_t(p[1]), 0, 0});
            platform::os::PutU16(data.data() + data.size() - 2, static_cast<uint16_t>(p[2]));
        }
        at = data.size();
    }
    return data;
}

// The reverse of CruiseItem, used to compare what the DVR holds with whole StoredCruise values.
// Entries or points that would run past the end of the data are left out, so a cut-off item shows
// up as a failed comparison.
std::vector<StoredCruise> ParseCruiseItem(const dvrsim::SimConfigItem& item) {
    std::vector<StoredCruise> out;
    const dvrsim::Bytes& d = item.data;
    for (size_t i = 0; i < item.recordCount && 48 * (i + 1) <= d.size(); ++i) {
        const uint8_t* e = d.data() + 48 * i;
        StoredCruise c;
        c.number = platform::os::GetU32(e);
        // The name may fill its 36 bytes without a closing zero, so the length search stops at the
        // field's end.
        c.name.assign(reinterpret_cast<const char*>(e + 8),
                      strnlen(reinterpret_cast<const char*>(e + 8), 36));
        const uint32_t points = platform::os::GetU32(e + 4);
        const uint32_t at = platform::os::GetU32(e + 44);
        for (uint32_t p = 0; p < points && at + 4 * (p + 1) <= d.size(); ++p) {
            const uint8_t* q = d.data() + at + 4 * p;
            c.points.push_back({q[0], q[1], platform::os::GetU16(q + 2)});
        }
        out.push_back(c);
    }
    return out;
}

// The tests seed a simulator, drive the page through its own controls, and then compare three
// things: the rows shown, the commands or tables the device received, and the log. Dialogs that
// open on the way are answered by onOtherDialog, which has to be set before the click that opens
// them.
class CruisePageTest : public PtzSheetTest {
protected:
    CCruisePage& Page() { return sheet->CruisePage(); }
    void ShowCruises(SheetStream stream) {
        ChooseTab(IDC_SHEET_TAB_CRUISE);
        // The device is read on another thread and the result applied on this one, so the wait
        // settles the GUI on each try. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return Page().CurrentStream() == stream;
        }));
    }
    /** Shows (device, channel) and its cruises; for the DVR channels the
     *  store holds these cruises first. */
    void OpenDvrChannel(int index, const std::vector<StoredCruise>& cruises) {
        // Stored before the sheet opens, so that the page's first load of this channel already
        // finds these cruises.
        store.SetItem(static_cast<uint16_t>(0xF840 + dvrChannel[index]),
                      static_cast<uint16_t>(cruises.size()), CruiseItem(cruises));
        OpenSheet();
        SelectStream(dvr, dvrChannel[index]);
        ShowCruises({dvr, dvrChannel[index]});
    }
    // Reads the simulator's store, not the page, so a test sees what was really saved. A missing
    // item and an item without cruises both give an empty list.
    std::vector<StoredCruise> StoredCruises(int index) {
        dvrsim::SimConfigItem item;
        if (!store.GetItem(static_cast<uint16_t>(0xF840 + dvrChannel[index]), &item))
            return {};
        return ParseCruiseItem(item);
    }
    std::vector<std::string> Listed() { return Rows(Page().List(), 2); }

    /** The point dialog answers with these selection indexes (OK), or Cancel. */
    std::optional<int> AnswerPoint(CWnd* w, std::array<int, 3> picks, bool ok = true) {
        auto* point = dynamic_cast<CPresetToCurise*>(w);
        if (!point)
            return std::nullopt;
        // Refilled for each point dialog, so after several of them a test sees the entry counts of
        // the last one.
        lastPointCombos.clear();
        for (int i = 1; i <= 3; ++i) {
            lastPointCombos.push_back(point->Combo(i).GetCount());
            point->Combo(i).SetCurSel(picks[static_cast<size_t>(i - 1)]);
        }
        if (!ok)
            return IDCANCEL;
        point->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL; // the dialog ended itself with OK
    }
    static void ClickIn(CWnd& dialog, int id) {
        // SendMessage returns only when the handler is done, including a point dialog opened from
        // it, so the caller can read the editor's rows right away.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }

    std::vector<int> lastPointCombos;
};

const StoredCruise kFirst{0, "cruise01", {{1, 4, 5}, {2, 4, 5}, {3, 4, 5}}};

TEST_F(CruisePageTest, DvrCruiseRunAndStop) {
    // The second cruise has number 3 but sits in row 1, so a command built from the row instead of
    // the number would be caught below.
    OpenDvrChannel(0, {kFirst, {3, "back", {{7, 2, 10}}}});
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 1|cruise01", " 4|back"}));
    EXPECT_NE(Page().Load().ReadThread(), std::this_thread::get_id());
    EXPECT_EQ(Page().Load().ApplyThread(), std::this_thread::get_id());
    // Starts a scan so that there is one for the cruise to end. It also accounts for the first
    // command sent and the first log row.
    ClickKit(sheet->PtzPage(), IDC_PTZ_AUTO_SCAN);
    SelectRow(Page().List(), 1);
    ClickKit(Page(), IDC_CRUISE_RUN);
    ClickKit(Page(), IDC_CRUISE_STOP);
    const auto sent = DvrPtz();
    ASSERT_EQ(sent.size(), 3u);
    // Channel, speed, code and cruise number: 22 runs a cruise and 23 stops it.
    EXPECT_EQ(sent[1], (std::array<uint32_t, 4>{dvrChannel[0], 0, 22, 3}));
    EXPECT_EQ(sent[2], (std::array<uint32_t, 4>{dvrChannel[0], 0, 23, 3}));
    EXPECT_EQ(PtzLog(), (std::vector<std::string>{Text(838), Text(913), Text(914)}));
    // The run ended the device's scan: the PTZ page shows it.
    EXPECT_FALSE(sheet->PtzPage().Toggles().Running(PtzToggle::AutoScan));

    // Refused: "not connected", no log row.
    dvrDevice.Ptz().SetRefusal(4);
    ClickKit(Page(), IDC_CRUISE_RUN);
    EXPECT_EQ(questions, std::vector<std::string>{Text(759)});
    // Still the three rows from before the refusal.
    EXPECT_EQ(PtzLog().size(), 3u);
}

TEST_F(CruisePageTest, NewDvrCruiseBuiltMovedAndApplied) {
    OpenDvrChannel(1, {kFirst});
    std::vector<std::string> comboEntries, rowsAfterAdds, rowsAfterMove;
    std::string newName;
    int pointDialogs = 0;
    // The editor arrives here first, and each Add click inside it enters this function again with
    // the point dialog. The results go into the locals above and are checked once the outer click
    // has returned.
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        if (dynamic_cast<CPresetToCurise*>(w)) {
            // preset010, rate 3, 10 s; then preset001, rate 1, 5 s
            return AnswerPoint(w, pointDialogs++ == 0 ? std::array{9, 2, 1} : std::array{0, 0, 0});
        }
        auto* editor = dynamic_cast<CSetCuriseDlg*>(w);
        if (!editor)
            return std::nullopt;
        for (int i = 0; i < editor->CruiseCombo().GetCount(); ++i) {
            CString text;
            editor->CruiseCombo().GetLBText(i, text);
            comboEntries.push_back(text);
        }
        EXPECT_EQ(editor->SelectedCruise(), 1); // the new one
        CString name;
        editor->GetDlgItem(IDC_CRUISEDLG_NAME)->GetWindowText(name);
        newName = name;
        editor->GetDlgItem(IDC_CRUISEDLG_NAME)->SetWindowText("front door");
        // Setting the text from code is followed by the change notice that typing would bring,
        // before Apply is clicked.
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRUISEDLG_NAME, EN_CHANGE), 0);
        ClickIn(*editor, IDC_CRUISEDLG_ADD);
        ClickIn(*editor, IDC_CRUISEDLG_ADD);
        rowsAfterAdds = Rows(editor->List(), 3);
        SelectRow(editor->List(), 1);
        ClickIn(*editor, IDC_CRUISEDLG_TOP);
        rowsAfterMove = Rows(editor->List(), 3);
        ClickIn(*editor, IDC_CRUISEDLG_APPLY);
        return IDCANCEL;
    };
    ClickKit(Page(), IDC_CRUISE_ADD);
    EXPECT_EQ(comboEntries, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(newName, "Patrol");
    EXPECT_EQ(lastPointCombos, (std::vector<int>{128, 8, 6}));
    // The picks {9, 2, 1} become preset 010, rate 3 and 10 s: preset and rate are the index plus
    // one, while the dwell list starts with 5 and 10.
    EXPECT_EQ(rowsAfterAdds, (std::vector<std::string>{"010|3|10", "001|1|5"}));
    EXPECT_EQ(rowsAfterMove, (std::vector<std::string>{"001|1|5", "010|3|10"}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(549)});
    // The whole item is compared, so applying the new cruise must also keep the first one with its
    // points. Presets are stored from 0, rate and dwell as shown.
    EXPECT_EQ(StoredCruises(1),
              (std::vector<StoredCruise>{kFirst, {1, "front door", {{0, 1, 5}, {9, 3, 10}}}}));
    EXPECT_EQ(StoredCruises(0), std::vector<StoredCruise>{kFirst}); // other channels untouched
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 1|cruise01", " 2|front door"}));
    EXPECT_EQ(PtzLog(), std::vector<std::string>{Text(915)});
}

TEST_F(CruisePageTest, TheThirtyThirdPointIsRefused) {
    StoredCruise full{0, "full", {}};
    for (uint32_t p = 0; p < 32; ++p)
        full.points.push_back({p, 1, 5});
    OpenDvrChannel(2, {full});
    size_t rows = 0;
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        // Answers the point dialog should it open, so the test holds whether the refusal comes
        // before or after it.
        if (dynamic_cast<CPresetToCurise*>(w))
            return AnswerPoint(w, {0, 0, 0});
        auto* editor = dynamic_cast<CSetCuriseDlg*>(w);
        if (!editor)
            return std::nullopt;
        ClickIn(*editor, IDC_CRUISEDLG_ADD);
        rows = static_cast<size_t>(editor->List().GetItemCount());
        return IDCANCEL;
    };
    SelectRow(Page().List(), 0);
    ClickKit(Page(), IDC_CRUISE_MODIFY);
    // The count starts at 0, so 32 shows both that the editor opened with the full cruise and that
    // nothing was added.
    EXPECT_EQ(rows, 32u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(958)});
    // Seeding through SetItem is not counted as a write; only a save from the page or editor would
    // appear here.
    EXPECT_TRUE(store.Writes().empty());
}

TEST_F(CruisePageTest, DeletingADvrCruise) {
    // The numbers 0, 2 and 6 leave gaps, so the checks below also show that deleting the middle
    // cruise does not renumber the last: 6 is still listed as 7.
    const StoredCruise second{2, "second", {{5, 1, 5}}};
    const StoredCruise third{6, "third", {}};
    OpenDvrChannel(3, {kFirst, second, third});
    // Nothing selected: say so.
    Page().List().SetItemState(0, 0, LVIS_SELECTED);
    ClickKit(Page(), IDC_CRUISE_DELETE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(972)});

    SelectRow(Page().List(), 1);
    ClickKit(Page(), IDC_CRUISE_DELETE);
    EXPECT_EQ(StoredCruises(3), (std::vector<StoredCruise>{kFirst, third}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 1|cruise01", " 7|third"}));

    // A delete the DVR does not take: said, and the device's table shown again.
    store.Refuse(0x1404);
    // Drops the messages of the earlier deletes, so that only the refused one is checked.
    boxes.clear();
    SelectRow(Page().List(), 1);
    ClickKit(Page(), IDC_CRUISE_DELETE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(550)});
    // The table is read from the device again in the background, so wait for both rows before
    // comparing them.
    ASSERT_TRUE(Eventually([&] {
        Settle();
        return Listed().size() == 2u;
    }));
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 1|cruise01", " 7|third"}));
    EXPECT_EQ(StoredCruises(3), (std::vector<StoredCruise>{kFirst, third}));
}

TEST_F(CruisePageTest, DomeCameraCruisesEditedAndCleared) {
    IpcCruiseTable table;
    // The arguments are cruise, slot, preset and seconds, the first three counted from 0: this one
    // is listed as slot 01, preset 005, 5 s.
    SetIpcCruiseSlot(&table, 0, 0, 4, 5);
    SetIpcCruiseSlot(&table, 2, 7, 1, 9);
    camera.SetParam(0xB402, table.Encode());
    OpenSheet();
    SelectStream(cam, camChannel);
    ShowCruises({cam, camChannel});
    const auto rows = Listed();
    // The camera's list has a fixed length: eight rows, although only cruises 1 and 3 hold points.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front(), " 1|Patrol  1");
    EXPECT_FALSE(Page().GetDlgItem(IDC_CRUISE_ADD)->IsWindowVisible());

    std::vector<std::string> before, after;
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        if (dynamic_cast<CPresetToCurise*>(w))
            return AnswerPoint(w, {2, 9, 4}); // slot 03, preset010, 05 s
        auto* editor = dynamic_cast<CSetCuriseDlg*>(w);
        if (!editor)
            return std::nullopt;
        EXPECT_FALSE(editor->GetDlgItem(IDC_CRUISEDLG_TOP)->IsWindowVisible());
        before = Rows(editor->List(), 3);
        ClickIn(*editor, IDC_CRUISEDLG_ADD);
        // Row 0 is the old point in slot 01, as the new one went into slot 03; deleting it leaves
        // only the new point.
        SelectRow(editor->List(), 0);
        ClickIn(*editor, IDC_CRUISEDLG_DELETE);
        after = Rows(editor->List(), 3);
        ClickIn(*editor, IDC_CRUISEDLG_APPLY);
        return IDCANCEL;
    };
    SelectRow(Page().List(), 0);
    ClickKit(Page(), IDC_CRUISE_MODIFY);
    EXPECT_EQ(before, (std::vector<std::string>{"01|005|5"}));
    // Slots, presets and seconds. Here the dwell is also the index plus one, so pick 4 gives 5 s,
    // unlike the DVR's list.
    EXPECT_EQ(lastPointCombos, (std::vector<int>{32, 256, 99}));
    EXPECT_EQ(after, (std::vector<std::string>{"03|010|5"}));
    std::vector<uint8_t> written;
    ASSERT_TRUE(camera.Param(0xB402, &written));
    IpcCruiseTable stored;
    ASSERT_TRUE(IpcCruiseTable::Decode(written, &stored));
    EXPECT_EQ(IpcCruiseRows(stored, 0), (std::vector<IpcCruiseRow>{{2, 9, 5}}));
    // The table is written back for the eight cruises together, so editing cruise 1 must leave the
    // point of cruise 3 as it was.
    EXPECT_EQ(IpcCruiseRows(stored, 2), (std::vector<IpcCruiseRow>{{7, 1, 9}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(549)});

    // Cruise 3 runs on the camera, then is cleared by the camera itself.
    SelectRow(Page().List(), 2);
    ClickKit(Page(), IDC_CRUISE_RUN);
    EXPECT_EQ(CameraPtz().back(), (std::array<uint32_t, 3>{0xC02B, camChannel, 2}));
    boxes.clear();
    ClickKit(Page(), IDC_CRUISE_DELETE);
    const auto writes = camera.ParamWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().subCode, 0xB403);
    ASSERT_EQ(writes.back().payload.size(), 4u);
    EXPECT_EQ(platform::os::GetU32(writes.back().payload.data()), 2u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Patrol line 3 clean up successfully! "});
    // The page's own copy of the table is emptied too, while the cruise keeps its row in the list.
    EXPECT_TRUE(IpcCruiseRows(Page().CameraTable(), 2).empty());
    EXPECT_EQ(Listed().size(), 8u);
}

} // namespace
} // namespace ptzsheet_tests
