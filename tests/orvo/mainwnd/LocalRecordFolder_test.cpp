// The local settings view in the running main window against the DVR simulator: the
// record folder chosen there is where the next local recording lands.
#include "LiveDvrFixture.h"
#include "ToolOutput.h"
#include "orvo/devices/CLocalConfigDlg.h"

using namespace mainwnd_tests;

namespace {

// The record folder chosen in the local settings view is where the next local
// recording of a DVR simulator channel lands: the recording is started as the main
// window starts one, with the application's record folder, and ffprobe reads the file.
TEST_F(LiveDvrTest, LocalRecordingLandsInTheFolderChosenInLocalSettings) {
    const std::filesystem::path chosen = home.path() / "NewRecords";
    std::filesystem::create_directories(chosen);
    platform::ui::ShellHooks hooks = platform::ui::SetShellHooks({});
    hooks.pickFolder = [&](const std::string&, const std::string&) {
        return std::optional<std::string>(chosen.string());
    };
    platform::ui::SetShellHooks(hooks);
    RunMain([&](CKelmUIDlg& main) {
        main.ShowLocalConfigView();
        Settle();
        main.LocalConfigPanel.SendMessage(WM_COMMAND,
                                          MAKEWPARAM(IDC_LOCAL_RECORD_BROWSE, BN_CLICKED), 0);
        ASSERT_EQ(main.App().RecordFolder, chosen.string() + "/");
        EXPECT_EQ(main.App().LocalFolders().record, chosen.string() + "/");
        Command(main, IDC_TOP_LIVE);
        ChannelRecord first{};
        ASSERT_NO_FATAL_FAILURE(OpenFirstChannel(&first));
        uint32_t status = 1;
        LiveRecordRequest record;
        record.folder = main.App().RecordFolder;
        record.packingTime = main.App().RecordFileMinutes * 60;
        record.deviceNodeId = dvr;
        record.channelNumber = first.channelNumber;
        record.channelId = first.channelId;
        record.name = "dvr";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(record.Encode(&bytes));
        ASSERT_TRUE(SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_START_RECORD, bytes, &status));
        const uint64_t decoded = worker->FramesDecoded();
        // Two seconds of frames: a key frame is in the file.
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return worker->FramesDecoded() > decoded + 50 && FolderBytes(chosen) > 0;
        }));
        SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_STOP_RECORD, bytes, &status);
        std::vector<uint8_t> close;
        LiveOpenRequest{first.channelId, 0, 0}.Encode(&close);
        SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, &status);
    });
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(chosen))
        if (e.path().extension() == ".avi")
            files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const auto streams = testing_support::ProbeStreams(files[0]);
    ASSERT_FALSE(streams.empty()) << files[0];
    EXPECT_EQ(streams[0].at("codec_name"), "h264");
    EXPECT_GT(std::stoi(streams[0].at("nb_read_frames")), 0);
    EXPECT_EQ(FolderBytes(home.path() / "Record"), 0u);
}

} // namespace
