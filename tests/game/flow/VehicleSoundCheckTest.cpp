// The audio's vehicle check over real vehicles in the pool, as the game's
// own sound services describe them: which ones the car queue takes.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "game/audio/CarAudio.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/Pools.h"
#include "game/flow/SoundServicesImpl.h"
#include "game/vehicles/Automobile.h"
#include "support/SoundDisc.h"

namespace {

class VehicleSoundCheck : public testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        disc.Mount("A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\n");
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        SetSoundServices(&TheSoundServices());
    }
    void TearDown() override {
        gpScreamer->CarQueueOf()->Clear();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        cars.clear();
        SetSoundServices(nullptr);
    }
    // A parked car near the listener: nobody in it, its engine off. Placed
    // from wherever the listener is (a player an earlier test left stands
    // elsewhere than the origin).
    CAutomobile* Parked(float x) {
        cars.push_back(std::make_unique<CAutomobile>());
        CAutomobile* car = cars.back().get();
        car->SetPosition(cSfxAudioManager::GetAudioFocusVector() + CVector(x, 0.0f, 0.0f));
        car->m_vehicleFlags = static_cast<uint8_t>(car->m_vehicleFlags & ~CVehicle::kFlagEngineOn);
        return car;
    }

    SoundDisc disc;
    std::vector<std::unique_ptr<CAutomobile>> cars;
};

// A parked police car whose siren a script holds on is heard though nobody
// drives it; a plain parked car is not, until its engine starts.
TEST_F(VehicleSoundCheck, AParkedCarWithItsSirenHeldOnIsQueuedAndAPlainParkedOneNot) {
    CAutomobile* siren = Parked(5.0f);
    siren->m_vehicleFlags3 = static_cast<uint8_t>(siren->m_vehicleFlags3 | CVehicle::kFlag3SirenAlwaysOn);
    CAutomobile* plain = Parked(6.0f);
    gpScreamer->DoVehicleCheck();
    CarQueue& queue = *gpScreamer->CarQueueOf();
    EXPECT_NE(queue.FindCarItem(siren), nullptr);
    EXPECT_EQ(queue.FindCarItem(plain), nullptr);
    plain->m_vehicleFlags = static_cast<uint8_t>(plain->m_vehicleFlags | CVehicle::kFlagEngineOn);
    gpScreamer->DoVehicleCheck();
    EXPECT_NE(queue.FindCarItem(plain), nullptr);
    // Let go of the siren: with the engine off it leaves the queue.
    siren->m_vehicleFlags3 = static_cast<uint8_t>(siren->m_vehicleFlags3 & ~CVehicle::kFlag3SirenAlwaysOn);
    gpScreamer->DoVehicleCheck();
    EXPECT_EQ(queue.FindCarItem(siren), nullptr);
}

}  // namespace
