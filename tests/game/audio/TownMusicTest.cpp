// The sample town's own music, ambience and reverb tables (data/audio), read
// as the disc's builder reads them and played over the streams it lists:
// the street's piece while he stands and the running piece as he runs; the
// park's birds over the streets' bed, the streets' night bed, and the hall's
// bed and reverb past its door.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "formats/AreaNames.h"
#include "formats/IMusicFile.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/ReverbManager.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "game/audio/SoundRandom.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/ZipHashFile.h"
#include "host/Disc.h"
#include "host/audio/AudioKit.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"
#include "writers/formats/MusicConfigWriter.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTownAudioDir = fs::path(MARROWFEN_SOURCE_DIR) / "data" / "audio";

std::string TownFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t TownHash(const char* name) { return zipHashFile::Hash(name, true); }

class TownClock : public IGameTime {
public:
    int ClockHours() const override { return hours; }
    int ClockMinutes() const override { return 0; }
    int CurrentSeason() const override { return 0; }
    int hours = 12;
};

// Where he stands, as the town's two ambience volumes hold him: the park
// (trigger 1) lies inside the streets (trigger 2); the hall is in neither.
enum class Spot { Streets, Park, Hall };

class TownWorld : public SoundServicesDouble {
public:
    int TriggerContains(int trigger, const CVector&) const override {
        if (trigger == 1) return spot == Spot::Park ? 1 : 0;
        if (trigger == 2) return spot != Spot::Hall ? 1 : 0;
        return -1;
    }
    MusicWorld MusicState() const override { return music; }
    Spot spot = Spot::Streets;
    MusicWorld music;
};

class TownMusic : public testing::Test {
protected:
    void SetUp() override {
        FreshSoundEngine();
        // Every item the disc's "MUSICAMB" container carries, as a short
        // looped tone.
        std::vector<formats::StreamItem> items;
        std::istringstream list(TownFile(kTownAudioDir / "streams.txt"));
        for (std::string line; std::getline(list, line);) {
            std::istringstream words(line);
            std::string container, name;
            if (!(words >> container >> name) || container != "MUSICAMB") continue;
            items.push_back(SteadyItem(name, 16000, 6000));
        }
        ASSERT_GE(items.size(), 8u);
        disc.Container("MUSICAMB", items);
        disc.Mount("");
        stage.Up(&clock, &screamer);
        CGameState::currArea = 0;
        soundrandom::Seed(3);
        world.music.player = true;
        // The town's two ambience volumes, loaded.
        screamer.AddTriggerHash(HashUCstring("TownPark"));
        screamer.AddTriggerHash(HashUCstring("TownStreets"));
        cSfxAudioManager::SetTriggerIndex(HashUCstring("TownPark"), 1);
        cSfxAudioManager::SetTriggerIndex(HashUCstring("TownStreets"), 2);
        ambience.Init();
        ambience.LoadAreaText(TownFile(kTownAudioDir / "config" / "AreaAmbi.txt"), "AreaAmbi.txt");
        ambience.LoadTriggerText(TownFile(kTownAudioDir / "config" / "Triggers.txt"), "Triggers.txt");
        ReverbManager::LoadReverbText(TownFile(kTownAudioDir / "config" / "rev.txt"), "rev.txt");
        Frames(3);
    }
    void TearDown() override {
        InteractiveMusic::Kill();
        InteractiveMusic::CurEvent = InteractiveMusic::CurEventType{};
        InteractiveMusic::NoChangesUntilTime = 0;
        cSfxAudioManager::SetTriggerIndex(HashUCstring("TownPark"), -1);
        cSfxAudioManager::SetTriggerIndex(HashUCstring("TownStreets"), -1);
        stage.Down();
    }
    // Frames of the game's audio service order: ambience, music, slots.
    // The mix of each frame is made, so that a queued piece follows the
    // end of the one before.
    void Frames(int n) {
        StreamStage::Frames(n, [this] {
            ambience.Service();
            MusicPlayer::Player(0).Service();
            MusicPlayer::Player(1).Service();
            InteractiveMusic::Update();
            std::vector<int16_t> mix(2 * 1067);
            AudioWii::sm_System->Render(mix.data(), 1067);
        });
    }
    static unsigned Playing(int slot) { return StreamManager::GetStream(slot)->PlayingUniqueId(); }
    static unsigned Id(const char* name) { return sndStream::ZipFileMgr->GetStreamUniqueId(TownHash(name)); }

    SoundDisc disc;
    StreamStage stage;
    TownWorld world;
    TownClock clock;
    cSfxAudioManager screamer;
    cSfxAmbienceManager ambience;
};

}  // namespace

TEST_F(TownMusic, TheStreetsPiecePlaysWhileHeStandsAndTheRunningPieceAsHeRuns) {
    formats::IMusicData data;
    std::string why;
    ASSERT_TRUE(tools::ReadIMusicSource(TownFile(kTownAudioDir / "config" / "imusic.txt"), "imusic.txt", data, why)) << why;
    const std::vector<uint8_t> bytes = formats::BuildIMusic(data);
    ASSERT_TRUE(InteractiveMusic::InitFromBytes(bytes.data(), bytes.size(), "IMusic.bin"));

    Frames(150);  // the street's piece and its 2 s rise
    const unsigned street = Playing(0);
    EXPECT_TRUE(street == Id("MUS_STREET_A") || street == Id("MUS_STREET_B")) << street;
    EXPECT_NE(street, 0u);

    world.music.movement = 1.0f;  // he runs: after the on-delay, at the end of the street's phrase
    Frames(150);
    EXPECT_EQ(Playing(0), Id("MUS_RUN_LOW"));

    world.music.movement = 0.0f;  // he stops: the street comes back a while after
    Frames(300);
    const unsigned back = Playing(0);
    EXPECT_TRUE(back == Id("MUS_STREET_A") || back == Id("MUS_STREET_B")) << back;
}

TEST_F(TownMusic, TheParkTheStreetsByNightAndTheHallHaveTheirBeds) {
    struct Case {
        Spot spot;
        int area;
        int hours;
        const char* bed;
        bool reverb;
    } cases[] = {
        {Spot::Streets, 0, 12, "AMB_STREET_DAY", false},
        {Spot::Park, 0, 12, "AMB_PARK", false},      // the birds join in
        {Spot::Streets, 0, 22, "AMB_STREET_NIGHT", false},
        {Spot::Park, 0, 22, "AMB_STREET_NIGHT", false},  // no birds at night
        {Spot::Hall, formats::AreaOfName("Tenement"), 12, "AMB_HALL", true},
    };
    ReverbManager reverb;
    reverb.Init();
    for (const Case& c : cases) {
        world.spot = c.spot;
        CGameState::currArea = c.area;
        clock.hours = c.hours;
        // Each bed fades out over its 3 s before the next rises.
        Frames(400);
        EXPECT_EQ(ambience.CurrentStream(), TownHash(c.bed)) << c.bed;
        EXPECT_EQ(Playing(1), Id(c.bed)) << c.bed;
        reverb.Service();
        EXPECT_EQ(reverb.CurrentRegion() != nullptr, c.reverb) << c.bed;
    }
    audiokit::ReverbProperties p;
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_FLOAT_EQ(p.DecayTime, 2.8f);
}
