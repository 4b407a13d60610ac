#pragma once
// The signal-to-noise ratio of a decoded signal against its source, in dB, from
// sample `skip` on (codecs need a few samples to settle).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio_tests {

inline double SnrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got, size_t skip) {
    double sig = 0, err = 0;
    for (size_t i = skip; i < ref.size(); ++i) {
        sig += double(ref[i]) * ref[i];
        err += double(ref[i] - got[i]) * (ref[i] - got[i]);
    }
    return 10 * std::log10(sig / std::max(err, 1.0));
}

} // namespace audio_tests
