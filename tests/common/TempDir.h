#pragma once
// A temporary folder for one test, removed with everything in it at the end.
// ProgramFolderScope also points the program folder ($ORVO_HOME) at it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvo-test-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        m_path = made ? made : tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class ProgramFolderScope {
public:
    ProgramFolderScope() {
        if (const char* old = std::getenv("ORVO_HOME"))
            m_old = old, m_hadOld = true;
        ::setenv("ORVO_HOME", m_dir.path().c_str(), 1);
    }
    ~ProgramFolderScope() {
        if (m_hadOld)
            ::setenv("ORVO_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("ORVO_HOME");
    }
    const std::filesystem::path& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};

} // namespace testing_support
