// Exports whose managers this build of the library does not carry yet: while
// initialised they answer their failure value with error 26 ("not
// supported") and touch nothing. Rows leave this table as the managers join.
#include "ExportsTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The int64_t return lets one field hold whatever integer type an export answers with; a signed -1
// stays -1 after the cast.
struct Case {
    const char* name;
    std::function<int64_t()> call;
    // Three values occur in the rows: -1 where a call would open a playback or a search, 88 for
    // the FindNext calls, and 0 for the rest.
    int64_t result;
};

// A modifiable array decays to char*, which a string literal does not in standard C++, so it also
// fits a non-const path parameter.
char g_path[] = "/nonexistent/x";

// The calls are wrapped in lambdas so that building the table runs none of them; they run inside
// the test, once the library is initialised.
const Case kUnavailable[] = {
    {"SORVANE_StartLiveRecord",
     [] { return int64_t(SORVANE_StartLiveRecord(1, 0, 0, 0, 60, g_path, g_path)); }, 0},
    {"SORVANE_StopLiveRecord", [] { return int64_t(SORVANE_StopLiveRecord(1, 0, 1)); }, 0},
    {"SORVANE_PlayBackByTime",
     [] { return int64_t(SORVANE_PlayBackByTime(1, nullptr, 0, nullptr, nullptr, nullptr)); }, -1},
    {"SORVANE_PlayBackControl", [] { return int64_t(SORVANE_PlayBackControl(1, 0, 0, nullptr)); },
     0},
    {"SORVANE_StopPlayBack", [] { return int64_t(SORVANE_StopPlayBack(1)); }, 0},
    {"SORVANE_SetPlayDataCallBack",
     [] { return int64_t(SORVANE_SetPlayDataCallBack(1, nullptr, nullptr)); }, 0},
    {"SORVANE_GetPlayBackOsdTime", [] { return int64_t(SORVANE_GetPlayBackOsdTime(1, nullptr)); },
     0},
    {"SORVANE_GetFileByTime",
     [] { return int64_t(SORVANE_GetFileByTime(1, 0, nullptr, nullptr, g_path)); }, 0},
    {"SORVANE_StopGetFile", [] { return int64_t(SORVANE_StopGetFile(1)); }, 0},
    {"SORVANE_GetDownloadPos", [] { return int64_t(SORVANE_GetDownloadPos(1)); }, 0},
    {"SORVANE_FindFile", [] { return int64_t(SORVANE_FindFile(1, 0, nullptr, nullptr)); }, -1},
    {"SORVANE_FindNextFile", [] { return int64_t(SORVANE_FindNextFile(1, nullptr)); }, 88},
    {"SORVANE_FindClose", [] { return int64_t(SORVANE_FindClose(1)); }, 0},
    {"SORVANE_FindEvent", [] { return int64_t(SORVANE_FindEvent(1, 0, 1, nullptr, nullptr)); }, -1},
    {"SORVANE_FindNextEvent", [] { return int64_t(SORVANE_FindNextEvent(1, nullptr)); }, 88},
    {"SORVANE_FindEventClose", [] { return int64_t(SORVANE_FindEventClose(1)); }, 0},
    {"SORVANE_FindTime", [] { return int64_t(SORVANE_FindTime(1, 0, nullptr, nullptr)); }, -1},
    {"SORVANE_FindNextTime", [] { return int64_t(SORVANE_FindNextTime(1, nullptr)); }, 88},
    {"SORVANE_FindTimeClose", [] { return int64_t(SORVANE_FindTimeClose(1)); }, 0},
    {"SORVANE_FindRecDate", [] { return int64_t(SORVANE_FindRecDate(1)); }, -1},
    {"SORVANE_FindNextRecDate", [] { return int64_t(SORVANE_FindNextRecDate(1, nullptr)); }, 88},
    {"SORVANE_FindRecDateClose", [] { return int64_t(SORVANE_FindRecDateClose(1)); }, 0},
    {"SORVANE_FindDVRLog", [] { return int64_t(SORVANE_FindDVRLog(1, 0, nullptr, nullptr)); }, -1},
    {"SORVANE_FindNextLog", [] { return int64_t(SORVANE_FindNextLog(1, nullptr)); }, 88},
    {"SORVANE_FindLogClose", [] { return int64_t(SORVANE_FindLogClose(1)); }, 0},
    {"SORVANE_LockFile", [] { return int64_t(SORVANE_LockFile(1, nullptr, 0)); }, 0},
    {"SORVANE_UnlockFile", [] { return int64_t(SORVANE_UnlockFile(1, nullptr, 0)); }, 0},
    {"SORVANE_DeleteRecFile", [] { return int64_t(SORVANE_DeleteRecFile(1, nullptr, 0)); }, 0},
};

} // namespace

TEST(Unavailable, ExportsWithoutTheirManagerAnswer26) {
    // Lives until the end of the test, so the whole table runs against one initialised library.
    exports_test::InitialisedLibrary library;
    // Stops here on failure, because without initialisation the rows would be checked in the wrong
    // state.
    ASSERT_TRUE(library.ok);
    for (const Case& c : kUnavailable) {
        SCOPED_TRACE(c.name);
        // Repeated for each row: the error code outlives a call, so a 26 left by the previous row
        // could otherwise pass for this one.
        exports_test::MarkLastError();
        // The call has to come before the error check below. EXPECT keeps the loop going, so one
        // failing row does not hide the others.
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(exports_test::LastCode(), SORVANE_ERR_NOT_SUPPORTED);
    }
}
