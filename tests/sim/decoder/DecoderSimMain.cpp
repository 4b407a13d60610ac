// The network-decoder simulator as a program: a decoder on 127.0.0.1 that
// accepts logins, keeps its TV-wall switching state, user table and settings,
// and takes firmware upgrades. Prints its port, serves until SIGINT or
// SIGTERM. `decodersim --help` lists the options.
#include "DecoderSimDevice.h"
#include "SimOptions.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0; // signal handlers may only touch sig_atomic_t
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string user = "admin", password = "secret";
    simcommon::SimOptions options(
        "decodersim",
        "A simulated network video decoder on 127.0.0.1. It accepts logins, keeps the\n"
        "TV-wall switching state of its monitors, its user table and settings, takes\n"
        "firmware upgrades and prints its port when it listens. Ctrl+C stops it.",
        "  decodersim --port 8200\n"
        "then, in Orvo's TV wall, add a decoder at address 127.0.0.1, port 8200,\n"
        "user admin, password secret.");
    options.Add("--port", "P", "TCP port to listen on (default 0: a free port, printed)",
                simcommon::SimOptions::Integer(&port, 0, 65535));
    options.Add("--user", "U", "the login's user name (default admin)",
                simcommon::SimOptions::Text(&user));
    options.Add("--password", "W", "the login's password (default secret)",
                simcommon::SimOptions::Text(&password));
    const int parsed = options.Parse(argc, argv);
    if (parsed >= 0)
        return parsed;

    decodersim::DecoderSimDevice device;
    device.SetCredentials(user, password);
    dvrsim::DvrSimServer server(&device);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "decodersim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("decodersim: listening on 127.0.0.1:%u (user %s)\n", unsigned(server.Port()),
                user.c_str());
    std::fflush(stdout);
    while (!g_stop)
        usleep(100 * 1000);
    server.Stop();
    std::printf("decodersim: %zu requests served\n", device.Requests().size());
    return 0;
}
