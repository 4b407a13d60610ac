#pragma once
/**
 * The DVR page kit: every DVR configuration page is a CDvrConfigPage, a
 * modeless child of the configuration frame. The kit does the common part
 * once: the look (grey background, Arial 15 on every child, Default 1188 and
 * Apply as wide picture buttons; Enter and Esc do nothing), copying the
 * page's blocks out of the frame's cache at every load (no pointers into the
 * cache are kept), Default from the factory blocks, the comparison, the
 * leave prompt (text 731) and Apply with its checks, save-result box and log
 * row. A block missing from the cache is never read: the page is disabled
 * and Apply answers 548.
 *
 * A page declares its blocks, Apply id, log caption and leave style, keeps
 * its values in a plain state and supplies four steps: FillControls (state
 * from blocks, then controls), ReadControls (controls to state),
 * ValidateState and BuildBlocks (the blocks Apply would save, from the start
 * blocks). GUI thread.
 */
#include "DvrPageTypes.h"
#include "IDvrConfigHost.h"
#include "PrintableField.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

#include <vector>

constexpr int IDC_PAGE_DEFAULT = 1188;
constexpr int IDC_PAGE_APPLY = 1189;
constexpr int IDC_PAGE_APPLY_ALT = 1216;

class CDvrConfigPage : public CDialog {
public:
    static constexpr COLORREF kBackground = RGB(180, 180, 180);

    CDvrConfigPage(UINT templateId, PageLayout layout, CWnd* parent = nullptr);
    void SetHost(IDvrConfigHost* host) { m_host = host; }
    IDvrConfigHost* Host() const { return m_host; }
    const PageLayout& Layout() const { return m_layout; }

    BOOL OnInitDialog() override;
    /** Binds Default and Apply; pages call it first from their own exchange. */
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    /** Copies the page's blocks from the current cache and fills the controls;
     *  with a block missing, disables the page instead. */
    virtual void LoadFromCache();
    /** Fills the controls from the factory blocks (nothing is sent). */
    virtual void OnDefault();
    /** TRUE when Apply now would change nothing (also for a disabled page). */
    virtual BOOL IsUnchanged();
    virtual void ApplyConfig();
    /** Asks 731 when the page changed and applies on OK; TRUE lets the frame
     *  go on. Pages that can veto the switch override it. */
    virtual BOOL PromptSaveOnLeave();

    bool IsBlockMissing() const { return m_missing; }
    const PageBlocks& StartBlocks() const { return m_start; }

    DECLARE_MESSAGE_MAP()

protected:
    virtual void FillControls(const PageBlocks& blocks, bool defaults) = 0;
    virtual void ReadControls() { UpdateData(TRUE); }
    virtual PageCheck ValidateState() { return std::nullopt; }
    virtual PageBlocks BuildBlocks(bool forCompare) = 0;

    /** A text field with the printable check; its own last accepted text. */
    PrintableField& AddTextField(int controlId, size_t maxLength, int refusalTextId);
    PrintableField* TextField(int controlId);
    /** The operator changed a checked field (the page's EN_CHANGE handler). */
    void OnTextFieldChange(int controlId);
    /** Sets a control's text without it counting as the operator's edit. */
    void SetTextQuietly(int controlId, const CString& text);
    /** Shows a refusal: its box, then the focus on its control. */
    void ShowRefusal(const PageRefusal& refusal);
    bool IsFilling() const { return m_filling > 0; }

    void OnDefaultClicked();
    void OnApplyClicked();
    void OnShowWindow(BOOL show, UINT status);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    CBrush m_brush;
    CFont m_font;
    CButtonST m_defaultButton;
    CButtonST m_applyButton;

private:
    /** Copies the page's blocks from the cache; false when one is missing. */
    bool CopyBlocks(bool defaults, PageBlocks* out) const;
    void EnableChildren(BOOL enable);
    void RunFill(const PageBlocks& blocks, bool defaults);

    PageLayout m_layout;
    IDvrConfigHost* m_host = nullptr;
    PageBlocks m_start;
    bool m_missing = true;
    int m_filling = 0;
    std::vector<PrintableField> m_fields;
};
