// Sound ids and stream indexes, the distance curves and volume categories,
// the fader, and the output layer's pitch, pan and reverb helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/Timer.h"
#include "formats/SampleContainer.h"
#include "formats/SoundIndexFile.h"
#include "game/audio/AudioMath.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/ZipHashFile.h"
#include "host/Settings.h"
#include "support/SoundDisc.h"
#include "support/StandIns.h"

// Each comparison hashes two spellings of one name, so names from scripts and from index files can
// meet without either side being tidied first.
TEST(SoundIds, NamesHashAlikeByCaseSlashAndQuotes) {
    const uint32_t walk = zipHashFile::Hash("walk");
    EXPECT_EQ(zipHashFile::Hash("Walk"), walk);
    EXPECT_EQ(zipHashFile::Hash("WALK"), walk);
    EXPECT_EQ(zipHashFile::Hash("Objects_2\\heart.bnk"), zipHashFile::Hash("objects_2/heart.bnk"));
    // Between leading quotes only; a quote further in is a character.
    EXPECT_EQ(zipHashFile::Hash("\"walk\" and more"), walk);
    // Only a leading quote delimits the name. Here the quote sits after "wa", so it is hashed like
    // any other character.
    EXPECT_NE(zipHashFile::Hash("wa\"lk"), walk);
    // Empty and null names both give 0, so a caller can pass an optional name without testing it
    // first.
    EXPECT_EQ(zipHashFile::Hash(""), 0u);
    EXPECT_EQ(zipHashFile::Hash(nullptr), 0u);
    // Bytes above 127 count as negative.
    uint32_t h = static_cast<uint32_t>(-23);  // 0xE9 as a signed byte
    // These are the steps of the one-at-a-time hash, written out for a single character. The first
    // two lines mix in a character and the last three finish the sum. Starting from 233 in place
    // of -23 would give another id for the same byte.
    h += h << 10;
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    EXPECT_EQ(zipHashFile::Hash("\xE9"), h);
}

TEST(SoundIds, AnIndexFileIsLoadedWholeAndSearched) {
    SoundDisc disc;
    const std::vector<uint8_t> index = formats::BuildSoundIndex(
        {{zipHashFile::Hash("Hello"), 4, 9, 100, 200}, {zipHashFile::Hash("Bye"), 1, 0, 0, 0}});
    // The file goes in under upper-case folders and is opened below in lower case with a device
    // prefix and a version suffix, so the lookup has to see past all three.
    disc.File("audio/PLAYLIST/SPEECH.BIN", std::string(index.begin(), index.end()));
    disc.File("audio/PLAYLIST/BAD.BIN", "hsaH\0\0\0\x05short");
    disc.File("audio/PLAYLIST/WRONG.BIN", "nope");
    disc.Mount("");
    zipHashFile* file = zipHashFile::Create("cdrom0:audio/playlist/speech.bin;1");
    ASSERT_NE(file, nullptr);
    uint32_t sub = 0, kept = 0, start = 0, end = 0;
    // The entry was built from "Hello" and is searched as "hello". Its 4, 9 and 200 come back as
    // sub, kept and end.
    EXPECT_TRUE(file->Locate(zipHashFile::Hash("hello"), sub, kept, start, end));
    EXPECT_EQ(sub, 4u);
    EXPECT_EQ(kept, 9u);
    EXPECT_EQ(end, 200u);
    // 77 is a marker: a failed search has to leave the caller's variables as they were.
    sub = 77;
    EXPECT_FALSE(file->Locate(zipHashFile::Hash("Nobody"), sub, kept, start, end));
    EXPECT_EQ(sub, 77u);
    // Create hands the object to the caller, who has to delete it.
    delete file;
    // A failed load returns null and names the file on stderr. Only the two damaged files are
    // checked for that message, not the missing one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zipHashFile::Create("audio/playlist/bad.bin"), nullptr);
    EXPECT_EQ(zipHashFile::Create("audio/playlist/wrong.bin"), nullptr);
    EXPECT_EQ(zipHashFile::Create("audio/playlist/missing.bin"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("audio/playlist/bad.bin"), std::string::npos) << said;
    EXPECT_NE(said.find("audio/playlist/wrong.bin"), std::string::npos) << said;
}

TEST(DistanceCurves, TheDesignedVolumesAndRanges) {
    VolumeTable::Init();
    // The switch is static and alters what GetVolume returns, so it is set here whatever an
    // earlier test left behind.
    VolumeTable::ShortenAllDistances = false;
    const int metres[] = {0, 5, 10, 20, 40, 60, 90};
    // Each row is one curve: its volumes at the seven distances above, on a scale where 1024 is
    // full, and last its Range. The second row is full at 0 m, half (512) at 5 m and silent from
    // 10 m on, with a range of 8.
    const uint16_t rows[12][8] = {
        {1024, 1000, 965, 809, 485, 199, 0, 89},   {1024, 512, 0, 0, 0, 0, 0, 8},
        {1020, 768, 511, 84, 0, 0, 0, 23},         {1021, 955, 864, 617, 95, 0, 0, 46},
        {1024, 540, 200, 100, 70, 54, 3, 90},      {1024, 1018, 1000, 930, 648, 178, 0, 67},
        {1024, 1024, 864, 390, 0, 0, 0, 28},       {1024, 936, 826, 509, 0, 0, 0, 30},
        {1024, 1024, 1024, 993, 920, 861, 659, 90}, {1024, 1024, 1024, 1024, 1024, 1024, 1021, 90},
        {1024, 1000, 965, 809, 485, 199, 0, 267},  {950, 950, 950, 950, 690, 300, 0, 270},
    };
    for (int c = 0; c < 12; ++c) {
        for (int i = 0; i < 7; ++i) EXPECT_EQ(VolumeTable::TableList[c][metres[i]], rows[c][i]) << c << " at " << metres[i];
        EXPECT_EQ(VolumeTable::Range(c), rows[c][7]) << c;
        // A curve may stay level but never rise as the distance grows. Index 90 is read too, so a
        // table needs at least 91 entries.
        for (int m = 1; m <= 90; ++m) EXPECT_LE(VolumeTable::TableList[c][m], VolumeTable::TableList[c][m - 1] + 0) << c;
    }
    EXPECT_EQ(VolumeTable::TableList[0][65], 129);
    EXPECT_EQ(VolumeTable::TableList[0][70], 129);
    EXPECT_EQ(VolumeTable::GetVolume(7.5f, vt_emittermed), 611u);
    // The x3 curve is read at a third of the distance, so 30 m sounds like 10 m on the plain one.
    // In the rows above, the stretched range is likewise 3 * 89 = 267.
    EXPECT_EQ(VolumeTable::GetVolume(30.0f, vt_genericx3), VolumeTable::GetVolume(10.0f, vt_generic));
    // Input off the table has fixed answers: past the last metre is silent, a negative distance
    // counts as 0 m, and a curve number above 11 is silent.
    EXPECT_EQ(VolumeTable::GetVolume(95.0f, vt_supersize), 0u);
    EXPECT_EQ(VolumeTable::GetVolume(-3.0f, vt_emittersmall), 1024u);
    EXPECT_EQ(VolumeTable::GetVolume(1.0f, 12), 0u);
    const uint32_t atFive = VolumeTable::GetVolume(5.0f, vt_generic);
    VolumeTable::ShortenAllDistances = true;
    // With the switch on, distances count for a third: 15 m gives what 5 m gave. That value had to
    // be read before the switch was turned.
    EXPECT_EQ(VolumeTable::GetVolume(15.0f, vt_generic), atFive);
    VolumeTable::ShortenAllDistances = false;
    // A point in this list is a pair, the distance in metres and the volume as a fraction of 1024;
    // point 7 of curve 2 is 7 m and 635 / 1024, about 0.62.
    EXPECT_FLOAT_EQ(VolumeTable::WiiTableList[2][7][0], 7.0f);
    EXPECT_FLOAT_EQ(VolumeTable::WiiTableList[2][7][1], 635.0f / 1024.0f);
    // A curve can be named with or without its prefix and in any case. An unknown name falls back
    // to vt_generic and is not an error.
    EXPECT_EQ(VolumeTable::GetFromString("LARGE"), vt_emitterlarge);
    EXPECT_EQ(VolumeTable::GetFromString("vt_SpeechX3"), vt_speechx3);
    EXPECT_EQ(VolumeTable::GetFromString("thunderous"), vt_generic);
    EXPECT_FLOAT_EQ(VolumeTable::FalloffOf(vt_jumbo), 200.0f);
}

namespace {

// A camera whose screen fade a test sets.
class FadingCamera : public standins::CameraServiceForwarder {
public:
    FadingCamera() { SetCameraService(this); }
    // Putting m_inner back matters because the service would otherwise still point at this object
    // after the test's scope ends.
    ~FadingCamera() override { SetCameraService(m_inner); }
    int ScreenFadeStatus() const override { return status; }
    float FadeAlpha() const override { return alpha; }
    int status = 0;
    float alpha = 0.0f;
};

}  // namespace

TEST(VolumeCategories, MastersAndTheCameraFade) {
    VolumeType::ResetMasters();
    FadingCamera camera;
    // The total is the volume times the category's master times its camera fade. The camera's
    // status is 0 here, so the fade is 1 and the masters 0.8 and 0.6 show through.
    EXPECT_FLOAT_EQ(VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_EFFECTS), 0.8f);
    EXPECT_FLOAT_EQ(VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_MUSIC), 0.6f);
    EXPECT_EQ(VolumeType::GetTotalVolume(1.0f, 6), 0.0f);
    camera.status = 1;  // covered
    EXPECT_EQ(VolumeType::GetCameraFade(VolumeType::VOLUME_EFFECTS), 0.0f);
    EXPECT_EQ(VolumeType::GetCameraFade(VolumeType::VOLUME_SPEECH_AMBIENT), 1.0f);  // not coupled
    camera.status = 2;
    camera.alpha = 127.5f;
    // With status 2 the fade follows the alpha on a scale of 255, so 127.5 is half. The total
    // below is then 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(VolumeType::GetCameraFade(VolumeType::VOLUME_EFFECTS), 0.5f);
    EXPECT_FLOAT_EQ(VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_EFFECTS), 0.4f);
    VolumeType::AllVolumeOff = true;
    // The global switch silences even a category that ignores the camera, which gave 1.0 above.
    EXPECT_EQ(VolumeType::GetCameraFade(VolumeType::VOLUME_SPEECH_AMBIENT), 0.0f);
    EXPECT_EQ(VolumeType::GetTotalVolume(1.0f, VolumeType::VOLUME_SPEECH_AMBIENT), 0.0f);
    VolumeType::ResetMasters();
}

TEST(Fader, FadesOnThePauseModeClock) {
    const uint32_t keep = CTimer::m_snTimeInMillisecondsPauseMode;
    FaderType f;
    float v = -1;
    // The arguments are from, to, start time and duration. With equal ends the fade is finished at
    // once, though its start time may still lie ahead.
    f.SetFade(0.5f, 0.5f, 100000, 1000);
    EXPECT_TRUE(f.GetCurValue(v));  // nothing to fade: done at once
    EXPECT_EQ(v, 0.5f);
    f.SetFade(0.0f, 1.0f, 1000, 1000);
    // Before its start time the fade holds its first value and is not done. At 1250, 250 of its
    // 1000 ms have passed, which gives 0.25.
    CTimer::m_snTimeInMillisecondsPauseMode = 900;
    EXPECT_FALSE(f.GetCurValue(v));
    EXPECT_EQ(v, 0.0f);
    CTimer::m_snTimeInMillisecondsPauseMode = 1250;
    EXPECT_FALSE(f.GetCurValue(v));
    EXPECT_FLOAT_EQ(v, 0.25f);
    // On towards 0 at the same speed: a quarter of the way back takes 250 ms.
    f.RedirectFade(1.0f, 0.0f, 1250, 1000);
    EXPECT_NEAR(f.m_nDuration, 250, 1);
    CTimer::m_snTimeInMillisecondsPauseMode = 1500;
    EXPECT_TRUE(f.GetCurValue(v));
    EXPECT_EQ(v, 0.0f);
    VolumeType stream;
    // The stream only borrows the fader, which lives on this test's stack. Halfway through the 100
    // ms, at 1550, the fade from 1 to 0 stands at 0.5.
    stream.SetFader(&f, 1.0f, 0.0f, 1500, 100);
    CTimer::m_snTimeInMillisecondsPauseMode = 1550;
    stream.UpdateFade();
    EXPECT_FLOAT_EQ(stream.m_fFade, 0.5f);
    CTimer::m_snTimeInMillisecondsPauseMode = 1700;
    // Once the fade has ended, UpdateFade keeps the last value and lets go of the fader, so the
    // pointer can't outlive it.
    stream.UpdateFade();
    EXPECT_EQ(stream.m_fFade, 0.0f);
    EXPECT_EQ(stream.m_pFader, nullptr);
    CTimer::m_snTimeInMillisecondsPauseMode = keep;
}

TEST(OutputLayer, PitchPanAndReverbSend) {
    // Pitch is in cents, 1200 to the octave, and becomes a frequency factor: 0 leaves the rate
    // alone, and an octave up or down doubles or halves it.
    EXPECT_EQ(AudioMath::ConvertPitch(0), 1.0f);
    EXPECT_FLOAT_EQ(AudioMath::ConvertPitch(1200), 2.0f);
    EXPECT_FLOAT_EQ(AudioMath::ConvertPitch(-1200), 0.5f);
    // The rows fit azimuth / 9 up to 90 degrees and (180 - azimuth) / 9 beyond, held at -10. So
    // 200 gives -20 / 9 = -2.2222, while 300 would give -13.3 and stops at -10. A negative azimuth
    // gives 0.
    const struct {
        float azimuth, x;
    } pans[] = {{45, 5}, {135, 5}, {200, -2.2222f}, {300, -10}, {90, 10}, {-5, 0}, {0, 0}};
    for (const auto& p : pans) EXPECT_NEAR(AudioMath::PanOffset(p.azimuth), p.x, 0.001f) << p.azimuth;

    AudioWii::InitHardware();
    ASSERT_NE(AudioWii::sm_System, nullptr);
    audiokit::SubSoundDesc d;
    d.length = 4;
    // loopEnd is the index of the last sample, not a count: 3 for four samples of two bytes each.
    d.loopEnd = 3;
    d.dataSize = 8;
    const uint8_t pcm[8] = {};
    audiokit::CreateSoundExInfo info;
    info.length = 8;
    info.subSounds = &d;
    info.numSubSounds = 1;
    audiokit::Sound* sound = nullptr;
    audiokit::Sound* sub = nullptr;
    ASSERT_EQ(AudioWii::sm_System->CreateSound(pcm, audiokit::kOpenMemory, &info, &sound), audiokit::kOk);
    ASSERT_EQ(sound->GetSubSound(0, &sub), audiokit::kOk);
    // Looping keeps a sound of only four samples from running out while its channel is in use.
    sub->SetMode(audiokit::kLoopNormal);
    audiokit::Channel ch;
    ASSERT_EQ(AudioWii::sm_System->PlaySound(audiokit::kChannelFree, sub, true, &ch), audiokit::kOk);
    audiokit::ChannelReverbProperties r;
    // The room level is held between -10000 and 0. The fraction is cut off, not rounded, so
    // -2500.7 becomes -2500.
    AudioMath::ApplyReverb(ch, -12000.0f);
    ch.GetReverbProperties(&r);
    EXPECT_EQ(r.Room, -10000);
    EXPECT_EQ(r.Flags, 0u);
    AudioMath::ApplyReverb(ch, 500.0f);
    ch.GetReverbProperties(&r);
    EXPECT_EQ(r.Room, 0);
    EXPECT_EQ(r.Flags, 8u);
    AudioMath::ApplyReverb(ch, -2500.7f);
    ch.GetReverbProperties(&r);
    EXPECT_EQ(r.Room, -2500);
    // Null channels are passed over.
    AudioMath::ApplyReverb(audiokit::Channel(), 0.0f);
    AudioMath::Apply2DPan(audiokit::Channel(), 45.0f);
    // Only the parent is released; sub was obtained from it and is not released separately.
    sound->Release();
}

TEST(OutputLayer, SurroundSoundSetsTheProLogicSpeakerMode) {
    const platform::ConsoleSettings keep = platform::GetConsoleSettings();
    // Only surround has a speaker mode of its own; mono shares the stereo one.
    for (const auto& [mode, speakers] : {std::pair{SC_SOUND_MODE_SURROUND, audiokit::kSpeakerProLogic},
                                         std::pair{SC_SOUND_MODE_STEREO, audiokit::kSpeakerStereo},
                                         std::pair{SC_SOUND_MODE_MONO, audiokit::kSpeakerStereo}}) {
        platform::ConsoleSettings s = keep;
        s.soundMode = mode;
        // The settings have to be in place before InitHardware, so each round changes them first
        // and then restarts the output system.
        platform::SetConsoleSettings(s);
        ScreamScriptMgrType::getInstance()->Reset();  // no bank keeps the old kit's sounds
        AudioWii::Quit();
        AudioWii::InitHardware();
        ASSERT_NE(AudioWii::sm_System, nullptr);
        // -1 makes the check fail if GetSpeakerMode writes nothing.
        int got = -1;
        AudioWii::sm_System->GetSpeakerMode(&got);
        EXPECT_EQ(got, speakers) << int(mode);
    }
    platform::SetConsoleSettings(keep);
}

TEST(OutputLayer, AdpcmSoundsDecodeCloseToWhatWasEncoded) {
    AudioWii::InitHardware();
    ScreamScriptMgrType::getInstance()->Reset();
    formats::SampleSource tone;
    tone.codec = formats::SampleCodec::kAdpcm;
    // The two sines peak at 9000 + 3000 = 12000 at most, which leaves room within 16 bits.
    for (int i = 0; i < 3000; ++i) {
        tone.samples.push_back(static_cast<int16_t>(9000.0 * std::sin(i * 0.07) + 3000.0 * std::sin(i * 0.31)));
    }
    const std::vector<uint8_t> image = formats::BuildSampleContainer({tone});
    std::vector<formats::SampleInfo> infos;
    std::string why;
    // ReadSampleContainer returns null on success, and why holds the reason for a failure.
    ASSERT_EQ(formats::ReadSampleContainer(image.data(), image.size(), infos, why), nullptr) << why;
    audiokit::SubSoundDesc d;
    d.rate = infos[0].rate;
    d.codec = audiokit::kCodecAdpcm4;
    d.length = infos[0].length;
    d.loopEnd = infos[0].loopEnd;
    d.dataOffset = infos[0].dataOffset;
    d.dataSize = infos[0].dataSize;
    // The coefficients belong to this very recording: the decoder has to predict with the same
    // ones the encoder used, or the output drifts from the source.
    std::memcpy(d.coefficients, infos[0].coefficients, sizeof d.coefficients);
    audiokit::CreateSoundExInfo info;
    info.length = static_cast<uint32_t>(image.size());
    info.subSounds = &d;
    info.numSubSounds = 1;
    audiokit::Sound* sound = nullptr;
    audiokit::Sound* sub = nullptr;
    ASSERT_EQ(AudioWii::sm_System->CreateSound(image.data(), audiokit::kOpenMemory, &info, &sound), audiokit::kOk);
    ASSERT_EQ(sound->GetSubSound(0, &sub), audiokit::kOk);
    sub->SetMode(audiokit::k2D | audiokit::kLoopOff);
    audiokit::Channel ch;
    ASSERT_EQ(AudioWii::sm_System->PlaySound(audiokit::kChannelFree, sub, false, &ch), audiokit::kOk);
    // Render writes interleaved stereo, two values a frame, so the comparison reads every second
    // value. Frame i is held against source sample i, which only works if the tone plays at its
    // own speed.
    std::vector<int16_t> out(3000 * 2);
    AudioWii::sm_System->Render(out.data(), 3000);
    double error = 0.0;
    for (int i = 0; i < 3000; ++i) {
        const double e = out[static_cast<size_t>(i) * 2] - tone.samples[static_cast<size_t>(i)];
        error += e * e;
    }
    // The measure is the root mean square error, and 60 is half a percent of the peak.
    EXPECT_LT(std::sqrt(error / 3000.0), 60.0);  // against a peak of 12,000
    sound->Release();
}
