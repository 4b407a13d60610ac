#pragma once
/**
 * One DVR configuration session of the preset and cruise editors and the
 * cruise page: entered on construction, left on destruction, and only when
 * this caller entered it, so a refused enter never closes a session that
 * another view holds on the device. With the one save the three make: the
 * table written whole (channel -1) inside such a session.
 *
 * Enter results: 0 (and every value not listed) an open session; -1 busy
 * (text 737), -2 no right (738), -3 no connection (734), -4 unknown (760);
 * the tree answers -2 also for a device without a session, which is told as
 * no connection (734). GUI thread (the calls block until the device answers).
 */
#include <cstdint>
#include <span>

class CDeviceTreeManager;

class DvrConfigSession {
public:
    DvrConfigSession(CDeviceTreeManager& tree, uint32_t device);
    ~DvrConfigSession();
    DvrConfigSession(const DvrConfigSession&) = delete;
    DvrConfigSession& operator=(const DvrConfigSession&) = delete;

    bool IsOpen() const { return m_open; }
    /** The warning text of a refused enter; 0 when the session is open. */
    int RefusalTextId() const { return m_refusalText; }

private:
    CDeviceTreeManager& m_tree;
    uint32_t m_device;
    bool m_open = false;
    int m_refusalText = 0;
};

/** The text of an enter result; 0 for an open session. hasSession: whether
 *  the device is logged in (a -2 without one is no connection). */
int ConfigEnterRefusalTextId(int32_t result, bool hasSession);

enum class DvrTableSave { Saved, Refused, Failed };

/**
 * Writes a DVR table whole in a session of its own: the session's refusal
 * (its text in *refusalText), a failed write, or saved. The session is left
 * after the write either way.
 */
DvrTableSave SaveDvrTable(CDeviceTreeManager& tree, uint32_t device, uint32_t itemId,
                          std::span<const uint8_t> block, int* refusalText);
