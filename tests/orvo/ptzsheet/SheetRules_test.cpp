// The PTZ sheet's plain rules: the tabs each device offers, the presets and
// keys of the PTZ page, the three toggles (which follow only the commands the
// device took), the colour page's acceptance rule, and the texts of failed
// statuses and refused configuration sessions.
#include "orvo/mainwnd/ColorPageRules.h"
#include "orvo/mainwnd/DvrConfigSession.h"
#include "orvo/mainwnd/PtzPageRules.h"
#include "orvo/mainwnd/PtzSheetActions.h"
#include "orvo/mainwnd/SheetTabLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr SheetTabPlace kHidden{false, 0, 0};

TEST(SheetTabLayout, TabsFollowTheDevice) {
    const int right = 228;
    struct Case {
        const char* what;
        int32_t type;
        uint32_t model;
        uint8_t byte19;
        SheetTabRow row;
    };
    const Case cases[] = {
        {"DVR", 0, 0, 0, {{{true, 0, 57}, {true, 57, 57}, {true, 114, 57}, {true, 171, 57}}}},
        {"DVR of 256 presets",
         0,
         0,
         128,
         {{{true, 0, 76}, {true, 76, 76}, {true, 152, 76}, kHidden}}},
        {"DVR, other model byte",
         0,
         0,
         127,
         {{{true, 0, 57}, {true, 57, 57}, {true, 114, 57}, {true, 171, 57}}}},
        {"dome camera", 1, 0xA20, 0, {{{true, 0, 76}, {true, 76, 76}, {true, 152, 76}, kHidden}}},
        {"dome camera 0xA11",
         1,
         0xA11,
         0,
         {{{true, 0, 76}, {true, 76, 76}, {true, 152, 76}, kHidden}}},
        {"other camera", 1, 0xA12, 0, {{{true, 0, 76}, {true, 76, 76}, kHidden, {true, 152, 76}}}},
        {"camera whose model is unread",
         1,
         0,
         0,
         {{{true, 0, 76}, {true, 76, 76}, kHidden, {true, 152, 76}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeSheetTabs(c.type, c.model, c.byte19, right), c.row) << c.what;
    EXPECT_EQ(InitialSheetTabs(right),
              (SheetTabRow{{{true, 0, 57}, {true, 57, 57}, {true, 114, 57}, {true, 171, 57}}}));
}

TEST(PtzPageRules, PresetCountsKeysAndComboTexts) {
    for (uint32_t model : {0xA10u, 0xA11u, 0xA20u, 0xA21u})
        EXPECT_EQ(PtzPresetCount(model, 0), 256) << model;
    for (uint32_t model : {0u, 0xA12u, 0xA22u, 0xB20u})
        EXPECT_EQ(PtzPresetCount(model, 0), 128) << model;
    EXPECT_EQ(PtzPresetCount(0, kDvr256PresetsMark), 256);
    EXPECT_EQ(PtzPresetComboText(0), "Preset001");
    EXPECT_EQ(PtzPresetComboText(255), "Preset256");

    // Every key stops with the next code; only the stop key sends 0 and has no release.
    std::set<uint32_t> starts;
    for (const PtzKey& key : kPtzKeys) {
        EXPECT_EQ(FindPtzKey(key.id), &key);
        if (key.id == kPtzStopKey) {
            EXPECT_EQ(key.startCode, 0u);
            continue;
        }
        EXPECT_EQ(key.stopCode, key.startCode + 1) << key.id;
        EXPECT_TRUE(starts.insert(key.startCode).second) << key.id;
    }
    EXPECT_EQ(starts.size(), 14u);
    EXPECT_EQ(FindPtzKey(1028)->startCode, 0xC001u); // up
    EXPECT_EQ(FindPtzKey(1015)->startCode, 0xC014u); // zoom in
    EXPECT_EQ(FindPtzKey(1035), nullptr);
}

/** A device that takes every code but those in `refused`; what was sent. */
struct TogglePtz {
    std::set<uint32_t> refused;
    std::vector<uint32_t> sent;
    PtzToggleState::Send Sender() {
        return [this](uint32_t code) {
            sent.push_back(code);
            return refused.count(code) == 0;
        };
    }
};

TEST(PtzToggleState, TogglesFollowTheDevice) {
    PtzToggleState s;
    TogglePtz device;
    EXPECT_EQ(s.Press(PtzToggle::Pattern, device.Sender()), 836);
    EXPECT_TRUE(s.Running(PtzToggle::Pattern));
    EXPECT_EQ(s.TextId(PtzToggle::Pattern), 837);

    // Auto scan during a pattern: the pattern's stop, then the scan's start.
    EXPECT_EQ(s.Press(PtzToggle::AutoScan, device.Sender()), 838);
    EXPECT_EQ(device.sent, (std::vector<uint32_t>{25, 26, 29}));
    EXPECT_FALSE(s.Running(PtzToggle::Pattern));
    EXPECT_EQ(s.TextId(PtzToggle::Pattern), 836);
    EXPECT_EQ(s.TextId(PtzToggle::AutoScan), 839);

    // Saving while the scan runs, whose stop the device refuses: the scan
    // still shows "Stop"; the saving starts.
    device.refused = {30};
    device.sent.clear();
    EXPECT_EQ(s.Press(PtzToggle::SavingPattern, device.Sender()), 840);
    EXPECT_EQ(device.sent, (std::vector<uint32_t>{30, 27}));
    EXPECT_TRUE(s.Running(PtzToggle::AutoScan));
    EXPECT_TRUE(s.Running(PtzToggle::SavingPattern));

    // Ending the saving (28) taken: its start text again, its stop text logged.
    device.sent.clear();
    EXPECT_EQ(s.Press(PtzToggle::SavingPattern, device.Sender()), 841);
    EXPECT_EQ(device.sent, (std::vector<uint32_t>{28}));
    EXPECT_EQ(s.TextId(PtzToggle::SavingPattern), 840);

    // A refused start changes nothing and logs nothing.
    device.refused = {25};
    PtzToggleState fresh;
    EXPECT_EQ(fresh.Press(PtzToggle::Pattern, device.Sender()), 0);
    EXPECT_FALSE(fresh.Running(PtzToggle::Pattern));

    // A movement resets every toggle without sending.
    device.sent.clear();
    s.Reset();
    for (PtzToggle t : {PtzToggle::Pattern, PtzToggle::AutoScan, PtzToggle::SavingPattern})
        EXPECT_FALSE(s.Running(t));
    EXPECT_TRUE(device.sent.empty());
}

TEST(ColorPageRules, SliderChangesAcceptedOrRefused) {
    struct Case {
        VideoEffect v; // brightness, hue, contrast, saturation, sharpness
        bool accepted;
    };
    const Case cases[] = {
        {{100, 0, 0, 0, 0}, false},    // contrast below 20
        {{100, 0, 19, 200, 0}, false}, // contrast below 20, weight enough
        {{0, 0, 71, 0, 0}, true},      // 2 x 71 x 71 = 10082
        {{0, 0, 70, 0, 0}, false},     // 9800
        {{0, 0, 70, 25, 0}, true},     // 9800 + 200 = 10000
        {{0, 0, 70, 24, 0}, false},    // 9992
        {{100, 0, 20, 0, 0}, true},    // 10000 + 800
        {{0, 255, 70, 0, 255}, false}, // hue and sharpness never count
        {{128, 0, 64, 64, 0}, true},   // the DVR's usual values
        {{255, 255, 255, 255, 255}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptVideoEffect(c.v), c.accepted)
            << int(c.v.brightness) << " " << int(c.v.contrast) << " " << int(c.v.saturation);
    // The bus values carry sharpness as the fifth value.
    const VideoEffect v{1, 2, 3, 4, 5};
    const VideoEffectValues bus = ToBusValues(6, v);
    EXPECT_EQ(bus.channelNumber, 6u);
    EXPECT_EQ(bus.fifthValue, 5);
    EXPECT_EQ(bus.contrast, 3);
    EXPECT_EQ(FromBusValues(bus), v);
}

TEST(SheetTexts, FailedStatusesAndRefusedSessions) {
    const std::pair<uint32_t, int> statuses[] = {{0, 0}, {1, 759}, {2, 760}, {3, 737}, {9, 0}};
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(PtzStatusTextId(status), text) << status;
    struct Case {
        int32_t result;
        bool session;
        int text;
    };
    const Case enters[] = {{0, true, 0},     {1, true, 0},    {-1, true, 737}, {-2, true, 738},
                           {-2, false, 734}, {-3, true, 734}, {-4, true, 760}, {-5, true, 0}};
    for (const Case& c : enters)
        EXPECT_EQ(ConfigEnterRefusalTextId(c.result, c.session), c.text)
            << c.result << " " << c.session;
}

} // namespace
