/*
 * Brackets a DVR configuration write between entering and leaving the device's configuration. The
 * constructor turns the enter result into a refusal text, whose absence marks the session open;
 * SaveDvrTable writes only then, and the destructor leaves on return.
 */
#include "DvrConfigSession.h"

#include "orvo/engine/CDeviceTreeManager.h"

#include <vector>

int ConfigEnterRefusalTextId(int32_t result, bool hasSession) {
    switch (result) {
    case -1:
        return 737;
    case -2:
        return hasSession ? 738 : 734;
    case -3:
        return 734;
    case -4:
        return 760;
    default:
        return 0;
    }
}

DvrConfigSession::DvrConfigSession(CDeviceTreeManager& tree, uint32_t device)
    : m_tree(tree), m_device(device) {
    const int32_t result = tree.EnterDVRConfig(device);
    // The login is checked because a -2 without one reads as no connection: 734 instead of 738.
    m_refusalText = ConfigEnterRefusalTextId(result, tree.GetLoginId(device) != -1);
    m_open = m_refusalText == 0;
}

DvrConfigSession::~DvrConfigSession() {
    if (m_open)
        m_tree.ExitDVRConfig(m_device);
}

DvrTableSave SaveDvrTable(CDeviceTreeManager& tree, uint32_t device, uint32_t itemId,
                          std::span<const uint8_t> block, int* refusalText) {
    DvrConfigSession session(tree, device);
    // Written on success too, as 0.
    if (refusalText)
        *refusalText = session.RefusalTextId();
    if (!session.IsOpen())
        return DvrTableSave::Refused;
    // SetDVRConfig is given a writable buffer, so the caller's const block is copied.
    std::vector<uint8_t> copy(block.begin(), block.end());
    const int32_t written =
        tree.SetDVRConfig(device, itemId, -1, copy.data(), static_cast<uint32_t>(copy.size()));
    return written == 1 ? DvrTableSave::Saved : DvrTableSave::Failed;
}
