#pragma once
/**
 * Base of the DVR pages and sub-dialogs still to come: an empty page on the
 * kit (its name in the top-left corner, no blocks) that answers the calls the
 * frame makes on it. What a call answers can be set (the leave prompt's
 * veto, a preview that does not start, a refused account), and the calls are
 * counted, so the frame's navigation can be driven before the real page
 * exists. GUI thread.
 */
#include "CDvrConfigPage.h"

#include "platform/ui/DialogTemplate.h"

class CDvrStandInPage : public CDvrConfigPage {
public:
    CDvrStandInPage(UINT templateId, LeavePrompt leave, CWnd* parent = nullptr);

    void LoadFromCache() override { ++m_loads; }
    BOOL IsUnchanged() override { return TRUE; }
    void ApplyConfig() override { ++m_applies; }
    /** The answer set with SetLeaveAnswer (TRUE at first); counted. */
    BOOL PromptSaveOnLeave() override {
        ++m_leavePrompts;
        return m_leaveAnswer;
    }
    void SetLeaveAnswer(BOOL answer) { m_leaveAnswer = answer; }
    int Loads() const { return m_loads; }
    int LeavePrompts() const { return m_leavePrompts; }
    int Applies() const { return m_applies; }

protected:
    void FillControls(const PageBlocks&, bool) override {}
    PageBlocks BuildBlocks(bool) override { return {}; }

    BOOL m_leaveAnswer = TRUE;
    int m_loads = 0;
    int m_leavePrompts = 0;
    int m_applies = 0;
};

/** The template of a stand-in page: a child page of 400 x 300 dialog units
 *  with the language text nameTextId in its top-left corner. */
platform::ui::DialogTemplate DvrStandInTemplate(UINT id, int nameTextId);
