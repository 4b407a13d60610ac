/*
 * Runs a child process with its standard output on a pipe and its standard error in a temporary
 * file. Spawn does the fork and exec for both entry points, ReadSome drains the pipe against a
 * deadline, and Wait turns the end of the child into an exit code. The order matters: the parent
 * closes its own write end before reading, or the pipe would never end, and reads the error file
 * only after the child is reaped.
 */
#include "SimProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace simulators_test {
namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd,
            const std::string& errFile) {
    // Everything the child needs is made before the fork: the test process
    // has threads, so the child may only call async-signal-safe functions.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // A file needs no reader, so a child that writes many errors cannot block while the parent
    // drains only the output pipe.
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    // dup2 gives descriptors without the close-on-exec flag, so 1 and 2 survive execv while the
    // pipe's original ends close. A failed execv ends the child with 127.
    if (pid == 0) {
        ::dup2(outFd, 1);
        if (err >= 0)
            ::dup2(err, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (err >= 0)
        ::close(err);
    return pid;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TempName(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("orvo-sim-" + std::to_string(::getpid()) + "-" + what + "-" +
             std::to_string(std::rand())))
        .string();
}

// Reads what is available until the pipe ends or the deadline passes.
bool ReadSome(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // A negative timeout would make poll wait without limit, so a passed deadline has to return
    // here.
    if (left <= 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left)) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // read gives 0 once every write end is closed, which is how the callers' loops end when the
    // child exits.
    if (n <= 0)
        return false;
    out.append(buffer, size_t(n));
    return true;
}

// Blocks until the child ends and retries when a signal interrupts. Exit code 3 gives 3; a child
// killed by a signal gives -1.
int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    ProgramRun run;
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    const std::string errFile = TempName("err");
    const pid_t pid = Spawn(program, args, pipeFds[1], errFile);
    ::close(pipeFds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadSome(pipeFds[0], run.out, deadline)) {
    }
    ::close(pipeFds[0]);
    // Reaching the deadline means the child may still be running, and Wait has no limit of its
    // own.
    if (std::chrono::steady_clock::now() >= deadline)
        ::kill(pid, SIGKILL);
    run.status = Wait(pid);
    run.err = ReadFile(errFile);
    std::filesystem::remove(errFile);
    return run;
}

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    m_errFile = TempName("err");
    m_pid = Spawn(program, args, pipeFds[1], m_errFile);
    ::close(pipeFds[1]);
    m_out = pipeFds[0];
    // The first line (clips may be made first: allow for ffmpeg).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string text;
    // Reading stops at the first newline and leaves the pipe open, since the child keeps running
    // until Stop.
    while (text.find('\n') == std::string::npos && ReadSome(m_out, text, deadline)) {
    }
    m_firstLine = text.substr(0, text.find('\n'));
    // The searched text is 10 characters long, so parsing starts just after the colon; strtoul
    // stops at the first non-digit.
    if (const size_t at = m_firstLine.find("127.0.0.1:"); at != std::string::npos)
        m_port = uint16_t(std::strtoul(m_firstLine.c_str() + at + 10, nullptr, 10));
}

// m_pid becomes -1 after the first stop, so a later call, such as the destructor's, sends no
// signal and returns the stored result.
ProgramRun BackgroundProgram::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Draining the pipe keeps a child that still prints while shutting down from blocking on a
        // full pipe.
        while (ReadSome(m_out, m_result.out, deadline)) {
        }
        m_result.status = Wait(m_pid);
        m_pid = -1;
        ::close(m_out);
        m_result.err = ReadFile(m_errFile);
        std::filesystem::remove(m_errFile);
    }
    return m_result;
}

BackgroundProgram::~BackgroundProgram() {
    Stop();
}

} // namespace simulators_test
