// orvo_video_grid's options are read before Qt starts: --help and a bad
// option work without any display (no Qt platform at all), --help exits 0
// and explains every option, a bad one is named and exits non-zero.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status;
    std::string out;
};

// Runs the program with no display and no Qt platform, standard error joined.
ProgramRun Program(const std::string& args) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(ORVO_VIDEO_GRID_PROGRAM) + "' " + args + " 2>&1";
    ProgramRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int rc = ::pclose(pipe);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

TEST(VideoGridOptions, HelpWithoutADisplayExplainsEveryOption) {
    const ProgramRun run = Program("--help");
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char* option : {"--file", "--seconds", "--screenshot", "--highlight", "--size"})
        EXPECT_NE(run.out.find(std::string("  ") + option + " "), std::string::npos)
            << option << " in:\n"
            << run.out;
    EXPECT_NE(run.out.find("example:"), std::string::npos);
}

TEST(VideoGridOptions, BadOptionsAreNamedWithoutADisplay) {
    const std::pair<const char*, const char*> cases[] = {{"--bogus", "--bogus"},
                                                         {"--seconds", "--seconds"},
                                                         {"--highlight 16", "--highlight"},
                                                         {"--size 10x10", "--size"}};
    for (auto [args, named] : cases) {
        const ProgramRun run = Program(args);
        EXPECT_EQ(run.status, 2) << args << ": " << run.out;
        EXPECT_NE(run.out.find(named), std::string::npos) << run.out;
    }
}

} // namespace
