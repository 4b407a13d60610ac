/*
 * Works out which rectangle of the video area each port's window gets, and keeps which stream is
 * bound to which port. Init must come first, since it sizes the records everything else works on.
 * SetDisplayArea stores the area and SetSplitMode the mode and first port; both hand over to
 * LayOutPage, which rewrites the rectangles in the grid records. GetLayoutInfo and GetHitPort read
 * those records back. Binding touches only the stream fields and laying out leaves them alone, so
 * a stream stays with its port while pages and modes change.
 */
#include "LayoutManager.h"

#include <algorithm>
#include <new>

namespace fennick {
namespace {

// Joins a span x span block of a square grid, with firstCell as its top left cell, into one large
// window. Cells count row by row, and gridSize must agree with what GridOfMode returns for the
// mode.
struct MergeRule {
    uint32_t mode;
    uint32_t gridSize;
    uint32_t firstCell;
    uint32_t span;
};

// 0x80000 joins cells 0, 1, 3 and 4 of 3 x 3 and leaves 9 - 4 + 1 = 6 windows; 0x100000 leaves 16
// - 9 + 1 = 8, and 0x100001 joins cells 5, 6, 9 and 10 and leaves 13.
constexpr MergeRule kMerges[] = {
    {0x80000, 3, 0, 2},
    {0x100000, 4, 0, 3},
    {0x100001, 4, 5, 2},
};

// Held in 32 bits while edges are added and multiplied, and narrowed to 16 bits when stored in a
// record.
struct Cell {
    uint32_t x, y, width, height;
};

// a - b, or 0 when b is larger (a window too small for its frame gap is hidden).
uint32_t LessOrZero(uint32_t a, uint32_t b) {
    return a > b ? a - b : 0;
}

} // namespace

// Several codes share a grid; a joined window comes from kMerges, not from here. A grid added here
// may have at most 64 cells, the size of the array in LayOutPage.
SplitGrid GridOfMode(uint32_t mode) {
    switch (mode) {
    case 0x10000:
        return {1, 1};
    case 0x20000:
        return {2, 2};
    case 0x40000:
    case 0x40001:
        return {3, 2};
    case 0x80000:
    case 0x80001:
        return {3, 3};
    case 0x100000:
    case 0x100001:
    case 0x100002:
        return {4, 4};
    case 0x200000:
    case 0x200001:
        return {6, 4};
    case 0x400000:
    case 0x400001:
    case 0x400002:
    case 0x400004:
        return {5, 5};
    case 0x800000:
    case 0x800001:
    case 0x800002:
    case 0x800003:
        return {6, 6};
    case 0x1000000:
        return {7, 7};
    case 0x2000000:
        return {8, 8};
    default:
        return {};
    }
}

// Allocates the records and numbers them; bindings made before a repeated call are lost.
bool LayoutManager::Init(uint16_t portCount) {
    // The spare records keep the grid non-empty even for zero ports, so an empty grid means there
    // has been no successful Init since the start or the last Cleanup.
    if (!m_grid.empty()) {
        // A second call starts over: no valid mode until the program chooses one.
        m_grid.clear();
        m_grid.shrink_to_fit();
        m_splitMode = 0;
        m_firstPort = 0;
        // With 1 here the next SetDisplayArea still enters LayOutPage, which finds no grid for
        // mode 0 and sets the count to 0.
        m_windowsOnPage = 1;
        m_areaX = m_areaY = m_areaWidth = m_areaHeight = 0;
        for (uint32_t p = 0; p < kPipCount; ++p)
            m_pip[p] = _display_port{};
    }
    // Stays 0 until the allocation has worked, so a failure never leaves a port count without
    // records behind it.
    m_portCount = 0;
    try {
        m_grid.assign(portCount + kSpareRecords, _display_port{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_portCount = portCount;
    for (uint32_t i = 0; i < portCount; ++i)
        m_grid[i].index = static_cast<uint16_t>(i);
    for (uint32_t p = 0; p < kPipCount; ++p) {
        // Picture-in-picture ports are numbered on from the grid ports: with 16 ports they get 16
        // to 19.
        m_pip[p].index = static_cast<uint16_t>(portCount + p);
        m_pip[p].layer = 1;
    }
    return true;
}

void LayoutManager::Cleanup() {
    m_grid.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    m_grid.shrink_to_fit();
    m_portCount = 0;
    m_splitMode = LAYOUT_SPLIT_1;
    m_firstPort = 0;
    m_areaX = m_areaY = m_areaWidth = m_areaHeight = 0;
    for (uint32_t p = 0; p < kPipCount; ++p)
        m_pip[p] = _display_port{};
}

void LayoutManager::SetDisplayArea(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    m_areaX = x;
    m_areaY = y;
    m_areaWidth = width;
    m_areaHeight = height;
    // Without windows on the page the new area is only stored, and the next SetSplitMode lays it
    // out. The picture-in-picture rectangles below are updated in either case.
    if (m_windowsOnPage > 0)
        LayOutPage();
    // Each picture-in-picture window takes a fifth of the area in both directions, less a
    // one-pixel frame on each side. For 800 x 600 at 0,0 that is 158 x 118, with the right column
    // at x = 641 and the bottom row at y = 481.
    const uint32_t w = LessOrZero(uint32_t{width} * 2 / 10, 2);
    const uint32_t h = LessOrZero(uint32_t{height} * 2 / 10, 2);
    const uint32_t left = uint32_t{x} + 1;
    const uint32_t top = uint32_t{y} + 1;
    const uint32_t right = uint32_t{x} + uint32_t{width} * 8 / 10 + 1;
    const uint32_t bottom = uint32_t{y} + uint32_t{height} * 8 / 10 + 1;
    // Positions 0 to 3 are top left, top right, bottom left and bottom right.
    const uint32_t xs[kPipCount] = {left, right, left, right};
    const uint32_t ys[kPipCount] = {top, top, bottom, bottom};
    for (uint32_t p = 0; p < kPipCount; ++p) {
        m_pip[p].layer = 1;
        m_pip[p].x = static_cast<uint16_t>(xs[p]);
        m_pip[p].y = static_cast<uint16_t>(ys[p]);
        m_pip[p].width = static_cast<uint16_t>(w);
        m_pip[p].height = static_cast<uint16_t>(h);
    }
}

// A new mode takes value as its first port and ignores pageStep. Within the same mode, pageStep
// with value 0 goes a page forward, pageStep with another value goes a page back, and without
// pageStep value is the first port.
void LayoutManager::SetSplitMode(uint32_t mode, bool pageStep, uint32_t value) {
    const uint32_t n = m_portCount;
    const uint32_t w = m_windowsOnPage;
    if (mode != m_splitMode) {
        m_splitMode = mode;
        // Larger values are held at 0xFFFF, since a plain cast would wrap them to some low port.
        // LayOutPage shows nothing for a first port past the last one.
        m_firstPort = static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF));
    } else if (pageStep && value == 0) {
        // With 16 ports and 9 windows, port 0 steps to 9; that page shows 7 windows, 9 + 7 is not
        // below 16, and the next step returns to 0.
        if (m_firstPort + w < n)
            m_firstPort = static_cast<uint16_t>(m_firstPort + w);
        else
            m_firstPort = 0;
        // The window count of the page being left, which a later step back needs.
        m_previousPageSize = static_cast<uint16_t>(w);
    } else if (pageStep) {
        // A short last page is too small a step back to the page before it. With 16 ports and 9
        // windows the last page starts at 9 and shows 7; the step onto it stored 9, so 9 is taken
        // off and port 0 comes first again.
        const uint32_t back = std::max<uint32_t>(w, m_previousPageSize);
        if (w == 0 || n == 0) {
            m_firstPort = 0; // no page to step by
        } else if (m_firstPort < back) {
            // From the first page (or a step that would pass port 0) to the last page.
            m_firstPort = static_cast<uint16_t>(n % w != 0 ? n - n % w : (n >= w ? n - w : 0));
        } else {
            m_firstPort = static_cast<uint16_t>(m_firstPort - back);
        }
        m_previousPageSize = static_cast<uint16_t>(w);
    } else {
        m_firstPort = static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF));
    }
    LayOutPage();
}

// Recomputes the rectangles from the stored area, mode and first port, and leaves in
// m_windowsOnPage how many real ports are visible.
void LayoutManager::LayOutPage() {
    // Ports off the page keep a zero rectangle, which GetHitPort cannot match.
    for (auto& r : m_grid)
        r.x = r.y = r.width = r.height = 0;
    m_windowsOnPage = 0;
    const SplitGrid grid = GridOfMode(m_splitMode);
    if (grid.columns == 0 || m_grid.empty())
        return;

    const uint32_t cells = grid.columns * grid.rows;
    Cell cell[64] = {};
    const uint32_t ax = m_areaX, ay = m_areaY, aw = m_areaWidth, ah = m_areaHeight;
    for (uint32_t j = 0; j < grid.rows; ++j) {
        for (uint32_t k = 0; k < grid.columns; ++k) {
            Cell& c = cell[j * grid.columns + k];
            // Both edges are computed from the full width, so the rounding remainder is spread and
            // no strip is left over: a width of 100 in 3 columns has edges 0, 33, 66 and 100,
            // giving windows 31, 31 and 32 wide after the frame.
            c.x = ax + aw * k / grid.columns + 1;
            c.width = LessOrZero(aw * (k + 1) / grid.columns - aw * k / grid.columns, 2);
            c.y = ay + ah * j / grid.rows + 1;
            c.height = LessOrZero(ah * (j + 1) / grid.rows - ah * j / grid.rows, 2);
        }
    }
    uint32_t windows = cells;

    for (const MergeRule& m : kMerges) {
        if (m.mode != m_splitMode)
            continue;
        windows = cells - m.span * m.span + 1;
        Cell& first = cell[m.firstCell];
        // The bottom right cell of the block: for 0x100001 that is 5 + 1 * 4 + 1 = 10.
        const Cell& last = cell[m.firstCell + (m.span - 1) * m.gridSize + (m.span - 1)];
        // Reaches to the far edge of the last cell, so the frame gaps inside the block are covered
        // too: cells at x = 1 and 101, each 98 wide, give 198.
        first.width = last.x - first.x + last.width;
        first.height = last.y - first.y + last.height;
        const uint32_t total = m.gridSize * m.gridSize;
        for (uint32_t i = m.firstCell + 1; i < total; ++i) {
            // Cells that start inside the large window are hidden. No lower bound on y is needed,
            // because cells after firstCell lie in its row or below.
            if (cell[i].x >= first.x && cell[i].x <= first.x + first.width &&
                cell[i].y <= first.y + first.height)
                cell[i].width = cell[i].height = 0;
        }
        // Close up: the visible windows become the first `windows` cells, in reading order.
        for (uint32_t i = m.firstCell + 1; i < total; ++i) {
            if (cell[i].width != 0)
                continue;
            // Moves the next visible cell into the gap and empties its old place. In mode 0x80000
            // cells 2, 5, 6, 7 and 8 become cells 1 to 5.
            for (uint32_t t = i + 1; t < total; ++t) {
                if (cell[t].width != 0) {
                    cell[i] = cell[t];
                    cell[t].width = cell[t].height = 0;
                    break;
                }
            }
        }
        break;
    }

    // Cells whose record would lie past the last spare record are not laid out.
    const uint32_t first = m_firstPort;
    // With 16 ports, first port 9 and 3 x 3 cells, records 9 to 17 are written; 16 and 17 are
    // spares.
    for (uint32_t c = 0; c < cells && first + c < m_grid.size(); ++c) {
        _display_port& r = m_grid[first + c];
        r.layer = 0;
        r.x = static_cast<uint16_t>(cell[c].x);
        r.y = static_cast<uint16_t>(cell[c].y);
        r.width = static_cast<uint16_t>(cell[c].width);
        r.height = static_cast<uint16_t>(cell[c].height);
    }
    // Windows that fell on spare records are not counted: 16 ports from first port 9 leave 7 of 9.
    const uint32_t n = m_portCount;
    if (first >= n)
        windows = 0; // a first port past the ports shows nothing
    else if (n < first + cells && n < first + windows)
        windows = n - first;
    m_windowsOnPage = static_cast<uint16_t>(windows);
}

// Copies the grid ports and then the four picture-in-picture ports, skipping the spares, so a
// buffer position equals the port number that BindPortVideoStream takes. A smaller buffer gets the
// first records only.
int32_t LayoutManager::GetLayoutInfo(_display_port* buffer, int32_t capacity) const {
    if (!buffer || capacity <= 0)
        return 0;
    const uint32_t total = m_grid.empty() ? 0 : uint32_t{m_portCount} + kPipCount;
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(capacity), total);
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = i < m_portCount ? m_grid[i] : m_pip[i - m_portCount];
    return static_cast<int32_t>(count);
}

int32_t LayoutManager::GetHitPort(uint16_t x, uint16_t y, _display_port* out) const {
    for (uint32_t i = 0; i < m_portCount && i < m_grid.size(); ++i) {
        const _display_port& r = m_grid[i];
        // The left and top edges are outside, the right and bottom ones inside: x = 1 with width
        // 98 is hit from 2 to 99. The sums are taken in 32 bits so they cannot wrap.
        // Picture-in-picture ports are not searched.
        if (r.x < x && x <= uint32_t{r.x} + r.width && r.y < y && y <= uint32_t{r.y} + r.height) {
            if (out)
                *out = r;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Both bind calls ask this first, which keeps a stream in one port at a time.
bool LayoutManager::HoldsStream(uint32_t deviceId, uint16_t channel, uint16_t source) const {
    auto same = [&](const _display_port& r) {
        return r.deviceId == deviceId && r.channel == channel && r.source == source;
    };
    for (uint32_t i = 0; i < m_portCount && i < m_grid.size(); ++i)
        if (same(m_grid[i]))
            return true;
    for (const auto& r : m_pip)
        if (same(r))
            return true;
    return false;
}

int32_t LayoutManager::BindRecord(_display_port& record, uint32_t deviceId, uint16_t channel,
                                  uint16_t source) {
    // Source 0 marks a free record; releasing a port resets only this field.
    if (record.source != 0)
        return LAYOUT_BIND_PORT_BUSY;
    record.deviceId = deviceId;
    record.channel = channel;
    record.source = source;
    return LAYOUT_BIND_OK;
}

int32_t LayoutManager::BindPortVideoStream(uint16_t port, int32_t deviceId, int16_t channel,
                                           int16_t source) {
    if (m_grid.empty() || port >= uint32_t{m_portCount} + kPipCount)
        return LAYOUT_BIND_BAD_PORT;
    // Converted just as the stored fields are, so that negative arguments compare equal later:
    // channel -1 is kept and looked up as 0xFFFF.
    const auto id = static_cast<uint32_t>(deviceId);
    const auto ch = static_cast<uint16_t>(channel);
    const auto src = static_cast<uint16_t>(source);
    // Checked before the port itself, so a stream already shown is reported as bound even when the
    // requested port is busy.
    if (HoldsStream(id, ch, src))
        return LAYOUT_BIND_STREAM_BOUND;
    if (port < m_portCount)
        return BindRecord(m_grid[port], id, ch, src);
    return BindRecord(m_pip[port - m_portCount], id, ch, src);
}

int32_t LayoutManager::BindPipVideoStream(int32_t position, int32_t deviceId, int16_t channel,
                                          int16_t source) {
    if (m_grid.empty() || position < 0 || position >= static_cast<int32_t>(kPipCount))
        return LAYOUT_BIND_BAD_PORT;
    const auto id = static_cast<uint32_t>(deviceId);
    const auto ch = static_cast<uint16_t>(channel);
    const auto src = static_cast<uint16_t>(source);
    if (HoldsStream(id, ch, src))
        return LAYOUT_BIND_STREAM_BOUND;
    return BindRecord(m_pip[position], id, ch, src);
}

void LayoutManager::UnbindVideoStream(int32_t deviceId, int16_t channel, int16_t source) {
    const auto id = static_cast<uint32_t>(deviceId);
    const auto ch = static_cast<uint16_t>(channel);
    const auto src = static_cast<uint16_t>(source);
    auto match = [&](const _display_port& r) {
        return r.deviceId == id && r.channel == ch && r.source == src;
    };
    for (uint32_t i = 0; i < m_portCount && i < m_grid.size(); ++i) {
        if (match(m_grid[i])) {
            m_grid[i].source = 0;
            // One match is enough, as binding refuses a stream that another port holds.
            return;
        }
    }
    for (auto& r : m_pip) {
        if (match(r)) {
            r.source = 0;
            return;
        }
    }
}

void LayoutManager::UnbindPort(uint16_t port) {
    // 0xFFFF stands for all ports. Other numbers beyond the picture-in-picture ports are ignored.
    if (port == 0xFFFF) {
        for (uint32_t i = 0; i < m_portCount && i < m_grid.size(); ++i)
            m_grid[i].source = 0;
        for (auto& r : m_pip)
            r.source = 0;
    } else if (port < m_portCount && port < m_grid.size()) {
        m_grid[port].source = 0;
    } else if (port >= m_portCount && port < uint32_t{m_portCount} + kPipCount) {
        m_pip[port - m_portCount].source = 0;
    }
}

void LayoutManager::UnbindPipPort(int32_t position) {
    if (position >= 0 && position < static_cast<int32_t>(kPipCount))
        m_pip[position].source = 0;
}

} // namespace fennick
