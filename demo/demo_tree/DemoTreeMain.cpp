// orvo_demo_tree FOLDER DVR_PORT CAMERA_PORT: makes FOLDER a program folder whose
// device tree (config/rgn_dev.bin) holds the area "Demo" with the DVR simulator
// (127.0.0.1:DVR_PORT, admin / secret, 4 channels) and the IP-camera simulator
// (127.0.0.1:CAMERA_PORT, admin, no password). An existing tree is replaced.
#include "orvo/engine/CDeviceTreeManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orvo_demo_tree FOLDER DVR_PORT CAMERA_PORT\n");
        return 2;
    }
    const int dvrPort = std::atoi(argv[2]), cameraPort = std::atoi(argv[3]);
    if (dvrPort <= 0 || dvrPort > 65535 || cameraPort <= 0 || cameraPort > 65535) {
        std::fprintf(stderr, "orvo_demo_tree: ports must be 1 to 65535\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    ::setenv("ORVO_HOME", argv[1], 1);
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(argv[1]) / "config" / "rgn_dev.bin", error);
    CDeviceTreeManager tree;
    if (tree.LoadTree() != 1) {
        std::fprintf(stderr, "orvo_demo_tree: cannot make the device tree in %s\n", argv[1]);
        return 1;
    }
    const uint32_t area = tree.AddRegion(0, "Demo");
    const uint32_t dvr = tree.AddDevice(area, "DVR simulator", "127.0.0.1",
                                        static_cast<uint16_t>(dvrPort), "admin", "secret", 4, 0);
    const uint32_t camera = tree.AddDevice(area, "Camera simulator", "127.0.0.1",
                                           static_cast<uint16_t>(cameraPort), "admin", "", 1, 1);
    tree.UnloadTree();
    if (area == 0 || dvr == 0 || camera == 0) {
        std::fprintf(stderr, "orvo_demo_tree: the devices could not be added\n");
        return 1;
    }
    std::printf("orvo_demo_tree: %s lists the DVR at port %d and the camera at port %d\n", argv[1],
                dvrPort, cameraPort);
    return 0;
}
