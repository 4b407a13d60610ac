// The IP-camera simulator as a program: listens on 127.0.0.1 and answers the
// camera protocol (control, data connections, live streams, talk echo) until
// SIGINT or SIGTERM.
//   ipcsim [--port N] [--family KV|YX|XX] [--no-login-reply] [--user U --password P]
//          [--h264 FILE [--loop] [--rate BITS_PER_SECOND]] [--lan NAME]
// --lan also answers the LAN search on UDP port 18152 as camera NAME.
#include "CIpcSimulator.h"
#include "CLanCamera.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    ipcsim::CIpcSimulator sim;
    int port = 0;
    std::string user, password, lanName;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--port" && next) {
            port = std::atoi(next);
            ++i;
        } else if (arg == "--family" && next) {
            const uint32_t family = (static_cast<uint32_t>(static_cast<uint8_t>(next[1])) << 8) |
                                    static_cast<uint8_t>(next[0]);
            sim.SetDeviceType((family << 16) | 1);
            ++i;
        } else if (arg == "--h264" && next) {
            const auto frames = ipcsim::LoadH264(next);
            if (frames.empty()) {
                std::fprintf(stderr, "ipcsim: no H.264 access units in %s\n", next);
                return 1;
            }
            sim.SetFrames(frames);
            ++i;
        } else if (arg == "--lan" && next) {
            lanName = next;
            ++i;
        } else if (arg == "--loop") {
            sim.SetLiveLoop(true);
        } else if (arg == "--rate" && next) {
            sim.SetLiveRate(std::strtoull(next, nullptr, 10));
            ++i;
        } else if (arg == "--no-login-reply") {
            sim.SetLoginReply(false);
        } else if (arg == "--user" && next) {
            user = next;
            ++i;
        } else if (arg == "--password" && next) {
            password = next;
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage: ipcsim [--port N] [--family KV|YX] [--no-login-reply] "
                "[--user U --password P] [--h264 FILE [--loop] [--rate BPS]] [--lan NAME]\n");
            return 2;
        }
    }
    if (!user.empty())
        sim.SetAccount(user, password);
    if (port < 0 || port > 65535 || !sim.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "ipcsim: cannot listen on port %d\n", port);
        return 1;
    }
    std::unique_ptr<ipcsim::CLanCamera> lan;
    if (!lanName.empty()) {
        lan = std::make_unique<ipcsim::CLanCamera>(lanName, "00:00:00:00:00:01", "127.0.0.1",
                                                   ipcsim::CIpcSimulator::kDefaultDeviceType);
        if (!lan->Start())
            std::fprintf(stderr, "ipcsim: UDP port 18152 is taken, no LAN search answers\n");
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("ipcsim listening on 127.0.0.1:%u\n", sim.Port());
    std::fflush(stdout);
    while (!g_stop)
        ::usleep(100 * 1000);
    sim.Stop();
    return 0;
}
