// The sample town's world emitters as its plan places them and its banks
// sound them: by the pond the fountain and, by day, the birds in the park's
// trees are heard; on the main street neither; in the tailor's the radio on
// the shelf reaches the second music player as he passes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/AmbienceFiles.h"
#include "game/areas/PointList.h"
#include "game/audio/AudioWii.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/GameState.h"
#include "game/core/ZipHashFile.h"
#include "game/progress/Clock.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"
#include "writers/formats/SampleTown.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTownSoundDir = fs::path(MARROWFEN_SOURCE_DIR) / "data" / "audio";

std::string TownSoundFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t TownSoundId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

// The town's emitter lists as the point reader keeps them, for the area
// the player stands in.
class TownEmitterWorld : public SoundServicesDouble {
public:
    int EmitterPoints(SoundEmitterPoint* out, int max) const override {
        const std::vector<SoundEmitterPoint>& list = CGameState::currArea == 34 ? shop : street;
        int n = 0;
        for (const SoundEmitterPoint& p : list)
            if (n < max) out[n++] = p;
        return n;
    }
    bool TimeInRange(int from, int to) const override {
        return Clock::GetIsTimeInRange(static_cast<unsigned>(from), static_cast<unsigned>(to), 0, 0);
    }
    std::vector<SoundEmitterPoint> street;
    std::vector<SoundEmitterPoint> shop;
};

SoundEmitterPoint TownPoint(const formats::DatPoint& d) {
    SoundEmitterPoint p;
    p.position = CVector(d.position[0], d.position[1], d.position[2]);
    p.emitterId = HashUCstring(d.label.c_str());
    const bool streamed = d.sfx.size() > 4 && d.sfx.compare(d.sfx.size() - 4, 4, ".vkx") == 0;
    if (streamed) {
        p.flags |= WorldPoint::kFlagStream;
        p.streamHash = zipHashFile::Hash(d.sfx.c_str(), false);
    } else {
        p.sfxIndex = static_cast<uint16_t>(cSfxAudioManager::GetEmitterID(TownSoundId(d.sfx.c_str())));
        // The park's bank is built into the test's disc as a static bank
        // (its loading on demand is the bank manager's own, tested there).
        p.bank = -1;
    }
    p.volume = static_cast<uint8_t>(100.0f * d.volume);
    p.curve = WorldPoint::SoundLevelClass(d.sml);
    p.startHour = static_cast<uint8_t>(d.startHour);
    p.endHour = static_cast<uint8_t>(d.endHour);
    p.weatherMask = formats::WeatherMaskOf(d.weather);
    if (d.occlusion) p.flags |= WorldPoint::kFlagOcclusion;
    return p;
}

class TownEmitters : public testing::Test {
protected:
    void SetUp() override {
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        keepHour = Clock::ms_nGameClockHours;
        CGameState::currArea = 0;
        Clock::ms_nGameClockHours = 12;
        for (const char* bank : {"Park"}) disc.Bank(bank, TownSoundFile(kTownSoundDir / "banks" / (std::string(bank) + ".txt")));
        std::string banks = TownSoundFile(kTownSoundDir / "bankinfo.txt");
        banks += "\nAMBIENT\\Park.bnk\tSTATIC\t50\n";
        disc.Mount(banks);
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        // No item an earlier test left holds a slot of the pool.
        gpScreamer->m_pSfxQueue->InitQueue();
        MusicPlayer::InitPlayers();
        StreamedEmitterMgr.Reset();
        cSfxBankManager::AreaTransition();
        EmitterQueue::SetEmittersOff(false);
        for (const formats::TownDatSource& f : formats::SampleTownPlan().datFiles) {
            for (const formats::DatPointList& list : f.dat.pointLists) {
                if (list.name == "SP_MainMap")
                    for (const formats::DatPoint& d : list.points) world.street.push_back(TownPoint(d));
                if (list.name == "SP_Poor_Cloth")
                    for (const formats::DatPoint& d : list.points) world.shop.push_back(TownPoint(d));
            }
        }
        world.hasPlayer = true;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        EmitterQueue::Clear();
        StreamedEmitterMgr.Reset();
        StreamManager::StopAllStreams();
        MusicPlayer::InitPlayers();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ScreamScriptMgrType::getInstance()->Reset();
        // An area change the test began ends here, as the game ends it.
        if (StreamManager::InTransition()) {
            cSfxBankManager::AreaTransition();
            StreamManager::EndOfAreaTransition(false);
        }
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea;
        Clock::ms_nGameClockHours = keepHour;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            EmitterQueue::ServiceEmitterQueue();
            StreamedEmitterMgr.Update();
            gpScreamer->m_pSfxQueue->UpdateQueue();
            cSfxBankManager::Service();
            platform::DiscPump();
            ScreamScriptMgrType::getInstance()->Process();
            AudioWii::UpdateAudioDevice();
        }
    }
    SoundDisc disc;
    TownEmitterWorld world;
    int keepArea = 0;
    uint8_t keepHour = 12;
};

TEST_F(TownEmitters, ByThePondTheFountainAndBirdsAreHeardNotFromTheStreetAndTheRadioInTheTailors) {
    ASSERT_EQ(world.street.size(), 2u);
    world.player = CVector(-62.5f, -387.5f, 0.2f);  // the main street's start
    Frames(20);
    EXPECT_EQ(EmitterQueue::ActiveEmitters(), 0);
    trace::Clear();
    world.player = CVector(56.0f, -330.0f, 0.2f);  // on the pond's bank
    Frames(40);
    for (const char* point : {"PondFountain", "ParkBirds"}) EXPECT_TRUE(EmitterQueue::HasEmitter(HashUCstring(point))) << point;
    // By night the birds are quiet; the fountain plays on.
    Clock::ms_nGameClockHours = 23;
    Frames(2);
    EXPECT_FALSE(EmitterQueue::HasEmitter(HashUCstring("ParkBirds")));
    EXPECT_TRUE(EmitterQueue::HasEmitter(HashUCstring("PondFountain")));

    // Then into the tailor's.
    ASSERT_EQ(world.shop.size(), 1u);
    CGameState::currArea = 34;
    cSfxBankManager::AreaTransition();
    EmitterQueue::SetEmittersOff(false);
    world.player = CVector(400.0f, -367.5f, 0.2f);  // just inside the door
    Frames(2);
    EXPECT_EQ(StreamedEmitterMgr.m_nStream, zipHashFile::Hash("ShopRadio.vkx", false));
    EXPECT_EQ(MusicPlayer::Player(1).GetCurPriority(), MUSIC_PRIORITY_EMITTER);
    // Out of its reach it stops.
    world.player = CVector(400.0f, -420.0f, 0.2f);
    Frames(2);
    EXPECT_EQ(StreamedEmitterMgr.m_nStream, 0u);
}

}  // namespace
