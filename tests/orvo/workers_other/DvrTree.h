#pragma once
// The tree side of the worker tests, free of the bus's headers.
#include <cstdint>
#include <filesystem>
#include <memory>

class CDeviceTreeManager;

namespace workers_test {

/** A loaded tree of one region on a file.
 */
class DvrTree {
public:
    explicit DvrTree(const std::filesystem::path& file);
    ~DvrTree(); ///< stops the reconnect thread and unloads the tree
    bool Loaded() const { return m_region != 0; }
    /** A DVR device of four channels at 127.0.0.1:port (admin/secret). */
    uint32_t AddDvr(const char* name, uint16_t port);
    bool StartReconnect();
    bool HasSession(uint32_t nodeId);
    CDeviceTreeManager& Tree() { return *m_tree; }

private:
    std::unique_ptr<CDeviceTreeManager> m_tree;
    uint32_t m_region = 0;
};

/** SORVANE_Init and SORVANE_Cleanup, from the tree's unit. */
void SdkInit();
void SdkCleanup();

} // namespace workers_test
