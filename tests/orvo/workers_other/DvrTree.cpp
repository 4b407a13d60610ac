/*
 * Sets up a device tree with one region for the worker tests and puts each added device into that
 * region, where the reconnect thread, once started, can log it in.
 */
#include "DvrTree.h"

#include "orvo/engine/CDeviceTreeManager.h"

namespace workers_test {

DvrTree::DvrTree(const std::filesystem::path& file)
    : m_tree(std::make_unique<CDeviceTreeManager>(file)) {
    // If loading fails, the region id stays 0 and Loaded() returns false.
    if (m_tree->LoadTree() == 1)
        m_region = m_tree->AddRegion(0, "site");
}

DvrTree::~DvrTree() {
    m_tree->StopReconnectThread();
    m_tree->UnloadTree();
}

uint32_t DvrTree::AddDvr(const char* name, uint16_t port) {
    return m_tree->AddDevice(m_region, name, "127.0.0.1", port, "admin", "secret", 4, 0);
}

bool DvrTree::StartReconnect() {
    return m_tree->StartReconnectThread() == 1;
}

bool DvrTree::HasSession(uint32_t nodeId) {
    return m_tree->HasSession(nodeId);
}

void SdkInit() {
    SORVANE::SORVANE_Init();
}

void SdkCleanup() {
    SORVANE::SORVANE_Cleanup();
}

} // namespace workers_test
