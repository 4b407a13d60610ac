// The page kit on a test page of two blocks, and the date-and-time and DDNS
// pages on the frame with a scripted device: loading, Default, the leave
// prompt, Apply with its box and log row, the missing-block rule and the
// text checks; the device list, the loading dialog and the number edit.
#include "RcfgFixture.h"

#include "orvo/controls/CNumEdit.h"
#include "platform/ui/DialogBuilders.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace rcfg_tests {
namespace {

using namespace platform::ui::templates;

/** A page of two blocks (0x203 of 4 bytes, 0x1002 of 16) whose first byte
 *  of each is an edit field. */
class CTwoBlockPage : public CDvrConfigPage {
public:
    enum { IDD = 9311 };
    // Both blocks are always listed in this order, so index 0 is 0x203 and index 1 is 0x1002
    // wherever the page indexes its blocks. The caption id is the text that a log row shows in
    // brackets, as in T(448) + "[" + T(317) + "]: " + T(549).
    static PageLayout Layout() {
        PageLayout s;
        s.blocks = {{0x203, 4}, {0x1002, 16}};
        s.logCaptionId = 317;
        return s;
    }
    CTwoBlockPage() : CDvrConfigPage(IDD, Layout()) {}
    // Ties the two edit fields to the two numbers: UpdateData(FALSE) writes first and second into
    // the controls, UpdateData(TRUE) reads them back. The base class exchanges its own controls
    // first.
    void DoDataExchange(CDataExchange* dx) override {
        CDvrConfigPage::DoDataExchange(dx);
        DDX_Text(dx, 1001, first);
        DDX_Text(dx, 1002, second);
    }
    int first = 0, second = 0;
    // A copy of the blocks last handed to FillControls, kept so that a test can check their sizes.
    PageBlocks loaded;
    // What ValidateState answers. Left as constructed it lets Apply go on; a test assigns a
    // PageRefusal to make the page itself refuse.
    PageCheck refusal;

protected:
    // Only byte 0 of each block reaches a control. The closing UpdateData(FALSE) is needed, since
    // changing the members alone leaves the old numbers in the edit fields.
    void FillControls(const PageBlocks& blocks, bool) override {
        loaded = blocks;
        first = blocks[0][0];
        second = blocks[1][0];
        UpdateData(FALSE);
    }
    PageCheck ValidateState() override { return refusal; }
    // Starts from StartBlocks and replaces byte 0 of each block, so the other bytes stay as they
    // were given. The cast keeps the low eight bits: a loaded 255 edited to first + 1 = 256 is
    // stored as 0, which still differs from the loaded byte.
    PageBlocks BuildBlocks(bool) override {
        PageBlocks b = StartBlocks();
        b[0][0] = uint8_t(first);
        b[1][0] = uint8_t(second);
        return b;
    }
};
// Registers the template at namespace scope, before a test runs, because Create looks the page up
// by its IDD. The Default and Apply buttons carry the kit's own command ids.
const platform::ui::DialogRegistrar
    kPageReg(Dialog(CTwoBlockPage::IDD, 300, 200, WS_CHILD,
                    {Edit(1001, 10, 10, 50, 12), Edit(1002, 10, 30, 50, 12),
                     Button(IDC_PAGE_DEFAULT, 100, 170, 54, 16, TextId(479)),
                     Button(IDC_PAGE_APPLY, 170, 170, 54, 16, TextId(480))}));

class PagesTest : public RcfgTest {
protected:
    // The base class comes first, as it logs the administrator in and installs the hook that
    // answers boxes. The two DVRs are in the script before a test makes its frame.
    void SetUp() override {
        RcfgTest::SetUp();
        TwoDvrs();
    }
    // The order matters: the device is opened before the page loads, because LoadFromCache shows
    // what that opening brought in, and the page needs its host and its window before there are
    // controls to fill.
    void OpenTestPage() {
        MakeFrame();
        Open(101);
        page.SetHost(frame.get());
        page.Create(CTwoBlockPage::IDD, frame.get());
        page.LoadFromCache();
        page.ShowWindow(SW_SHOW);
    }
    // The page is a child of the frame, so its window goes before the base class resets the frame.
    // Tests that use only the frame's own pages never create it, hence the handle check.
    void TearDown() override {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        RcfgTest::TearDown();
    }
    // Stands in for typing: sets both numbers and pushes them to the controls. A test that changes
    // one field passes the present value of the other, so that only one block differs. Inside the
    // fixture this name hides the Edit template builder.
    void Edit(int first, int second) {
        page.first = first;
        page.second = second;
        page.UpdateData(FALSE);
    }
    CTwoBlockPage page;
};

TEST_F(PagesTest, KitLooksCopiesItsBlocksAndDisablesOnAMissingOne) {
    OpenTestPage();
    EXPECT_EQ(page.loaded[0].size(), 4u);
    EXPECT_EQ(page.loaded[1].size(), 16u);
    EXPECT_FALSE(page.IsBlockMissing());
    EXPECT_TRUE(page.GetDlgItem(1001)->IsWindowEnabled());
    LOGFONT lf;
    ASSERT_TRUE(page.GetDlgItem(1001)->GetFont()->GetLogFont(&lf));
    EXPECT_EQ(lf.lfFaceName, std::string("Arial"));
    // A LOGFONT height is negative when it gives the character height instead of the cell height,
    // so only its size is compared.
    EXPECT_EQ(std::abs(lf.lfHeight), 15);

    // Takes the second block away from the scripted device. The device has to be opened again and
    // the page loaded again before the page can notice.
    calls.current[101].erase(0x1002);
    Open(101);
    page.LoadFromCache();
    EXPECT_TRUE(page.IsBlockMissing());
    EXPECT_FALSE(page.GetDlgItem(1001)->IsWindowEnabled());
    EXPECT_TRUE(page.IsUnchanged()) << "a disabled page never asks 731";
    // Apply on a page with a missing block ends at box 548: nothing is sent and no row is written.
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(548)});
    EXPECT_TRUE(calls.Calls("SetDVRConfig").empty());
    EXPECT_TRUE(LogRows().empty());
}

// The steps build on each other. Recorded calls and log rows are not cleared between them, so the
// counts run on: one SetDVRConfig after the good save, two after the refused one. TakeBoxes does
// clear, so each step sees only its own box.
TEST_F(PagesTest, ApplyResultsBoxesAndRows) {
    OpenTestPage();
    // Unchanged: 547, no row.
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(547)});
    EXPECT_TRUE(LogRows().empty());
    // One block written, one unchanged: 549 and its row.
    Edit(page.first + 1, page.second);
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    EXPECT_EQ(LogRows(),
              std::vector<std::string>{"admin|5|" + T(448) + "[" + T(317) + "]: " + T(549)});
    // A successful save becomes the new state to compare with, so the page counts as unchanged
    // without being loaded again.
    EXPECT_TRUE(page.IsUnchanged());
    ASSERT_EQ(calls.Calls("SetDVRConfig").size(), 1u);
    EXPECT_EQ(calls.Calls("SetDVRConfig")[0].item, 0x203u);
    // Refused: 550 and a row of 550.
    calls.setAnswer = 0;
    Edit(page.first, page.second + 1);
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});
    EXPECT_EQ(LogRows().back(), "admin|5|" + T(448) + "[" + T(317) + "]: " + T(550));
    // A refusal of the page itself: its box and focus, nothing saved.
    page.refusal = PageRefusal{733, 717, 1002};
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(733)});
    // The two calls are the good save and the refused one from the steps above. The page's own
    // refusal adds neither a call nor a row, which shows that ValidateState is asked before
    // anything is sent.
    EXPECT_EQ(calls.Calls("SetDVRConfig").size(), 2u);
    EXPECT_EQ(LogRows().size(), 2u);
}

// The write fails and takes the link down with it. The first Apply still reports an ordinary
// failure, 550, but the frame marks the session as lost, so the second one stops at 954 without
// sending: the call count stays at 1.
TEST_F(PagesTest, ASaveLostWithTheLinkLosesTheSession) {
    OpenTestPage();
    calls.setAnswer = 0;
    calls.dropLinkOnSet = true;
    Edit(page.first + 1, page.second);
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});
    EXPECT_TRUE(frame->IsSessionLost());
    page.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(954)})
        << "the next Apply knows the login never entered configuration";
    EXPECT_EQ(calls.Calls("SetDVRConfig").size(), 1u);
}

TEST_F(PagesTest, QuotesInTheUserNameAndTheCaptionAreStoredAsTheyAre) {
    // The caption with quotes has to be in the language table before the page is opened and the
    // row is written.
    WriteLanguageFile(311, {{317, "Au'dio \"x\""}});
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    CurrentUserRecord user;
    // The record is read first and only the name is replaced, so the level and the rights set by
    // the fixture stay.
    CurrentUser::Instance()->GetRecord(&user);
    std::snprintf(user.userName, sizeof user.userName, "o'brien");
    CurrentUser::Instance()->SetRecord(user);
    OpenTestPage();
    Edit(page.first + 1, page.second);
    page.ApplyConfig();
    ASSERT_EQ(LogRows().size(), 1u);
    EXPECT_EQ(LogRows()[0], "o'brien|5|" + T(448) + "[Au'dio \"x\"]: " + T(549));
}

TEST_F(PagesTest, LeavingAnEditedPageAsks731AndAppliesOnOk) {
    Bytes time(DvrDateTime::kSize, 0); // bytes 0-3 zero: a loaded page is unchanged
    time[4] = 1, time[5] = 2, time[6] = 27;
    calls.SetBlock(101, DVRCFG_DATE_TIME, time);
    MakeFrame();
    Open(101);
    frame->ShowDateTimePage();
    CDateTimeDlg& dt = frame->m_dateTimePage;
    EXPECT_TRUE(dt.IsUnchanged());
    auto* zone = dynamic_cast<CComboBox*>(dt.GetDlgItem(IDC_DT_TIME_ZONE));
    ASSERT_NE(zone, nullptr);
    // Picks a different entry whatever is selected and stays within 0 to 33: from 33 the next is
    // (33 + 1) % 34 = 0.
    zone->SetCurSel((zone->GetCurSel() + 1) % 34);
    boxes.clear();
    // Cancel: nothing saved, and the edit is gone on the next show.
    std::optional<int> cancel = IDCANCEL;
    // SetModalHook returns the hook it replaces, so this fetches the fixture's hook; the empty one
    // stands only until the next statement.
    auto hook = platform::ui::SetModalHook({});
    // Answers 731 with the present value of cancel, which is captured by reference so that the
    // test can switch it to OK later. Other warning boxes get OK, and what is not a warning box
    // goes on to the fixture's hook. Boxes are added to the same list, so TakeBoxes works as
    // usual.
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (auto* box = dynamic_cast<CWarringDlg*>(r.window)) {
            boxes.push_back({box->m_caption, box->m_text});
            return box->m_text == T(731) ? cancel : std::optional<int>(IDOK);
        }
        return hook(r);
    });
    frame->ShowDstPage(); // lists the date and time page
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(731)});
    EXPECT_TRUE(calls.Calls("SetDVRConfig").empty());
    frame->ShowDateTimePage();
    EXPECT_TRUE(dt.IsUnchanged());
    // OK: Apply with its box and row.
    zone->SetCurSel((zone->GetCurSel() + 1) % 34);
    cancel = IDOK;
    frame->ShowDstPage(); // lists the date and time page
    // The order of the boxes counts: the question comes first, then the result of the Apply that
    // its OK started.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(731), T(549)}));
    ASSERT_EQ(calls.Calls("SetDVRConfig").size(), 1u);
    EXPECT_EQ(calls.Calls("SetDVRConfig")[0].item, uint32_t(DVRCFG_DATE_TIME));
    EXPECT_EQ(LogRows().size(), 1u);
    // The hook above refers to variables of this test, so the fixture's own must be back before
    // they go out of scope.
    platform::ui::SetModalHook(hook);
}

TEST_F(PagesTest, DateTimeUpdateNowAndSaveNow) {
    MakeFrame();
    Open(101);
    frame->ShowDateTimePage();
    CDateTimeDlg& dt = frame->m_dateTimePage;
    ASSERT_FALSE(dt.GetDlgItem(IDC_DT_SAVE_NOW)->IsWindowEnabled());
    // The field keeps 131 of the 140 characters. With the closing zero they fill the 132 bytes
    // sent: index 130 holds the last 'n' and index 131 the zero.
    dt.GetDlgItem(IDC_DT_SERVER)->SetWindowText(CString(std::string(140, 'n')));
    EXPECT_EQ(dt.GetDlgItem(IDC_DT_SERVER)->GetWindowTextString().size(), 131u);
    dt.OnUpdateNow();
    ASSERT_EQ(calls.Calls("SyncTime").size(), 1u);
    const Bytes sent = calls.Calls("SyncTime")[0].data;
    ASSERT_EQ(sent.size(), 132u);
    EXPECT_EQ(sent[130], 'n');
    EXPECT_EQ(sent[131], 0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(549)});
    EXPECT_TRUE(LogRows().empty()) << "Update Now writes no row";
    calls.syncAnswer = 0;
    dt.OnUpdateNow();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});

    const char* old = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    auto* manual = dynamic_cast<CButton*>(dt.GetDlgItem(IDC_DT_MANUAL));
    manual->SetCheck(1);
    // SetCheck changes the button without sending a click, so the handler that enables Save Now is
    // called directly.
    dt.OnManualSet();
    EXPECT_TRUE(dt.GetDlgItem(IDC_DT_SAVE_NOW)->IsWindowEnabled());
    SYSTEMTIME t;
    t.wYear = 2020, t.wMonth = 1, t.wDay = 1, t.wHour = 1, t.wMinute = 0, t.wSecond = 0;
    dt.SetPickedTime(t);
    dt.OnSaveNow();
    ASSERT_EQ(calls.Calls("ChangTime").size(), 1u);
    uint64_t seconds = 0;
    std::memcpy(&seconds, calls.Calls("ChangTime")[0].data.data(), 8);
    // POSIX zones count westward, so "CET-1" is one hour ahead of UTC: 01:00 local time on 1
    // January 2020 is 00:00 UTC, which is 1577836800 seconds after the epoch.
    EXPECT_EQ(seconds, 1577836800u);
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A DDNS block that is switched on. The three texts start at 16, 148 and 280, 132 bytes apart, and
// the zero fill ends each of them.
Bytes DdnsCurrent() {
    Bytes b(DvrDdns::kSize, 0);
    b[4] = 1;
    b[6] = 60;
    b[8] = 2;
    b[12] = 1;
    std::strcpy(reinterpret_cast<char*>(b.data() + 16), "user");
    std::strcpy(reinterpret_cast<char*>(b.data() + 148), "secret");
    std::strcpy(reinterpret_cast<char*>(b.data() + 280), "host.example");
    return b;
}
// Builds the provider list as records of 68 bytes, with the id in byte 0 and the host name from
// byte 4. Four records make 272 bytes.
Bytes DdnsProviders() {
    Bytes list;
    const std::pair<uint8_t, const char*> entries[] = {{1, "www.dyndns.com"},
                                                       {2, "www.no-ip.com"},
                                                       {3, "www.ddns-email.com"},
                                                       {4, "www.ddns-fixed.com"}};
    for (const auto& [id, host] : entries) {
        Bytes r(68, 0);
        r[0] = id;
        std::strcpy(reinterpret_cast<char*>(r.data() + 4), host);
        list.insert(list.end(), r.begin(), r.end());
    }
    return list;
}

TEST_F(PagesTest, DdnsLayoutsMaskingDefaultAndTextChecks) {
    calls.SetBlock(101, DVRCFG_DDNS, DdnsCurrent());
    Bytes factory(DvrDdns::kSize, 0);
    factory[6] = 30;
    // The last argument files this block as the factory one, which Default reads, apart from the
    // current block set above.
    calls.SetBlock(101, DVRCFG_DDNS, factory, true);
    calls.SetBlock(101, DVRCFG_DDNS_PROVIDERS, DdnsProviders());
    MakeFrame();
    Open(101);
    frame->ShowDdnsPage();
    CDdnsConfig& d = frame->m_ddnsPage;
    EXPECT_TRUE(d.IsUnchanged());
    EXPECT_NE(d.GetDlgItem(IDC_DDNS_PASSWORD)->GetStyle() & ES_PASSWORD, 0u);
    EXPECT_EQ(dynamic_cast<QLineEdit*>(d.GetDlgItem(IDC_DDNS_PASSWORD)->GetQWidget())->echoMode(),
              QLineEdit::Password);
    auto* provider = dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_DDNS_PROVIDER));
    // One entry more than the four records. The extra one stands first, so a provider's index in
    // the box equals its id: 3 is the e-mail login and 4 the fixed domain.
    EXPECT_EQ(provider->GetCount(), 5);
    EXPECT_EQ(provider->GetCurSel(), 2);

    CRect passwordPlace, hostPlace;
    // Taken before the provider changes, because in the e-mail layout the host field moves into
    // the place of the hidden password field.
    d.GetDlgItem(IDC_DDNS_PASSWORD)->GetWindowRect(&passwordPlace);
    provider->SetCurSel(3); // the e-mail login
    d.OnProviderChange();
    EXPECT_FALSE(d.GetDlgItem(IDC_DDNS_PASSWORD)->IsWindowVisible());
    EXPECT_EQ(d.GetDlgItem(IDC_DDNS_USER_LABEL)->GetWindowTextString(), T(431));
    d.GetDlgItem(IDC_DDNS_HOST)->GetWindowRect(&hostPlace);
    EXPECT_EQ(hostPlace, passwordPlace);
    provider->SetCurSel(4); // the fixed domain
    d.OnProviderChange();
    EXPECT_TRUE(d.GetDlgItem(IDC_DDNS_PASSWORD)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_DDNS_HOST)->IsWindowEnabled());
    provider->SetCurSel(2);
    d.OnProviderChange();
    EXPECT_TRUE(d.GetDlgItem(IDC_DDNS_HOST)->IsWindowEnabled());

    // A refused character gives this field its own last text back.
    QTest::keyClicks(d.GetDlgItem(IDC_DDNS_HOST)->GetQWidget(), "x");
    EXPECT_EQ(d.GetDlgItem(IDC_DDNS_HOST)->GetWindowTextString(), "host.examplex");
    d.GetDlgItem(IDC_DDNS_USER)->SetFocus();
    // The two bytes are the UTF-8 form of one accented letter outside ASCII. The host field was
    // the last one edited, so getting "user" back shows that each field remembers its own text.
    dynamic_cast<QLineEdit*>(d.GetDlgItem(IDC_DDNS_USER)->GetQWidget())
        ->insert(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(977)});
    EXPECT_EQ(d.GetDlgItem(IDC_DDNS_USER)->GetWindowTextString(), "user");
    dynamic_cast<QLineEdit*>(d.GetDlgItem(IDC_DDNS_PASSWORD)->GetQWidget())
        ->insert(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(978)});
    EXPECT_EQ(d.GetDlgItem(IDC_DDNS_PASSWORD)->GetWindowTextString(), "secret");

    // Default keeps the provider, takes the rest; leaving then asks 731.
    d.OnDefault();
    EXPECT_EQ(provider->GetCurSel(), 2);
    // The factory block is zero at the user name, so the field becomes empty.
    EXPECT_EQ(d.GetDlgItem(IDC_DDNS_USER)->GetWindowTextString(), "");
    EXPECT_FALSE(d.IsUnchanged());
    // Apply: exactly the 540 bytes, no password in any row.
    answers = {};
    d.ApplyConfig();
    ASSERT_EQ(calls.Calls("SetDVRConfig").size(), 1u);
    EXPECT_EQ(calls.Calls("SetDVRConfig")[0].data.size(), 540u);
    for (const std::string& row : LogRows())
        EXPECT_EQ(row.find("secret"), std::string::npos);
}

// While DDNS is off, a changed user name does not make the page count as edited. Once the box is
// ticked, the page is compared again and differs.
TEST_F(PagesTest, DdnsOffComparesTheEnabledFieldOnly) {
    Bytes current = DdnsCurrent();
    current[4] = 0;
    calls.SetBlock(101, DVRCFG_DDNS, current);
    calls.SetBlock(101, DVRCFG_DDNS_PROVIDERS, DdnsProviders());
    MakeFrame();
    Open(101);
    frame->ShowDdnsPage();
    CDdnsConfig& d = frame->m_ddnsPage;
    EXPECT_FALSE(d.GetDlgItem(IDC_DDNS_USER)->IsWindowEnabled());
    d.GetDlgItem(IDC_DDNS_USER)->SetWindowText("changed");
    EXPECT_TRUE(d.IsUnchanged());
    auto* enable = dynamic_cast<CButton*>(d.GetDlgItem(IDC_DDNS_ENABLE));
    enable->SetCheck(1);
    d.OnEnableClicked();
    EXPECT_TRUE(d.GetDlgItem(IDC_DDNS_USER)->IsWindowEnabled());
    EXPECT_FALSE(d.IsUnchanged());
}

TEST_F(PagesTest, DeviceListNestsMarksAndOpens) {
    // Drops the two DVRs that SetUp added; this test needs a tree of its own before the frame is
    // made.
    calls = FakeConfigCalls();
    // The arguments are parent, id, type (0 for an area, 1 for a device) and name. North holds
    // hall and dvr 2, hall holds dvr 1, and south stands beside north.
    calls.AddNode(0, 1, 0, "north");
    calls.AddNode(1, 2, 0, "hall");
    calls.AddNode(2, 3, 1, "dvr 1");
    calls.AddNode(1, 4, 1, "dvr 2");
    calls.AddNode(0, 5, 0, "south");
    calls.FillAllBlocks(3);
    calls.FillAllBlocks(4);
    MakeFrame();
    CSelectDeviceDlg& list = frame->DeviceList();
    CTreeCtrl& tree = list.Tree();
    const HTREEITEM north = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(north), "north");
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(north)), "south");
    const HTREEITEM hall = tree.GetChildItem(north);
    EXPECT_EQ(tree.GetItemText(hall), "hall");
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(hall)), "dvr 2");
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(hall)), "dvr 1");

    // Reads the icon of a node: 0 is an area, 1 a device that is offline, 2 one that is connected,
    // 3 one that is connected and marked.
    auto image = [&](uint32_t id) {
        int i = -1, s = -1;
        tree.GetItemImage(list.FindItem(id), i, s);
        return i;
    };
    calls.status[4] = 0;
    list.UpdateDeviceIcons();
    EXPECT_EQ(image(3), 2);
    EXPECT_EQ(image(4), 1);
    EXPECT_EQ(image(1), 0);

    // Nothing selected: 832. An area: nothing. A device: marked and opened.
    tree.SelectItem(nullptr);
    list.OnTreeDoubleClick();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(832)});
    tree.SelectItem(north);
    list.OnTreeDoubleClick();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(calls.Calls("SetConfigDeviceId").empty());
    tree.SelectItem(list.FindItem(3));
    list.OnTreeDoubleClick();
    EXPECT_EQ(calls.Calls("SetConfigDeviceId").size(), 1u);
    EXPECT_EQ(calls.Calls("EnterDVRConfig").size(), 1u);
    list.UpdateDeviceIcons();
    EXPECT_EQ(image(3), 3);
    calls.status[3] = 0;
    list.UpdateDeviceIcons();
    EXPECT_EQ(image(3), 1) << "the mark shows only while connected";
    // An offline device still opens (the frame reports it).
    tree.SelectItem(list.FindItem(4));
    list.OnTreeDoubleClick();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(955)});
    // Enter marks only.
    calls.status[3] = 1;
    tree.SelectItem(list.FindItem(3));
    list.OnOK();
    EXPECT_EQ(list.MarkedDevice(), 3u);
    // Still the one call from the double-click on dvr 1: neither the offline device nor Enter
    // added another.
    EXPECT_EQ(calls.Calls("EnterDVRConfig").size(), 1u);
    // A device added since the build: the pass stops at it.
    calls.AddNode(0, 6, 1, "new");
    calls.status[4] = 1;
    // Swapping entries 2 and 5 makes the order 1, 2, 6, 4, 5, 3. The pass meets the unknown 6
    // before it reaches 4, so dvr 2 keeps icon 1 although its status now says connected.
    std::swap(calls.nodes[2], calls.nodes[5]); // the new device comes before dvr 2... and dvr 1
    list.UpdateDeviceIcons();
    EXPECT_EQ(image(4), 1) << "devices after an unknown one keep their icons";
    // Rebuilding the tree takes in the new device and leaves nothing selected.
    list.RefreshTree();
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(PagesTest, NumberEditTakesDigitsAndHexLettersOnly) {
    MakeFrame();
    CNumEdit dec, hex;
    dec.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), frame.get(), 7001);
    hex.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), frame.get(), 7002);
    hex.SetHexMode(TRUE);
    QTest::keyClicks(dec.GetQWidget(), "12a");
    QTest::keyClicks(hex.GetQWidget(), "12a");
    EXPECT_EQ(dec.GetWindowTextString(), "12");
    EXPECT_EQ(hex.GetWindowTextString(), "12a");
    // The capital F is taken and stored in lower case, while g is dropped, so "12a" becomes
    // "12af".
    QTest::keyClicks(hex.GetQWidget(), "Fg");
    EXPECT_EQ(hex.GetWindowTextString(), "12af");
    QTest::keyClick(hex.GetQWidget(), Qt::Key_Backspace);
    EXPECT_EQ(hex.GetWindowTextString(), "12a");
    // The clipboard holds digits only, yet the text stays "12": the paste key is refused whatever
    // it would bring in.
    QApplication::clipboard()->setText("99");
    QTest::keyClick(dec.GetQWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dec.GetWindowTextString(), "12");
}

} // namespace
} // namespace rcfg_tests
