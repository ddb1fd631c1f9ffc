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
        images.push_back(Pcm(samples));
        SubSoundDesc d;
        d.rate = rate;
        d.channels = channels;
        d.length = static_cast<uint32_t>(samples.size() / channels);
        d.loopStart = loopStart;
        d.loopEnd = loopEnd != 0 ? loopEnd : d.length - 1;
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
