// The preset page and its editor against the simulators: a DVR channel's
// named presets and a dome camera's 256 rows, calling a preset (code 16, the
// PTZ page's toggles reset), the editor's save as the DVR stores it (names
// cut to 35 bytes, the in-use marks), a busy DVR and a DVR out of reach
// keeping the editor open, and a load whose window is no longer selected.
#include "PtzSheetFixture.h"

#include "orvo/mainwnd/CSetPreset.h"

#include <thread>

namespace ptzsheet_tests {
namespace {

class PresetPageTest : public PtzSheetTest {
protected:
    CPresetPage& Page() { return sheet->PresetPage(); }
    /** Chooses the preset tab and waits until the load of that stream has been shown. */
    void ShowPresets(SheetStream stream) {
        ChooseTab(IDC_SHEET_TAB_PRESET);
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return Page().CurrentStream() == stream;
        }));
    }
    std::vector<std::string> Listed() { return Rows(Page().List(), 2); }
    /** The DVR's stored preset entries of a channel: {number, in use, name}. */
    std::vector<std::tuple<uint16_t, uint16_t, std::string>> Stored(uint32_t channel) {
        dvrsim::SimConfigItem item;
        std::vector<std::tuple<uint16_t, uint16_t, std::string>> out;
        if (!store.GetItem(static_cast<uint16_t>(0xF800 + channel), &item))
            return out;
        for (size_t at = 0; at + 40 <= item.data.size(); at += 40) {
            const uint8_t* e = item.data.data() + at;
            out.emplace_back(platform::os::GetU16(e), platform::os::GetU16(e + 2),
                             std::string(reinterpret_cast<const char*>(e + 4),
                                         strnlen(reinterpret_cast<const char*>(e + 4), 36)));
        }
        return out;
    }
};

TEST_F(PresetPageTest, DvrPresetsListedAndCalled) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[1]);
    ClickKit(sheet->PtzPage(), IDC_PTZ_PATTERN);
    ShowPresets({dvr, dvrChannel[1]});
    // The simulator holds presets 1 to 3, in use, named "Preset 1" to "Preset 3".
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 2|Preset 1", " 3|Preset 2", " 4|Preset 3"}));
    EXPECT_TRUE(Page().GetDlgItem(IDC_PRESET_MODIFY)->IsWindowVisible());

    SelectRow(Page().List(), 1);
    ClickKit(Page(), IDC_PRESET_RUN);
    EXPECT_EQ(DvrPtz().back(), (std::array<uint32_t, 4>{dvrChannel[1], 0, 16, 2}));
    EXPECT_EQ(PtzLog().back(), Text(347) + " " + Text(859));
    // The device left its pattern for the preset: the PTZ page shows it.
    EXPECT_FALSE(sheet->PtzPage().Toggles().Running(PtzToggle::Pattern));

    // The load read the device off the GUI thread and was shown on it.
    EXPECT_NE(Page().Load().ReadThread(), std::this_thread::get_id());
    EXPECT_EQ(Page().Load().ApplyThread(), std::this_thread::get_id());
}

TEST_F(PresetPageTest, DomeCameraRowsAndCall) {
    OpenSheet();
    SelectStream(cam, camChannel);
    ShowPresets({cam, camChannel});
    const auto rows = Listed();
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows.front(), "1|Preset");
    EXPECT_EQ(rows.back(), "256|Preset");
    EXPECT_FALSE(Page().GetDlgItem(IDC_PRESET_MODIFY)->IsWindowVisible());
    SelectRow(Page().List(), 9);
    ClickKit(Page(), IDC_PRESET_RUN);
    EXPECT_EQ(CameraPtz(), (std::vector<std::array<uint32_t, 3>>{{0xC012, camChannel, 9}}));
}

TEST_F(PresetPageTest, EditorSavesTheTableTheDvrStores) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[2]);
    ShowPresets({dvr, dvrChannel[2]});
    std::vector<std::string> editorRows;
    std::string cellAfterEdit;
    bool editorSaved = false;
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        auto* editor = dynamic_cast<CSetPreset*>(w);
        if (!editor)
            return std::nullopt;
        editorRows = Rows(editor->List(), 3);
        EXPECT_FALSE(editor->EditCell(0, CSetPreset::COL_NUMBER));
        EXPECT_TRUE(editor->EditCell(0, CSetPreset::COL_NAME));
        editor->NameEditor().SetWindowText(std::string(40, 'n'));
        editor->OnNameEditKillFocus();
        cellAfterEdit = editor->List().GetItemText(0, CSetPreset::COL_NAME);
        editor->List().SetCheck(0, TRUE);  // preset 1 now in use
        editor->List().SetCheck(2, FALSE); // preset 3 no longer
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        editorSaved = editor->Saved();
        return IDCANCEL; // the editor ended itself
    };
    ClickKit(Page(), IDC_PRESET_MODIFY);
    // The editor lists entries 0 to count - 1: preset 1 (unused) and the first two.
    EXPECT_EQ(editorRows, (std::vector<std::string>{"| 1|", "| 2|Preset 1", "| 3|Preset 2"}));
    EXPECT_EQ(cellAfterEdit, std::string(35, 'n'));
    EXPECT_TRUE(editorSaved);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(549)});

    // The channel's item holds all 256 entries with the edits.
    const auto stored = Stored(dvrChannel[2]);
    ASSERT_EQ(stored.size(), 256u);
    EXPECT_EQ(stored[0], std::make_tuple(uint16_t(0), uint16_t(1), std::string(35, 'n')));
    EXPECT_EQ(stored[1], std::make_tuple(uint16_t(1), uint16_t(1), std::string("Preset 1")));
    EXPECT_EQ(stored[2], std::make_tuple(uint16_t(2), uint16_t(0), std::string("Preset 2")));
    EXPECT_EQ(stored[3], std::make_tuple(uint16_t(3), uint16_t(1), std::string("Preset 3")));
    EXPECT_EQ(Stored(dvrChannel[1]).size(), 3u); // other channels untouched
    // The page lists every entry in use now.
    EXPECT_EQ(Listed(), (std::vector<std::string>{" 1|" + std::string(35, 'n'), " 2|Preset 1",
                                                  " 4|Preset 3"}));
    EXPECT_EQ(PtzLog().back(), Text(910));
}

TEST_F(PresetPageTest, RefusedSessionsKeepTheEditorOpen) {
    struct Case {
        const char* what;
        bool offline;
        int text;
    };
    const Case cases[] = {{"busy DVR", false, 737}, {"DVR out of reach", true, 734}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        if (!sheet)
            OpenSheet();
        store.SetEnterAnswer(dvrsim::DvrSimConfigStore::EnterAnswer::kBusy);
        const SheetStream stream{c.offline ? offline : dvr, c.offline ? 0 : dvrChannel[0]};
        SelectStream(stream.device, stream.channel, c.offline ? 1 : 0);
        ShowPresets(stream);
        bool stillOpen = false;
        onOtherDialog = [&](CWnd* w) -> std::optional<int> {
            auto* editor = dynamic_cast<CSetPreset*>(w);
            if (!editor)
                return std::nullopt;
            editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            stillOpen = editor->GetSafeHwnd() != nullptr && !editor->Saved();
            return IDCANCEL;
        };
        const size_t writes = store.Writes().size();
        const size_t exits = dvrDevice.CountRequests(0x1402);
        ClickKit(Page(), IDC_PRESET_MODIFY);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(c.text)});
        EXPECT_EQ(store.Writes().size(), writes);
        // A session that was not entered is not left (another view may hold it).
        EXPECT_EQ(dvrDevice.CountRequests(0x1402), exits);
        EXPECT_TRUE(PtzLog().empty());
    }
}

TEST_F(PresetPageTest, AResultForAWindowNoLongerSelectedIsDropped) {
    OpenSheet();
    HoldDvr({0x1403, 0x1405});
    SelectStream(dvr, dvrChannel[0]);
    ChooseTab(IDC_SHEET_TAB_PRESET); // the DVR's read waits at the device
    ASSERT_TRUE(Eventually([&] { return DvrHeld() > 0; }));
    // A click selects the camera's window; the sheet's refresh is still to come.
    Show(1, cam, camChannel);
    CSelectedWindow::Instance().SetIndex(1);
    OpenDvrGate();
    ASSERT_TRUE(Eventually([&] { return Page().Load().Idle(); }));
    Settle();
    EXPECT_FALSE(Page().CurrentStream().has_value());
    EXPECT_TRUE(Listed().empty());

    sheet->SendMessage(WM_SETTING_SHEET_REFRESH, 0, 0);
    ShowPresets({cam, camChannel});
    EXPECT_EQ(Listed().size(), 256u);
}

} // namespace
} // namespace ptzsheet_tests
