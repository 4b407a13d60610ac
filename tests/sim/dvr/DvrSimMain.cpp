// The DVR simulator as a program: a DVR on 127.0.0.1 that accepts logins,
// streams live H.264 (a format frame of the real picture size at every stream
// start and key-frame request, then the frames) on the channels a client
// subscribes, main and sub stream, answers talk with an echo and, with
// --config, the configuration requests from a full configuration. Stops on
// SIGINT or SIGTERM. `dvrsim --help` lists the options.
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimSource.h"
#include "DvrSimStreamer.h"
#include "SimOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
// Set by the signal handler and polled by main, which does the actual shutdown.
std::atomic<bool> g_stop{false};
// Only sets the flag, because joining threads or printing is not allowed in a signal handler.
void OnSignal(int) {
    g_stop = true;
}

// Values in force when an option is not given. A port of 0 lets the system choose one, and
// frameBytes 0 means that real pictures are streamed.
struct Settings {
    int port = 0;
    int channels = 4;
    int model = 108;
    int frameBytes = 0;
    std::string user = "admin", password = "secret";
    std::string mainFile, subFile;
    std::string audio = "none";
    bool config = false;
};

// The returned options keep pointers and references into s and write the parsed values there, so s
// must outlive them.
simcommon::SimOptions Options(Settings& s) {
    simcommon::SimOptions o(
        "dvrsim",
        "A simulated DVR on 127.0.0.1. It accepts logins, streams live H.264 on every\n"
        "channel a client subscribes (main stream 704x576, sub stream 352x288: a test\n"
        "pattern made once with ffmpeg, unless files are given), sends a video format\n"
        "frame of the real picture size at each stream start and key-frame request,\n"
        "echoes talk audio and prints its port when it listens. Ctrl+C stops it.",
        "  dvrsim --port 8000 --channels 4\n"
        "then, in Orvo's device management, add a DVR at address 127.0.0.1, port 8000,\n"
        "user admin, password secret, 4 channels.");
    o.Add("--port", "P", "TCP port to listen on (default 0: a free port, printed)",
          simcommon::SimOptions::Integer(&s.port, 0, 65535));
    o.Add("--channels", "N", "video channels, 1 to 64 (default 4)",
          simcommon::SimOptions::Integer(&s.channels, 1, 64));
    o.Add("--user", "U", "the login's user name (default admin)",
          simcommon::SimOptions::Text(&s.user));
    o.Add("--password", "W", "the login's password (default secret)",
          simcommon::SimOptions::Text(&s.password));
    o.Add("--model", "B", "device model code, 0 to 255 (default 108)",
          simcommon::SimOptions::Integer(&s.model, 0, 255));
    o.Add("--h264", "FILE",
          "main stream from an Annex-B H.264 file (default: the\n704x576 test pattern)",
          simcommon::SimOptions::Text(&s.mainFile));
    o.Add("--sub-h264", "FILE",
          "sub stream from an Annex-B H.264 file (default: the\n352x288 test pattern)",
          simcommon::SimOptions::Text(&s.subFile));
    o.Add("--audio", "KIND", "live audio: none, alaw or adpcm (default none)",
          [&s](const std::string& v) {
              // The word is stored before it is checked; the result tells the parser whether it is
              // one of the three known kinds.
              s.audio = v;
              return v == "none" || v == "alaw" || v == "adpcm";
          });
    // The lower bound of 16 keeps 0 free to mean that the option was not given, which is what main
    // tests.
    o.Add("--frame-bytes", "B",
          "stream frames of B bytes that are no pictures instead\n(default: off; a client "
          "shows no video with it)",
          simcommon::SimOptions::Integer(&s.frameBytes, 16, 1 << 20));
    o.AddSwitch("--config",
                "answer configuration requests from a full configuration\n(every item of the "
                "configuration blocks; default: off)",
                [&s] { s.config = true; });
    return o;
}
} // namespace

int main(int argc, char** argv) {
    Settings s;
    // A result of 0 or more is the exit code of a run that ends here; a negative one means carry
    // on.
    const int parsed = Options(s).Parse(argc, argv);
    if (parsed >= 0)
        return parsed;

    dvrsim::SimSource main, sub;
    if (s.frameBytes > 0) {
        std::fprintf(stderr,
                     "dvrsim: --frame-bytes %d: the frames are not pictures, a client shows no "
                     "video\n",
                     s.frameBytes);
        // The usual picture sizes are still announced, although these frames hold no pictures.
        main = {dvrsim::DvrSimStreamer::Synthetic(25, size_t(s.frameBytes), 25), 704, 576};
        sub = {dvrsim::DvrSimStreamer::Synthetic(25, size_t(s.frameBytes), 25), 352, 288};
    } else {
        std::string error;
        // The sub stream is loaded only if the main stream succeeded, so the error text belongs to
        // the first source that failed.
        if (!dvrsim::LoadSimSource(s.mainFile, 704, 576, &main, &error) ||
            !dvrsim::LoadSimSource(s.subFile, 352, 288, &sub, &error)) {
            std::fprintf(stderr, "dvrsim: %s\n", error.c_str());
            return 1;
        }
    }

    // Declared before the server, which holds a pointer to it, so that it is destroyed after the
    // server.
    dvrsim::DvrSimLiveDevice device;
    device.SetCredentials(s.user, s.password);
    dvrsim::SimDeviceCounts counts;
    counts.channels = uint32_t(s.channels);
    counts.adminPassword = s.password;
    device.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, uint8_t(s.model)));
    device.Media().SetSource(true, std::move(main.frames), main.width, main.height);
    device.Media().SetSource(false, std::move(sub.frames), sub.width, sub.height);
    // Channels 0 to 3 look for their first key frame from frames 0, 7, 14 and 21 on, wrapping at
    // the end of the source.
    device.Media().SetChannelOffset(7); // key frames of the channels apart
    device.Media().SetAudio(s.audio == "alaw"    ? dvrsim::SimAudio::ALaw
                            : s.audio == "adpcm" ? dvrsim::SimAudio::Adpcm
                                                 : dvrsim::SimAudio::None);
    dvrsim::DvrSimServer server(&device);
    if (!server.Start(uint16_t(s.port))) {
        std::fprintf(stderr, "dvrsim: cannot listen on 127.0.0.1:%d\n", s.port);
        return 1;
    }
    dvrsim::DvrSimConfigStore store;
    if (s.config) {
        // The real port is known only after Start, since a requested port of 0 is replaced by a
        // free one.
        counts.dataPort = server.Port();
        store.SetPassword(s.password);
        dvrsim::LoadFullConfiguration(store, counts);
        device.SetConfigStore(&store);
    }
    // Installed before the port is printed, so a script that waits for that line can stop the
    // program by signal and still get the orderly shutdown.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    device.Media().Start(server);
    std::printf("dvrsim: listening on 127.0.0.1:%u, %d channels, main %ux%u, sub %ux%u%s\n",
                server.Port(), s.channels, main.width, main.height, sub.width, sub.height,
                s.config ? ", full configuration" : "");
    // Output to a pipe is buffered in blocks; without the flush a reader waiting for the port
    // would not see it while the program runs.
    std::fflush(stdout);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The media thread sends through the server, so it has to end before the server stops.
    device.Media().Stop();
    server.Stop();
    // The store is declared after the device and therefore destroyed first; the device must not
    // keep a pointer to it.
    device.SetConfigStore(nullptr);
    // Read after the media thread has ended, so the count is final.
    std::printf("dvrsim: sent %llu video frames\n",
                static_cast<unsigned long long>(device.Media().VideoFramesSent()));
    return 0;
}
