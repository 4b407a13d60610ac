/*
 * A small command-line parser for the simulators. A program registers its options with a setter
 * each, then calls Parse, which runs the setters in the order of the arguments. The setters made
 * by Integer and Text write through a pointer, so the variable behind it must live until parsing
 * is over. Parse gives -1 to go on, or else the exit code: 0 after the help text, 2 after an
 * error.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace simcommon {

SimOptions::SimOptions(std::string program, std::string summary, std::string example)
    : m_program(std::move(program)), m_summary(std::move(summary)), m_example(std::move(example)) {}

void SimOptions::Add(std::string name, std::string valueName, std::string help,
                     std::function<bool(const std::string&)> set) {
    // The last member stays empty here, which is how Parse knows that the option takes a value.
    m_options.push_back(
        {std::move(name), std::move(valueName), std::move(help), std::move(set), nullptr});
}

void SimOptions::AddSwitch(std::string name, std::string help, std::function<void()> set) {
    m_options.push_back({std::move(name), "", std::move(help), nullptr, std::move(set)});
}

std::string SimOptions::Usage() const {
    std::string out = "usage: " + m_program + " [options]\n" + m_summary + "\n\noptions:\n";
    for (const Option& o : m_options) {
        std::string head = "  " + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        // Help starts at column 24, or two blanks after a longer head: 10 characters are padded to
        // 24, 30 to 32.
        head.resize(std::max<size_t>(head.size() + 2, 24), ' ');
        // Help texts may hold several lines; later lines line up with the first.
        std::string help;
        for (char c : o.help)
            help += c == '\n' ? std::string("\n") + std::string(24, ' ') : std::string(1, c);
        out += head + help + "\n";
    }
    out += "  --help                show this text\n\nexample:\n" + m_example + "\n";
    return out;
}

int SimOptions::Parse(int argc, const char* const* argv) const {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        const Option* found = nullptr;
        // The search runs to the end, so of two options with the same name the later one counts.
        for (const Option& o : m_options)
            if (o.name == arg)
                found = &o;
        if (!found) {
            std::fprintf(stderr, "%s: unknown option %s (see %s --help)\n", m_program.c_str(),
                         arg.c_str(), m_program.c_str());
            return 2;
        }
        if (found->setSwitch) {
            found->setSwitch();
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: option %s needs a value %s (see %s --help)\n",
                         m_program.c_str(), arg.c_str(), found->valueName.c_str(),
                         m_program.c_str());
            return 2;
        }
        // The next argument is taken whatever it looks like, so a value may begin with a dash, as
        // -5 does.
        const std::string value = argv[++i];
        // Options before a bad one have already been applied when this returns.
        if (!found->set(value)) {
            std::fprintf(stderr, "%s: bad value '%s' for option %s (see %s --help)\n",
                         m_program.c_str(), value.c_str(), arg.c_str(), m_program.c_str());
            return 2;
        }
    }
    return -1;
}

std::function<bool(const std::string&)> SimOptions::Integer(int* out, int low, int high) {
    return [out, low, high](const std::string& text) {
        if (text.empty())
            return false;
        char* end = nullptr;
        errno = 0;
        // Base 0 reads the prefix: 0x10 is 16 and 010 is 8.
        const long value = std::strtol(text.c_str(), &end, 0);
        // Refuses text left over after the number, as in 12x, and values too large for a long as
        // well as those outside the range; out then keeps its old value.
        if (errno != 0 || *end != 0 || value < low || value > high)
            return false;
        *out = static_cast<int>(value);
        return true;
    };
}

std::function<bool(const std::string&)> SimOptions::Text(std::string* out) {
    return [out](const std::string& text) {
        *out = text;
        return true;
    };
}

} // namespace simcommon
