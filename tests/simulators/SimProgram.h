#pragma once
// Running a simulator program as a process: to its end (its exit status and
// what it printed), or in the background until the test ends (its port read
// from the first line it prints, stopped with SIGTERM).
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace simulators_test {

struct ProgramRun {
    int status = -1; // the exit code; -1 when it did not exit normally
    std::string out, err;
};

/** Runs program with args to its end (bounded: killed after 60 s). */
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

class BackgroundProgram {
public:
    /** Starts it; Port() is 0 when it printed no "127.0.0.1:PORT" line within 60 s. */
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args);
    ~BackgroundProgram(); ///< SIGTERM, then waits for it
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    uint16_t Port() const { return m_port; }
    const std::string& FirstLine() const { return m_firstLine; }
    /** Stops it and returns its exit code and what it wrote to standard error. */
    ProgramRun Stop();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_errFile;
    std::string m_firstLine;
    uint16_t m_port = 0;
    ProgramRun m_result;
};

} // namespace simulators_test
