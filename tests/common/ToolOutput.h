#pragma once
// Running the real tools that check test outputs (ffprobe, ffmpeg): a shell
// command's standard output as text, and ffprobe's stream sections.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

/** Runs `command` through the shell and returns what it wrote to standard
 *  output. `status`, when given, gets its exit code (-1 when it could not be
 *  run or did not exit). */
inline std::string RunAndCapture(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

using ProbedStream = std::map<std::string, std::string>;

/** ffprobe's stream sections (`-count_frames -show_streams`) as key=value
 *  maps; anything else it says is a test failure. */
inline std::vector<ProbedStream> ProbeStreams(const std::filesystem::path& file) {
    const std::string text =
        RunAndCapture("ffprobe -v error -count_frames -show_streams '" + file.string() + "' 2>&1");
    std::vector<ProbedStream> streams;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line == "[STREAM]")
            streams.emplace_back();
        else if (const size_t eq = line.find('='); eq != std::string::npos && !streams.empty())
            streams.back()[line.substr(0, eq)] = line.substr(eq + 1);
        else if (!line.empty() && line[0] != '[')
            ADD_FAILURE() << "ffprobe: " << line;
    }
    return streams;
}

} // namespace testing_support
