/*
 * Asks for one file path, through the modal hook if it answers and otherwise through QFileDialog.
 * DoModal() converts the filter, completes the chosen name with the default extension and then
 * checks whether the file exists, reopening with the same name when the operator declines to
 * overwrite or the file is absent. Only an accepted path is stored in m_path, from which the Get
 * methods derive their parts.
 */
#include "CFileDialog.h"

#include <filesystem>

#include <QFileDialog>

#include "CWnd.h"
#include "ModalHook.h"

namespace platform::ui {

// Turns pairs of name and patterns separated by bars into Qt's form: "Text|*.txt;*.log|All|*.*||"
// becomes "Text (*.txt *.log);;All (*)".
std::string ConvertFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The comparison includes size() so that an empty part after a final bar is kept too; the last
    // part leaves by the break.
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        parts.push_back(
            filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::string out;
    // The step of two reads complete pairs only, so a trailing name without patterns is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& name = parts[i];
        const std::string& patterns = parts[i + 1];
        if (name.empty() && patterns.empty())
            break; // "||" ends the list
        std::string qtPatterns;
        size_t p = 0;
        while (p <= patterns.size()) {
            const size_t semi = patterns.find(';', p);
            std::string one =
                patterns.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
            if (one == "*.*")
                one = "*"; // every file, with or without a dot
            if (!one.empty())
                qtPatterns += (qtPatterns.empty() ? "" : " ") + one;
            if (semi == std::string::npos)
                break;
            p = semi + 1;
        }
        // A pair without usable patterns is left out, while one without a name shows its patterns
        // as the name.
        if (qtPatterns.empty())
            continue;
        if (!out.empty())
            out += ";;";
        out += (name.empty() ? qtPatterns : name) + " (" + qtPatterns + ")";
    }
    return out;
}

// The extension may come with or without its dot: "/data/report" with ".txt" or "txt" gives
// "/data/report.txt".
std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
    std::string e = ext;
    if (!e.empty() && e.front() == '.')
        e.erase(0, 1);
    if (e.empty() || path.empty())
        return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last path component is searched, so a dot in a folder name does not count. A name
    // with any dot, such as "report.v2", stays as it is.
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + "." + e;
}

} // namespace platform::ui

using platform::ui::ModalRequest;

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_open(openFileDialog != FALSE), m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""), m_filter(filter ? filter : ""), m_parent(parent) {
    m_ofn.Flags = flags;
    // This keeps the caller's pointer, not a copy, and DoModal() reads it first; the string has to
    // live until then. The copy in m_defaultExt serves when the field is null.
    m_ofn.lpstrDefExt = defaultExt;
}

intptr_t CFileDialog::DoModal() {
    const std::string qtFilter = platform::ui::ConvertFileFilter(m_filter);
    std::string proposal = m_fileName;
    const std::string ext = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : m_defaultExt;
    // Each turn is one showing of the dialog. A continue shows it again with the refused path as
    // proposal; every other way out returns.
    for (;;) {
        ModalRequest req;
        req.kind = ModalRequest::Kind::FileDialog;
        req.window = m_parent;
        req.save = !m_open;
        req.filter = qtFilter;
        req.folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
        req.caption = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
        req.path = proposal;
        std::string chosen;
        if (auto r = platform::ui::RunModalHook(req)) {
            if (*r != IDOK)
                return IDCANCEL;
            // The hook passes the chosen path back in the request, in the field that carried the
            // proposal.
            chosen = req.path;
        } else {
            QFileDialog dlg(m_parent ? m_parent->GetQWidget() : nullptr,
                            QString::fromStdString(req.caption), QString::fromStdString(req.folder),
                            QString::fromStdString(qtFilter));
            dlg.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
            dlg.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            dlg.setOption(QFileDialog::DontConfirmOverwrite); // asked below, as the system asks
            if (!proposal.empty())
                dlg.selectFile(QString::fromStdString(proposal));
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                return IDCANCEL;
            chosen = dlg.selectedFiles().front().toStdString();
        }
        if (chosen.empty())
            return IDCANCEL;
        // Done before the existence checks, so that they test the final name: for "report" with
        // "txt" the question is about "report.txt".
        chosen = platform::ui::WithDefaultExtension(chosen, ext);
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined counts as not
        // existing.
        const bool exists = std::filesystem::exists(chosen, ec);
        if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
            CString question;
            question.Format("%s already exists.\nDo you want to replace it?",
                            std::filesystem::path(chosen).filename().string().c_str());
            if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
                proposal = chosen; // the dialog stays open on the same name
                continue;
            }
        }
        if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
            AfxMessageBox("The file does not exist.", MB_OK | MB_ICONWARNING);
            proposal = chosen;
            continue;
        }
        m_path = chosen;
        return IDOK;
    }
}

// For "/data/archive.tar.gz" the name is "archive.tar.gz", the extension "gz", the title
// "archive.tar" and the folder "/data".
CString CFileDialog::GetFileName() const {
    return std::filesystem::path(m_path.c_str()).filename().string();
}

CString CFileDialog::GetFileExt() const {
    const std::string e = std::filesystem::path(m_path.c_str()).extension().string();
    // The leading dot is cut off. The empty case is handled apart because substr(1) on an empty
    // string throws.
    return e.empty() ? CString() : CString(e.substr(1));
}

CString CFileDialog::GetFileTitle() const {
    return std::filesystem::path(m_path.c_str()).stem().string();
}

CString CFileDialog::GetFolderPath() const {
    return std::filesystem::path(m_path.c_str()).parent_path().string();
}
