#pragma once
/**
 * Makes sure a file exists below the current directory (the login dialog's
 * LogFile/Login.dat). The file is created with mode 0600 since it holds
 * credentials; an existing file keeps its contents.
 */
#include "platform/ui/WinTypes.h"

class CFile {
public:
    virtual ~CFile();
    void Close();
    int m_hFile = -1;
};

class CMyFileEx : public CFile {
public:
    /** TRUE when folder/file (or file, for an empty folder) exists or was created. */
    BOOL EnsureFile(const CString& folder, const CString& file);
    BOOL m_open = FALSE;
    CString m_currentDirectory;
};
