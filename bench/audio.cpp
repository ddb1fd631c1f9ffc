// One second of the audio kit mixing 64 looping voices (mixed rates, placed
// around the listener with a roll-off curve, half of them sending to the
// reverb) against a plain loop summing the same decoded buffers at fixed
// gains into the same 16-bit stereo output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio/AudioKit.h"

namespace {

// Builds one scene of voices on first use and times two ways of turning it into a second of
// interleaved stereo. The scene makes each tone once, keeps the native samples for the plain loop
// and hands the kit a big-endian copy. Both benchmarks reach it through the same static accessor
// before their timed loops, so building it is not measured, and the plain one sets up the kit as
// well when run alone.
constexpr int kRate = 32000;
constexpr int kVoices = 64;
// Picked by voice number modulo 8, so each entry serves eight voices. 32000 stands twice, which
// puts 16 of the 64 voices at the output rate.
constexpr uint32_t kRates[] = {32000, 22050, 44100, 16000, 48000, 24000, 11025, 32000};

// Index v means the same voice in all three vectors, so they must grow together.
struct Voices {
    std::vector<std::vector<int16_t>> decoded;  // one second of each voice's sound, at its rate
    std::vector<float> left, right;             // the plain loop's gains
};

// A tone with some grit, a second long at the voice's rate.
std::vector<int16_t> Sound(int voice, uint32_t rate) {
    std::vector<int16_t> s(rate);
    uint32_t noise = 12345u + uint32_t(voice);
    for (uint32_t i = 0; i < rate; ++i) {
        // The unsigned product wraps, giving a repeatable sequence with its own seed per voice.
        // The top 12 bits less 2048 add -2048 to 2047, so with the sine's 6000 a sample still fits
        // 16 bits.
        noise = noise * 1664525u + 1013904223u;
        const double t = double(i) / rate;
        // The pitch is a whole number of hertz (voice 2 has 136), so the tone ends its second
        // where it began and loops without a jump.
        s[i] = static_cast<int16_t>(6000.0 * std::sin(6.2831853 * (110.0 + 13.0 * voice) * t) +
                                    float(int32_t(noise >> 20) - 2048));
    }
    return s;
}

std::vector<uint8_t> BigEndian(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    b.reserve(s.size() * 2);
    for (int16_t v : s) {
        // Going through uint16_t shifts the bit pattern rather than a signed value: -2 (0xFFFE)
        // gives FF, then FE.
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
    return b;
}

class KitScene {
public:
    KitScene() {
        audiokit::SystemCreate(&m_system);
        m_system->SetSoftwareFormat(kRate, 6, 0, 0, 1);
        m_system->Init(kVoices, audiokit::kInitNoOutput, nullptr);
        audiokit::ReverbProperties hall;
        hall.Room = -1000;
        hall.DecayTime = 1.5f;
        m_system->SetReverbProperties(&hall);
        const audiokit::Vec3 origin{0, 0, 0}, forward{0, 1, 0}, up{0, 0, 1};
        m_system->Set3DListenerAttributes(0, &origin, nullptr, &forward, &up);
        audiokit::Vec3 curve[91];
        // Level falls in a straight line from 1 at distance 0 to 0 at 60 and stays there; 30 gives
        // 0.5.
        for (int m = 0; m <= 90; ++m) curve[m] = {float(m), std::max(0.0f, 1.0f - m / 60.0f), 0};
        for (int v = 0; v < kVoices; ++v) {
            const uint32_t rate = kRates[v % 8];
            voices.decoded.push_back(Sound(v, rate));
            m_images.push_back(BigEndian(voices.decoded.back()));
            audiokit::SubSoundDesc d;
            d.rate = rate;
            d.length = rate;
            // The loop end is the index of the last sample, not the count.
            d.loopEnd = rate - 1;
            d.dataSize = rate * 2;
            audiokit::CreateSoundExInfo info;
            info.length = d.dataSize;
            info.subSounds = &d;
            info.numSubSounds = 1;
            audiokit::Sound* sound = nullptr;
            audiokit::Sound* sub = nullptr;
            m_system->CreateSound(m_images.back().data(), audiokit::kOpenMemory, &info, &sound);
            sound->GetSubSound(0, &sub);
            sub->SetMode(audiokit::kLoopNormal | audiokit::k3D | audiokit::kCustomRolloff);
            audiokit::Channel ch;
            // Started paused, so that place, curve, volume and send are all set before the voice
            // sounds.
            m_system->PlaySound(audiokit::kChannelFree, sub, true, &ch);
            const float angle = 6.2831853f * v / kVoices;
            // Voices stand evenly round a circle at distances from 2 to 21. Voice 16 is a quarter
            // turn round at distance 18, straight ahead of the listener.
            const audiokit::Vec3 at{std::cos(angle) * (2.0f + v % 20), std::sin(angle) * (2.0f + v % 20), 0};
            ch.Set3DAttributes(&at, nullptr);
            ch.Set3DCustomRolloff(curve, 91);
            ch.SetVolume(0.5f);
            if (v % 2 == 0) {
                audiokit::ChannelReverbProperties send;
                send.Room = -500;
                ch.SetReverbProperties(&send);
            }
            ch.SetPaused(false);
            voices.left.push_back(0.3f + 0.005f * v);
            voices.right.push_back(0.6f - 0.005f * v);
        }
    }
    // The body runs before the members are destroyed, so the system is released while the sound
    // images still exist.
    ~KitScene() { m_system->Release(); }
    audiokit::System* System() { return m_system; }

    Voices voices;

private:
    audiokit::System* m_system = nullptr;
    std::vector<std::vector<uint8_t>> m_images;
};

KitScene& Scene() {
    static KitScene scene;
    return scene;
}

void BM_KitMixesOneSecond(benchmark::State& state) {
    KitScene& scene = Scene();
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state) {
        scene.System()->Render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = scene.System()->PlayingChannels();
}
BENCHMARK(BM_KitMixesOneSecond)->Unit(benchmark::kMillisecond);

// The same buffers summed sample for sample at fixed gains: no rates, no
// loops, no positions, no reverb.
void BM_PlainSumOfTheDecodedBuffers(benchmark::State& state) {
    const Voices& voices = Scene().voices;
    std::vector<float> left(kRate), right(kRate);
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (size_t v = 0; v < voices.decoded.size(); ++v) {
            const int16_t* s = voices.decoded[v].data();
            // Cuts the 48000 and 44100 buffers at 32000 samples; an 11025 buffer adds its samples
            // once and then nothing.
            const size_t n = std::min<size_t>(kRate, voices.decoded[v].size());
            const float gl = voices.left[v], gr = voices.right[v];
            for (size_t i = 0; i < n; ++i) {
                left[i] += s[i] * gl;
                right[i] += s[i] * gr;
            }
        }
        for (int i = 0; i < kRate; ++i) {
            // The float sums can pass the 16-bit range, and converting such a value would be
            // undefined, so 40000 becomes 32767 first.
            out[size_t(i) * 2] = static_cast<int16_t>(std::clamp(left[size_t(i)], -32768.0f, 32767.0f));
            out[size_t(i) * 2 + 1] = static_cast<int16_t>(std::clamp(right[size_t(i)], -32768.0f, 32767.0f));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainSumOfTheDecodedBuffers)->Unit(benchmark::kMillisecond);

}  // namespace
