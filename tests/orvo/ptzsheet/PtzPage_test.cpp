// The PTZ page against the DVR and dome camera simulators: each key's press
// and release reach the device with the slider's speed (one "PTZ" log row per
// press), a window without a stream sends nothing, the toggles follow the
// device (a movement resets them, a refused command keeps them), saving a
// preset, a dome camera's track rows, and an operator without the PTZ right.
#include "PtzSheetFixture.h"

#include "orvo/mainwnd/PtzSheetActions.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CSliderCtrl.h"

namespace ptzsheet_tests {
namespace {

class PtzPageTest : public PtzSheetTest {
protected:
    CPTZPage& Page() { return sheet->PtzPage(); }
    std::string ButtonText(int id) {
        CString text;
        Page().GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    bool Shown(int id) { return Page().GetDlgItem(id)->IsWindowVisible() != FALSE; }
    void SetSpeed(int speed) {
        dynamic_cast<CSliderCtrl*>(Page().GetDlgItem(IDC_PTZ_SPEED))->SetPos(speed);
    }
    CComboBox& Combo(int id) { return *dynamic_cast<CComboBox*>(Page().GetDlgItem(id)); }
    /** The toggle texts of 1035, 1036 and 1041. */
    std::vector<std::string> Toggles() {
        return {ButtonText(IDC_PTZ_PATTERN), ButtonText(IDC_PTZ_AUTO_SCAN),
                ButtonText(IDC_PTZ_SAVING_PATTERN)};
    }
    std::vector<std::string> Texts(std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int id : ids)
            out.push_back(Text(id));
        return out;
    }
};

TEST_F(PtzPageTest, DvrKeysSendOnPressAndStopOnRelease) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[1]);
    SetSpeed(6);
    // The tree turns the page's codes into the DVR's movement codes (up 3,
    // left 1, zoom in 12, iris open 14) and every stop into 0; the DVR
    // library swaps the two zoom codes on the wire.
    const std::pair<int, uint32_t> keys[] = {{1028, 3}, {1018, 1}, {1015, 11}, {1033, 14}};
    std::vector<std::array<uint32_t, 4>> expected;
    for (const auto& [id, dvrCode] : keys) {
        ClickKit(Page(), id);
        expected.push_back({dvrChannel[1], 6, dvrCode, 0});
        expected.push_back({dvrChannel[1], 6, 0, 0});
    }
    // The stop key sends 0 on its press and nothing on its release.
    SetSpeed(1);
    ClickKit(Page(), 1030);
    expected.push_back({dvrChannel[1], 1, 0, 0});
    EXPECT_EQ(DvrPtz(), expected);
    EXPECT_EQ(PtzLog(), std::vector<std::string>(5, "PTZ"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Page().PresetEntries(), 128);
}

TEST_F(PtzPageTest, DomeCameraKeysAndTracks) {
    OpenSheet();
    SelectStream(cam, camChannel);
    SetSpeed(3);
    ClickKit(Page(), 1028); // up
    ClickKit(Page(), 1016); // focus near
    // A camera gets the codes unchanged, the speed times ten.
    EXPECT_EQ(CameraPtz(), (std::vector<std::array<uint32_t, 3>>{{0xC001, camChannel, 30},
                                                                 {0xC002, camChannel, 30},
                                                                 {0xC01A, camChannel, 30},
                                                                 {0xC01B, camChannel, 30}}));
    EXPECT_EQ(Page().PresetEntries(), 256);

    // Tracks instead of the pattern rows; auto scan stays, lower down.
    for (int id : {IDC_PTZ_TRACK_RECORD, IDC_PTZ_TRACK_RUN, IDC_PTZ_TRACK_RECORD_NUMBER})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Shown(IDC_PTZ_PATTERN));
    EXPECT_FALSE(Shown(IDC_PTZ_SAVING_PATTERN));
    EXPECT_TRUE(Shown(IDC_PTZ_AUTO_SCAN));

    // The track's index travels in the speed word.
    camera.ClearRequests();
    Combo(IDC_PTZ_TRACK_RECORD_NUMBER).SetCurSel(1);
    ClickKit(Page(), IDC_PTZ_TRACK_RECORD);
    EXPECT_EQ(ButtonText(IDC_PTZ_TRACK_RECORD), "Stop");
    EXPECT_FALSE(Page().GetDlgItem(IDC_PTZ_TRACK_RUN)->IsWindowEnabled());
    ClickKit(Page(), IDC_PTZ_TRACK_RECORD);
    EXPECT_EQ(ButtonText(IDC_PTZ_TRACK_RECORD), Text(19));
    EXPECT_TRUE(Page().GetDlgItem(IDC_PTZ_TRACK_RUN)->IsWindowEnabled());
    Combo(IDC_PTZ_TRACK_RUN_NUMBER).SetCurSel(3);
    ClickKit(Page(), IDC_PTZ_TRACK_RUN);
    EXPECT_EQ(CameraPtz(),
              (std::vector<std::array<uint32_t, 3>>{
                  {0xC022, camChannel, 1}, {0xC023, camChannel, 1}, {0xC024, camChannel, 3}}));

    // A recording the camera refuses does not start: the button keeps "Record".
    camera.SetStatus(0xA007, 1);
    ClickKit(Page(), IDC_PTZ_TRACK_RECORD);
    EXPECT_EQ(ButtonText(IDC_PTZ_TRACK_RECORD), Text(19));
    EXPECT_TRUE(Page().GetDlgItem(IDC_PTZ_TRACK_RUN)->IsWindowEnabled());
    EXPECT_EQ(questions, std::vector<std::string>{Text(759)});
    camera.SetStatus(0xA007, 0);

    // Ending a pattern's saving reaches no camera and is done.
    camera.ClearRequests();
    EXPECT_EQ(SendPtzControl({cam, camChannel}, PTZ_CODE_STOP_SAVING, 0, 5), PTZ_STATUS_DONE);
    EXPECT_TRUE(CameraPtz().empty());
}

TEST_F(PtzPageTest, WindowWithoutAStreamSendsNothing) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[0]);
    // Window 1 showed a stream once: its record keeps the ids, but no stream.
    Show(1, dvr, dvrChannel[2]);
    Empty(1);
    Select(1);
    ClickKit(Page(), 1030); // stop: silent
    EXPECT_TRUE(questions.empty());
    Press(Page(), 1028); // the box takes the mouse; the release goes to it
    Click(Page(), IDC_PTZ_SAVE_PRESET);
    EXPECT_TRUE(DvrPtz().empty());
    EXPECT_EQ(questions, std::vector<std::string>(2, Text(773)));
    EXPECT_TRUE(Page().IsWindowEnabled() && sheet->IsWindowEnabled()); // enabled again
}

TEST_F(PtzPageTest, TogglesFollowTheDvr) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[0]);
    const auto start = Texts({836, 838, 840});
    EXPECT_EQ(Toggles(), start);

    ClickKit(Page(), IDC_PTZ_PATTERN);
    EXPECT_EQ(Toggles(), Texts({837, 838, 840}));
    ClickKit(Page(), IDC_PTZ_AUTO_SCAN); // the pattern's stop first
    EXPECT_EQ(Toggles(), Texts({836, 839, 840}));
    // A movement ends the scan on the device: the page shows it, sending nothing more.
    ClickKit(Page(), 1018);
    EXPECT_EQ(Toggles(), start);
    std::vector<uint32_t> codes;
    for (const auto& c : DvrPtz())
        codes.push_back(c[2]);
    EXPECT_EQ(codes, (std::vector<uint32_t>{25, 26, 29, 1, 0}));
    EXPECT_EQ(PtzLog(), Texts({836, 838, 343}));

    // Saving a pattern: the start reaches the DVR, the end (28) does not, and
    // the button returns to its start text.
    ClickKit(Page(), IDC_PTZ_SAVING_PATTERN);
    EXPECT_EQ(Toggles(), Texts({836, 838, 841}));
    ClickKit(Page(), IDC_PTZ_SAVING_PATTERN);
    EXPECT_EQ(Toggles(), start);
    ASSERT_EQ(DvrPtz().size(), 6u);
    EXPECT_EQ(DvrPtz().back()[2], 27u);
    EXPECT_TRUE(questions.empty());

    // The DVR refuses (reason 4: failed): "not connected", nothing changes or is logged.
    dvrDevice.Ptz().SetRefusal(4);
    ClickKit(Page(), IDC_PTZ_PATTERN);
    EXPECT_EQ(Toggles(), start);
    EXPECT_EQ(questions, std::vector<std::string>{Text(759)});
    EXPECT_EQ(PtzLog(), Texts({836, 838, 343, 840, 841}));
}

TEST_F(PtzPageTest, StopPatternRefusedKeepsItRunning) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[0]);
    ClickKit(Page(), IDC_PTZ_PATTERN);
    // Busy (reason 9): the stop of the pattern is refused, the scan's start too.
    dvrDevice.Ptz().SetRefusal(9);
    ClickKit(Page(), IDC_PTZ_AUTO_SCAN);
    EXPECT_EQ(Toggles(), Texts({837, 838, 840}));
    EXPECT_EQ(questions, std::vector<std::string>(2, Text(737)));
}

TEST_F(PtzPageTest, SavePresetSendsTheComboIndex) {
    OpenSheet();
    SelectStream(dvr, dvrChannel[3]);
    Combo(IDC_PTZ_PRESET).SetCurSel(9); // Preset010
    ClickKit(Page(), IDC_PTZ_SAVE_PRESET);
    EXPECT_EQ(DvrPtz(), (std::vector<std::array<uint32_t, 4>>{{dvrChannel[3], 0, 15, 9}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(549)});
    EXPECT_EQ(PtzLog(), std::vector<std::string>{"PTZ"}); // the press's row only

    dvrDevice.Ptz().SetRefusal(9);
    ClickKit(Page(), IDC_PTZ_SAVE_PRESET);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(questions, std::vector<std::string>{Text(737)});
}

TEST_F(PtzPageTest, WithoutThePtzRightNothingIsSent) {
    WithoutPtzRight();
    OpenSheet();
    SelectStream(dvr, dvrChannel[0]);
    EXPECT_FALSE(Page().GetDlgItem(IDC_PTZ_SPEED)->IsWindowEnabled());
    ClickKit(Page(), 1028);
    ClickKit(Page(), IDC_PTZ_PATTERN);
    ClickKit(Page(), IDC_PTZ_SAVE_PRESET);
    // One refusal per press, whichever button.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, Text(884)));
    EXPECT_TRUE(DvrPtz().empty());
    EXPECT_TRUE(PtzLog().empty());
    EXPECT_EQ(Toggles(), Texts({836, 838, 840}));
}

} // namespace
} // namespace ptzsheet_tests
