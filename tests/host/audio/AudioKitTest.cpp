// The audio kit: sounds made from memory and from a disc file, channels and
// their handles, and the mix: rates, loops, roll-off and pan, the reverb's
// tail and the remotes' speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/Disc.h"
#include "host/audio/AudioKit.h"
#include "support/TempDir.h"

using namespace audiokit;

namespace {

constexpr int kRate = 32000;

// Big-endian 16-bit samples, as the container holds them.
std::vector<uint8_t> Pcm(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        bytes.push_back(static_cast<uint8_t>(s));
    }
    return bytes;
}

std::vector<int16_t> Sine(int frames, double period, double amplitude = 16000.0) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(6.283185307 * i / period)));
    return s;
}

class Kit : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SystemCreate(&system), kOk);
        system->SetSoftwareFormat(kRate, 6, 0, 0, 1);
        ASSERT_EQ(system->Init(kMaxChannels, kInitNoOutput, nullptr), kOk);
        // The listener at the origin looking along +y, z up.
        const Vec3 at{0, 0, 0}, forward{0, 1, 0}, up{0, 0, 1};
        system->Set3DListenerAttributes(0, &at, nullptr, &forward, &up);
    }
    void TearDown() override {
        if (system != nullptr) system->Release();
    }

    // A sound of one sub-sound from samples (mono unless channels says).
    Sound* Make(const std::vector<int16_t>& samples, uint32_t rate = kRate, uint16_t channels = 1,
                uint32_t loopStart = 0, uint32_t loopEnd = 0) {
        SubSoundDesc d;
        d.rate = rate;
        d.channels = channels;
        d.length = static_cast<uint32_t>(samples.size() / channels);
        d.loopStart = loopStart;
        d.loopEnd = loopEnd != 0 ? loopEnd : d.length - 1;
        return MakeFrom(Pcm(samples), d);
    }

    // A sound of one sub-sound d describes, its data in memory.
    Sound* MakeFrom(std::vector<uint8_t> data, SubSoundDesc d) {
        images.push_back(std::move(data));
        d.dataOffset = 0;
        d.dataSize = static_cast<uint32_t>(images.back().size());
        CreateSoundExInfo info;
        info.length = d.dataSize;
        info.subSounds = &d;
        info.numSubSounds = 1;
        Sound* sound = nullptr;
        EXPECT_EQ(system->CreateSound(images.back().data(), kOpenMemory, &info, &sound), kOk);
        Sound* sub = nullptr;
        EXPECT_EQ(sound->GetSubSound(0, &sub), kOk);
        return sub;
    }

    // A stream's sub-sound opened when asked for, after the Update that
    // opens it; its open state in state.
    Sound* OpenOnDemand(const char* path, const SubSoundDesc* subs, int count, int index, OpenState* state) {
        CreateSoundExInfo info;
        info.subSounds = subs;
        info.numSubSounds = count;
        info.initialSubSound = kSubSoundOnDemand;
        Sound* stream = nullptr;
        Sound* sub = nullptr;
        EXPECT_EQ(system->CreateStream(path, kNonBlocking, &info, &stream), kOk);
        if (stream != nullptr) {
            EXPECT_EQ(stream->GetSubSound(index, &sub), kOk);
        }
        system->Update();
        *state = kOpenLoading;
        if (sub != nullptr) sub->GetOpenState(state);
        return sub;
    }

    Channel Play(Sound* sound, Mode mode = k2D | kLoopOff) {
        sound->SetMode(mode);
        Channel c;
        EXPECT_EQ(system->PlaySound(kChannelFree, sound, true, &c), kOk);
        c.SetPaused(false);
        return c;
    }

    std::vector<int16_t> Render(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        system->Render(out.data(), frames);
        return out;
    }

    static double Peak(const std::vector<int16_t>& stereo, int side) {
        double p = 0;
        for (size_t i = static_cast<size_t>(side); i < stereo.size(); i += 2) p = std::max(p, std::fabs(double(stereo[i])));
        return p;
    }

    System* system = nullptr;
    std::vector<std::vector<uint8_t>> images;
};

}  // namespace

TEST_F(Kit, ALoopPlaysOnSeamlesslyAcrossItsEnd) {
    // 100 frames holding exactly four periods: the loop's end meets its start.
    Sound* loop = Make(Sine(100, 25.0), kRate, 1, 0, 99);
    Channel first = Play(loop, k2D | kLoopNormal);
    const std::vector<int16_t> out = Render(1000);
    for (int i = 0; i < 1000; ++i) {
        const double want = 16000.0 * std::sin(6.283185307 * i / 25.0);
        ASSERT_NEAR(out[static_cast<size_t>(i) * 2], want, 2.0) << "frame " << i;
    }
    // At a fractional rate the join is as smooth as the rest: no step
    // larger than the sine's own.
    EXPECT_EQ(loop->Release(), kErrInvalidParam);  // a sub-sound goes only with its sound
    EXPECT_EQ(system->PlayingChannels(), 1);
    first.Stop();
    Sound* slow = Make(Sine(100, 25.0), 24000, 1, 0, 99);
    Play(slow, k2D | kLoopNormal);
    const std::vector<int16_t> smooth = Render(2000);
    const double biggestStep = 16000.0 * 6.283185307 / 25.0 * 0.75;
    for (int i = 1; i < 2000; ++i) {
        ASSERT_LE(std::abs(smooth[static_cast<size_t>(i) * 2] - smooth[static_cast<size_t>(i - 1) * 2]), biggestStep + 40) << i;
    }
}

TEST_F(Kit, TheRateSetsHowLongASoundLasts) {
    const std::vector<int16_t> ones(800, 8000);
    struct Case {
        uint32_t rate;
        float frequency;  // 0: the sound's own
        int frames;       // output frames it lasts
    };
    for (const Case& c : {Case{kRate, 0, 800}, Case{16000, 0, 1600}, Case{64000, 0, 400}, Case{kRate, 48000, 534}}) {
        Sound* s = Make(ones, c.rate);
        Channel ch = Play(s);
        if (c.frequency > 0) ch.SetFrequency(c.frequency);
        float hz = 0;
        ch.GetFrequency(&hz);
        EXPECT_EQ(hz, c.frequency > 0 ? c.frequency : static_cast<float>(c.rate));
        const std::vector<int16_t> out = Render(2000);
        int lasted = 0;
        while (lasted < 2000 && out[static_cast<size_t>(lasted) * 2] != 0) ++lasted;
        EXPECT_NEAR(lasted, c.frames, 1) << c.rate << " " << c.frequency;
        bool playing = true;
        EXPECT_EQ(ch.IsPlaying(&playing), kOk);
        EXPECT_FALSE(playing);
    }
}

TEST_F(Kit, RollOffAndPanFollowTheListener) {
    const std::vector<int16_t> loud(4000, 16000);
    // A curve: full to 10 m, half at 20 m, silent from 40 m.
    const Vec3 curve[] = {{0, 1, 0}, {10, 1, 0}, {20, 0.5f, 0}, {40, 0, 0}};
    struct Case {
        Vec3 at;
        double left, right;  // expected peaks
    };
    const double full = 16000.0;
    const Case cases[] = {
        {{0, 5, 0}, full, full},            // ahead, near: centred
        {{0, 20, 0}, full / 2, full / 2},   // ahead at 20 m: half
        {{0, -30, 0}, full / 4, full / 4},  // behind at 30 m: a quarter
        {{0, 50, 0}, 0, 0},                 // beyond the curve
        {{-5, 0, 0}, full, 0},              // to the left (x −, facing +y)
        {{5, 0, 0}, 0, full},               // to the right
    };
    for (const Case& c : cases) {
        Sound* s = Make(loud);
        Channel ch = Play(s, k3D | kCustomRolloff | kLoopNormal);
        ch.Set3DCustomRolloff(curve, 4);
        ch.Set3DAttributes(&c.at, nullptr);
        const std::vector<int16_t> out = Render(512);
        EXPECT_NEAR(Peak(out, 0), c.left, 40.0) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(Peak(out, 1), c.right, 40.0) << c.at.x << "," << c.at.y;
        ch.Stop();
    }
    // Head-relative: x is the listener's left whichever way he faces.
    const Vec3 turned{1, 0, 0}, up{0, 0, 1}, origin{0, 0, 0};
    system->Set3DListenerAttributes(0, &origin, nullptr, &turned, &up);
    Sound* s = Make(loud);
    Channel ch = Play(s, k3D | kHeadRelative | kCustomRolloff | kLoopNormal);
    ch.Set3DCustomRolloff(curve, 4);
    const Vec3 left{5, 0, 0};
    ch.Set3DAttributes(&left, nullptr);
    const std::vector<int16_t> out = Render(256);
    EXPECT_NEAR(Peak(out, 0), full, 40.0);
    EXPECT_NEAR(Peak(out, 1), 0.0, 40.0);
}

TEST_F(Kit, ARemoteSpeakerRecordsItsOwnSubMix) {
    Sound* s = Make(std::vector<int16_t>(2000, 16000));
    Channel ch = Play(s, k2D | kLoopNormal);
    EXPECT_EQ(ch.SetControllerSpeaker(2), kOk);
    const std::vector<int16_t> out = Render(1000);
    std::vector<int16_t> heard(1000);
    float peak0 = 0, peak1 = 0;
    system->ReadControllerSpeaker(0, heard.data(), 1000, &peak0);
    system->ReadControllerSpeaker(1, heard.data(), 1000, &peak1);
    EXPECT_EQ(peak0, 0.0f);
    EXPECT_NEAR(peak1, 16000.0f / 32768.0f, 0.001f);
    EXPECT_NEAR(heard[500], 16000, 1);
    // Quietly in the main output too.
    EXPECT_NEAR(out[1000], 4000, 2);
    // Switched off, the remote is silent and so is its share of the main mix.
    system->ControllerCommand(1, 0);
    const std::vector<int16_t> off = Render(100);
    EXPECT_EQ(Peak(off, 0), 0.0);
    system->ReadControllerSpeaker(1, nullptr, 0, &peak1);
    EXPECT_EQ(peak1, 0.0f);
}

TEST_F(Kit, HandlesOfStolenAndReusedChannels) {
    Sound* s = Make(std::vector<int16_t>(100, 100));
    std::vector<Channel> channels;
    for (int i = 0; i < kMaxChannels; ++i) {
        Channel c = Play(s, k2D | kLoopNormal);
        c.SetPriority(i == 7 ? 200 : 100);
        channels.push_back(c);
    }
    EXPECT_EQ(system->PlayingChannels(), kMaxChannels);
    // Full: the least important one gives way.
    Channel newcomer = Play(s, k2D | kLoopNormal);
    bool playing = false;
    EXPECT_EQ(channels[7].IsPlaying(&playing), kErrChannelStolen);
    EXPECT_EQ(channels[7].SetVolume(1.0f), kErrChannelStolen);
    EXPECT_EQ(channels[8].IsPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
    // Stopped, a handle says the channel no longer plays; once its channel
    // plays another sound the handle is gone.
    channels[8].Stop();
    EXPECT_EQ(channels[8].IsPlaying(&playing), kOk);
    EXPECT_FALSE(playing);
    Play(s, k2D);
    EXPECT_EQ(channels[8].IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(Channel().IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(newcomer.IsPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
}

TEST_F(Kit, ASoundOpensAtTheNextUpdateWhenAskedNotToBlock) {
    images.push_back(Pcm(std::vector<int16_t>(64, 500)));
    SubSoundDesc d;
    d.length = 64;
    d.loopEnd = 63;
    d.dataSize = 128;
    CreateSoundExInfo info;
    info.length = 128;
    info.subSounds = &d;
    info.numSubSounds = 1;
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(images.back().data(), kOpenMemory | kNonBlocking, &info, &sound), kOk);
    OpenState state;
    sound->GetOpenState(&state);
    EXPECT_EQ(state, kOpenLoading);
    Sound* sub = nullptr;
    EXPECT_EQ(sound->GetSubSound(0, &sub), kErrNotReady);
    system->Update();
    sound->GetOpenState(&state);
    EXPECT_EQ(state, kOpenReady);
    EXPECT_EQ(sound->GetSubSound(0, &sub), kOk);
    // A data span past the image fails the open; the kit keeps going.
    d.dataOffset = 100;
    Sound* bad = nullptr;
    ASSERT_EQ(system->CreateSound(images.back().data(), kOpenMemory, &info, &bad), kOk);
    bad->GetOpenState(&state);
    EXPECT_EQ(state, kOpenError);
    EXPECT_EQ(bad->GetSubSound(0, &sub), kErrFormat);
    int current = 0, peak = 0, overhead = 0;
    MemoryGetStats(&current, &peak, &overhead);
    EXPECT_GE(current, 128);
    sound->Release();
    bad->Release();
    int after = 0;
    MemoryGetStats(&after, &peak, &overhead);
    EXPECT_EQ(after, current - 128);
}

TEST_F(Kit, AStreamReadsItsSubSoundFromTheDisc) {
    TempDir disc;
    std::vector<uint8_t> file(40, 0);  // a header the kit never reads
    const std::vector<uint8_t> data = Pcm(std::vector<int16_t>(50, 1234));
    file.insert(file.end(), data.begin(), data.end());
    std::filesystem::create_directories(disc.Path() / "audio");
    std::ofstream(disc.Path() / "audio" / "Stream.fsb", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string before = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    SubSoundDesc d[2];
    d[1].length = 50;
    d[1].loopEnd = 49;
    d[1].dataOffset = 40;
    d[1].dataSize = 100;
    d[0] = d[1];
    d[0].dataOffset = 1000000;  // not asked for: never read
    CreateSoundExInfo info;
    info.subSounds = d;
    info.numSubSounds = 2;
    info.initialSubSound = 1;
    Sound* stream = nullptr;
    ASSERT_EQ(system->CreateStream("AUDIO/stream.FSB", kNonBlocking, &info, &stream), kOk);
    system->Update();
    OpenState state;
    stream->GetOpenState(&state);
    EXPECT_EQ(state, kOpenReady);
    Sound* sub = nullptr;
    ASSERT_EQ(stream->GetSubSound(1, &sub), kOk);
    Play(sub);
    EXPECT_EQ(Render(10)[0], 1234);
    Sound* missing = nullptr;
    ASSERT_EQ(system->CreateStream("audio/none.fsb", 0, &info, &missing), kOk);
    missing->GetOpenState(&state);
    EXPECT_EQ(state, kOpenError);
    platform::DiscMount(before);
}

TEST_F(Kit, TheReverbLeavesATailAfterTheSoundEnds) {
    ReverbProperties hall;
    hall.Room = 0;
    hall.DecayTime = 2.0f;
    hall.ReverbDelay = 0.01f;
    system->SetReverbProperties(&hall);
    Sound* s = Make(Sine(1600, 40.0));
    Channel dry = Play(s);
    (void)dry;
    Render(1600);
    const std::vector<int16_t> silentAfter = Render(3200);
    EXPECT_EQ(Peak(silentAfter, 0), 0.0) << "no send, no tail";
    Channel wet = Play(s);
    ChannelReverbProperties send;
    wet.GetReverbProperties(&send);
    send.Room = 0;
    wet.SetReverbProperties(&send);
    Render(1600);
    const std::vector<int16_t> tail = Render(3200);
    EXPECT_GT(Peak(tail, 0), 100.0);
}

namespace {

// ADPCM data in the container's layout (blocks of up to 1024 frames of each
// channel, one channel after the other): mild scales, every predictor.
std::vector<uint8_t> Adpcm(uint32_t length, int channels, uint32_t seed) {
    const uint32_t frames = (length + 13) / 14;
    std::vector<uint8_t> bytes(size_t(frames) * 8 * size_t(channels));
    uint32_t x = seed;
    size_t at = 0;
    for (uint32_t block = 0; block < frames; block += 1024) {
        const uint32_t n = std::min<uint32_t>(1024, frames - block);
        for (int c = 0; c < channels; ++c) {
            for (uint32_t f = 0; f < n; ++f) {
                x = x * 1664525u + 1013904223u;
                bytes[at++] = static_cast<uint8_t>(((x >> 28) & 7) << 4 | ((x >> 8) % 9));
                for (int b = 0; b < 7; ++b) {
                    x = x * 1664525u + 1013904223u;
                    bytes[at++] = static_cast<uint8_t>(x >> 24);
                }
            }
        }
    }
    return bytes;
}

}  // namespace

// A streamed sub-sound many times longer than the window a channel decodes
// at a time sounds exactly as the same sub-sound decoded whole: through
// every refill, across the loop back to a start mid-frame (again and again),
// at a pitch that strides the window's end, and to its end when it plays
// once (or when its loop is switched off while it plays).
TEST_F(Kit, AStreamLongerThanItsWindowPlaysLoopsAndEndsAsTheWholeSound) {
    constexpr int16_t kPairs[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1600, 3072, -1152, 2560, -640, 1536, 0, 3968, -1984};
    struct Case {
        const char* what;
        SampleCodec codec;
        uint16_t channels;
        uint32_t length, loopStart, loopEnd;  // loopEnd 0: plays once
        float pitch;                          // of its own rate
        int loopOffAfter;                     // frames after which its loop is switched off (0 never)
    };
    const Case cases[] = {
        {"adpcm stereo, loop from mid-frame", kCodecAdpcm4, 2, 15000, 3001, 13999, 1.0f, 0},
        {"adpcm mono, once", kCodecAdpcm4, 1, 13003, 0, 0, 1.0f, 0},
        {"adpcm mono, whole loop, fast", kCodecAdpcm4, 1, 9000, 0, 8999, 1.7f, 0},
        {"pcm stereo, loop, slow", kCodecPcm16Big, 2, 9001, 17, 8500, 0.61f, 0},
        {"adpcm stereo, loop switched off", kCodecAdpcm4, 2, 11000, 4000, 10999, 1.0f, 30000},
    };
    TempDir disc;
    std::filesystem::create_directories(disc.Path() / "audio");
    const std::string before = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SubSoundDesc d;
        d.channels = c.channels;
        d.codec = c.codec;
        d.length = c.length;
        d.loopStart = c.loopStart;
        d.loopEnd = c.loopEnd != 0 ? c.loopEnd : c.length - 1;
        for (int ch = 0; ch < 2; ++ch) std::copy(std::begin(kPairs), std::end(kPairs), d.coefficients[ch]);
        std::vector<uint8_t> data;
        if (c.codec == kCodecAdpcm4) {
            data = Adpcm(c.length, c.channels, c.length);
        } else {
            std::vector<int16_t> rough(size_t(c.length) * c.channels);
            uint32_t x = 5;
            for (int16_t& v : rough) v = static_cast<int16_t>((x = x * 1103515245u + 12345u) >> 16);
            data = Pcm(rough);
        }
        d.dataSize = static_cast<uint32_t>(data.size());
        // The stream file: a header the kit never reads, then the data.
        std::vector<uint8_t> file(64, 0xEE);
        file.insert(file.end(), data.begin(), data.end());
        std::ofstream(disc.Path() / "audio" / "long.fsb", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

        const Mode mode = k2D | (c.loopEnd != 0 ? kLoopNormal : kLoopOff);
        const int frames = static_cast<int>(c.length / c.pitch * 2.6f) + c.loopOffAfter;
        auto play = [&](Sound* sound) {
            Channel ch = Play(sound, mode);
            ch.SetFrequency(kRate * c.pitch);
            std::vector<int16_t> out;
            if (c.loopOffAfter != 0) {
                out = Render(c.loopOffAfter);
                EXPECT_EQ(ch.SetMode(kLoopOff), kOk);
            }
            const std::vector<int16_t> rest = Render(frames - static_cast<int>(out.size() / 2));
            out.insert(out.end(), rest.begin(), rest.end());
            bool playing = true;
            ch.IsPlaying(&playing);
            EXPECT_EQ(playing, c.loopEnd != 0 && c.loopOffAfter == 0);
            ch.Stop();
            return out;
        };

        // The whole sound, decoded in memory.
        Sound* wholeSub = MakeFrom(data, d);
        ASSERT_NE(wholeSub, nullptr);
        const std::vector<int16_t> want = play(wholeSub);

        // The same from the stream file, opened when asked for.
        SubSoundDesc streamed[2] = {d, d};
        streamed[0].dataOffset = 1u << 30;  // never asked for
        streamed[1].dataOffset = 64;
        OpenState state = kOpenLoading;
        Sound* sub = OpenOnDemand("audio/long.fsb", streamed, 2, 1, &state);
        ASSERT_EQ(state, kOpenReady);
        uint32_t length = 0;
        ASSERT_EQ(sub->GetFormat(&length, nullptr, nullptr), kOk);
        EXPECT_EQ(length, c.length);
        const std::vector<int16_t> got = play(sub);
        ASSERT_EQ(got.size(), want.size());
        size_t differ = 0;
        while (differ < got.size() && got[differ] == want[differ]) ++differ;
        EXPECT_EQ(differ, got.size()) << "first difference at output frame " << differ / 2;
        // Something was heard, and the once-only one fell silent at its end.
        EXPECT_GT(Peak(got, 0), 100.0);
    }
    platform::DiscMount(before);
}

// A stream's file cut short after its sub-sound opened: the channel ends
// where the data stops, without reading past it.
TEST_F(Kit, AStreamWhoseFileIsCutShortEndsItsChannel) {
    TempDir disc;
    std::filesystem::create_directories(disc.Path() / "audio");
    const std::string before = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    const std::vector<uint8_t> data = Pcm(std::vector<int16_t>(20000, 3000));
    const auto path = disc.Path() / "audio" / "cut.fsb";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    SubSoundDesc d;
    d.length = 20000;
    d.loopEnd = 19999;
    d.dataSize = static_cast<uint32_t>(data.size());
    OpenState state = kOpenLoading;
    Sound* sub = OpenOnDemand("audio/cut.fsb", &d, 1, 0, &state);
    ASSERT_EQ(state, kOpenReady);
    Channel ch = Play(sub);
    Render(1000);
    std::filesystem::resize_file(path, 12000 * 2);
    const std::vector<int16_t> out = Render(19000);
    bool playing = true;
    ch.IsPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(out.back(), 0);
    // A file too short from the start does not open.
    SubSoundDesc longer = d;
    longer.length = 30000;
    longer.loopEnd = 29999;
    longer.dataSize = 60000;
    Sound* badSub = OpenOnDemand("audio/cut.fsb", &longer, 1, 0, &state);
    EXPECT_EQ(state, kOpenError);
    Channel none;
    EXPECT_NE(system->PlaySound(kChannelFree, badSub, false, &none), kOk);
    platform::DiscMount(before);
}
