// The IP-camera simulator as a program: a camera on 127.0.0.1 that answers
// the camera protocol (control, data connections, live streams at 25 frames
// per second with the real resolution code in every frame header, talk
// echo) until SIGINT or SIGTERM. `ipcsim --help` lists the options.
#include "CIpcSimulator.h"
#include "CLanCamera.h"
#include "IpcSimConfiguration.h"
#include "IpcSimSource.h"
#include "SimOptions.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
// A handler may portably write little more than a volatile sig_atomic_t, so it just sets this flag
// and main does the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// The defaults stand for options that are not given. An empty string means "not set", and a rate
// of 0 means pacing by frames, so main can test the values without extra flags.
struct Settings {
    int port = 0;
    std::string family = "KV";
    int model = 1;
    bool config = false;
    bool loginReply = true;
    bool once = false;
    std::string user, password;
    std::string mainFile, subFile;
    std::string lanName;
    uint64_t rate = 0;
};

// The options keep pointers and references into s and fill it during Parse, so s must outlive the
// returned object.
simcommon::SimOptions Options(Settings& s) {
    simcommon::SimOptions o(
        "ipcsim",
        "A simulated IP camera on 127.0.0.1. It accepts logins, streams live H.264 at\n"
        "25 frames per second (main stream 1280x720, sub stream 352x288: a test pattern\n"
        "made once with ffmpeg, unless files are given) with the picture size's\n"
        "resolution code in every frame header, keeps parameter blocks, clock and users,\n"
        "echoes talk audio and prints its port when it listens. Ctrl+C stops it.",
        "  ipcsim --port 9000 --config --model 0xA21\n"
        "then, in Orvo's device management, add an IP camera at address 127.0.0.1,\n"
        "port 9000, user admin, password admin.");
    o.Add("--port", "P", "TCP (and UDP) port to listen on (default 0: a free port,\nprinted)",
          simcommon::SimOptions::Integer(&s.port, 0, 65535));
    // The length check matters because main reads letters 0 and 1 without looking at the size
    // again.
    o.Add("--family", "KV|YX|XX",
          "device family letters of the login's device type (default KV;\nXX is refused by "
          "clients)",
          [&s](const std::string& v) {
              s.family = v;
              return v.size() == 2;
          });
    // The limit of 0xFFFF keeps the model inside the low half of the device-type word, below the
    // family letters.
    o.Add("--model", "CODE", "model code, e.g. 0xA21 (a dome), 0xC10 (PIR) or 0x600 (default 1)",
          simcommon::SimOptions::Integer(&s.model, 0, 0xFFFF));
    o.AddSwitch("--config",
                "hold a full configuration for the model (the 27 configuration\nreads, clock, "
                "users admin/operator/guest, version, state;\ndefault: off, patterned blocks)",
                [&s] { s.config = true; });
    o.Add("--user", "U", "the only account accepted, with --password (default: any)",
          simcommon::SimOptions::Text(&s.user));
    // Counts only together with --user: main sets no account while the user name is empty.
    o.Add("--password", "W", "the password of --user (default: empty)",
          simcommon::SimOptions::Text(&s.password));
    o.Add("--h264", "FILE",
          "main stream from an Annex-B H.264 file of a camera size (default:\nthe 1280x720 "
          "test pattern)",
          simcommon::SimOptions::Text(&s.mainFile));
    o.Add("--sub-h264", "FILE",
          "sub stream from an Annex-B H.264 file (default: the 352x288\ntest pattern)",
          simcommon::SimOptions::Text(&s.subFile));
    // Text after the digits, as in "25x", leaves end before the closing NUL and is refused. Zero
    // is refused too, since it stands for "off" in Settings.
    o.Add("--rate", "BPS", "pace live streams by bits per second instead (default: off)",
          [&s](const std::string& v) {
              char* end = nullptr;
              s.rate = std::strtoull(v.c_str(), &end, 10);
              return !v.empty() && *end == 0 && s.rate > 0;
          });
    o.AddSwitch("--once", "send the frames once per stream (default: repeat them)",
                [&s] { s.once = true; });
    o.AddSwitch("--no-login-reply", "never answer a login (default: answer)",
                [&s] { s.loginReply = false; });
    o.Add("--lan", "NAME",
          "also answer the LAN search on UDP port 18152 as camera NAME,\nwith the real port "
          "(default: off)",
          simcommon::SimOptions::Text(&s.lanName));
    return o;
}
} // namespace

int main(int argc, char** argv) {
    Settings s;
    // A result of 0 or more is the exit code of a run that ends here; a negative one means go on.
    const int parsed = Options(s).Parse(argc, argv);
    if (parsed >= 0)
        return parsed;
    // Both sources load before the simulator starts, so an unusable file ends the program before a
    // port is opened. The sizes apply to the test pattern, used when no file is named.
    ipcsim::IpcSimSource main, sub;
    std::string error;
    if (!ipcsim::LoadIpcSimSource(s.mainFile, 1280, 720, &main, &error) ||
        !ipcsim::LoadIpcSimSource(s.subFile, 352, 288, &sub, &error)) {
        std::fprintf(stderr, "ipcsim: %s\n", error.c_str());
        return 1;
    }

    ipcsim::CIpcSimulator sim;
    // "KV" is 0x564B: the second letter in the high byte.
    const uint32_t family = uint32_t(uint8_t(s.family[1])) << 8 | uint8_t(s.family[0]);
    if (s.config)
        ipcsim::LoadCameraConfiguration(sim, uint32_t(s.model));
    else
        sim.SetModelCode(uint32_t(s.model));
    // Must follow LoadCameraConfiguration, which sets the KV family itself. With YX and model 1
    // the word becomes 0x58590001.
    sim.SetDeviceType(family << 16 | uint32_t(s.model));
    sim.SetLoginReply(s.loginReply);
    if (!s.user.empty())
        sim.SetAccount(s.user, s.password);
    // Has to run before the next line, whose std::move may leave main.frames empty. The width,
    // height and resolution printed later are not moved.
    sim.SetFrames(main.frames);
    sim.SetStreamFrames(0, std::move(main.frames));
    sim.SetStreamFrames(1, std::move(sub.frames));
    sim.SetLiveLoop(!s.once);
    if (s.rate > 0)
        sim.SetLiveRate(s.rate);
    else
        sim.SetLiveFrameRate(25);
    if (!sim.Start(static_cast<uint16_t>(s.port))) {
        std::fprintf(stderr, "ipcsim: cannot listen on 127.0.0.1:%d\n", s.port);
        return 1;
    }
    std::unique_ptr<ipcsim::CLanCamera> lan;
    if (!s.lanName.empty()) {
        lan = std::make_unique<ipcsim::CLanCamera>(s.lanName, "00:00:00:00:00:01", "127.0.0.1",
                                                   family << 16 | uint32_t(s.model));
        // With --port 0 the real port is known only after sim.Start, so the LAN answer gets it
        // here. A LAN camera that can't start costs a warning, not the run.
        lan->SetPort(sim.Port());
        if (!lan->Start())
            std::fprintf(stderr, "ipcsim: UDP port 18152 is taken, no LAN search answers\n");
    }
    // The handlers are in place before the port is printed, so a parent that waits for that line
    // and then signals gets an orderly stop with status 0.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("ipcsim listening on 127.0.0.1:%u, model 0x%X, main %ux%u (code %u), sub %ux%u "
                "(code %u)%s\n",
                sim.Port(), unsigned(s.model), main.width, main.height, main.resolution, sub.width,
                sub.height, sub.resolution, s.config ? ", full configuration" : "");
    // Output to a pipe is buffered in full, so without the flush a waiting parent would not see
    // the port.
    std::fflush(stdout);
    // Looks at the flag about ten times a second, so a stop waits a tenth of a second at most.
    while (!g_stop)
        ::usleep(100 * 1000);
    if (lan)
        lan->Stop();
    sim.Stop();
    return 0;
}
