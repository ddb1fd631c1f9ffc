// The ride-on mower and the bulldozer heard from the sample disc's own
// banks and bank list (data/audio): each sound the car queue plays for
// them finds its cue once its bank has loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Timer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/CarAudio.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/world/Entity.h"
#include "support/SoundDisc.h"
#include "support/VehicleSoundsDouble.h"

namespace {

namespace fs = std::filesystem;

const fs::path kWorkAudio = fs::path(MARROWFEN_SOURCE_DIR) / "data" / "audio";

// Binary mode hands the text on byte for byte. A file that cannot be opened gives an empty string,
// not an error.
std::string WorkText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t WorkId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }


// Runs the real engine over the shipped bank texts. Only the vehicle state comes from a double, so
// a failure points at the banks, their list or the car queue.
class WorkVehicleBanks : public testing::Test {
protected:
    // The banks go on the disc before it is mounted with their list, and the engine starts after
    // that. The queues are emptied once the engine is up.
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea_ = CGameState::currArea;
        CGameState::currArea = 0;
        // The disc's banks as its builder writes them.
        for (const auto& entry : fs::directory_iterator(kWorkAudio / "banks")) {
            if (entry.path().extension() != ".txt") continue;
            // A fatal failure inside a helper returns from that helper alone. The macro makes
            // SetUp stop too, and gtest then skips the test body but still runs TearDown.
            ASSERT_NO_FATAL_FAILURE(disc_.Bank(entry.path().stem().string(), WorkText(entry.path())));
        }
        ASSERT_NO_FATAL_FAILURE(disc_.Mount(WorkText(kWorkAudio / "bankinfo.txt")));
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        // Cleared so that Initialise starts afresh even when an earlier test in this process has
        // already run it.
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ears_.hasPlayer = true;
        ears_.player = CVector(0, 0, 0);
        // In the first area, so that the bank manager runs.
        cSfxBankManager::AreaTransition();
    }
    // The entities a test queues are locals of its body and are gone by now, so the car queue is
    // cleared without being serviced again.
    void TearDown() override {
        Cars().Clear();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea_;
    }
    CarQueue& Cars() { return *gpScreamer->CarQueueOf(); }
    // The reference is to the double's own entry for the entity, so a test drives the machine by
    // writing to it between frames. It stands 6 units from the player, who is at the origin.
    SoundVehicle& Machine(CEntity& e, int vehicleClass, int model) {
        SoundVehicle& v = ears_.vehicles[&e];
        v.vehicleClass = vehicleClass;
        v.modelIndex = model;
        v.engineOn = true;
        v.position = CVector(6, 0, 0);
        v.wheelsOnGround = 4;
        return v;
    }
    // Frames of the queue, the items and the bank loads.
    void Frames(int n) {
        // The clock moves first, by 33 ms a frame, so 40 frames make 1320 ms. The bank manager is
        // serviced before the disc is pumped, so that a load it asks for can move on in the same
        // frame.
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            Cars().ServiceCarQueue();
            gpScreamer->m_pSfxQueue->UpdateQueue();
            LoopSoundMgr::Update();
            cSfxBankManager::Service();
            platform::DiscPump();
            ScreamScriptMgrType::getInstance()->Process();
            AudioWii::UpdateAudioDevice();
        }
    }
    // The live item of a sound, null when none plays it.
    SFXItem* Item(const char* name) {
        for (int i = 0; i < SFXQueue::kMaxItems; ++i) {
            SFXItem* item = gpScreamer->m_pSfxQueue->At(i);
            // An item already told to stop is passed over, so a sound on its way out is not taken
            // for the live one.
            if (item != nullptr && item->SfxID() == WorkId(name) && !item->StopRequested()) return item;
        }
        return nullptr;
    }

    SoundDisc disc_;
    VehicleSoundsDouble ears_;
    int keepArea_ = 0;
};

TEST_F(WorkVehicleBanks, TheMowersSoundsComeFromItsBankAsItIsDriven) {
    const int bank = cSfxBankManager::GetBankIndex("MINIGAME\\LwnMwr.bnk");
    ASSERT_GE(bank, 0);
    CEntity mower;
    SoundVehicle& v = Machine(mower, 6, 0);
    v.driverSeated = v.playerRides = v.playersVehicle = true;
    Cars().AddCarItem(&mower);
    // Gives the bank 40 frames to load. The steps below need its cues, so the test ends here if it
    // has not arrived.
    Frames(40);
    ASSERT_TRUE(cSfxBankManager::IsBankLoaded(bank));
    // The steps share one mower and run in order, each starting from the state the last one left.
    struct Step {
        const char* what;
        float gas;
        float cut;
        bool seated;
        const char* sound;
    };
    // Each step's sound, heard with a cue of the mower's bank.
    const Step steps[] = {
        {"idling", 0.0f, 0.0f, true, "EngineStart"},
        {"driving on", 1.0f, 0.0f, true, "EngineAccel"},
        {"backing", -1.0f, 0.0f, true, "EngineRvsAcel"},
        {"chewing grass", 1.0f, 0.5f, true, "MunchLoop"},
        {"the driver off", 0.0f, 0.0f, false, "EngineStop"},
    };
    for (const Step& s : steps) {
        // A knock against a wall while he drives.
        if (!s.seated) {
            // The knock comes before this step's values are written, so the driver still sits
            // there from the step before. No frame runs before the check, so HandleBump itself
            // must make the item and start its cue.
            gpScreamer->HandleBump(&mower, 20.0f, nullptr, false);
            SFXItem* hit = Item("MowerHit");
            ASSERT_NE(hit, nullptr);
            EXPECT_NE(hit->Instance(), nullptr);
        }
        v.gasPedal = s.gas;
        v.driverSeated = s.seated;
        // The speed is the same 0.05 for gas of either sign, so only the pedal tells backing from
        // driving on.
        v.moveSpeed = CVector(0, s.gas != 0.0f ? 0.05f : 0.0f, 0);
        ears_.cut = s.cut;
        Frames(2);
        SFXItem* item = Item(s.sound);
        ASSERT_NE(item, nullptr) << s.what;
        // An item can be queued without a cue behind it, so finding the item is not enough and its
        // instance is checked as well.
        EXPECT_NE(item->Instance(), nullptr) << s.what << ": " << s.sound << " has no cue in the mower's bank";
    }
}

TEST_F(WorkVehicleBanks, TheBulldozerPushingAloneIsHeardFromItsBank) {
    const int bank = cSfxBankManager::GetBankIndex("Vehicles\\Buldozer.bnk");
    ASSERT_GE(bank, 0);
    CEntity dozer;
    // Unlike the mower's test, this one sets no driver or player flags. The machine has just its
    // running engine and a cruise speed.
    SoundVehicle& v = Machine(dozer, 1, 190);
    v.cruiseSpeed = 10.0f;
    Cars().AddCarItem(&dozer);
    Frames(40);
    ASSERT_TRUE(cSfxBankManager::IsBankLoaded(bank));
    SFXItem* engine = Item("DozerEngine");
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(engine->Instance(), nullptr);
    EXPECT_GT(engine->m_fVolumeFactor, 0.0f) << "it swells with its speed";
}

}  // namespace
