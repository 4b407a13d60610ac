#pragma once
// The samples of the shown pixels of a scaled row of 4:2:0 planes: for each
// output pixel its luma sample and its pair's chroma samples, picked before
// the conversion so that only the pixels shown are converted.
#include <cstdint>
#include <vector>

namespace castrel {

// Eight output pixels take their samples from 16 bytes of luma at yBase and
// 16 of each chroma plane at cBase, shuffled by their mask: bytes 0..7 the
// luma offsets, 8..15 the chroma offsets.
struct SampleGroup {
    int32_t yBase = 0, cBase = 0;
    uint8_t mask[16] = {};
};

class SamplePicker {
public:
    /**
     * Plans the picks of one row shape: output pixel x shows source column
     * columns[x] (non-decreasing). Columns at or past `shownEven` (even: where
     * the planes' last whole pair ends) are black.
     */
    void Plan(const std::vector<int32_t>& columns, int32_t shownEven);
    /** Pixels a picked row holds. */
    int32_t Count() const { return static_cast<int32_t>(m_columns.size()); }
    /**
     * Writes Count() luma, U and V samples of one row into y, u and v, each
     * with room for Count() rounded up to 8. Reads yRow below shownEven and
     * uRow, vRow below shownEven / 2 only.
     */
    void Pick(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, uint8_t* y, uint8_t* u,
              uint8_t* v) const;
    /** Picks the samples of one row and converts them into Count() pixels at out. */
    void PickAndConvert(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow,
                        uint32_t* out);
    /** The same one sample at a time, for tests and benchmarks. */
    void PickEachAlone(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, uint8_t* y,
                       uint8_t* u, uint8_t* v) const;
    /** Whether Pick moves eight pixels' samples a step on this processor. */
    bool Vectored() const;

private:
    // The samples of pixels x.. one at a time, then the black ones.
    void PickFrom(int32_t x, const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow,
                  uint8_t* y, uint8_t* u, uint8_t* v) const;
    std::vector<int32_t> m_columns;
    std::vector<SampleGroup> m_groups;
    std::vector<uint8_t> m_samples; // scratch rows of luma, U and V for what is not vectored
    int32_t m_shownEven = -1;
    int32_t m_shown = 0; // pixels before the first black one
    bool m_fits = false; // every group's samples lie within its 16 bytes
};

} // namespace castrel
