// One second of the streams as the game runs them: the stream manager
// brought up over its containers, all five slots playing (two music pieces
// crossfading, an ambience bed, two speech lines read whole from the disc),
// serviced thirty times with the kit mixing between, against a plain loop
// that decodes the same items with libavcodec (through the kit's decoder)
// and sums them, the two crossfading pieces ramped, into the same 16-bit
// stereo output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/StreamManager.h"
#include "host/Disc.h"
#include "host/audio/SampleDecode.h"

namespace {

// 32000 sample frames do not divide evenly by 30 video frames; the render loop below spreads the
// remainder.
constexpr int kRate = 32000;
constexpr int kFrames = 30;

// A sine of amplitude 5000 with noise on top, interleaved by channel. The noise depends only on
// the seed, so every run encodes the same sound. Each further channel is 1% higher in pitch: 220
// Hz on the left gives 222.2 Hz on the right.
std::vector<int16_t> Tone(uint32_t frames, int channels, double hz, uint32_t seed) {
    std::vector<int16_t> s(size_t(frames) * channels);
    uint32_t noise = seed;
    for (uint32_t i = 0; i < frames; ++i) {
        // Unsigned arithmetic wraps, as this generator needs. The shift by 21 below keeps the top
        // 11 bits, 0 to 2047, and taking off 1024 centres them; the sum stays within about 6024
        // and cannot overflow 16 bits.
        noise = noise * 1664525u + 1013904223u;
        const double t = double(i) / kRate;
        for (int c = 0; c < channels; ++c)
            s[size_t(i) * channels + c] = static_cast<int16_t>(5000.0 * std::sin(6.2831853 * hz * (1 + c * 0.01) * t) +
                                                               float(int32_t(noise >> 21) - 1024));
    }
    return s;
}

// The pitch also serves as the noise seed, so items of different pitch get different noise. Four
// seconds make 4 * 32000 = 128000 sample frames per channel.
formats::StreamItem Item(const std::string& name, double seconds, int channels, double hz, bool looped) {
    formats::StreamItem item;
    item.name = name;
    item.looped = looped;
    item.sound.channels = static_cast<uint16_t>(channels);
    item.sound.codec = formats::SampleCodec::kAdpcm;
    item.sound.samples = Tone(static_cast<uint32_t>(seconds * kRate), channels, hz, uint32_t(hz));
    return item;
}

struct Decoded {
    std::vector<int16_t> pcm;
    int channels = 1;
};

// Writes the containers to a temporary folder, mounts it as the disc and brings up the audio
// system. It also keeps the same bytes in memory, so that the plain loop decodes exactly what the
// manager streams.
class StreamScene {
public:
    StreamScene() {
        m_dir = std::filesystem::temp_directory_path() / "marrowfen-bench-streams";
        std::filesystem::create_directories(m_dir / "audio/PLAYLIST");
        // The order of these calls fixes the positions in files and records: 0 is MUSICAMB, 1 is
        // CUTS and 2 is TALK. The table in BM_PlainDecodeAndSum refers to them by these numbers.
        Write("MUSICAMB", {Item("PIECE_A", 4, 2, 220, true), Item("AMB_BED", 4, 1, 90, true)});
        Write("CUTS", {Item("PIECE_B", 4, 2, 330, true)});
        Write("TALK", {Item("LINE_1", 2, 1, 180, false), Item("LINE_2", 2, 1, 240, false)});
        // The folder's name is fixed, so a copy may remain from an earlier run; without
        // overwrite_existing the copy would then throw. This second container is not added to
        // files or records.
        std::filesystem::copy_file(m_dir / "audio/PLAYLIST/TALK.fsb", m_dir / "audio/PLAYLIST/SPEECH.fsb",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::DiscMount(m_dir.string());
        CFileMgr::Initialise();
        audiokit::SystemCreate(&AudioWii::sm_System);
        AudioWii::sm_System->SetSoftwareFormat(kRate, 6, 0, 0, 1);
        // The system is started with no output: the benchmark pulls the mixed samples itself
        // through Render, so the mix is not tied to a device's pace.
        AudioWii::sm_System->Init(AudioWii::kChannels, audiokit::kInitNoOutput, nullptr);
        AudioWii::sm_bInitialized = true;
        for (int c = 0; c < VolumeType::VOLUME_TYPE_COUNT; ++c) VolumeType::SetMasterVolume(c, 1.0f);
    }
    ~StreamScene() {
        // The streams are shut down while the audio system still exists, and the files they read
        // are removed last.
        StreamManager::Shutdown();
        AudioWii::Quit();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The items' files as the plain loop reads them: container bytes and
    // their records.
    std::vector<std::vector<uint8_t>> files;
    // Runs parallel to files: records[i] describes the items inside files[i], and each record's
    // data offset counts from the start of those bytes.
    std::vector<std::vector<formats::SampleInfo>> records;

private:
    void Write(const std::string& name, const std::vector<formats::StreamItem>& items) {
        std::vector<uint8_t> index, samples;
        std::string why;
        formats::BuildStreamContainer(items, index, samples, why);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything mounts or copies it.
        std::ofstream(m_dir / formats::StreamIndexPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(index.data()), std::streamsize(index.size()));
        std::ofstream(m_dir / formats::StreamSamplePath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size()));
        // The records are read back from the finished container instead of being kept from the
        // items, since the offsets and lengths are those of the encoded data.
        std::vector<formats::SampleInfo> infos;
        formats::ReadSampleContainer(samples.data(), samples.size(), infos, why);
        files.push_back(samples);
        records.push_back(infos);
    }

    std::filesystem::path m_dir;
};

StreamScene& Scene() {
    static StreamScene scene;
    return scene;
}

// Plays the part of the game's frames while a slot loads: service, mixer update and disc pump in
// turn. It gives up after 100 rounds without reporting it, so the caller goes on to start the slot
// either way.
void Wait(int slot) {
    for (int i = 0; i < 100 && !StreamManager::IsStreamLoaded(slot); ++i) {
        StreamManager::Service();
        AudioWii::sm_System->Update();
        platform::DiscPump();
    }
}

void BM_StreamsPlayOneSecond(benchmark::State& state) {
    Scene();
    std::vector<int16_t> out(size_t(kRate) * 2);
    int playing = 0;
    for (auto _ : state) {
        // Starting and shutting down the manager, and loading the five slots, happen inside the
        // timed loop and so count towards the figure.
        StreamManager::Init();
        StreamManager::RegisterZipFile("TALK", false);
        StreamManager::PreloadStream("PIECE_A", 1.0f, 0, 1);
        StreamManager::PreloadStream("AMB_BED", 0.6f, 1, 1);
        StreamManager::GetStream(2)->PreloadInternal("LINE_1", 0, 1.0f, 2, false, true);
        StreamManager::GetStream(3)->PreloadInternal("LINE_2", 0, 1.0f, 2, false, true);
        // Loaded at volume zero, where its fade below begins, so the piece is not heard at full
        // level before the crossfade takes hold.
        StreamManager::PreloadStream("PIECE_B", 0.0f, 4, 1);
        for (int slot = 0; slot < StreamManager::kNumStreams; ++slot) {
            Wait(slot);
            StreamManager::PlayPreloadedStream(unsigned(slot));
        }
        // The fades start from the same clock that the loop advances. Each frame adds 1000 / 30 =
        // 33 ms in whole numbers, so 990 of the fades' 1000 ms have passed by the last frame.
        const int now = static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode);
        StreamManager::GetStream(0)->Fade(1.0f, 0.0f, now, 1000);
        StreamManager::GetStream(4)->Fade(0.0f, 1.0f, now, 1000);
        playing = AudioWii::sm_System->PlayingChannels();
        int16_t* at = out.data();
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMillisecondsPauseMode += 1000 / kFrames;
            StreamManager::Service();
            AudioWii::sm_System->Update();
            // 32000 / 30 is 1066 with 20 left over, so the first 20 frames render 1067 and the
            // other 10 render 1066. That makes 21340 + 10660 = 32000, which fills the output
            // buffer exactly.
            const int n = kRate / kFrames + (f < kRate % kFrames ? 1 : 0);
            AudioWii::sm_System->Render(at, n);
            at += size_t(n) * 2;
        }
        benchmark::DoNotOptimize(out.data());
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
    }
    state.counters["playing"] = playing;
}
BENCHMARK(BM_StreamsPlayOneSecond)->Unit(benchmark::kMillisecond);

// The same five items decoded whole from their files' bytes and summed for
// one second: the two pieces ramped across each other, the rest at fixed
// gains, mono items to both sides.
void BM_PlainDecodeAndSum(benchmark::State& state) {
    StreamScene& scene = Scene();
    struct Use {
        int file, record;
        float from, to;
    };
    // Each row gives the file, the record in it, and the gain at the start and end of the second.
    // PIECE_A falls while PIECE_B rises, as in the fades above. The bed's 0.36 is the square of
    // the 0.6 it is given in the manager's benchmark.
    const Use uses[] = {{0, 0, 1.0f, 0.0f}, {0, 1, 0.36f, 0.36f}, {2, 0, 1.0f, 1.0f}, {2, 1, 1.0f, 1.0f},
                        {1, 0, 0.0f, 1.0f}};
    std::vector<float> left(kRate), right(kRate);
    std::vector<int16_t> out(size_t(kRate) * 2), pcm;
    for (auto _ : state) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (const Use& u : uses) {
            const formats::SampleInfo& r = scene.records[size_t(u.file)][size_t(u.record)];
            const audiokit::SubSoundDesc d = KitSubSound(r);
            // Room for the whole item in all its channels, because it is decoded in full even
            // though only its first second is summed.
            pcm.resize(size_t(r.length) * r.channels);
            audiokit::DecodeSubSound(scene.files[size_t(u.file)].data() + r.dataOffset, d, pcm.data());
            // An item shorter than a second adds nothing past its end, and pcm is not read beyond
            // it.
            const size_t n = std::min<size_t>(kRate, r.length);
            for (size_t i = 0; i < n; ++i) {
                // The gain moves in a straight line over the second: for a ramp from 1 to 0,
                // sample 16000 gets 1 - 16000 / 32000 = 0.5. Equal ends give a constant gain.
                const float g = u.from + (u.to - u.from) * float(i) / kRate;
                // With one channel the second offset is 0, so both sides take the same sample;
                // with two it is 1, the right-hand one.
                const float l = pcm[i * r.channels], rr = pcm[i * r.channels + (r.channels - 1)];
                left[i] += l * g;
                right[i] += rr * g;
            }
        }
        for (int i = 0; i < kRate; ++i) {
            // Clamping waits until all five items are summed, so a passing peak between items is
            // not cut. It must come before the cast, because converting a float outside the 16-bit
            // range is undefined.
            out[size_t(i) * 2] = static_cast<int16_t>(std::clamp(left[size_t(i)], -32768.0f, 32767.0f));
            out[size_t(i) * 2 + 1] = static_cast<int16_t>(std::clamp(right[size_t(i)], -32768.0f, 32767.0f));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainDecodeAndSum)->Unit(benchmark::kMillisecond);

}  // namespace
