// Handles that name nothing (never issued, or forged) are refused by every
// export with its failure value and the unknown-handle error, never used.
#include "ExportsTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The test logs in nowhere and opens nothing, so the library has issued no handle that this value
// could match by chance.
constexpr int32_t kForged = 0x12345;

// One refused call and what it must leave behind. The results are widened to int64_t so that
// exports with different return types fit into one table.
struct Case {
    const char* name;
    std::function<int64_t()> call;
    int64_t result;
    int32_t lastError;
};

// Arguments shared by the calls below. They are real objects, so the handle is the only thing
// wrong with a call. They are globals because the lambdas capture nothing, and their contents
// afterwards are not checked.
_sorvane_deviceinfo g_info;
_zr_time_ g_time{0, 0, 0, 0, 1, 0, 120};
_sorvane_rec_file g_file;
_sorvane_rec_event g_event;
_sorvane_rec_time g_span;
_sorvane_log g_log;
_zr_date_ g_date;
// Two points, matching the count of 2 that the cruise calls pass.
_zr_cruise_point_info g_points[2];
__tvwall_switch_t g_switch;
_dec_ncfg_info_user g_users;
uint8_t g_buffer[2048];
uint32_t g_word;
int32_t g_length;
const _sorvane_clientinfo g_client{0, 0, 0};
// The directory is not expected to exist, so a call that got past the handle check would still
// find no file to open or create there.
char g_path[] = "/nonexistent/forged.avi";

// A short name that keeps the table readable.
constexpr int32_t k20 = SORVANE_ERR_UNKNOWN_HANDLE;

// The failure value depends on the export. Calls that would hand out a handle mainly give -1, the
// FindNext calls give 88, and PTZControl_Other and EnterDVRConfig give -4. LivePlay is reduced to
// whether it returned a positive handle. Where 0 is also the answer on success, as for Logout,
// only the last error shows the refusal. The order matters too: FindNextFile follows FindFile,
// which leaves the unknown-handle error, so its expected 0 also proves that the error was cleared.
const Case kCases[] = {
    {"Logout", [] { return int64_t(SORVANE_Logout(kForged)); }, 0, k20},
    {"GetDeviceInfo", [] { return int64_t(SORVANE_GetDeviceInfo(kForged, &g_info)); }, 0, k20},
    {"GetDeviceStatus", [] { return int64_t(SORVANE_GetDeviceStatus(kForged)); }, 0, k20},
    {"RebootDVR", [] { return int64_t(SORVANE_RebootDVR(kForged)); }, 0, k20},
    {"SyncTime", [] { return int64_t(SORVANE_SyncTime(kForged, g_buffer, 16)); }, 0, k20},
    {"ChangTime", [] { return int64_t(SORVANE_ChangTime(kForged, 1)); }, 0, k20},
    {"LivePlay", [] { return int64_t(SORVANE_LivePlay(kForged, &g_client, nullptr, nullptr) > 0); },
     0, k20},
    {"StopLivePlay", [] { return int64_t(SORVANE_StopLivePlay(kForged)); }, 0, k20},
    {"SetLiveDataCallBack",
     [] { return int64_t(SORVANE_SetLiveDataCallBack(kForged, nullptr, nullptr)); }, 0, k20},
    {"MakeKeyFrame", [] { return int64_t(SORVANE_MakeKeyFrame(kForged, 0)); }, 0, k20},
    {"PTZControl_Other", [] { return int64_t(SORVANE_PTZControl_Other(kForged, 0, 1, 1)); }, -4,
     k20},
    {"PTZSetCruise_Other",
     [] { return int64_t(SORVANE_PTZSetCruise_Other(kForged, 0, 1, g_points, 2)); }, 0, k20},
    {"PTZControl", [] { return int64_t(SORVANE_PTZControl(kForged, 1, 1)); }, 0, k20},
    {"PTZSetCruise", [] { return int64_t(SORVANE_PTZSetCruise(kForged, 1, g_points, 2)); }, 0, k20},
    {"PlayBackByTime",
     [] {
         // The channel list is passed by pointer with a count of 1; the local lives as long as the
         // call.
         const int32_t channel = 0;
         return int64_t(SORVANE_PlayBackByTime(kForged, &channel, 1, &g_time, &g_time, nullptr));
     },
     -1, k20},
    {"PlayBackControl", [] { return int64_t(SORVANE_PlayBackControl(kForged, 0, 0, &g_word)); }, 0,
     k20},
    {"SetPlayDataCallBack",
     [] { return int64_t(SORVANE_SetPlayDataCallBack(kForged, nullptr, nullptr)); }, 0, k20},
    {"GetFileByTime",
     [] { return int64_t(SORVANE_GetFileByTime(kForged, 0, &g_time, &g_time, g_path)); }, -1, k20},
    {"GetDownloadPos", [] { return int64_t(SORVANE_GetDownloadPos(kForged)); }, 0, k20},
    {"FindFile", [] { return int64_t(SORVANE_FindFile(kForged, 0, &g_time, &g_time)); }, -1, k20},
    {"FindNextFile", [] { return int64_t(SORVANE_FindNextFile(kForged, &g_file)); }, 88, 0},
    {"FindNextEvent", [] { return int64_t(SORVANE_FindNextEvent(kForged, &g_event)); }, 88, 0},
    {"FindNextTime", [] { return int64_t(SORVANE_FindNextTime(kForged, &g_span)); }, 88, 0},
    {"FindNextRecDate", [] { return int64_t(SORVANE_FindNextRecDate(kForged, &g_date)); }, 88, 88},
    {"FindNextLog", [] { return int64_t(SORVANE_FindNextLog(kForged, &g_log)); }, 88, 0},
    {"LockFile", [] { return int64_t(SORVANE_LockFile(kForged, &g_file, 1)); }, 0, k20},
    {"SetupAlarmChan", [] { return int64_t(SORVANE_SetupAlarmChan(kForged)); }, -1, k20},
    {"EnterDVRConfig", [] { return int64_t(SORVANE_EnterDVRConfig(kForged)); }, -4, k20},
    {"GetDVRConfig",
     [] {
         // Channel -1 with the full buffer is a valid request for the whole item, apart from the
         // handle.
         return int64_t(
             SORVANE_GetDVRConfig(kForged, 0x301, -1, g_buffer, sizeof(g_buffer), &g_word, 0));
     },
     0, k20},
    {"GetVideoEffect",
     [] { return int64_t(SORVANE_GetVideoEffect(kForged, 0, &g_word, &g_word, &g_word, &g_word)); },
     0, k20},
    {"Upgrade", [] { return int64_t(SORVANE_Upgrade(kForged, g_path)); }, -1, k20},
    {"GetUpgradeProgress", [] { return int64_t(SORVANE_GetUpgradeProgress(kForged)); }, 0, 0},
    {"Switch_Decode", [] { return int64_t(SORVANE_Switch_Decode(kForged, &g_switch)); }, 0, k20},
    {"GetAllUserInfo",
     [] {
         // Set again inside the call, since the export takes the capacity from it and may write a
         // length back.
         g_length = sizeof(g_buffer);
         return int64_t(SORVANE_GetAllUserInfo(kForged, g_buffer, &g_length));
     },
     0, k20},
    {"SetAllUserInfo", [] { return int64_t(SORVANE_SetAllUserInfo(kForged, &g_users, 16)); }, 0,
     k20},
    {"RebootDecoder", [] { return int64_t(SORVANE_RebootDecoder(kForged)); }, 0, k20},
    {"DecoderUpgrade", [] { return int64_t(SORVANE_DecoderUpgrade(kForged, g_path)); }, -1, k20},
};

} // namespace

TEST(ForgedHandles, AreRefusedByEveryExport) {
    // Cleans the library up at the end of the test, also when an assertion ends it early.
    exports_test::InitialisedLibrary library;
    ASSERT_TRUE(library.ok);
    for (const Case& c : kCases) {
        // All cases share the two checks below, so the name is what tells a failing one apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        // Read straight after the call and on the same thread, before another export can change
        // the code.
        EXPECT_EQ(exports_test::LastCode(), c.lastError);
    }
}
