#pragma once
// Runs the current gtest test again in a child process inside a network
// namespace of its own: loopback up with multicast, a 224.0.0.0/4 route and a
// broadcast route on lo, so that broadcasts and multicasts of the test reach
// only its own sockets. The namespace goes with the child; nothing to clean up.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

/**
 * True in the parent after the child finished (the caller returns; the
 * child's result has been checked); false inside the namespace, where the
 * caller runs the test body. Skips the test when no namespace can be made.
 * insideVariable marks the child's environment.
 */
inline bool RunInNetworkNamespace(const char* insideVariable = "ORVO_TEST_IN_NETNS") {
    if (std::getenv(insideVariable))
        return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(77);
        if (std::system("ip link set lo up && ip link set lo multicast on && "
                        "ip route add 224.0.0.0/4 dev lo && "
                        "ip route add 255.255.255.255 dev lo src 127.0.0.1") != 0)
            ::_exit(77);
        ::setenv(insideVariable, "1", 1);
        ::execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(78);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "could not run the test in a network namespace";
        return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        // A skip, recorded without leaving this function.
        ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__,
                                          "no network namespace can be made here (needs root "
                                          "and ip(8)); broadcast and multicast are not tested") =
            ::testing::Message();
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the test inside the network namespace failed (its output is above)";
    return true;
}

} // namespace testing_support
