// The shared library as the program links it: the exports through the public
// header alone, with the device libraries it loads.
#include "sorvane/Sorvane.h"

#include <gtest/gtest.h>

TEST(SorvaneSharedLibrary, HandlesKindsAndNullResults) {
    SORVANE::SORVANE_Init();
    const int32_t dvr = SORVANE::SORVANE_CreateDeviceHandle(0);
    const int32_t camera = SORVANE::SORVANE_CreateDeviceHandle(1);
    ASSERT_GT(dvr, 0);
    ASSERT_GT(camera, 0);
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(dvr), 0);
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(camera), 1);
    EXPECT_EQ(SORVANE::SORVANE_ShutDownDVR(dvr, 1), 0);
    // Nothing listens on port 1 of loopback: both logins fail.
    EXPECT_LE(SORVANE::SORVANE_Login(camera, "127.0.0.1", 1, "a", "b", nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(camera, 0), 0);
    EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(dvr), 1);
    EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(camera), 1);
    EXPECT_EQ(SORVANE::SORVANE_GetConnectCount(camera, 0), -1);
    EXPECT_EQ(SORVANE::SORVANE_Cleanup(), 1);
}
