// The network-decoder simulator as a program: `decodersim [--port P]`.
// Listens on 127.0.0.1 (an ephemeral port unless given), prints the port and
// serves until SIGINT or SIGTERM.
#include "DecoderSimDevice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0; // signal handlers may only touch sig_atomic_t
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    unsigned port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--port P]\n", argv[0]);
            return 2;
        }
    }
    if (port > 65535) {
        std::fprintf(stderr, "port out of range\n");
        return 2;
    }
    decodersim::DecoderSimDevice device;
    dvrsim::DvrSimServer server(&device);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("decoder simulator on 127.0.0.1:%u (user admin)\n", unsigned(server.Port()));
    std::fflush(stdout);
    while (!g_stop)
        usleep(100 * 1000);
    server.Stop();
    std::printf("decoder simulator: %zu requests served\n", device.Requests().size());
    return 0;
}
