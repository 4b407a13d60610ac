// The colour page against the DVR simulator through the live worker: the
// channel's values read off the GUI thread and shown, an accepted slider move
// set on the device and a refused one snapped back, Save posted (its answer
// freed by the next request) and Default, a selection change while the old
// values are shown (nothing sent until the new channel's values arrived), and
// a load and a PTZ command in flight together, each getting its own answer.
#include "PtzSheetFixture.h"

#include "orvo/engine/BusRequest.h"
#include "orvo/mainwnd/ColorPageRules.h"
#include "orvo/mainwnd/PtzSheetActions.h"

#include <thread>

namespace ptzsheet_tests {
namespace {

class ColourPageTest : public PtzSheetTest {
protected:
    CColorPage& Page() { return sheet->ColourPage(); }
    void ShowColours(SheetStream stream) {
        ChooseTab(IDC_SHEET_TAB_COLOUR);
        WaitForValues(stream);
    }
    void WaitForValues(SheetStream stream) {
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return Page().ValuesStream() == stream;
        }));
    }
    /** The values the live worker reads from the device now (or its defaults). */
    VideoEffect DeviceValues(SheetStream stream, uint32_t id = BUS_MSG_GET_VIDEO_EFFECT) {
        std::vector<uint8_t> payload, answer;
        ToBusValues(stream.channel, {}).Encode(&payload);
        VideoEffectValues v;
        EXPECT_TRUE(SendBusRequest(BUS_BOX_LIVE, id, payload, &answer, stream.device));
        EXPECT_TRUE(VideoEffectValues::Decode(answer, &v));
        return FromBusValues(v);
    }
    /** Moves a slider as the mouse does: its position, then its scroll message. */
    void Move(int id, int pos) {
        CSliderCtrl& slider = Page().Slider(id);
        slider.SetPos(pos);
        Page().SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos),
                           reinterpret_cast<LPARAM>(slider.GetSafeHwnd()));
        Settle();
    }
    VideoEffect Sliders() {
        auto at = [&](int id) { return static_cast<uint8_t>(Page().Slider(id).GetPos()); };
        return {at(IDC_COLOUR_BRIGHTNESS), at(IDC_COLOUR_HUE), at(IDC_COLOUR_CONTRAST),
                at(IDC_COLOUR_SATURATION), at(IDC_COLOUR_SHARPNESS)};
    }
    /** The bus's wait hook: the DVR answers once the GUI thread waits. */
    static void OpenGateWhileWaiting(void* self) {
        static_cast<ColourPageTest*>(self)->OpenDvrGate();
    }
    std::vector<std::string> LiveLog() {
        std::vector<std::string> out;
        for (const std::string& row : LogRows())
            if (row.rfind("admin|1|", 0) == 0)
                out.push_back(row.substr(8));
        return out;
    }
};

TEST_F(ColourPageTest, ValuesShownSetSavedAndDefault) {
    OpenSheet();
    const SheetStream stream{dvr, dvrChannel[1]};
    SelectStream(stream.device, stream.channel);
    ShowColours(stream);
    const VideoEffect shown = DeviceValues(stream);
    EXPECT_EQ(Sliders().brightness, shown.brightness);
    EXPECT_EQ(Sliders().contrast, shown.contrast);
    EXPECT_EQ(Page().Load().ApplyThread(), std::this_thread::get_id());
    EXPECT_NE(Page().Load().ReadThread(), std::this_thread::get_id());
    EXPECT_FALSE(Page().GetDlgItem(IDC_COLOUR_SHARPNESS)->IsWindowVisible()); // a DVR's

    // Accepted: set on the device at once, one set per move.
    const size_t before = dvrDevice.CountRequests(0x1302);
    Move(IDC_COLOUR_BRIGHTNESS, 100);
    Move(IDC_COLOUR_CONTRAST, 30);
    Move(IDC_COLOUR_SATURATION, 0);
    VideoEffect now = DeviceValues(stream);
    EXPECT_EQ(now.brightness, 100);
    EXPECT_EQ(now.contrast, 30);
    EXPECT_EQ(now.saturation, 0);
    EXPECT_EQ(dvrDevice.CountRequests(0x1302), before + 3);
    // Refused (90 x 90 + 2 x 30 x 30 = 9900; contrast below 20): back, nothing sent.
    const size_t sets = dvrDevice.CountRequests(0x1302);
    Move(IDC_COLOUR_BRIGHTNESS, 90);
    Move(IDC_COLOUR_CONTRAST, 19);
    EXPECT_EQ(Sliders().brightness, 100);
    EXPECT_EQ(Sliders().contrast, 30);
    EXPECT_EQ(dvrDevice.CountRequests(0x1302), sets);

    // Save is posted; its answer waits in the GUI's mailbox until the next
    // request's wait frees it.
    ClickKit(Page(), IDC_COLOUR_SAVE);
    ASSERT_TRUE(Eventually([&] { return CMessageBus::Instance().PendingCount(BUS_BOX_GUI) == 1; }));
    EXPECT_EQ(dvrDevice.Ptz().Saves(), 1u);
    Move(IDC_COLOUR_HUE, 200);
    EXPECT_EQ(CMessageBus::Instance().PendingCount(BUS_BOX_GUI), 0u);

    ClickKit(Page(), IDC_COLOUR_DEFAULT);
    const VideoEffect defaults = DeviceValues(stream, BUS_MSG_DEFAULT_VIDEO_EFFECT);
    EXPECT_EQ(Sliders().brightness, defaults.brightness);
    EXPECT_EQ(Sliders().saturation, defaults.saturation);
    EXPECT_EQ(LiveLog(),
              (std::vector<std::string>{Text(354) + " " + Text(553), Text(370) + " " + Text(553)}));
}

TEST_F(ColourPageTest, NothingIsSentUntilTheNewChannelsValuesArrived) {
    OpenSheet();
    const SheetStream first{dvr, dvrChannel[0]}, second{dvr, dvrChannel[2]};
    SelectStream(first.device, first.channel);
    ShowColours(first);
    Move(IDC_COLOUR_BRIGHTNESS, 90);
    const VideoEffect firstValues = DeviceValues(first);
    const VideoEffect secondBefore = DeviceValues(second);

    // Another window: the page reads the new channel, which waits at the device.
    HoldDvr({0x1301});
    SelectStream(second.device, second.channel, 1);
    ASSERT_TRUE(Eventually([&] { return DvrHeld() > 0; }));
    // Meanwhile the sliders still show the first channel's values: a move
    // snaps back and Save does nothing.
    const size_t sets = dvrDevice.CountRequests(0x1302);
    Move(IDC_COLOUR_BRIGHTNESS, 200);
    ClickKit(Page(), IDC_COLOUR_SAVE);
    EXPECT_EQ(Sliders().brightness, firstValues.brightness);
    EXPECT_EQ(dvrDevice.CountRequests(0x1302), sets);
    EXPECT_EQ(dvrDevice.Ptz().Saves(), 0u);

    OpenDvrGate();
    WaitForValues(second);
    EXPECT_EQ(Sliders().brightness, secondBefore.brightness);
    Move(IDC_COLOUR_BRIGHTNESS, 200);
    EXPECT_EQ(DeviceValues(second).brightness, 200);
    EXPECT_EQ(DeviceValues(first).brightness, 90);
}

TEST_F(ColourPageTest, ALoadAndAPtzCommandInFlightEachGetTheirAnswer) {
    OpenSheet();
    HoldDvr({0x1301});
    const SheetStream stream{dvr, dvrChannel[3]};
    SelectStream(stream.device, stream.channel);
    ChooseTab(IDC_SHEET_TAB_COLOUR);
    // The load's read waits at the DVR (holding the tree, so the PTZ worker's
    // command waits behind it); the DVR answers once the GUI thread waits for
    // the command's answer in the same mailbox as the load.
    ASSERT_TRUE(Eventually([&] { return DvrHeld() > 0; }));
    CMessageBus::Instance().SetWaitHook(&ColourPageTest::OpenGateWhileWaiting, this);
    const uint32_t status = SendPtzControl({cam, camChannel}, 0xC001, 0, 2);
    CMessageBus::Instance().SetWaitHook(nullptr, nullptr);
    EXPECT_EQ(status, PTZ_STATUS_DONE);
    EXPECT_EQ(CameraPtz(), (std::vector<std::array<uint32_t, 3>>{{0xC001, camChannel, 20}}));
    WaitForValues(stream);
    EXPECT_EQ(Sliders().brightness, DeviceValues(stream).brightness);
}

} // namespace
} // namespace ptzsheet_tests
