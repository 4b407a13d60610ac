#pragma once
/**
 * The common file dialog (open or save) through the modal hook: the filter in
 * the system's form ("Name|*.a;*.b|All|*.*||") is shown as Qt's, a name typed
 * without extension gets the default one, and with OFN_OVERWRITEPROMPT a
 * save over an existing file asks first; No keeps the dialog open.
 * GUI thread only.
 */
#include <string>

#include "WinTypes.h"

class CWnd;

/** The fields of the system's dialog record that callers set before DoModal. */
struct OPENFILENAME {
    DWORD Flags = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    const char* lpstrDefExt = nullptr;
};

class CFileDialog {
public:
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr,
                         const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    /** IDOK with a file chosen, IDCANCEL otherwise. */
    virtual intptr_t DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    OPENFILENAME m_ofn;

private:
    bool m_open;
    std::string m_defaultExt, m_fileName, m_filter;
    CWnd* m_parent;
    CString m_path;
};

namespace platform::ui {

/** "Name|*.a;*.b|All|*.*||" as Qt writes it: "Name (*.a *.b);;All (*)" (empty stays empty). */
std::string ConvertFileFilter(const std::string& filter);
/** path with ".ext" added when its name has no extension of its own (and ext is not empty). */
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

} // namespace platform::ui
