#pragma once
// The configuration view under test: the frame on a scripted device (or the
// real engine), created as a child of a plain top-level window on the
// offscreen screen, an administrator logged in, every box answered and kept
// (CWarringDlg, CMessageBoxDlg with answers from a list, plain message
// boxes) and popup menus answered with a chosen command and kept.
#include "FakeConfigCalls.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/devices/IdentityUiFixture.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "orvo/rcfg/frame/RemoteConfigMessages.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinApi.h"

#include <deque>
#include <memory>

namespace rcfg_tests {

using platform::ui::ProcessPendingMessages;

/** A plain top-level window that hosts the frame. */
class CHostDlg : public CDialog {
public:
    CHostDlg() : CDialog(9310, nullptr) {}
};

class RcfgTest : public identity_tests::IdentityUiTest {
protected:
    void SetUp() override {
        IdentityUiTest::SetUp();
        CurrentUserRecord user;
        std::snprintf(user.userName, sizeof(user.userName), "admin");
        user.User_Level = USER_LEVEL_ADMINISTRATOR;
        user.User_Right = ALL_USER_RIGHTS;
        CurrentUser::Instance()->SetRecord(user);
        platform::ui::SetModalHook([this](platform::ui::ModalRequest& r) -> std::optional<int> {
            using Kind = platform::ui::ModalRequest::Kind;
            if (r.kind == Kind::PopupMenu) {
                std::vector<std::string> items;
                for (const auto& item : r.menu->Items())
                    items.push_back(std::to_string(item.id) + " " + item.text);
                popups.push_back(items);
                return popupChoice;
            }
            if (r.kind == Kind::Dialog)
                if (auto* ask = dynamic_cast<CMessageBoxDlg*>(r.window)) {
                    questions.push_back(ask->m_text);
                    int answer = IDOK;
                    if (!answers.empty()) {
                        answer = answers.front();
                        answers.pop_front();
                    }
                    return answer;
                }
            return Answer(r);
        });
    }
    void TearDown() override {
        frame.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        ProcessPendingMessages();
        IdentityUiTest::TearDown();
    }

    /** A tree of one area with two DVRs (101, 102) whose blocks are all there. */
    void TwoDvrs(uint8_t model = 108, uint32_t kind = 0) {
        calls.AddNode(0, 10, 0, "site");
        calls.AddNode(10, 101, 1, "dvr A", kind);
        calls.AddNode(10, 102, 1, "dvr B", kind);
        calls.model[101] = model;
        calls.model[102] = model;
        calls.FillAllBlocks(101);
        calls.FillAllBlocks(102);
    }
    void MakeFrame(IConfigDeviceCalls* with = nullptr) {
        if (!host.GetSafeHwnd()) {
            host.Create(9310, nullptr);
            host.SetWindowPos(nullptr, 0, 0, 1100, 720, SWP_NOZORDER);
            host.ShowWindow(SW_SHOW);
        }
        frame = std::make_unique<CRemoteConfigTitle>(&host, with ? with : &calls);
        ASSERT_TRUE(frame->Create(CRemoteConfigTitle::IDD, &host));
        frame->SetWindowPos(nullptr, 0, 0, 1100, 700, SWP_NOZORDER);
        frame->LayoutPanels(CSize(0, 0));
        frame->ShowWindow(SW_SHOW);
    }
    /** Picks the device in the list and opens it as a double-click does. */
    void Open(uint32_t node) {
        calls.configDevice = node;
        frame->SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
    }
    /** The texts of the boxes shown since the last call. */
    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            out.push_back(b.text);
        boxes.clear();
        return out;
    }
    static std::string T(int id) { return CLangTable::Instance()->GetText(id); }

    FakeConfigCalls calls;
    CHostDlg host;
    std::unique_ptr<CRemoteConfigTitle> frame;
    std::deque<int> answers;
    std::vector<std::string> questions;
    std::vector<std::vector<std::string>> popups;
    int popupChoice = 0;
};

} // namespace rcfg_tests
