/*
 * Gathers the luma and chroma samples that a scaled row shows and converts them to pixels. Plan
 * turns the column list into shuffle masks and window offsets, one SampleGroup per eight output
 * pixels, and the picking methods reuse them for each row until the columns or the shown width
 * change. PickAndConvert sends pairs of groups through AVX2 where it can and takes the rest
 * through scratch rows. Plan must run first, with ascending, non-negative columns, and the rows
 * passed later must hold shownEven luma samples and half as many of each chroma.
 */
#include "SamplePicker.h"

#include <algorithm>

#include "Bt601Simd.h"
#include "Yuy2Convert.h"

namespace castrel {
namespace {

constexpr int32_t kGroup = 8;   // output pixels a shuffle step
constexpr int32_t kWindow = 16; // source bytes a shuffle can pick from
constexpr uint8_t kBlackY = 16, kBlackC = 128;

#if defined(CASTREL_X86) && defined(__SSE2__)
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The low eight mask bytes pick luma and the high eight pick chroma, so the mask is shifted down
// by eight for u and v. Each load reads 16 bytes from its window and each store writes just eight.
// Call it only after HasSsse3 has returned true.
__attribute__((target("ssse3"))) void ShuffleGroup(const uint8_t* yRow, const uint8_t* uRow,
                                                   const uint8_t* vRow, const uint8_t* groupMask,
                                                   int32_t yBase, int32_t cBase, uint8_t* y,
                                                   uint8_t* u, uint8_t* v) {
    const __m128i mask = simd::Load16(groupMask);
    const __m128i chroma = _mm_srli_si128(mask, 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y),
                     _mm_shuffle_epi8(simd::Load16(yRow + yBase), mask));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u),
                     _mm_shuffle_epi8(simd::Load16(uRow + cBase), chroma));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v),
                     _mm_shuffle_epi8(simd::Load16(vRow + cBase), chroma));
}

__attribute__((target("avx2"), always_inline)) inline __m256i Halves(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The low eight bytes of each half, in order, widened to int16 less `minus`.
__attribute__((target("avx2"), always_inline)) inline __m256i LowSamples(__m256i shuffled,
                                                                         __m256i minus) {
    // The selector 0x08 brings quadwords 0 and 2 together, so the first group's eight samples are
    // followed directly by the second's.
    return simd::WidenAvx2(_mm256_castsi256_si128(_mm256_permute4x64_epi64(shuffled, 0x08)), minus);
}

// Sixteen pixels a step: the samples of two groups, shuffled out of their
// windows (one group per 128-bit half), converted without leaving the registers.
__attribute__((target("avx2"))) void PickAndConvertAvx2(const uint8_t* yRow, const uint8_t* uRow,
                                                        const uint8_t* vRow,
                                                        const SampleGroup* groups, size_t pairs,
                                                        uint32_t* out) {
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i half = _mm256_set1_epi16(128);
    for (size_t i = 0; i < pairs; ++i, out += 16) {
        const SampleGroup& a = groups[2 * i];
        const SampleGroup& b = groups[2 * i + 1];
        // The AVX2 byte shuffle and byte shift work within each 128-bit half, so the indexes of a
        // reach only a's window and those of b only b's.
        const __m256i mask = Halves(simd::Load16(a.mask), simd::Load16(b.mask));
        const __m256i chroma = _mm256_srli_si256(mask, 8);
        const __m256i y = _mm256_shuffle_epi8(
            Halves(simd::Load16(yRow + a.yBase), simd::Load16(yRow + b.yBase)), mask);
        const __m256i u = _mm256_shuffle_epi8(
            Halves(simd::Load16(uRow + a.cBase), simd::Load16(uRow + b.cBase)), chroma);
        const __m256i v = _mm256_shuffle_epi8(
            Halves(simd::Load16(vRow + a.cBase), simd::Load16(vRow + b.cBase)), chroma);
        simd::StoreEachAvx2(LowSamples(y, sixteen), LowSamples(u, half), LowSamples(v, half), out);
    }
}
#endif

} // namespace

void SamplePicker::Plan(const std::vector<int32_t>& columns, int32_t shownEven) {
    if (shownEven == m_shownEven && columns == m_columns)
        return; // the row shape of the last picture: the same plan
    m_columns = columns;
    m_shownEven = shownEven;
    // The search needs ascending columns. Columns 0, 2, 4, 6 with shownEven 4 give m_shown = 2,
    // and the output from there on is black.
    const auto black = std::lower_bound(m_columns.begin(), m_columns.end(), shownEven);
    m_shown = static_cast<int32_t>(black - m_columns.begin());
    m_groups.clear();
    // The windows must lie inside the shown part of the rows: a window starts
    // at its group's first sample, or earlier where that would reach past the end.
    const int32_t chromaEnd = shownEven / 2;
    // A chroma window of 16 samples spans 32 columns, so a narrower shown part gets no groups and
    // is picked sample by sample.
    m_fits = shownEven >= kWindow && chromaEnd >= kWindow;
    for (int32_t g = 0; m_fits && g + kGroup <= m_shown; g += kGroup) {
        SampleGroup group;
        const int32_t first = m_columns[size_t(g)], last = m_columns[size_t(g + kGroup - 1)];
        // With shownEven 64 and a group of columns 56 to 63, yBase is pulled back to 48 and cBase
        // to 16. The luma indexes are then 8 to 15 and the chroma indexes 12 to 15.
        group.yBase = std::min(first, shownEven - kWindow);
        group.cBase = std::min(first / 2, chromaEnd - kWindow);
        // At 2:1 a group such as 1, 3 .. 15 spans 14 columns and fits; at 3:1 the group 1, 4 .. 22
        // spans 21 and does not. One such group drops the plan for the whole row.
        if (last - group.yBase >= kWindow || last / 2 - group.cBase >= kWindow) {
            m_fits = false; // scaled down too far for one window per eight pixels
            break;
        }
        for (int32_t k = 0; k < kGroup; ++k) {
            const int32_t column = m_columns[size_t(g + k)];
            // The test above keeps each index in 0 to 15. The high bit stays clear, which matters
            // because a byte shuffle writes zero where it is set.
            group.mask[k] = static_cast<uint8_t>(column - group.yBase);
            group.mask[kGroup + k] = static_cast<uint8_t>(column / 2 - group.cBase);
        }
        m_groups.push_back(group);
    }
    if (!m_fits)
        m_groups.clear();
    // Holds three scratch rows, for y, u and v, each rounded up to a multiple of eight: 13 columns
    // give rows of 16 bytes.
    m_samples.resize(3 * ((m_columns.size() + 7) & ~size_t{7}));
}

bool SamplePicker::Vectored() const {
#if defined(CASTREL_X86) && defined(__SSE2__)
    return m_fits && HasSsse3();
#else
    return false;
#endif
}

void SamplePicker::PickFrom(int32_t x, const uint8_t* yRow, const uint8_t* uRow,
                            const uint8_t* vRow, uint8_t* y, uint8_t* u, uint8_t* v) const {
    for (; x < m_shown; ++x) {
        const int32_t column = m_columns[size_t(x)];
        y[x] = yRow[column];
        // Two neighbouring columns share one chroma sample: 6 and 7 both read sample 3.
        u[x] = uRow[column / 2];
        v[x] = vRow[column / 2];
    }
    const int32_t count = Count();
    // The fill starts at m_shown, not at the x passed in, because groups cover only shown pixels
    // and the loop has filled the gap up to there.
    std::fill(y + m_shown, y + count, kBlackY);
    std::fill(u + m_shown, u + count, kBlackC);
    std::fill(v + m_shown, v + count, kBlackC);
}

void SamplePicker::PickEachAlone(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow,
                                 uint8_t* y, uint8_t* u, uint8_t* v) const {
    PickFrom(0, yRow, uRow, vRow, y, u, v);
}

void SamplePicker::Pick(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, uint8_t* y,
                        uint8_t* u, uint8_t* v) const {
    int32_t x = 0;
#if defined(CASTREL_X86) && defined(__SSE2__)
    if (Vectored())
        for (const SampleGroup& g : m_groups) {
            ShuffleGroup(yRow, uRow, vRow, g.mask, g.yBase, g.cBase, y + x, u + x, v + x);
            x += kGroup;
        }
#endif
    // Finishes the shown pixels that do not fill a group, or all of them when no shuffle was used,
    // and then the black part.
    PickFrom(x, yRow, uRow, vRow, y, u, v);
}

void SamplePicker::PickAndConvert(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow,
                                  uint32_t* out) {
    const int32_t count = Count();
    int32_t x = 0;
#if defined(CASTREL_X86) && defined(__SSE2__)
    if (m_fits && simd::HasAvx2()) {
        // An odd last group is left for the scalar path: five groups make two pairs, so x becomes
        // 32.
        const size_t pairs = m_groups.size() / 2;
        PickAndConvertAvx2(yRow, uRow, vRow, m_groups.data(), pairs, out);
        x = static_cast<int32_t>(pairs) * 2 * kGroup;
    }
#endif
    if (x == count)
        return;
    // The rest: picked into the scratch rows, then converted.
    const size_t stride = m_samples.size() / 3;
    uint8_t* y = m_samples.data();
    // Pick starts from the first pixel and may still use the SSSE3 groups. After an AVX2 run fewer
    // than 16 shown pixels remain, so they are picked singly.
    if (x == 0) {
        Pick(yRow, uRow, vRow, y, y + stride, y + 2 * stride);
    } else {
        PickFrom(x, yRow, uRow, vRow, y, y + stride, y + 2 * stride);
    }
    // The scratch rows are indexed by output position, so the same x offsets the samples and the
    // output. These rows belong to the picker, so one picker must not serve two threads at once.
    ConvertPixels(y + x, y + stride + x, y + 2 * stride + x, count - x, out + x);
}

} // namespace castrel
