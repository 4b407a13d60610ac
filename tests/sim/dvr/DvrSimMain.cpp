// The DVR simulator as a program: dvrsim --port P --channels N --h264 FILE
// Serves logins (user "admin", password from --password, default "secret"),
// the greeting, and live H.264 of FILE (Annex-B) at 25 frames per second on
// every channel a client subscribes. Stops on SIGINT or SIGTERM.
#include "DvrSimStreamer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: dvrsim [--port P] [--channels N] [--h264 FILE] [--frame-bytes B] [--user U]\n"
        "              [--password W]\n"
        "  FILE: Annex-B H.264, e.g. ffmpeg ... -c:v libx264 -bf 0 -g 25 "
        "-x264-params repeat-headers=1 -f h264 FILE\n");
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    int channels = 4;
    int frameBytes = 4000;
    std::string file, user = "admin", password = "secret";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "--channels" && hasValue)
            channels = std::atoi(argv[++i]);
        else if (arg == "--h264" && hasValue)
            file = argv[++i];
        else if (arg == "--frame-bytes" && hasValue)
            frameBytes = std::atoi(argv[++i]);
        else if (arg == "--user" && hasValue)
            user = argv[++i];
        else if (arg == "--password" && hasValue)
            password = argv[++i];
        else {
            Usage();
            return 2;
        }
    }
    if (port < 0 || port > 65535 || channels < 1 || channels > 64) {
        Usage();
        return 2;
    }
    std::vector<dvrsim::H264Frame> frames;
    if (!file.empty()) {
        frames = dvrsim::LoadAnnexB(file);
        if (frames.empty()) {
            std::fprintf(stderr, "dvrsim: no H.264 frames in %s\n", file.c_str());
            return 1;
        }
    } else {
        // No file: synthetic frames of --frame-bytes (20000 bytes at 25 frames
        // per second is 4 Mbit/s per channel), a key frame every 25.
        frames =
            dvrsim::DvrSimStreamer::Synthetic(25, size_t(frameBytes > 16 ? frameBytes : 16), 25);
    }
    dvrsim::DvrSimDevice device;
    device.SetCredentials(user, password);
    dvrsim::Bytes info(296, 0);
    info[0] = uint8_t(channels);
    info[28] = uint8_t(channels);
    std::memcpy(info.data() + 124, "SIM-DVR", 8);
    std::memcpy(info.data() + 224, "3.0 simulator", 14);
    device.SetDeviceInfo(info);
    dvrsim::DvrSimServer server(&device);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "dvrsim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    dvrsim::DvrSimStreamer streamer(server, device, std::move(frames));
    streamer.Start();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("dvrsim: listening on 127.0.0.1:%u, %d channels\n", server.Port(), channels);
    std::fflush(stdout);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    streamer.Stop();
    server.Stop();
    std::printf("dvrsim: sent %llu frames\n",
                static_cast<unsigned long long>(streamer.FramesSent()));
    return 0;
}
