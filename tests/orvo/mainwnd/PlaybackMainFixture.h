#pragma once
// The main window's playback views over a logged-in DVR simulator with a
// recording store (four channels), an offline DVR of two channels, the decoder,
// the program's bus, the fake live mailbox for split modes and, as a test
// chooses, the real search and playback workers or scripted mailboxes that
// keep every request and answer as told.
#include "FakeLiveMailbox.h"
#include "H264Frames.h"
#include "MainWindowFixture.h"
#include "PanelGestures.h"
#include "media/NullAudio.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/CSearchWorker.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/CListCtrl.h"

#include "DvrSimRecordStore.h"
#include "DvrSimServer.h"

#include <brenlow/Brenlow.h>
#include <sorvane/Sorvane.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace mainwnd_tests {

constexpr uint32_t kPlaybackDay = 1390435200; // 2014-01-23 00:00:00 of the device's clock

/** A mailbox that keeps every request and answers each id as the test says
 *  (no script: no answer, as a worker that never replies). */
class ScriptedMailbox : public CBusWorker {
public:
    using Script = std::function<std::vector<uint8_t>(std::span<const uint8_t> payload)>;
    struct Seen {
        uint32_t id;
        std::vector<uint8_t> payload;
        uint32_t spare;
    };

    ScriptedMailbox(uint32_t mailbox, std::map<uint32_t, Script> scripts)
        : CBusWorker(CMessageBus::Instance(), mailbox), m_scripts(std::move(scripts)) {
        for (const auto& [id, script] : m_scripts)
            On(id, [this, id = id](const BusEnvelope& request) {
                const auto p = request.Payload();
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_seen.push_back({id, {p.begin(), p.end()}, request.spare});
                }
                if (m_scripts.at(id))
                    Answer(request, m_scripts.at(id)(p));
            });
    }
    ~ScriptedMailbox() override { Stop(); }

    std::vector<Seen> Requests() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    /** The requests of one id, in arrival order. */
    std::vector<Seen> Of(uint32_t id) {
        std::vector<Seen> out;
        for (const Seen& s : Requests())
            if (s.id == id)
                out.push_back(s);
        return out;
    }
    size_t Count(uint32_t id) {
        size_t n = 0;
        for (const Seen& s : Requests())
            n += s.id == id;
        return n;
    }

    static Script Word(uint32_t value) {
        return [value](std::span<const uint8_t>) {
            std::vector<uint8_t> out;
            BusWord{value}.Encode(&out);
            return out;
        };
    }
    template <class T> static Script List(std::vector<T> items) {
        return [items](std::span<const uint8_t>) {
            std::vector<uint8_t> out;
            for (const T& item : items)
                item.Encode(&out);
            return out;
        };
    }

private:
    const std::map<uint32_t, Script> m_scripts;
    std::mutex m_lock;
    std::vector<Seen> m_seen;
};

/** A solid-colour 176 x 144 H.264 clip of 2 s; empty without ffmpeg. */
inline std::vector<dvrsim::H264Frame> ColourClip(const std::filesystem::path& folder,
                                                 const std::string& colour) {
    const std::string file = (folder / (colour + ".h264")).string();
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i color=c=" + colour +
        ":size=176x144:rate=25 -t 2 -c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 "
        "-f h264 -y '" +
        file + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file);
}

class PlaybackMainTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        device.SetCredentials("admin", "secret");
        ASSERT_TRUE(server.Start());
        store = std::make_unique<dvrsim::DvrSimRecordStore>(server, device);
        scopedAudio.emplace(audio);
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        DECODE_Initial();
        DECODE_Start();
        CMessageBus::Instance().Init();
        tree = CDeviceTreeManager::Instance();
        ASSERT_EQ(tree->LoadTree(), 1);
        region = tree->AddRegion(0, "site");
        dvr = tree->AddDevice(region, "dvr", "127.0.0.1", server.Port(), "admin", "secret", 4, 0);
        offline = tree->AddDevice(region, "off", "127.0.0.1", 9, "admin", "secret", 2, 0);
        ASSERT_NE(dvr, 0u);
        ASSERT_NE(offline, 0u);
        ASSERT_TRUE(live.Start());
    }
    void TearDown() override {
        live.Stop();
        search.reset();
        playback.reset();
        scriptedSearch.reset();
        scriptedPlayback.reset();
        scopedAudio.reset();
        DECODE_Stop();
        DECODE_Quit();
        store.reset();
        server.Stop();
        if (tree) {
            tree->StopReconnectThread();
            tree->UnloadTree();
        }
        SORVANE::SORVANE_Cleanup();
        MainWindowTest::TearDown();
    }

    void StartRealWorkers() {
        search = std::make_unique<CSearchWorker>(CMessageBus::Instance(), *tree);
        playback = std::make_unique<CPlaybackWorker>(CMessageBus::Instance(), *tree);
        ASSERT_TRUE(search->Start());
        ASSERT_TRUE(playback->Start());
    }
    /** Ticks in the tree ask for the device's record dates: none, unless the test says. */
    void ScriptSearch(std::map<uint32_t, ScriptedMailbox::Script> scripts) {
        scripts.try_emplace(BUS_MSG_FIND_REC_DATE, ScriptedMailbox::List<BusWord>({}));
        scriptedSearch = std::make_unique<ScriptedMailbox>(BUS_BOX_SEARCH, std::move(scripts));
        ASSERT_TRUE(scriptedSearch->Start());
    }
    void ScriptPlayback(std::map<uint32_t, ScriptedMailbox::Script> scripts) {
        scriptedPlayback = std::make_unique<ScriptedMailbox>(BUS_BOX_PLAYBACK, std::move(scripts));
        ASSERT_TRUE(scriptedPlayback->Start());
    }

    /** Waits for the DVR's session; the channel ids of a device in channel order. */
    void WaitOnline(uint32_t node) {
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return tree->HasSession(node);
        }));
    }
    std::vector<uint32_t> ChannelIds(uint32_t node) {
        std::vector<ChannelRecord> channels(256);
        const int n = tree->GetDeviceChannels(node, channels);
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(channels[static_cast<size_t>(i)].channelId);
        return ids;
    }

    /** A playback view (opened as by its menu command) with channels ticked in the tree
     *  and the day picked on the calendar. */
    static void PrepareSearch(CKelmUIDlg& main, uint32_t view,
                              const std::vector<uint32_t>& channels, uint32_t day = kPlaybackDay) {
        main.ShowView(view, ID_SEARCH_TIME);
        Settle();
        ASSERT_TRUE(TickChannels(main.SearchChannelTree, channels));
        ChooseDay(main.SearchTimePanel, day);
        Settle();
    }
    /** A double click on a row of the file (1087) or event (1081) list: the list tells
     *  its panel, which tells the main window. */
    static void DoubleClick(CKelmUIDlg& main, int listId, int row) {
        CDialog& panel = listId == IDC_FILE_LIST ? static_cast<CDialog&>(main.FileListPanel)
                                                 : static_cast<CDialog&>(main.EventListPanel);
        NMITEMACTIVATE n{};
        n.hdr.hwndFrom = panel.GetDlgItem(listId)->m_hWnd;
        n.hdr.idFrom = static_cast<UINT_PTR>(listId);
        n.hdr.code = NM_DBLCLK;
        n.iItem = row;
        panel.SendMessage(WM_NOTIFY, static_cast<WPARAM>(listId), reinterpret_cast<LPARAM>(&n));
        Settle();
    }
    /** Search on the time panel and Play on the time line, as the operator clicks them
     *  (Play goes on only after a search that found something). */
    static void ClickSearch(CKelmUIDlg& main) {
        main.SearchTimePanel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIME_SEARCH, BN_CLICKED), 0);
        Settle();
    }
    static void ClickPlay(CKelmUIDlg& main) {
        main.TimeLinePanel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIMELINE_PLAY, BN_CLICKED), 0);
        Settle();
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes)
            texts.push_back(b.text);
        return texts;
    }

    /** Centre colour of window i of the video area (its port in widget coordinates). */
    static QColor WindowCentre(CKelmUIDlg& main, int i) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        const _display_port& p = ports[i];
        const QImage image = main.VideoArea.Video()->grab().toImage();
        return image.pixelColor(p.x + p.width / 2, p.y + p.height / 2);
    }

    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
    std::unique_ptr<dvrsim::DvrSimRecordStore> store;
    platform::media::NullAudioBackend audio;
    std::optional<platform::media::ScopedAudioBackend> scopedAudio;
    FakeLiveMailbox live;
    std::unique_ptr<CSearchWorker> search;
    std::unique_ptr<CPlaybackWorker> playback;
    std::unique_ptr<ScriptedMailbox> scriptedSearch, scriptedPlayback;
    CDeviceTreeManager* tree = nullptr;
    uint32_t region = 0, dvr = 0, offline = 0;
};

} // namespace mainwnd_tests
