// The simulator programs as a person uses them: --help explains every option
// and exits 0; a bad option, a missing or bad value names the option and
// exits non-zero.
#include "SimProgram.h"

#include <gtest/gtest.h>

namespace simulators_test {
namespace {

struct Program {
    const char* path;
    std::vector<std::string> options;
};

const Program kPrograms[] = {
    {DVRSIM_PROGRAM,
     {"--port", "--channels", "--user", "--password", "--model", "--h264", "--sub-h264", "--audio",
      "--frame-bytes", "--config"}},
    {IPCSIM_PROGRAM,
     {"--port", "--family", "--model", "--config", "--user", "--password", "--h264", "--sub-h264",
      "--rate", "--once", "--no-login-reply", "--lan"}},
    {DECODERSIM_PROGRAM, {"--port", "--user", "--password"}},
};

class SimulatorProgram : public testing::TestWithParam<Program> {};

TEST_P(SimulatorProgram, HelpNamesEveryOptionWithAnExampleAndExitsZero) {
    const ProgramRun run = RunProgram(GetParam().path, {"--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    for (const std::string& option : GetParam().options)
        EXPECT_NE(run.out.find("  " + option + " "), std::string::npos)
            << option << " is not explained in:\n"
            << run.out;
    EXPECT_NE(run.out.find("example:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("127.0.0.1"), std::string::npos) << run.out;
    // Every option with a value states its default.
    EXPECT_NE(run.out.find("default"), std::string::npos);
}

TEST_P(SimulatorProgram, BadOptionsAreNamedAndRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},        {{"--port"}, "--port"}, // value missing
        {{"--port", "65536"}, "--port"},                         // out of range
        {{"--port", "12x"}, "--port"},                           // not a number
        {{"--port", "0", "-x"}, "-x"},                           // after a good one
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(GetParam().path, c.args);
        EXPECT_NE(run.status, 0) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out; // no usage flood, no listening
    }
}

INSTANTIATE_TEST_SUITE_P(All, SimulatorProgram, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             const std::string path = info.param.path;
                             return path.substr(path.rfind('/') + 1);
                         });

TEST(SimulatorProgramValues, ValuesOfTheirOwnKindAreChecked) {
    EXPECT_NE(RunProgram(DVRSIM_PROGRAM, {"--channels", "65"}).err.find("--channels"),
              std::string::npos);
    EXPECT_NE(RunProgram(DVRSIM_PROGRAM, {"--audio", "mp3"}).err.find("--audio"),
              std::string::npos);
    EXPECT_NE(RunProgram(IPCSIM_PROGRAM, {"--family", "K"}).err.find("--family"),
              std::string::npos);
    // A file that is no H.264 stream stops the program with a message naming it.
    const ProgramRun run = RunProgram(DVRSIM_PROGRAM, {"--h264", "/proc/self/status"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/proc/self/status"), std::string::npos) << run.err;
}

} // namespace
} // namespace simulators_test
