#pragma once
/**
 * Command-line options of a simulator program: a table of options, each with
 * its value name, its help text (which states the default) and a setter that
 * checks the value. Parse() reads argv: "--help" prints the usage text to
 * standard output; an unknown option, a missing value or a value the setter
 * refuses prints one line naming the option to standard error. Single thread.
 */
#include <functional>
#include <string>
#include <vector>

namespace simcommon {

class SimOptions {
public:
    /** program: its name; summary: what it does (lines of the usage text);
     *  example: a command line that connects a client to it. */
    SimOptions(std::string program, std::string summary, std::string example);

    /** An option with a value; set returns false for a bad value. */
    void Add(std::string name, std::string valueName, std::string help,
             std::function<bool(const std::string&)> set);
    /** An option without a value. */
    void AddSwitch(std::string name, std::string help, std::function<void()> set);

    /** -1: run the program; otherwise the exit code (0 after --help, 2 after
     *  a bad option). */
    int Parse(int argc, const char* const* argv) const;
    std::string Usage() const;

    /** Setters for common value kinds: a whole number in [low, high]. */
    static std::function<bool(const std::string&)> Integer(int* out, int low, int high);
    static std::function<bool(const std::string&)> Text(std::string* out);

private:
    struct Option {
        std::string name, valueName, help;
        std::function<bool(const std::string&)> set;
        std::function<void()> setSwitch;
    };
    std::string m_program, m_summary, m_example;
    std::vector<Option> m_options;
};

} // namespace simcommon
