#pragma once
// The kit's mixing: one voice's samples resampled (linear interpolation,
// 32.32 fixed-point position, seamless across its loop) into a float
// buffer, gains ramped across a block into the buses, and the small reverb
// on the send bus.
#include <cstdint>

namespace audiokit {

// What the resampler reads and moves.
struct VoiceCursor {
    // The sound's frames from `base` on, `held` of them (0: all `frames`,
    // from the first): a streamed sound's window of decoded frames.
    const int16_t* pcm = nullptr;
    uint32_t base = 0;
    uint32_t held = 0;
    // A streamed sound's loop-start frame, which its window may not hold.
    const int16_t* wrap = nullptr;
    uint32_t frames = 0;
    uint16_t channels = 1;
    bool loop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // inclusive
    uint64_t position = 0;  // 32.32 sample frames
    uint64_t step = uint64_t(1) << 32;
    // Resample stopped at a frame (or the next one) the window does not hold.
    bool starved = false;
};

// Resamples up to n frames into a (and b, the right channel, when the
// sound is stereo and b is given; a stereo sound without b is mixed down).
// Values are in 16-bit scale. Returns the frames made: fewer than n when a
// sound that does not loop came to its end, or (starved set) when it needs a
// frame its window does not hold.
int Resample(VoiceCursor& v, int n, float* a, float* b);

// dst[i] += src[i] × the gain ramped from g0 towards g1 across n frames.
void Accumulate(float* dst, const float* src, int n, float g0, float g1);
// The television's buses in one pass, as Accumulate makes each: left from
// a, right from b (a for a mono voice) and the send from a, each gain ramped
// from g0 towards g1.
void AccumulateMain(float* left, float* right, float* send, const float* a, const float* b, int n, const float g0[3],
                    const float g1[3]);

// A Schroeder reverb on a mono send, adding its stereo wet signal.
class Reverb {
public:
    // rate: the output rate. decay: seconds to fall 60 dB; preDelay:
    // seconds; wet: the output level (linear); density: 0 to 100, the
    // diffusion of its all-pass stages.
    void Configure(int rate, float decay, float preDelay, float wet, float density);
    bool Active() const { return m_wet > 0.0f; }
    void Process(const float* send, float* left, float* right, int n);
    // Silences the tails.
    void Clear();

private:
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;
    static constexpr int kMaxLine = 2048;
    static constexpr int kMaxPreDelay = 4096;
    float m_comb[kCombs][kMaxLine] = {};
    int m_combLength[kCombs] = {};
    int m_combAt[kCombs] = {};
    float m_combFeedback[kCombs] = {};
    float m_combStore[kCombs] = {};
    float m_allPass[kAllPasses][kMaxLine] = {};
    int m_allPassLength[kAllPasses] = {};
    int m_allPassAt[kAllPasses] = {};
    float m_allPassGain = 0.5f;
    float m_pre[kMaxPreDelay] = {};
    int m_preLength = 1;
    int m_preAt = 0;
    float m_wet = 0.0f;
};

}  // namespace audiokit
