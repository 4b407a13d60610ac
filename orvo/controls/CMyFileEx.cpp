/*
 * Creates an empty file, and if needed the one folder above it, below the current directory and
 * closes it at once, since only its existence matters to the caller.
 */
#include "CMyFileEx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CFile::~CFile() {
    Close();
}

void CFile::Close() {
    // 0 is a valid descriptor, so -1 marks a closed file; resetting to it makes a second Close,
    // such as the destructor's, do nothing.
    if (m_hFile >= 0)
        ::close(m_hFile);
    m_hFile = -1;
}

BOOL CMyFileEx::EnsureFile(const CString& folder, const CString& file) {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return FALSE;
    m_currentDirectory = buf;
    CString path;
    if (!folder.IsEmpty()) {
        const CString dir = m_currentDirectory + "/" + folder;
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0700) != 0)
            return FALSE;
        path = dir + "/" + file;
    } else {
        path = m_currentDirectory + "/" + file;
    }
    // Create, do not truncate, write access.
    m_hFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (m_hFile < 0)
        return FALSE;
    m_open = TRUE;
    Close();
    m_open = FALSE;
    return TRUE;
}
