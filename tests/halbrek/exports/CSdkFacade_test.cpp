// The facade's start-up order from inside the library: every step that can
// run out of resources makes Init answer 0 with error 78 and stops what was
// started, and a later Init works.
#include "CSdkFacade.h"

#include <gtest/gtest.h>

namespace {

using Step = CSdkFacade::InitStep;

int32_t LastError() {
    return GetLastErrorTable().GetLastError();
}

} // namespace

TEST(CSdkFacade, InitThenCleanupRunsTheClockThread) {
    CSdkFacade facade;
    ASSERT_EQ(facade.Init(), 1);
    EXPECT_TRUE(facade.ClockRunning());
    // The clock thread's first pass runs at once.
    for (int i = 0; i < 2000 && facade.ClockTicks() == 0; ++i)
        SleepMs(1);
    EXPECT_GT(facade.ClockTicks(), 0u);
    facade.Cleanup();
    EXPECT_FALSE(facade.ClockRunning());
}

TEST(CSdkFacade, EachFailingStepGivesError78AndStopsEverything) {
    const Step steps[] = {Step::kTransport,    Step::kLiveManager,     Step::kPlaybackManager,
                          Step::kAlarmManager, Step::kReconnectThread, Step::kDeliveryThread,
                          Step::kAlarmThread,  Step::kClockThread};
    for (Step step : steps) {
        SCOPED_TRACE(int(step));
        {
            CSdkFacade failing;
            failing.FailInitStepForTest(step);
            SetSdkError(0);
            EXPECT_EQ(failing.Init(), 0);
            EXPECT_EQ(LastError(), SORVANE_ERR_NO_RESOURCES);
            EXPECT_FALSE(failing.ClockRunning());
        }
        // The transport and reconnect threads were stopped again: both start anew.
        CDeviceManager& devices = GetDeviceManager();
        EXPECT_TRUE(devices.StartTransport());
        EXPECT_EQ(devices.StartReconnectThread(), 1);
        devices.StopReconnectThread();
        devices.StopAll();

        CSdkFacade next;
        EXPECT_EQ(next.Init(), 1);
        next.Cleanup();
    }
}

TEST(CSdkFacade, VersionsClearTheLastError) {
    CSdkFacade facade;
    SetSdkError(SORVANE_ERR_LINK_LOST);
    EXPECT_EQ(facade.GetSDKVersion(), 10000u);
    EXPECT_EQ(LastError(), 0);
    SetSdkError(SORVANE_ERR_LINK_LOST);
    EXPECT_EQ(facade.GetSDKBuildVersion(), 20110310u);
    EXPECT_EQ(LastError(), 0);
}
