// With the library initialised: the operations this library does not
// support answer 0 with error 26 and do nothing else; the few exports with
// a special entry rule keep it.
#include "ExportsTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using exports_test::kMarker;
using exports_test::LastCode;

struct Case {
    const char* name;
    std::function<int64_t()> call;
    int64_t result;
    int32_t lastError;
};

void RunCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        exports_test::MarkLastError();
        EXPECT_EQ(c->call(), c->result);
        EXPECT_EQ(LastCode(), c->lastError);
    }
}

_sorvane_jpegpara g_jpeg{};
char g_text[64] = "x";
uint32_t g_word = 0;

// The operations of the interface that this library does not carry out.
const Case kNotSupported[] = {
    {"SORVANE_SetLogToFile", [] { return int64_t(SORVANE_SetLogToFile(1, g_text, 1)); }, 0, 26},
    {"SORVANE_ShutDownDVR", [] { return int64_t(SORVANE_ShutDownDVR(1)); }, 0, 26},
    {"SORVANE_SaveConfig", [] { return int64_t(SORVANE_SaveConfig(1)); }, 0, 26},
    {"SORVANE_RestoreConfig", [] { return int64_t(SORVANE_RestoreConfig(1)); }, 0, 26},
    {"SORVANE_RefreshPlay", [] { return int64_t(SORVANE_RefreshPlay(1)); }, 0, 26},
    {"SORVANE_GetPlayBackPlayerIndex", [] { return int64_t(SORVANE_GetPlayBackPlayerIndex(1, 0)); },
     0, 26},
    {"SORVANE_GetLivePlayerIndex", [] { return int64_t(SORVANE_GetLivePlayerIndex(1)); }, 0, 26},
    {"SORVANE_CaptureJPEGPicture",
     [] {
         return int64_t(SORVANE_CaptureJPEGPicture(1, 0, &g_jpeg, g_text, sizeof(g_text), &g_word));
     },
     0, 26},
    {"SORVANE_StopDVRRecord", [] { return int64_t(SORVANE_StopDVRRecord(1, 0)); }, 0, 26},
    {"SORVANE_StartDVRRecord", [] { return int64_t(SORVANE_StartDVRRecord(1, 0, 0)); }, 0, 26},
    {"SORVANE_StartVoiceCom_MR",
     [] { return int64_t(SORVANE_StartVoiceCom_MR(1, nullptr, nullptr)); }, 0, 26},
    {"SORVANE_SetVoiceComClientVolume",
     [] { return int64_t(SORVANE_SetVoiceComClientVolume(1, 50)); }, 0, 26},
    {"SORVANE_StopSaveLiveData", [] { return int64_t(SORVANE_StopSaveLiveData(1)); }, 0, 26},
    {"SORVANE_PlayBackCaptureFile",
     [] { return int64_t(SORVANE_PlayBackCaptureFile(1, 0, g_text)); }, 0, 26},
    {"SORVANE_StopPlayBackSave", [] { return int64_t(SORVANE_StopPlayBackSave(1, 0)); }, 0, 26},
    {"SORVANE_CapturePicture", [] { return int64_t(SORVANE_CapturePicture(1, g_text)); }, 0, 26},
    {"SORVANE_SaveLiveData", [] { return int64_t(SORVANE_SaveLiveData(1, g_text)); }, 0, 26},
    {"SORVANE_Volume", [] { return int64_t(SORVANE_Volume(1, 50)); }, 0, 26},
    {"SORVANE_CloseSound", [] { return int64_t(SORVANE_CloseSound()); }, 0, 26},
    {"SORVANE_OpenSound", [] { return int64_t(SORVANE_OpenSound(1)); }, 0, 26},
    {"SORVANE_SetPlayerBufNumber", [] { return int64_t(SORVANE_SetPlayerBufNumber(1, 4)); }, 0, 26},
    {"SORVANE_RegisterDrawFun",
     [] { return int64_t(SORVANE_RegisterDrawFun(1, nullptr, nullptr)); }, 0, 26},
    // DVR disk format over the network is not carried out: a clear refusal
    // instead of a format handle that never reports progress.
    {"SORVANE_FormatDisk", [] { return int64_t(SORVANE_FormatDisk(1, 0)); }, 0, 26},
    {"SORVANE_GetFormatProgress",
     [] { return int64_t(SORVANE_GetFormatProgress(1, nullptr, nullptr, nullptr)); }, 0, 26},
};

// Exports with their own rule while initialised.
const Case kSpecialRules[] = {
    // Touches nothing, not even the last error.
    {"SORVANE_PlayBackSaveData", [] { return int64_t(SORVANE_PlayBackSaveData(1, 0, g_text)); }, 0,
     kMarker},
    // Stores nothing; cleared on entry.
    {"SORVANE_SetExceptionCallBack",
     [] { return int64_t(SORVANE_SetExceptionCallBack(1, nullptr, nullptr, nullptr)); }, 0, 0},
    // Does not clear on entry.
    {"SORVANE_SetConnectTime", [] { return int64_t(SORVANE_SetConnectTime(1000, 1)); }, 1, kMarker},
    {"SORVANE_SetReconnect", [] { return int64_t(SORVANE_SetReconnect(1000, 0)); }, 1, 0},
    // No format handle exists, so closing one never fails.
    {"SORVANE_CloseFormatHandle", [] { return int64_t(SORVANE_CloseFormatHandle(5)); }, 0, 0},
};

} // namespace

class InitialisedExports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_library.ok); }
    exports_test::InitialisedLibrary m_library;
};

TEST_F(InitialisedExports, NotSupportedAnswer26) {
    RunCases(std::begin(kNotSupported), std::end(kNotSupported));
}

TEST_F(InitialisedExports, SpecialEntryRules) {
    RunCases(std::begin(kSpecialRules), std::end(kSpecialRules));
}

TEST_F(InitialisedExports, FormatProgressOutputsAreZeroed) {
    int32_t disk = 7, progress = 7, state = 7;
    EXPECT_EQ(SORVANE_GetFormatProgress(1, &disk, &progress, &state), 0);
    EXPECT_EQ(LastCode(), SORVANE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(disk, 0);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(state, 0);
}
