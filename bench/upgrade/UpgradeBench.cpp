// Firmware upgrade throughput on loopback: a 10 MB and a 60 MB image sent in
// 100 chunks to the decoder simulator and to the DVR simulator through the
// device manager, the device's session and the transport. The simulator runs in this process and
// hashes every byte it takes, so the figure includes the receiving side.
// Usage: bench_upgrade [runs]   (default 5 runs per size)
#include "CDecoderUpgradeManager.h"
#include "CDeviceManager.h"
#include "DecoderSimDevice.h"
#include "DvrSimDevice.h"
#include "DvrUpgradeDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool WriteImage(const std::string& path, uint64_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + 7);
    for (uint64_t done = 0; done < size && out; done += block.size())
        out.write(block.data(), long(std::min<uint64_t>(block.size(), size - done)));
    return bool(out);
}

/** Runs every size runs times; prints one row per size. False on a failure. */
bool RunSeries(const char* device, CUpgradeManager& upgrades, int32_t login,
               const dvrsim::SimUpgradeAcceptor& acceptor, const std::string& dir, int runs) {
    for (const uint64_t mb : {10ull, 60ull}) {
        const uint64_t size = mb * 1000 * 1000;
        const std::string path = dir + "/image.bin";
        if (!WriteImage(path, size))
            return false;
        std::vector<double> rates;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const int32_t h = upgrades.Upgrade(login, path.c_str());
            if (h <= 0)
                return false;
            // Progress 0 means no chunk answered yet; it ends at 100 or on a failure.
            const auto deadline = start + std::chrono::seconds(300);
            int progress = 0;
            while ((progress = upgrades.GetProgress(h)) != 100 && progress >= 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            upgrades.CloseHandle(h);
            if (progress != 100 || acceptor.BytesReceived() != size) {
                std::fprintf(stderr, "%s: upgrade of %llu MB ended at %d\n", device,
                             (unsigned long long)mb, progress);
                return false;
            }
            rates.push_back(double(size) / 1e6 / seconds);
        }
        std::sort(rates.begin(), rates.end());
        std::printf("%-8s %3llu MB %6zu %10.1f %10.1f %10.1f\n", device, (unsigned long long)mb,
                    rates.size(), rates.back(), rates[rates.size() / 2], rates.front());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    decodersim::DecoderSimDevice decoder;
    dvrsim::DvrSimServer decoderServer(&decoder);
    dvrsim::DvrSimDevice dvr;
    dvr.Upgrade().SetEnabled(true);
    dvrsim::DvrSimServer dvrServer(&dvr);
    CDeviceManager manager;
    if (!decoderServer.Start() || !dvrServer.Start() || !manager.StartTransport()) {
        std::fprintf(stderr, "cannot start the simulators or the transport\n");
        return 1;
    }
    manager.SetConnectTime(1000, 1);
    uint8_t block[388];
    const int32_t decoderLogin =
        manager.LoginDecoder("admin", "secret", "127.0.0.1", decoderServer.Port(), block);
    const int32_t dvrLogin =
        manager.Login("127.0.0.1", dvrServer.Port(), "admin", "secret", nullptr);
    if (decoderLogin <= 0 || dvrLogin <= 0) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    char tmpl[] = "/tmp/bench-upgrade-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir)
        return 1;
    std::printf("%-8s %6s %6s %10s %10s %10s\n", "device", "image", "runs", "best MB/s", "median",
                "worst");
    bool ok;
    {
        DecoderUpgradeDevice decoderPort(manager);
        CDecoderUpgradeManager decoderUpgrades(decoderPort);
        DvrUpgradeDevice dvrPort(manager);
        CUpgradeManager dvrUpgrades(dvrPort);
        ok = RunSeries("decoder", decoderUpgrades, decoderLogin, decoder.Upgrade(), dir, runs) &&
             RunSeries("dvr", dvrUpgrades, dvrLogin, dvr.Upgrade().Acceptor(), dir, runs);
    }
    std::filesystem::remove_all(dir);
    manager.StopAll();
    decoderServer.Stop();
    dvrServer.Stop();
    return ok ? 0 : 1;
}
