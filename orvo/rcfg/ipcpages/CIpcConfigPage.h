#pragma once
/**
 * The camera page kit: every IP-camera configuration page is a
 * CIpcConfigPage, a modeless child of the configuration frame. The kit does
 * the common part once: the look (grey background, black transparent
 * static text, Arial 15 on every child after the texts, the declared
 * buttons as small or wide picture buttons; Enter and Esc do nothing), the
 * page's own copy of its block (SetConfig only stores it, also before the
 * window exists; showing the page fills the controls from it), and Check
 * and Save through the frame: the buttons are disabled while the request
 * runs and enabled again on every path; a Check whose ok word is not 1
 * shows "Check Failed!" and changes nothing; a Save validates first and
 * sends nothing when refused.
 *
 * A page declares its buttons and copy size and supplies InitControls
 * (texts, lists) and FillControls (copy to controls); its values live in a
 * plain state with pure Fill, Validate and Build. GUI thread.
 */
#include "orvo/controls/Skins.h"
#include "orvo/rcfg/dvrpages/DvrPageTypes.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CIpcConfigPage : public CDialog {
public:
    static constexpr COLORREF kBackground = RGB(180, 180, 180);

    /** copySize: the bytes SetConfig keeps (0: the page keeps no block). */
    CIpcConfigPage(UINT templateId, uint32_t copySize, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    /** Stores the block as the page's copy: the first copySize bytes, zeros
     *  past a shorter block. The controls are filled when the page is shown. */
    virtual void SetConfig(std::span<const uint8_t> block);
    const std::vector<uint8_t>& Copy() const { return m_copy; }
    int SetConfigCalls() const { return m_setConfigCalls; }
    /** Whether the page's buttons are enabled (false while a request runs). */
    bool ButtonsEnabled() const;

    DECLARE_MESSAGE_MAP()

protected:
    /** A push button of the page: its id, look and text. */
    void AddButton(int id, ButtonSkin skin, int textId);
    CButtonST* Button(int id);
    /** Texts, lists and limits, before the page font is set on every child. */
    virtual void InitControls() {}
    /** Shows the copy in the controls. */
    virtual void FillControls() {}

    /** Check: a zeroed reply of replySize bytes sent with msg; ok word 1 at
     *  okOffset takes the reply into the copy (TakeReply) and fills the
     *  controls, anything else shows 181. */
    void RunCheck(UINT msg, WPARAM wParam, uint32_t replySize, uint32_t okOffset);
    /** What a good reply puts into the copy: by default its first bytes. */
    virtual void TakeReply(std::span<const uint8_t> reply);
    /** Save: validate, then build and send the block with msg. */
    void RunSave(UINT msg, WPARAM wParam, const std::function<PageCheck()>& validate,
                 const std::function<std::vector<uint8_t>()>& build);
    /** A box with caption 712 "Prompt" (or the one given) and an OK button. */
    static void ShowBox(int textId, int captionId = 712);
    /** Asks text 139 "The device will reboot. Are you sure?"; true on OK. */
    static bool AskReboot();
    /** A message to the frame (the parent); 0 without one. */
    LRESULT SendToFrame(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ShowRefusal(const PageRefusal& refusal);

    void OnShowWindow(BOOL show, UINT status);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void EnableButtons(bool enable);

    CBrush m_brush;
    CFont m_font;
    std::vector<uint8_t> m_copy;

private:
    struct DeclaredButton {
        int id;
        ButtonSkin skin;
        int textId;
        std::unique_ptr<CButtonST> button;
    };
    std::vector<DeclaredButton> m_buttons;
    int m_setConfigCalls = 0;
};

/** Keeps the page's buttons disabled while it lives. */
class IpcRequestGuard {
public:
    explicit IpcRequestGuard(std::function<void(bool)> enable) : m_enable(std::move(enable)) {
        m_enable(false);
    }
    ~IpcRequestGuard() { m_enable(true); }
    IpcRequestGuard(const IpcRequestGuard&) = delete;
    IpcRequestGuard& operator=(const IpcRequestGuard&) = delete;

private:
    std::function<void(bool)> m_enable;
};
