/*
 * Checks that the SDK error code is kept per thread: each thread reads back the code it set
 * itself, and one that set none reads 0.
 */
#include "CLastErrorTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CLastErrorTable, EachThreadReadsItsOwnCode) {
    int32_t a = -1, b = -1, untouched = -1;
    std::thread t1([&] {
        SetSdkError(12);
        a = GetLastErrorTable().GetLastError();
    });
    std::thread t2([&] {
        SetSdkError(9);
        b = GetLastErrorTable().GetLastError();
    });
    std::thread t3([&] { untouched = GetLastErrorTable().GetLastError(); });
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(untouched, 0);
}

TEST(CLastErrorTable, GetErrorCodeWritesOnlyWithAnEntryAndPointer) {
    int32_t out = 77;
    // A fresh thread is needed, since the test's own thread may already have an entry. Joining
    // makes the read of out safe.
    std::thread([&] { GetLastErrorTable().GetErrorCode(&out); }).join();
    EXPECT_EQ(out, 77); // that thread never set a code
    SetSdkError(20);
    GetLastErrorTable().GetErrorCode(&out);
    EXPECT_EQ(out, 20);
    GetLastErrorTable().GetErrorCode(nullptr);
}

} // namespace
