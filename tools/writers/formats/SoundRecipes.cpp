/*
 * Turns a short recipe into mono 16-bit samples. SynthesizeRecipe checks the recipe, fixes the
 * sample count n and hands both to the one generator its kind names. The generators work in
 * doubles at whatever loudness falls out, since the last step scales the whole wave by its peak.
 * Murmur is built from six runs of Voice, which also makes the grunt. Randomness comes from seeded
 * Noise objects alone, so the order in which their numbers are drawn is part of the sound.
 */
#include "writers/formats/SoundRecipes.h"

#include <algorithm>
#include <cmath>

namespace formats {

namespace {

constexpr double kTau = 6.283185307179586;

// A small generator of its own, so that a bank builds the same bytes on
// every machine and run.
class Noise {
public:
    // The multiplication sets the starting states of neighbouring seeds far apart, and the added
    // constant keeps seed 0 from starting at zero.
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    // −1 to 1.
    double Next() {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random of such a generator; the other 24 give 0 up to
        // just under 2, less 1.
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// A one-pole low-pass filter.
struct LowPass {
    double a = 0.0, y = 0.0;
    LowPass(double cutoff, double rate) : a(1.0 - std::exp(-kTau * cutoff / rate)) {}
    double Step(double x) { return y += a * (x - y); }
};

// A two-pole resonator: a formant at a frequency with a bandwidth.
struct Resonator {
    double b1, b2, g, y1 = 0, y2 = 0;
    Resonator(double frequency, double bandwidth, double rate) {
        // The pole radius stays under 1 for a positive bandwidth, so the ringing dies away; a
        // narrower band brings it nearer 1 and rings longer.
        const double r = std::exp(-kTau * bandwidth / rate / 2.0);
        b1 = 2.0 * r * std::cos(kTau * frequency / rate);
        b2 = -r * r;
        g = 1.0 - r;
    }
    double Step(double x) {
        const double y = g * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

std::vector<double> Thump(const SoundRecipe& r, int n) {
    Noise noise(r.seed);
    LowPass dull(900.0, r.rate);
    std::vector<double> out(static_cast<size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / r.rate;
        // The frequency falls from 2.5 times the pitch towards the pitch itself, so phase is
        // summed step by step; a sine of frequency times t would sweep wrongly.
        const double frequency = r.pitch * (1.0 + 1.5 * std::exp(-t * 60.0));
        phase += kTau * frequency / r.rate;
        const double attack = std::min(1.0, t / 0.002);
        const double tone = std::sin(phase) * std::exp(-t * 35.0);
        const double grit = dull.Step(noise.Next()) * std::exp(-t * 55.0) * 2.5;
        out[static_cast<size_t>(i)] = attack * ((1.0 - r.noise) * tone + r.noise * grit);
    }
    return out;
}

std::vector<double> Shatter(const SoundRecipe& r, int n) {
    Noise noise(r.seed);
    struct Partial {
        double frequency, decay, phase, start;
    };
    std::vector<Partial> partials;
    for (int k = 0; k < 14; ++k) {
        // Ranges: 1 to 7 times the pitch, decay 6 to 26 a second, start 0 to 0.08 seconds. The
        // braces fix the draws in this order.
        partials.push_back({r.pitch * (1.0 + 3.0 * (noise.Next() + 1.0)), 6.0 + 10.0 * (noise.Next() + 1.0),
                            0.0, 0.04 * (noise.Next() + 1.0)});
    }
    std::vector<double> out(static_cast<size_t>(n));
    double previous = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / r.rate;
        double ring = 0.0;
        for (Partial& p : partials) {
            if (t < p.start) continue;
            p.phase += kTau * p.frequency / r.rate;
            ring += std::sin(p.phase) * std::exp(-(t - p.start) * p.decay);
        }
        const double white = noise.Next();
        const double hiss = (white - previous) * std::exp(-t * 9.0);  // a first difference: bright
        previous = white;
        out[static_cast<size_t>(i)] = (1.0 - r.noise) * ring / 4.0 + r.noise * hiss;
    }
    return out;
}

std::vector<double> Pop(const SoundRecipe& r, int n) {
    Noise noise(r.seed);
    std::vector<double> out(static_cast<size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / r.rate;
        phase += kTau * r.pitch / r.rate;
        out[static_cast<size_t>(i)] =
            (1.0 - r.noise) * std::sin(phase) * std::exp(-t * 120.0) + r.noise * noise.Next() * std::exp(-t * 45.0);
    }
    return out;
}

std::vector<double> Voice(const SoundRecipe& r, int n, double pitch, double vowelA, double vowelB, uint32_t seed,
                          double length) {
    Noise noise(seed);
    Resonator f1(vowelA, 90.0, r.rate), f2(vowelB, 140.0, r.rate);
    std::vector<double> out(static_cast<size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / r.rate;
        const double glide = pitch * (1.0 - 0.25 * t / std::max(length, 0.01));
        phase += glide / r.rate;
        // Phase counts cycles here, not radians; kept from 0 to 1 it yields a sawtooth from −1 to
        // 1.
        phase -= std::floor(phase);
        const double buzz = 2.0 * phase - 1.0 + r.noise * noise.Next();
        // Half a sine over length, silent at both ends, which is what lets Murmur wrap a voice
        // without a click. length must be above zero.
        const double shape = std::sin(std::min(1.0, t / length) * kTau / 2.0);
        out[static_cast<size_t>(i)] = (f1.Step(buzz) * 1.2 + f2.Step(buzz) * 0.6) * shape;
    }
    return out;
}

std::vector<double> Murmur(const SoundRecipe& r, int n) {
    std::vector<double> out(static_cast<size_t>(n), 0.0);
    Noise pick(r.seed);
    const double seconds = double(n) / r.rate;
    for (int v = 0; v < 6; ++v) {
        const double pitch = r.pitch * (0.8 + 0.2 * (pick.Next() + 1.0));
        const double vowelA = 450.0 + 200.0 * (pick.Next() + 1.0), vowelB = 1100.0 + 400.0 * (pick.Next() + 1.0);
        const std::vector<double> voice = Voice(r, n, pitch, vowelA, vowelB, r.seed + 7u * uint32_t(v) + 1u, seconds);
        const int offset = static_cast<int>((pick.Next() + 1.0) * 0.5 * n);
        // Each voice wraps round the loop, so the end meets the start.
        for (int i = 0; i < n; ++i) out[static_cast<size_t>((i + offset) % n)] += voice[static_cast<size_t>(i)] / 3.0;
    }
    return out;
}

std::vector<double> Blip(const SoundRecipe& r, int n) {
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / r.rate;
        // 5 ms in and 20 ms out; in a blip too short for both, the lower ramp wins.
        const double edge = std::min({1.0, t / 0.005, (double(n - i) / r.rate) / 0.02});
        out[static_cast<size_t>(i)] = std::sin(kTau * r.pitch * t) * edge;
    }
    return out;
}

}  // namespace

bool IsRecipeKind(const std::string& kind) {
    return kind == "thump" || kind == "shatter" || kind == "pop" || kind == "grunt" || kind == "murmur" ||
           kind == "blip";
}

std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& r) {
    // Written as !(length > 0) so that a NaN is refused too. The upper limits hold n to 5,760,000,
    // well inside an int.
    if (!IsRecipeKind(r.kind) || !(r.length > 0.0f) || r.length > 30.0f || r.rate < 1000 || r.rate > 192000)
        return {};
    // 0.2 seconds at 32000 gives 6400 samples; a length that rounds to none still gets one.
    const int n = std::max(1, static_cast<int>(std::lround(r.length * r.rate)));
    std::vector<double> wave;
    if (r.kind == "thump") wave = Thump(r, n);
    else if (r.kind == "shatter") wave = Shatter(r, n);
    else if (r.kind == "pop") wave = Pop(r, n);
    else if (r.kind == "grunt") wave = Voice(r, n, r.pitch, 550.0, 1000.0, r.seed, r.length);
    else if (r.kind == "murmur") wave = Murmur(r, n);
    else wave = Blip(r, n);
    // Scaled to the level asked for at its peak.
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    // A peak of 2.0 at level 0.8 gives a scale near 13107, bringing it to about 26214. A silent
    // wave gets scale 0 instead of a division by zero.
    const double scale = peak > 0.0 ? std::clamp<double>(r.level, 0.0, 1.0) * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        out[i] = static_cast<int16_t>(std::lround(std::clamp(wave[i] * scale, -32768.0, 32767.0)));
    }
    return out;
}

}  // namespace formats
