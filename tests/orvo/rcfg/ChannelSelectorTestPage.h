#pragma once
// A per-channel test page on the channel selector kit and a scripted host of its
// two blocks, for the selector's tests and its screenshot: the page's two edits
// show byte 4 of the channel's record in each block; the host's channel c holds
// c + 1 (current) or 200 + c (factory) in every byte of its records. The program
// that uses the page registers TestChannelPageTemplate() once.
#include "orvo/rcfg/dvrpages/CChannelSelectorPage.h"
#include "platform/ui/DialogBuilders.h"

#include <algorithm>
#include <map>
#include <vector>

namespace rcfg_tests {

constexpr uint32_t kRecordBlock = 0x502, kCoverBlock = 0x304;
constexpr uint32_t kRecordSize = 16, kCoverSize = 68;
constexpr int kRecordEdit = 1001, kCoverEdit = 1002;

/** The blocks of one session, current and factory; saves are kept. */
class ChannelPageHost : public IDvrConfigHost {
public:
    const uint8_t* GetCurrentBlock(uint32_t id, uint32_t* size) override {
        return Find(current, id, size);
    }
    const uint8_t* GetDefaultBlock(uint32_t id, uint32_t* size) override {
        return Find(factory, id, size);
    }
    bool IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) override {
        const auto it = current.find(id);
        return it != current.end() && it->second == std::vector<uint8_t>(buffer, buffer + size);
    }
    int SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size, uint32_t) override {
        if (IsBlockUnchanged(id, buffer, size))
            return 0;
        saved.emplace_back(id, std::vector<uint8_t>(buffer, buffer + size));
        current[id] = saved.back().second;
        return 3;
    }
    bool IsSessionLost() override { return false; }
    int32_t SyncTime(void*, uint32_t) override { return 1; }
    int32_t ChangTime(uint64_t) override { return 1; }

    /** Channel c's records hold c + 1 (current) or 200 + c (factory) in every byte. */
    void Fill(int channels) {
        for (auto* blocks : {&current, &factory}) {
            const uint8_t base = blocks == &current ? 1 : 200;
            for (auto [id, size] :
                 {std::pair{kRecordBlock, kRecordSize}, {kCoverBlock, kCoverSize}}) {
                std::vector<uint8_t>& b = (*blocks)[id];
                b.assign(size * channels, 0);
                for (int c = 0; c < channels; ++c)
                    std::fill_n(b.begin() + c * size, size, uint8_t(base + c));
            }
        }
    }

    std::map<uint32_t, std::vector<uint8_t>> current, factory;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> saved;

private:
    static const uint8_t* Find(std::map<uint32_t, std::vector<uint8_t>>& blocks, uint32_t id,
                               uint32_t* size) {
        const auto it = blocks.find(id);
        *size = it == blocks.end() ? 0 : static_cast<uint32_t>(it->second.size());
        return it == blocks.end() ? nullptr : it->second.data();
    }
};

/** A per-channel page whose two edits show byte 4 of the channel's record in
 *  each block. */
class CTestChannelPage : public CChannelSelectorPage {
public:
    enum { IDD = 9321 };
    static PageLayout MakeLayout() {
        PageLayout s;
        s.blocks = {{kRecordBlock, kRecordSize}, {kCoverBlock, kCoverSize}};
        s.logCaptionId = 414;
        s.leave = LeavePrompt::ByFrame;
        return s;
    }
    CTestChannelPage() : CChannelSelectorPage(IDD, MakeLayout()) {}
    void DoDataExchange(CDataExchange* dx) override {
        CChannelSelectorPage::DoDataExchange(dx);
        DDX_Text(dx, kRecordEdit, record);
        DDX_Text(dx, kCoverEdit, cover);
    }
    int record = 0, cover = 0;

protected:
    void StoreChannel(PageBlocks& copies, int channel) override {
        copies[0][channel * kRecordSize + 4] = uint8_t(record);
        copies[1][channel * kCoverSize + 4] = uint8_t(cover);
    }
    void ShowChannel(const PageBlocks& blocks, int channel) override {
        record = blocks[0][channel * kRecordSize + 4];
        cover = blocks[1][channel * kCoverSize + 4];
        UpdateData(FALSE);
    }
};

/** The test page's template: two edits and the selector's controls. */
inline platform::ui::DialogTemplate TestChannelPageTemplate() {
    using namespace platform::ui::templates;
    platform::ui::DialogTemplate t =
        Dialog(CTestChannelPage::IDD, 400, 300, WS_CHILD,
               {Edit(kRecordEdit, 20, 60, 50, 12), Edit(kCoverEdit, 20, 80, 50, 12),
                Button(IDC_PAGE_DEFAULT, 220, 265, 54, 16, TextId(479)),
                Button(IDC_PAGE_APPLY, 290, 265, 54, 16, TextId(480))});
    for (const auto& item : ChannelSelectorItems(20, 20))
        t.items.push_back(item);
    return t;
}

} // namespace rcfg_tests
