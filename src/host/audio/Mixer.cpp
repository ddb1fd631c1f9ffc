#include "host/audio/Mixer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MF_AUDIO_X86 1
#endif

#include <algorithm>
#include <cmath>

namespace audiokit {

namespace {

constexpr float kFraction = 1.0f / 4294967296.0f;
constexpr uint64_t kOne = uint64_t(1) << 32;

#if MF_AUDIO_X86

// Frames m and m + 1 of the eight from p, as the 32-bit pairs m = 0..7.
__attribute__((target("avx2"))) inline __m256i Pairs(const int16_t* p) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm256_or_si256(_mm256_cvtepu16_epi32(here), _mm256_slli_epi32(_mm256_cvtepu16_epi32(next), 16));
}

// Eight frames of a mono sound at a time with 256-bit vectors: each lane
// takes a frame and the next as one 32-bit pair, shuffled out of the nine
// or seventeen frames from the first lane's, or else gathered. The same
// integer sums and the same conversion as the plain loop, so the two give
// the same samples. last: the last frame that may be read. Returns the
// frames made, a multiple of 8; the caller makes the rest.
__attribute__((target("avx2"))) int RunMonoAvx2(const int16_t* p, uint64_t& pos, uint64_t step, int k, float* a,
                                                uint32_t last) {
    const int whole = k & ~7;
    if (whole == 0) return 0;
    alignas(32) uint32_t hi[8], lo[8];
    for (int j = 0; j < 8; ++j) {
        const uint64_t at = pos + uint64_t(j) * step;
        hi[j] = static_cast<uint32_t>(at >> 32);
        lo[j] = static_cast<uint32_t>(at);
    }
    __m256i vhi = _mm256_load_si256(reinterpret_cast<const __m256i*>(hi));
    __m256i vlo = _mm256_load_si256(reinterpret_cast<const __m256i*>(lo));
    const uint64_t step8 = step * 8;
    const __m256i stepHi = _mm256_set1_epi32(static_cast<int32_t>(step8 >> 32));
    const __m256i stepLo = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step8)));
    const __m256i bias = _mm256_set1_epi32(INT32_MIN);
    const __m256i fractionMask = _mm256_set1_epi32(0x7FFF);
    const __m256 scale = _mm256_set1_ps(1.0f / 32768.0f);
    const int* base = reinterpret_cast<const int*>(p);
    // A step of at most one keeps the eight lanes within nine frames, one of
    // under two within seventeen.
    const bool slow = step >= 2 * kOne;
    const bool wide = step > kOne;
    const __m256i seven = _mm256_set1_epi32(7);
    for (int i = 0; i < whole; i += 8) {
        const uint32_t first = static_cast<uint32_t>(_mm256_cvtsi256_si32(vhi));
        __m256i pair;
        if (slow || uint64_t(first) + 16 > last) {
            pair = _mm256_i32gather_epi32(base, vhi, 2);
        } else {
            const __m256i rel = _mm256_sub_epi32(vhi, _mm256_set1_epi32(static_cast<int32_t>(first)));
            pair = _mm256_permutevar8x32_epi32(Pairs(p + first), rel);
            if (wide) {
                // Lanes past the first eight frames take theirs from the next eight.
                const __m256i far = _mm256_permutevar8x32_epi32(Pairs(p + first + 8), rel);
                pair = _mm256_blendv_epi8(pair, far, _mm256_cmpgt_epi32(rel, seven));
            }
        }
        // s0 × 32768 + (s1 − s0) × f as s0 × (32767 − f) + s1 × f + s0: one
        // multiply-add of the pair's 16-bit halves.
        const __m256i s0 = _mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16);
        const __m256i f = _mm256_and_si256(_mm256_srli_epi32(vlo, 17), fractionMask);
        const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(fractionMask, f), _mm256_slli_epi32(f, 16));
        const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(pair, weights), s0);
        _mm256_storeu_ps(a + i, _mm256_mul_ps(_mm256_cvtepi32_ps(sum), scale));
        // 64-bit positions as two 32-bit halves: the carry is an unsigned
        // overflow of the low half (compared with the sign bit flipped).
        const __m256i next = _mm256_add_epi32(vlo, stepLo);
        const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(vlo, bias), _mm256_xor_si256(next, bias));
        vlo = next;
        vhi = _mm256_sub_epi32(_mm256_add_epi32(vhi, stepHi), carry);
    }
    pos += uint64_t(whole) * step;
    return whole;
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

#else

bool HasAvx2() { return false; }
int RunMonoAvx2(const int16_t*, uint64_t&, uint64_t, int, float*, uint32_t) { return 0; }

#endif

// k frames while the position stays below the boundary, so the next sample
// is always the following one.
template <int kChannels, bool kSplit>
uint64_t Run(const int16_t* p, uint64_t pos, uint64_t step, int k, float* a, float* b, uint32_t last) {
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
    if constexpr (kChannels == 1) {
        if (k >= 8 && HasAvx2()) i = RunMonoAvx2(p, pos, step, k, a, last);
    }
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
    v.starved = false;
    if (v.pcm == nullptr || v.frames == 0 || v.step == 0) return 0;
    const bool loop = v.loop && v.loopStart <= v.loopEnd && v.loopEnd < v.frames;
    const uint32_t boundary = loop ? v.loopEnd : v.frames - 1;
    const uint64_t span = loop ? uint64_t(v.loopEnd - v.loopStart + 1) << 32 : 0;
    const bool stereo = v.channels == 2;
    const bool split = stereo && b != nullptr;
    // The frames at hand: [first, end).
    const uint64_t first = v.held != 0 ? v.base : 0;
    const uint64_t end = v.held != 0 ? std::min<uint64_t>(first + v.held, v.frames) : v.frames;
    const uint64_t offset = first << 32;
    auto at = [&](uint64_t frame) { return v.pcm + size_t(frame - first) * v.channels; };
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
        if (idx < first || idx >= end) {
            v.starved = true;
            break;
        }
        if (idx == boundary) {
            // The sample after the boundary is the loop's start, or (at
            // the very end) the last one again.
            const int16_t* s0 = at(boundary);
            const int16_t* s1 = s0;
            if (loop) {
                if (v.wrap != nullptr) {
                    s1 = v.wrap;
                } else if (v.loopStart >= first && v.loopStart < end) {
                    s1 = at(v.loopStart);
                } else {
                    v.starved = true;
                    break;
                }
            }
            const float f = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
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
        // Up to the boundary, or to the last frame at hand whose next one is.
        const uint64_t stop = std::min<uint64_t>(boundary, end - 1);
        if (idx >= stop) {
            v.starved = true;
            break;
        }
        const uint64_t limit = stop << 32;
        uint64_t k = (limit - pos + v.step - 1) / v.step;
        k = std::min<uint64_t>(k, uint64_t(n - i));
        const int kk = static_cast<int>(k);
        const uint32_t last = static_cast<uint32_t>(end - 1 - first);
        const uint64_t rel = pos - offset;
        if (!stereo) pos = Run<1, false>(v.pcm, rel, v.step, kk, a + i, nullptr, last) + offset;
        else if (split) pos = Run<2, true>(v.pcm, rel, v.step, kk, a + i, b + i, last) + offset;
        else pos = Run<2, false>(v.pcm, rel, v.step, kk, a + i, nullptr, last) + offset;
        i += kk;
    }
    v.position = pos;
    // Many voices' sounds are read side by side, a block of each at a
    // time, more streams than the processor follows by itself: ask for the
    // next block's frames now, so that they are at hand when it comes.
    const uint64_t next = pos >> 32;
    if (i == n && next >= first && next < end) {
        const uint64_t frames = std::min<uint64_t>(((uint64_t(n) * v.step) >> 32) + 2, end - next);
        const char* from = reinterpret_cast<const char*>(at(next));
        const size_t bytes = size_t(frames) * v.channels * sizeof(int16_t);
        for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(from + b, 0, 2);
    }
    return i;
}

namespace {

#if MF_AUDIO_X86

// Eight frames at a time: the same products and sums as Accumulate's plain
// loop, lane by lane, so both give the same mix. Returns the frames done.
__attribute__((target("avx2"))) int AccumulateAvx2(float* dst, const float* src, int n, float g0, float dg) {
    const int whole = n & ~7;
    const __m256 base = _mm256_set1_ps(g0), slope = _mm256_set1_ps(dg);
    __m256 index = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 eight = _mm256_set1_ps(8.0f);
    for (int i = 0; i < whole; i += 8) {
        const __m256 gain = dg == 0.0f ? base : _mm256_add_ps(base, _mm256_mul_ps(slope, index));
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(dst + i), _mm256_mul_ps(_mm256_loadu_ps(src + i), gain));
        _mm256_storeu_ps(dst + i, sum);
        index = _mm256_add_ps(index, eight);
    }
    return whole;
}

// The three buses of the television in one pass: left from a, right from
// b, the send from a; each bus as AccumulateAvx2 makes it. Returns the
// frames done.
__attribute__((target("avx2"))) int AccumulateMainAvx2(float* const dst[3], const float* a, const float* b, int n,
                                                       const float g0[3], const float dg[3]) {
    const int whole = n & ~7;
    const bool send = g0[2] != 0.0f || dg[2] != 0.0f;
    __m256 base[3], slope[3];
    for (int k = 0; k < 3; ++k) {
        base[k] = _mm256_set1_ps(g0[k]);
        slope[k] = _mm256_set1_ps(dg[k]);
    }
    const bool ramp = dg[0] != 0.0f || dg[1] != 0.0f || dg[2] != 0.0f;
    __m256 index = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 eight = _mm256_set1_ps(8.0f);
    for (int i = 0; i < whole; i += 8) {
        __m256 gain[3] = {base[0], base[1], base[2]};
        if (ramp) {
            for (int k = 0; k < 3; ++k) gain[k] = _mm256_add_ps(base[k], _mm256_mul_ps(slope[k], index));
            index = _mm256_add_ps(index, eight);
        }
        const __m256 va = _mm256_loadu_ps(a + i);
        const __m256 vb = b == a ? va : _mm256_loadu_ps(b + i);
        _mm256_storeu_ps(dst[0] + i, _mm256_add_ps(_mm256_loadu_ps(dst[0] + i), _mm256_mul_ps(va, gain[0])));
        _mm256_storeu_ps(dst[1] + i, _mm256_add_ps(_mm256_loadu_ps(dst[1] + i), _mm256_mul_ps(vb, gain[1])));
        if (send) {
            _mm256_storeu_ps(dst[2] + i, _mm256_add_ps(_mm256_loadu_ps(dst[2] + i), _mm256_mul_ps(va, gain[2])));
        }
    }
    return whole;
}

#else

int AccumulateAvx2(float*, const float*, int, float, float) { return 0; }
int AccumulateMainAvx2(float* const[3], const float*, const float*, int, const float[3], const float[3]) { return 0; }

#endif

}  // namespace

void AccumulateMain(float* left, float* right, float* send, const float* a, const float* b, int n, const float g0[3],
                    const float g1[3]) {
    if (n <= 0) return;
    int done = 0;
    if (HasAvx2()) {
        float* const dst[3] = {left, right, send};
        float dg[3];
        for (int k = 0; k < 3; ++k) dg[k] = g0[k] == g1[k] ? 0.0f : (g1[k] - g0[k]) / static_cast<float>(n);
        done = AccumulateMainAvx2(dst, a, b, n, g0, dg);
        if (done == n) return;
    }
    // The rest, each bus from where the ramp has come to.
    const float* src[3] = {a, b, a};
    float* dst[3] = {left, right, send};
    for (int k = 0; k < 3; ++k) {
        if (g0[k] == g1[k]) {
            if (g0[k] == 0.0f) continue;
            for (int i = done; i < n; ++i) dst[k][i] += src[k][i] * g0[k];
        } else {
            const float dg = (g1[k] - g0[k]) / static_cast<float>(n);
            for (int i = done; i < n; ++i) dst[k][i] += src[k][i] * (g0[k] + dg * static_cast<float>(i));
        }
    }
}

void Accumulate(float* dst, const float* src, int n, float g0, float g1) {
    if (n <= 0) return;
    if (g0 == g1) {
        if (g0 == 0.0f) return;
        int i = HasAvx2() ? AccumulateAvx2(dst, src, n, g0, 0.0f) : 0;
        for (; i < n; ++i) dst[i] += src[i] * g0;
        return;
    }
    const float dg = (g1 - g0) / static_cast<float>(n);
    int i = HasAvx2() ? AccumulateAvx2(dst, src, n, g0, dg) : 0;
    for (; i < n; ++i) dst[i] += src[i] * (g0 + dg * static_cast<float>(i));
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
    // The state in locals for the block: the delay lines' stores could
    // otherwise alias it and force it back to memory every frame.
    int preAt = m_preAt, combAt[kCombs], allPassAt[kAllPasses];
    float store[kCombs], feedback[kCombs];
    for (int c = 0; c < kCombs; ++c) {
        combAt[c] = m_combAt[c];
        store[c] = m_combStore[c];
        feedback[c] = m_combFeedback[c];
    }
    for (int a = 0; a < kAllPasses; ++a) allPassAt[a] = m_allPassAt[a];
    const float gain = m_allPassGain;
    const int preLength = m_preLength;
    for (int i = 0; i < n; ++i) {
        const float in = m_pre[preAt];
        m_pre[preAt] = send[i];
        if (++preAt >= preLength) preAt = 0;
        float sum = 0.0f;
        for (int c = 0; c < kCombs; ++c) {
            float& cell = m_comb[c][combAt[c]];
            const float y = cell;
            store[c] = y * (1.0f - kDamp) + store[c] * kDamp;
            cell = in + store[c] * feedback[c];
            if (++combAt[c] >= m_combLength[c]) combAt[c] = 0;
            sum += y;
        }
        // The two all-passes in series; their midpoint feeds the right side
        // for a little width.
        float mid = sum;
        float wide = sum;
        for (int a = 0; a < kAllPasses; ++a) {
            float& cell = m_allPass[a][allPassAt[a]];
            const float delayed = cell;
            const float y = delayed - gain * mid;
            cell = mid + gain * y;
            if (++allPassAt[a] >= m_allPassLength[a]) allPassAt[a] = 0;
            if (a == 0) wide = y;
            mid = y;
        }
        left[i] += mid * out;
        right[i] += (mid + wide) * 0.5f * out;
    }
    m_preAt = preAt;
    for (int c = 0; c < kCombs; ++c) {
        m_combAt[c] = combAt[c];
        m_combStore[c] = store[c];
    }
    for (int a = 0; a < kAllPasses; ++a) m_allPassAt[a] = allPassAt[a];
}

}  // namespace audiokit
