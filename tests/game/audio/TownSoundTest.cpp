// The sample town's sounds, from the banks and bank sets its disc carries,
// heard in the town's own ground and buildings: footsteps by the ground
// underfoot, the pickup's, the store's, the glass's and a bump's sounds, a
// sound behind a building, and the hall's bank loading at its door.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/BankSetFiles.h"
#include "game/audio/AudioWii.h"
#include "game/audio/GameAudioImpl.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptInstance.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/ScreamSoundBank.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

namespace {

namespace fs = std::filesystem;

// The tables and bank texts are read straight from the source tree when the tests run, so a change
// to that data changes what these tests hear.
const fs::path kAudio = fs::path(MARROWFEN_SOURCE_DIR) / "data" / "audio";

// The square in front of the Gullhouse.
const CVector kSquare(-90.5f, -392.0f, 1.0f);

// Reads a whole file as bytes, line ends untouched. A file that cannot be opened gives an empty
// string and no error, so a wrong path shows up later, as a missing bank or cue.
std::string TownText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t TownId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

// The listener on the square, whose sight the town's buildings block.
class TownEars : public SoundServicesDouble {
public:
    // True when a building stands on the line between the two points. See-through surfaces are
    // skipped, so they do not count as blocking.
    bool SightBlocked(const CVector& from, const CVector& to) const override {
        CColPoint point;
        CEntity* hit = nullptr;
        return CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS | CWorld::QUERY_SKIP_SEE_THROUGH);
    }
};

// Stands the town's collision and its sound side by side: the ears ask the world about sight, and
// the footsteps read their surface from it.
class TownSound : public testing::Test {
protected:
    // The order matters: pools and world before the models that stand in them, the bank and set
    // files before the disc is mounted, and the mounted disc before the bank manager and the sound
    // manager start. A fatal failure in here makes the test's body be skipped, while TearDown
    // still runs.
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        // The ground, the buildings and the hall's room.
        ASSERT_TRUE(town_.Stand([](const formats::TownModelEntry& m) {
            return SampleTownStage::Buildings(m) || SampleTownStage::Tiles(m) || m.name == "town_gullhouse_hall";
        }));

        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea_ = CGameState::currArea;
        CGameState::currArea = 0;
        // The disc's sound, as its builder writes it from data/audio.
        for (const auto& entry : fs::directory_iterator(kAudio / "banks")) {
            if (entry.path().extension() != ".txt") continue;
            // An ASSERT inside a helper leaves just that helper. The wrapper carries the failure
            // out to here, so set-up stops instead of going on with a bank missing.
            ASSERT_NO_FATAL_FAILURE(disc_.Bank(entry.path().stem().string(), TownText(entry.path())));
        }
        disc_.File(formats::kAreaBankFile, TownText(kAudio / "config" / "areabank.txt"));
        disc_.File(formats::kMissionBankFile, TownText(kAudio / "config" / "missbank.txt"));
        disc_.File(formats::kWeatherBankFile, TownText(kAudio / "config" / "weather.txt"));
        disc_.File(formats::kTriggerBankFile, TownText(kAudio / "config" / "trigbank.txt"));
        ASSERT_NO_FATAL_FAILURE(disc_.Mount(TownText(kAudio / "bankinfo.txt")));
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        // The flag is lowered by hand so that Initialise starts from the uninitialised state,
        // whatever value the flag held before.
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        ears_.hasPlayer = true;
        ears_.player = kSquare;
        trace::Enable(true);
        trace::Clear();
    }
    // Goes from the holder to the held: the queue's items refer to cues, the cues to their banks,
    // and the town goes last. The area is a global, so the value found in SetUp is put back.
    void TearDown() override {
        trace::Enable(false);
        gpScreamer->m_pSfxQueue->InitQueue();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea_;
        town_.TakeDown();
    }
    SFXQueue& Queue() { return *gpScreamer->m_pSfxQueue; }
    // The ground's surface under a point, as a walker's feet find it.
    static int GroundUnder(float x, float y) {
        // Drops a line from 3 m above zero to 3 m below it and takes the surface of the building
        // geometry it meets. The points used here lie between 0 and 0.15 m high, well inside that
        // span; where nothing is met the result is -1.
        CColPoint point;
        CEntity* hit = nullptr;
        if (!CWorld::ProcessVerticalLine(CVector(x, y, 3.0f), -3.0f, point, hit, CWorld::QUERY_BUILDINGS, nullptr))
            return -1;
        return point.m_surfaceB;
    }
    // The sample (its place among its bank's sounds) the cue's voice plays;
    // -1 when it plays none.
    static int SampleOf(const ScreamScriptInstance* cue) {
        // Finds the voice owned by the cue, then looks for the voice's sound among the bank's
        // first 16 by comparing pointers. The index found is the take's number. A sound past the
        // sixteenth would read as -1, just like a silent cue.
        ScreamScriptMgrType* mgr = ScreamScriptMgrType::getInstance();
        const ScreamSoundBank* bank = cue->GetParentBank();
        if (bank == nullptr || bank->m_pFMODBank == nullptr) return -1;
        for (const DeviceSoundType& voice : mgr->m_aVoices) {
            if (voice.IsFree() || voice.m_pOwner != cue) continue;
            for (int i = 0; i < 16; ++i) {
                audiokit::Sound* sound = nullptr;
                // An index past the bank's last sound fails the call, so the pointer is compared
                // after a successful one alone.
                if (bank->m_pFMODBank->GetSubSound(i, &sound) == audiokit::kOk && sound == voice.m_pSound) return i;
            }
        }
        return -1;
    }

    SampleTownStage town_;
    SoundDisc disc_;
    TownEars ears_;
    int keepArea_ = 0;
};

// The takes of "Walk" (data/audio/banks/Feet.txt, by the order of its
// sounds): the road's three, then grass, pavement and floor two each.
TEST_F(TownSound, FootstepsChangeFromRoadToPavementTheParksGrassAndTheHallsFloor) {
    // The code is what the step must leave in global register 0. The takes are an inclusive range
    // of sample numbers: the road's three are 0 to 2, the grass's 3 and 4, so the pavement's begin
    // at 5 and the floor's at 7.
    struct Ground {
        const char* where;
        CVector at;
        int code;
        int firstTake;
        int lastTake;
    };
    const Ground grounds[] = {
        {"the main street", CVector(-87.5f, -387.5f, 0.0f), 20, 0, 2},
        {"its north pavement", CVector(-87.5f, -378.5f, 0.15f), 28, 5, 6},
        {"the park's grass", CVector(12.5f, -312.5f, 0.1f), 70, 3, 4},
        {"the hall's floor", CVector(400.0f, -398.0f, 0.0f), 2, 7, 8},
    };
    for (const Ground& g : grounds) {
        // The listener stands where the walker does, so distance plays no part in whether the step
        // is heard.
        ears_.player = g.at;
        FootstepWalker walker;
        walker.position = g.at;
        walker.speed = 0.1f;
        // The surface comes from the town's own ground and not from the table, so a tile with the
        // wrong surface fails here too.
        walker.surface = GroundUnder(g.at.x, g.at.y);
        walker.player = true;
        TheGameAudio().PlayFootStep(TownId("Walk"), walker, 1);
        EXPECT_EQ(ScreamScriptMgrType::getInstance()->m_aGlobalRegisters[0], g.code) << g.where;
        // The register is checked before this pass. Process then runs the cue's script, which has
        // to pick a take and start a voice before SampleOf can find one.
        ScreamScriptMgrType::getInstance()->Process();
        SFXItem* step = nullptr;
        for (int i = 0; i < SFXQueue::kMaxItems; ++i) {
            if (Queue().At(i) != nullptr) step = Queue().At(i);
        }
        ASSERT_NE(step, nullptr) << g.where;
        ASSERT_NE(step->Instance(), nullptr) << g.where;
        const int take = SampleOf(step->Instance());
        EXPECT_GE(take, g.firstTake) << g.where;
        EXPECT_LE(take, g.lastTake) << g.where;
        // An emptied queue lets the search above find the next ground's step and not this one.
        Queue().InitQueue();
        SettleSound();
    }
}

TEST_F(TownSound, APickupTheStoresChoicesBrokenGlassAndABumpAreHeard) {
    // The front end's sounds by number, each on remote 1's speaker too.
    struct Case {
        const char* what;
        int sound;
    };
    const Case cases[] = {
        {"the tonic taken", 11},        {"a gift taken", 10},      {"a weapon taken", 6},
        {"the store's cursor up", 12},  {"and down", 13},          {"a purchase", 24},
        {"one that cannot be bought", 25}, {"a choice taken", 31}, {"leaving", 32},
    };
    for (const Case& c : cases) {
        trace::Clear();
        SFXItem* item = gpScreamer->PlayFrontEndSound(c.sound, 1);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_NE(item->Instance(), nullptr) << c.what << ": no cue of the front end's bank";
        int started = 0;
        // A rfind from position 0 that returns 0 means the entry begins with that text. One start
        // is the sound itself, the other its companion on the remote's speaker.
        for (const std::string& e : trace::Take()) started += e.rfind("SFXQueue::StartSFX", 0) == 0 ? 1 : 0;
        EXPECT_EQ(started, 2) << c.what << ": the remote's companion";
        int voiced = 0;
        for (int i = 0; i < SFXQueue::kMaxItems; ++i) voiced += Queue().At(i) != nullptr && Queue().At(i)->Instance() != nullptr;
        EXPECT_EQ(voiced, 2) << c.what;
        Queue().InitQueue();
        SettleSound();
    }
    // A bump's grunt beside the listener, and a street light's glass.
    const CVector near(kSquare.x + 3.0f, kSquare.y, kSquare.z);
    TheGameAudio().PlaySoundAt("MaleHitVox", near);
    TheGameAudio().PlaySoundAt("FemaleHitVox", near);
    // The queue was emptied just before, so the two grunts hold the slots 0 and 1 read below.
    ASSERT_EQ(Queue().LiveCount(), 2);
    EXPECT_NE(Queue().At(0)->Instance(), nullptr);
    EXPECT_NE(Queue().At(1)->Instance(), nullptr);
    TheGameAudio().PlayLightBreak(near);
    // The breaking light adds two items to the two grunts still live: 2 + 2 = 4.
    EXPECT_EQ(Queue().LiveCount(), 4);
}

TEST_F(TownSound, ASoundBehindABuildingIsQuieterThanOneInTheOpen) {
    // Behind the Gullhouse from the square, and as far along the street.
    const CVector behind(kSquare.x, kSquare.y - 38.0f, 1.0f);
    // Both points are 38 m from the listener, one along y and one along x, so a difference in
    // volume cannot come from distance.
    const CVector open(kSquare.x + 38.0f, kSquare.y, 1.0f);
    CColPoint point;
    CEntity* hit = nullptr;
    // Checks the town before the sound: should a building move, the test stops here and not at a
    // puzzling volume.
    ASSERT_TRUE(CWorld::ProcessLineOfSight(kSquare, behind, point, hit, CWorld::QUERY_BUILDINGS));
    ASSERT_FALSE(CWorld::ProcessLineOfSight(kSquare, open, point, hit, CWorld::QUERY_BUILDINGS));
    SFXItem* hidden = gpScreamer->PlaySound(TownId("MaleHitVox"), &behind, 3);
    SFXItem* heard = gpScreamer->PlaySound(TownId("MaleHitVox"), &open, 3);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(heard, nullptr);
    EXPECT_TRUE(hidden->Occluded());
    EXPECT_FALSE(heard->Occluded());
    EXPECT_LT(hidden->GetRequestedVolume(38.0f), heard->GetRequestedVolume(38.0f));
}

TEST_F(TownSound, TheHallsBankLoadsAtItsDoorAndGoesWhenHeLeaves) {
    const int hall = cSfxBankManager::GetBankIndex("AREA\\Hall.bnk");
    ASSERT_GE(hall, 0);
    cSfxBankManager::AreaTransition();
    SettleSound();
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(hall));
    const SFXItem* unheard = gpScreamer->PlaySound(TownId("HallTone"), nullptr, 1);
    // Either outcome counts as silence: no item at all, or an item whose cue was not found.
    EXPECT_TRUE(unheard == nullptr || unheard->Instance() == nullptr) << "the hall's tone out on the street";
    Queue().InitQueue();
    // In at the door: the hall's area.
    CGameState::currArea = 36;
    // The transition reads the area the player is in, so currArea has to be set before the call,
    // and loading needs the settling after it.
    cSfxBankManager::AreaTransition();
    SettleSound();
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(hall));
    SFXItem* tone = gpScreamer->PlaySound(TownId("HallTone"), nullptr, 1);
    ASSERT_NE(tone, nullptr);
    EXPECT_NE(tone->Instance(), nullptr);
    Queue().InitQueue();
    // Out again: the street's area lets it go.
    CGameState::currArea = 0;
    cSfxBankManager::AreaTransition();
    SettleSound();
    // Leaving is judged by the count of holds on the bank falling to zero, not by whether its data
    // has already left memory.
    EXPECT_EQ(cSfxBankManager::GetBankInfo(hall)->m_nRefCount, 0);
}

}  // namespace
