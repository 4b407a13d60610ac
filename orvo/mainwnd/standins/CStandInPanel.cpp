#include "CStandInPanel.h"

#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

#include "os/OsHelpers.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr int IDC_STANDIN_SUMMARY = 1001;
constexpr size_t kSummaryLines = 30;
} // namespace

BEGIN_MESSAGE_MAP(CStandInPanel, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CStandInPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kBackground);
    SetDlgItemText(IDC_STANDIN_SUMMARY, m_summary);
    return TRUE;
}

void CStandInPanel::ShowSummary(std::vector<std::string> lines) {
    if (lines.size() > kSummaryLines) {
        const size_t more = lines.size() - kSummaryLines;
        lines.resize(kSummaryLines);
        lines.push_back("... " + std::to_string(more) + " more");
    }
    m_summary.clear();
    for (const std::string& line : lines)
        m_summary += (m_summary.empty() ? "" : "\n") + line;
    if (GetSafeHwnd())
        SetDlgItemText(IDC_STANDIN_SUMMARY, m_summary);
}

std::string CStandInPanel::SpanText(uint32_t channel, uint32_t start, uint32_t end) {
    auto time = [](uint32_t t, bool date) {
        struct tm f {};
        SecondsToCalendar(t, &f);
        char text[64];
        if (date)
            std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900,
                          f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
        else
            std::snprintf(text, sizeof(text), "%02d:%02d:%02d", f.tm_hour, f.tm_min, f.tm_sec);
        return std::string(text);
    };
    char ch[16];
    // Channels count from 0, so channel 0 reads "ch 01". The largest number gives 15 characters,
    // which with the terminator just fill the buffer.
    std::snprintf(ch, sizeof(ch), "ch %02u  ", channel + 1);
    return ch + time(start, true) + " - " + time(end, false);
}

CBrush* CStandInPanel::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc)
        dc->SetBkMode(TRANSPARENT);
    // The brush is a member because the caller goes on using it after this returns.
    return &m_brush;
}

platform::ui::DialogTemplate StandInTemplate(UINT id, int width, int height, int nameTextId) {
    using namespace platform::ui::templates;
    // Pages tall enough list what they hold under the name.
    if (height < 40)
        return Dialog(id, width, height, WS_CHILD,
                      {Static(1000, 6, 6, std::min(width - 12, 150), 10, TextId(nameTextId))});
    // The summary starts at 20 and leaves 6 units below, hence height - 26; a 22-unit page would
    // give it -4.
    return Dialog(id, width, height, WS_CHILD,
                  {Static(1000, 6, 6, std::min(width - 12, 150), 10, TextId(nameTextId)),
                   Static(IDC_STANDIN_SUMMARY, 6, 20, width - 12, height - 26, "")});
}
