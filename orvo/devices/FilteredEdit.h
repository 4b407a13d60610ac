#pragma once
/**
 * An edit of a dialog watched by a NameFilter on every change (EN_CHANGE): a
 * refused text shows the refusal box (caption "Prompt") and the edit goes
 * back to its last accepted text, with the caret where the refused text
 * ended; an accepted text longer than the limit in bytes is cut. The edit's
 * own typing limit is set to the same number. The handler's own changes of
 * the text do not run it again. Each dialog keeps its own filters, starting
 * from the texts it opened with. GUI thread.
 */
#include <string>

#include "NameFilter.h"

class CWnd;

class FilteredEdit {
public:
    FilteredEdit(int controlId, NameFilter::Rule rule, size_t maxBytes, int refusalTextId)
        : m_id(controlId), m_refusalTextId(refusalTextId), m_filter(rule, maxBytes),
          m_maxBytes(maxBytes) {}

    /** Sets the edit's limit and takes its text now as the first accepted text. */
    void Open(CWnd* dialog);
    /** The work of the edit's EN_CHANGE. */
    void Changed(CWnd* dialog);
    const std::string& Accepted() const { return m_filter.Accepted(); }

private:
    int m_id;
    int m_refusalTextId;
    NameFilter m_filter;
    size_t m_maxBytes;
    bool m_guard = false;
};
