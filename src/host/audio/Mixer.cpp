#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace audiokit {

namespace {

constexpr float kFraction = 1.0f / 4294967296.0f;
constexpr uint64_t kOne = uint64_t(1) << 32;

// k frames while the position stays below the boundary, so the next sample
// is always the following one.
template <int kChannels, bool kSplit>
uint64_t Run(const int16_t* p, uint64_t pos, uint64_t step, int k, float* a, float* b) {
    if (step == kOne && (pos & 0xFFFFFFFFu) == 0) {
        const int16_t* s = p + (pos >> 32) * kChannels;
        for (int i = 0; i < k; ++i) {
            if constexpr (kChannels == 1) {
                a[i] = s[i];
            } else if constexpr (kSplit) {
                a[i] = s[i * 2];
                b[i] = s[i * 2 + 1];
            } else {
                a[i] = (float(s[i * 2]) + float(s[i * 2 + 1])) * 0.5f;
            }
        }
        return pos + uint64_t(k) * step;
    }
    // Linear interpolation in integers with a 15-bit fraction: one
    // conversion to float a sample.
    constexpr float kScale = 1.0f / 32768.0f;
    int i = 0;
    for (; i < k; ++i) {
        const uint32_t idx = static_cast<uint32_t>(pos >> 32);
        const int32_t f = static_cast<int32_t>((pos >> 17) & 0x7FFF);
        const int16_t* s = p + size_t(idx) * kChannels;
        if constexpr (kChannels == 1) {
            const int32_t s0 = s[0];
            a[i] = static_cast<float>(s0 * 32768 + (s[1] - s0) * f) * kScale;
        } else {
            const int32_t l0 = s[0], r0 = s[1];
            const float l = static_cast<float>(l0 * 32768 + (s[2] - l0) * f) * kScale;
            const float r = static_cast<float>(r0 * 32768 + (s[3] - r0) * f) * kScale;
            if constexpr (kSplit) {
                a[i] = l;
                b[i] = r;
            } else {
                a[i] = (l + r) * 0.5f;
            }
        }
        pos += step;
    }
    return pos;
}

}  // namespace

int Resample(VoiceCursor& v, int n, float* a, float* b) {
    if (v.pcm == nullptr || v.frames == 0 || v.step == 0) return 0;
    const bool loop = v.loop && v.loopStart <= v.loopEnd && v.loopEnd < v.frames;
    const uint32_t boundary = loop ? v.loopEnd : v.frames - 1;
    const uint64_t span = loop ? uint64_t(v.loopEnd - v.loopStart + 1) << 32 : 0;
    const bool stereo = v.channels == 2;
    const bool split = stereo && b != nullptr;
    uint64_t pos = v.position;
    int i = 0;
    while (i < n) {
        const uint64_t idx = pos >> 32;
        if (idx > boundary) {
            if (!loop) break;
            // Back into the loop (a fast pitch may step over it more than once).
            const uint64_t excess = pos - ((uint64_t(boundary) + 1) << 32);
            pos = (uint64_t(v.loopStart) << 32) + excess % span;
            continue;
        }
        if (idx == boundary) {
            // The sample after the boundary is the loop's start, or (at
            // the very end) the last one again.
            const uint32_t next = loop ? v.loopStart : boundary;
            const float f = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
            const int16_t* s0 = v.pcm + size_t(boundary) * v.channels;
            const int16_t* s1 = v.pcm + size_t(next) * v.channels;
            if (!stereo) {
                a[i] = s0[0] + (float(s1[0]) - s0[0]) * f;
            } else {
                const float l = s0[0] + (float(s1[0]) - s0[0]) * f;
                const float r = s0[1] + (float(s1[1]) - s0[1]) * f;
                if (split) {
                    a[i] = l;
                    b[i] = r;
                } else {
                    a[i] = (l + r) * 0.5f;
                }
            }
            pos += v.step;
            ++i;
            continue;
        }
        const uint64_t limit = uint64_t(boundary) << 32;
        uint64_t k = (limit - pos + v.step - 1) / v.step;
        k = std::min<uint64_t>(k, uint64_t(n - i));
        const int kk = static_cast<int>(k);
        if (!stereo) pos = Run<1, false>(v.pcm, pos, v.step, kk, a + i, nullptr);
        else if (split) pos = Run<2, true>(v.pcm, pos, v.step, kk, a + i, b + i);
        else pos = Run<2, false>(v.pcm, pos, v.step, kk, a + i, nullptr);
        i += kk;
    }
    v.position = pos;
    return i;
}

void Accumulate(float* dst, const float* src, int n, float g0, float g1) {
    if (n <= 0) return;
    if (g0 == g1) {
        if (g0 == 0.0f) return;
        for (int i = 0; i < n; ++i) dst[i] += src[i] * g0;
        return;
    }
    const float dg = (g1 - g0) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) dst[i] += src[i] * (g0 + dg * static_cast<float>(i));
}

void Reverb::Configure(int rate, float decay, float preDelay, float wet, float density) {
    // The classic comb and all-pass lengths, scaled to the rate.
    static constexpr int kCombLengths[kCombs] = {1116, 1188, 1277, 1356};
    static constexpr int kAllPassLengths[kAllPasses] = {556, 441};
    const float scale = static_cast<float>(rate) / 44100.0f;
    decay = std::clamp(decay, 0.1f, 20.0f);
    for (int c = 0; c < kCombs; ++c) {
        m_combLength[c] = std::clamp(static_cast<int>(kCombLengths[c] * scale), 16, kMaxLine);
        m_combAt[c] %= m_combLength[c];
        const float seconds = static_cast<float>(m_combLength[c]) / static_cast<float>(rate);
        m_combFeedback[c] = std::pow(10.0f, -3.0f * seconds / decay);
    }
    for (int a = 0; a < kAllPasses; ++a) {
        m_allPassLength[a] = std::clamp(static_cast<int>(kAllPassLengths[a] * scale), 16, kMaxLine);
        m_allPassAt[a] %= m_allPassLength[a];
    }
    m_allPassGain = 0.3f + 0.4f * std::clamp(density, 0.0f, 100.0f) / 100.0f;
    m_preLength = std::clamp(static_cast<int>(preDelay * static_cast<float>(rate)), 1, kMaxPreDelay);
    m_preAt %= m_preLength;
    m_wet = std::max(0.0f, wet);
}

void Reverb::Clear() {
    for (auto& line : m_comb) std::fill(std::begin(line), std::end(line), 0.0f);
    for (auto& line : m_allPass) std::fill(std::begin(line), std::end(line), 0.0f);
    std::fill(std::begin(m_pre), std::end(m_pre), 0.0f);
    std::fill(std::begin(m_combStore), std::end(m_combStore), 0.0f);
}

void Reverb::Process(const float* send, float* left, float* right, int n) {
    if (m_wet <= 0.0f) return;
    constexpr float kDamp = 0.2f;
    // The four combs' sum has four times the input's level.
    const float out = m_wet * 0.25f;
    for (int i = 0; i < n; ++i) {
        const float in = m_pre[m_preAt];
        m_pre[m_preAt] = send[i];
        if (++m_preAt >= m_preLength) m_preAt = 0;
        float sum = 0.0f;
        for (int c = 0; c < kCombs; ++c) {
            float& cell = m_comb[c][m_combAt[c]];
            const float y = cell;
            m_combStore[c] = y * (1.0f - kDamp) + m_combStore[c] * kDamp;
            cell = in + m_combStore[c] * m_combFeedback[c];
            if (++m_combAt[c] >= m_combLength[c]) m_combAt[c] = 0;
            sum += y;
        }
        // The two all-passes in series; their midpoint feeds the right side
        // for a little width.
        float mid = sum;
        float wide = sum;
        for (int a = 0; a < kAllPasses; ++a) {
            float& cell = m_allPass[a][m_allPassAt[a]];
            const float delayed = cell;
            const float y = delayed - m_allPassGain * mid;
            cell = mid + m_allPassGain * y;
            if (++m_allPassAt[a] >= m_allPassLength[a]) m_allPassAt[a] = 0;
            if (a == 0) wide = y;
            mid = y;
        }
        left[i] += mid * out;
        right[i] += (mid + wide) * 0.5f * out;
    }
}

}  // namespace audiokit
