#pragma once
// The loudness of a run's sound capture (--sound-capture: 16-bit stereo at
// 32 kHz after its 44-byte header).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace capture {

// The root mean square of the samples from second from for seconds.
inline double Loudness(const std::string& wav, double from, double seconds) {
    const size_t first = 44 + size_t(from * 32000) * 4;
    const size_t last = std::min(wav.size(), first + size_t(seconds * 32000) * 4);
    double sum = 0.0;
    size_t n = 0;
    for (size_t at = first; at + 1 < last; at += 2, ++n) {
        const auto s = static_cast<int16_t>(uint16_t(uint8_t(wav[at])) | uint16_t(uint8_t(wav[at + 1])) << 8);
        sum += double(s) * s;
    }
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

// The same over the whole capture.
inline double Loudness(const std::string& wav) {
    return wav.size() <= 44 ? 0.0 : Loudness(wav, 0.0, double(wav.size() - 44) / (32000.0 * 4.0));
}

}  // namespace capture
