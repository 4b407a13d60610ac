#pragma once
/**
 * The split-screen layout: N grid ports (plus 32 spare records that take a page
 * running past port N-1) and four picture-in-picture ports, laid out in the
 * video area for a split mode and page; stream bindings and the hit test.
 * Not thread-safe: the exports call the one global instance without a lock.
 */
#include <fennick/Fennick.h>

#include <cstdint>
#include <vector>

namespace fennick {

struct SplitGrid {
    uint32_t columns = 0;
    uint32_t rows = 0;
};

/** The grid of a split-mode code; columns 0 for a code that lays nothing out. */
SplitGrid GridOfMode(uint32_t mode);

class LayoutManager {
public:
    static constexpr uint32_t kSpareRecords = 32;
    static constexpr uint32_t kPipCount = 4;

    bool Init(uint16_t portCount);
    void Cleanup();
    void SetDisplayArea(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    void SetSplitMode(uint32_t mode, bool pageStep, uint32_t value);
    int32_t GetLayoutInfo(_display_port* buffer, int32_t capacity) const;
    int32_t GetHitPort(uint16_t x, uint16_t y, _display_port* out) const;
    int32_t BindPortVideoStream(uint16_t port, int32_t deviceId, int16_t channel, int16_t source);
    int32_t BindPipVideoStream(int32_t position, int32_t deviceId, int16_t channel, int16_t source);
    void UnbindVideoStream(int32_t deviceId, int16_t channel, int16_t source);
    void UnbindPort(uint16_t port);
    void UnbindPipPort(int32_t position);

    uint32_t SplitMode() const { return m_splitMode; }
    uint16_t FirstPort() const { return m_firstPort; }
    uint16_t WindowsOnPage() const { return m_windowsOnPage; }
    uint16_t PortCount() const { return m_portCount; }

private:
    void LayOutPage();
    bool HoldsStream(uint32_t deviceId, uint16_t channel, uint16_t source) const;
    static int32_t BindRecord(_display_port& record, uint32_t deviceId, uint16_t channel,
                              uint16_t source);

    uint16_t m_areaX = 0;
    uint16_t m_areaY = 0;
    uint16_t m_areaWidth = 0;
    uint16_t m_areaHeight = 0;
    uint32_t m_splitMode = LAYOUT_SPLIT_1;
    uint16_t m_firstPort = 0;
    uint16_t m_previousPageSize = 0;
    uint16_t m_portCount = 0;
    uint16_t m_windowsOnPage = 0;
    std::vector<_display_port> m_grid; // N + 32 records
    _display_port m_pip[kPipCount] = {};
};

} // namespace fennick
