// The vehicle sounds over a disc of small banks: the car queue's engines,
// idle and cruise loops and stop sound, the bike queue's items, take-offs
// and skids, the scooter's hits and the mower's bumps. The vehicles are
// plain entities the test's services describe.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/audio/BikeAudio.h"
#include "game/audio/CarAudio.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/world/Entity.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"
#include "support/VehicleSoundsDouble.h"

namespace {

// Writes one cue of a bank's source text; with an id, " id=" and the number follow the name on the
// cue line. The loop has no end of its own, so an item stays live until something stops it, and a
// test can still count it several frames later.
std::string VehLoopCue(const std::string& name, const std::string& id = "") {
    return "cue " + name + (id.empty() ? "" : " id=" + id) + "\n LoopStart\n NULL delay=100\n LoopEnd\nend\n";
}

// Every sound the vehicles name, as cues that run until stopped.
std::string VehicleCues() {
    // The plain names get their ids from the name itself. The last four cues state theirs as
    // numbers, because the code asks for them by number; two of these numbers appear again in the
    // stop and take-off tests.
    std::string bank;
    for (const char* name :
         {"Engine_Idle_A1", "Engine_Crz_A1", "Engine_Idle_B1", "Engine_Crz_B1", "Engine_Idle_D1", "Engine_Crz_D1",
          "PoliceCarSiren", "CoastSlow", "Brake", "CoastFast", "CrankReg", "CrankFast", "Engage", "Disengage",
          "CoastAir", "BIKE_SAND", "BikeBump", "SKID_CEMENT_NEW", "SKID_GRASS_NEW", "ScooterCrash", "ScooterHit",
          "ScooterPedHit", "Dive_Splash", "MowerHit", "ScootIdle", "ScootEngine", "ScootOff", "ScootAcel",
          "ScootDecel", "K1_EngIdle", "K1_EngMed", "K1_EngStart", "TireBurnOut", "TireTurns", "CurbHit"})
        bank += VehLoopCue(name);
    bank += VehLoopCue("BikeRoll", "0x454B4942") + VehLoopCue("BikeTakeOff", "0x656B6942") +
            VehLoopCue("CarStop", "0x504F5453") + VehLoopCue("CarHello", "0x65427243");
    return bank;
}

// Tests compare ids made from names by the game's own conversion, so a failed comparison shows two
// numbers and not two names.
uint32_t VehId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

using VehicleSoundServices = VehicleSoundsDouble;

// The tests change a vehicle's record in the services, run frames or call the sound manager
// directly, and then read the car and bike items or count what the effects queue holds.
class VehicleSounds : public testing::Test {
protected:
    // Pools come first, then the banks are put on the disc, the disc is mounted, and the sound
    // manager starts over it. The bank called Vehicles is static; the scooter's, mower's and
    // kart's are plain, and the scooter and kart tests call AreaTransition and SettleSound to have
    // theirs loaded.
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        CGameState::currArea = 0;
        disc.Bank("Vehicles", VehicleCues());
        disc.Bank("Scooter", VehLoopCue("ScooterHum"));
        disc.Bank("LwnMwr", VehLoopCue("MowerHum"));
        disc.Bank("GoKart01", VehLoopCue("KartHum"));
        disc.Mount(
            "A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\nSND\\Vehicles.bnk\tSTATIC\nVEHICLES\\Scooter.bnk\tPLAIN\n"
            "MINIGAME\\LwnMwr.bnk\tPLAIN\nVEHICLES\\GoKart01.bnk\tPLAIN\n");
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        services.hasPlayer = true;
        services.player = CVector(0, 0, 0);
        // The engine digit and the surfaces remembered for a bike's wheels are static and outlive
        // a test. Starting the digit at 1 makes the rotation below predictable, and -1 means no
        // surface is remembered.
        CarAudioItem::LastChosenEngine = 1;
        CBikeAudioItem::ms_nBumpSurface[0] = CBikeAudioItem::ms_nBumpSurface[1] = -1;
    }
    void TearDown() override {
        // The test of the stopped ambiences ends with this flag raised and relies on its being
        // lowered here.
        cSfxAudioManager::Ambience().m_bStoppedByScript = false;
        // The vehicle items hold sounds of the effects queue, so they are cleared before that
        // queue is emptied.
        Cars().Clear();
        Bikes().Clear();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea;
        CarAudioItem::LastChosenEngine = 1;
    }
    CarQueue& Cars() { return *gpScreamer->CarQueueOf(); }
    CBikeQueue& Bikes() { return *gpScreamer->BikeQueueOf(); }
    // A moving vehicle of a class 10 m away, its engine on and a driver in.
    SoundVehicle& Vehicle(CEntity& e, int vehicleClass) {
        // Makes the entity's record or takes up the one already there, resetting just the fields
        // below. A local entity in a loop may return at the same address, which is why the loops
        // erase the record at the end of a pass; otherwise its other fields would carry over.
        SoundVehicle& v = services.vehicles[&e];
        v.vehicleClass = vehicleClass;
        // Classes 2, 9 and those above 10 get type 1, the rest 0: class 2 gives 1, class 8 gives
        // 0, class 10 gives 0.
        v.vehicleType = (vehicleClass == 2 || vehicleClass >= 9) && vehicleClass != 10 ? 1 : 0;
        v.engineOn = v.driverSeated = true;
        v.position = CVector(10, 0, 0);
        v.distanceMoved = 0.5f;
        v.driveSpeed = 0.2f;
        v.wheelsOnGround = 2;
        return v;
    }
    // How many live items of the effects queue play a sound.
    int Playing(uint32_t id) {
        // Items asked to stop are left out even while they still hold a slot, so a sound on its
        // way out counts as ended.
        int n = 0;
        for (int i = 0; i < 40; ++i) {
            SFXItem* item = gpScreamer->m_pSfxQueue->At(i);
            if (item != nullptr && item->SfxID() == id && !item->StopRequested()) ++n;
        }
        return n;
    }
    // One frame of 33 ms. The vehicle queues run first, so the sounds they ask for are taken up by
    // the effects queue in the same frame. Nothing here services the bank manager or the disc, so
    // a test that needs a bank loaded calls SettleSound.
    void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        Bikes().ServiceBikeQueue();
        Cars().ServiceCarQueue();
        gpScreamer->m_pSfxQueue->UpdateQueue();
        LoopSoundMgr::Update();
    }

    SoundDisc disc;
    VehicleSoundServices services;
    int keepArea = 0;
};

TEST_F(VehicleSounds, EngineSetsRotateByLetterAndDigitAndAnUnlistedModelTakesD) {
    // The model indices are globals, taken by reference so that the test can give them known
    // values and put the old ones back.
    int32_t& taxi = MI_TAXICAB;
    int32_t& police = MI_POLICECAR;
    const int32_t keepTaxi = taxi, keepPolice = police;
    taxi = 301;
    police = 302;
    struct Case {
        int model;
        int vehicleClass;
        const char* idle;
        const char* cruise;
    } cases[] = {
        {301, 1, "Engine_Idle_B1", "Engine_Crz_B1"},   {302, 4, "Engine_Idle_A2", "Engine_Crz_A2"},
        {999, 1, "Engine_Idle_D3", "Engine_Crz_D3"},   {999, 3, "PoCycle_Idle_04", "PoCycle_Crz_04"},
        {301, 1, "Engine_Idle_B1", "Engine_Crz_B1"},
    };
    CEntity cars[5];
    for (int i = 0; i < 5; ++i) {
        // The model has to be set before the car is added, because the engine set is read right
        // after that with no frame between. The model chooses the letter; the digit moves on with
        // each car, 1, 2, 3, 4, and then back to 1 for the fifth. Class 3 has its own names but
        // uses up a digit as well.
        Vehicle(cars[i], cases[i].vehicleClass).modelIndex = cases[i].model;
        Cars().AddCarItem(&cars[i]);
        CarAudioItem* item = Cars().FindCarItem(&cars[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->IdleSound(), VehId(cases[i].idle)) << i;
        EXPECT_EQ(item->CruiseSound(), VehId(cases[i].cruise)) << i;
    }
    taxi = keepTaxi;
    police = keepPolice;
}

TEST_F(VehicleSounds, IdleAndCruiseAimBySpeedAndFallSilentWithTheEngineOff) {
    // The two aims share 1126. For class 1 at a speed of 0.1 they have 563 each; at 0 the idle has
    // it all, and from 0.2 up the cruise does. Class 3 is fully in cruise at 0.1 already. With the
    // engine off both aims are 0.
    struct Case {
        int vehicleClass;
        float speed;
        bool engine;
        int idle;
        int cruise;
    } cases[] = {
        {1, 0.1f, true, 563, 563}, {1, 0.2f, true, 0, 1126}, {1, 0.5f, true, 0, 1126},
        {1, 0.0f, true, 1126, 0},  {3, 0.1f, true, 0, 1126}, {1, 0.1f, false, 0, 0},
    };
    for (const Case& c : cases) {
        CEntity car;
        SoundVehicle& v = Vehicle(car, c.vehicleClass);
        // The aims follow moveSpeed: driveSpeed keeps the fixture's 0.2 throughout, and yet the
        // expected values differ.
        v.moveSpeed = CVector(0, c.speed, 0);
        v.engineOn = c.engine;
        Cars().AddCarItem(&car);
        Frame();
        CarAudioItem* item = Cars().FindCarItem(&car);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IdleAim(), c.idle) << c.vehicleClass << " at " << c.speed;
        EXPECT_EQ(item->CruiseAim(), c.cruise) << c.vehicleClass << " at " << c.speed;
        // The idle loop exists even where its aim is 0: it is kept silent, not stopped.
        EXPECT_NE(item->m_IdleLoop.Get(), nullptr);
        Cars().RemoveCarItem(&car);
        services.vehicles.erase(&car);
    }
}

TEST_F(VehicleSounds, TheStopSoundFollowsCruisingButNotACrawl) {
    const uint32_t stop = 0x504F5453u;
    // The two speeds lie on either side of 5, the limit used in the check below: 20 leaves one
    // stop sound, 4 leaves none.
    for (const float top : {20.0f, 4.0f}) {
        CEntity car;
        SoundVehicle& v = Vehicle(car, 1);
        v.usesSiren = true;  // no random greeting to count
        Cars().AddCarItem(&car);
        for (int i = 0; i < 3; ++i) {
            v.cruiseSpeed = top;
            Frame();
        }
        // The sound belongs to the change from cruising to standing, so the cruising frames must
        // come first.
        v.cruiseSpeed = 0.0f;
        Frame();
        Frame();
        EXPECT_EQ(Playing(stop), top >= 5.0f ? 1 : 0) << "cruising at " << top;
        Cars().RemoveCarItem(&car);
        services.vehicles.erase(&car);
        gpScreamer->m_pSfxQueue->InitQueue();
    }
}

TEST_F(VehicleSounds, TheSlotFreedLastIsGivenNextAndAFullQueueLeavesACarSilent) {
    CEntity cars[8];
    for (CEntity& c : cars) {
        Vehicle(c, 1).usesSiren = true;
        Cars().AddCarItem(&c);
    }
    // The queue has seven slots, so the eighth car finds none and simply gets no item; adding it
    // is not an error.
    EXPECT_EQ(Cars().FindCarItem(&cars[7]), nullptr);
    Cars().RemoveCarItem(&cars[3]);
    Cars().AddCarItem(&cars[7]);
    ASSERT_NE(Cars().FindCarItem(&cars[7]), nullptr);
    // The cars took the slots in order, so removing the car at index 3 frees slot 3, the one place
    // open when the last car is added again.
    EXPECT_EQ(Cars().FindCarItem(&cars[7])->Slot(), 3);
}

TEST_F(VehicleSounds, AnEighthRiddenBikeGetsNoItemAndARiderlessOneNone) {
    CEntity bikes[8];
    for (CEntity& b : bikes) {
        Vehicle(b, 2);
        Bikes().AddBikeItem(&b);
    }
    for (int i = 0; i < 7; ++i) EXPECT_NE(Bikes().FindBikeItem(&bikes[i]), nullptr) << i;
    EXPECT_EQ(Bikes().FindBikeItem(&bikes[7]), nullptr);
    // With the queue emptied there is room again, so the refusal below is due to the missing rider
    // and not to a full queue.
    Bikes().Clear();
    CEntity empty;
    // The seat is emptied before the bike is added, since that is when the rider is looked for.
    Vehicle(empty, 2).driverSeated = false;
    Bikes().AddBikeItem(&empty);
    EXPECT_EQ(Bikes().FindBikeItem(&empty), nullptr);
}

TEST_F(VehicleSounds, TheVehicleCheckFillsTheQueuesAndARacingBikeLeavesTheBikeQueue) {
    CEntity racer, car;
    SoundVehicle& r = Vehicle(racer, 9);
    SoundVehicle& c = Vehicle(car, 1);
    c.usesSiren = true;
    // The check goes by this distance, which the test sets itself; the position stays 10 m away.
    // At 10 both vehicles enter their queues, and at 80 the same check drops them.
    r.distance = c.distance = 10.0f;
    gpScreamer->DoVehicleCheck();
    ASSERT_NE(Bikes().FindBikeItem(&racer), nullptr);
    ASSERT_NE(Cars().FindCarItem(&car), nullptr);
    r.distance = c.distance = 80.0f;
    gpScreamer->DoVehicleCheck();
    EXPECT_EQ(Bikes().FindBikeItem(&racer), nullptr);
    EXPECT_EQ(Cars().FindCarItem(&car), nullptr);
}

// While a script has stopped the ambient sounds the frame's service queues
// no vehicle, except during an arcade race; what the queue holds stays.
TEST_F(VehicleSounds, WithTheAmbiencesStoppedOnlyAnArcadeRaceQueuesVehicles) {
    cSfxAmbienceManager& ambience = cSfxAudioManager::Ambience();
    // The flag sits on the one ambience manager shared by the whole program, so it stays raised
    // from pass to pass until it is lowered.
    ambience.m_bStoppedByScript = true;
    struct Case {
        const char* mission;
        bool queued;
    } cases[] = {{"", false}, {"3_B", false}, {"ArcadeRace", true}, {"ArcadeRace3D", true}};
    for (const Case& c : cases) {
        CEntity car;
        Vehicle(car, 1).distance = 10.0f;
        // The running mission's name decides: both arcade race names let vehicles in, while no
        // mission or another one does not.
        services.running = c.mission;
        gpScreamer->Service();
        EXPECT_EQ(Cars().FindCarItem(&car) != nullptr, c.queued) << "with \"" << c.mission << "\" running";
        Cars().Clear();
        services.vehicles.erase(&car);
    }
    services.running.clear();
    CEntity held;
    Vehicle(held, 1).distance = 10.0f;
    ambience.m_bStoppedByScript = false;
    gpScreamer->Service();
    ASSERT_NE(Cars().FindCarItem(&held), nullptr);
    ambience.m_bStoppedByScript = true;
    // 80 m is far enough for the check to drop a car, as the test before this one shows. That the
    // car stays therefore proves the check was skipped.
    services.vehicles[&held].distance = 80.0f;
    gpScreamer->Service();
    EXPECT_NE(Cars().FindCarItem(&held), nullptr) << "the check did not run, so nothing left the queue";
}

TEST_F(VehicleSounds, TheFirstTakeOffOfABikeIsSilentAndTheSecondHeard) {
    const uint32_t takeOff = 0x656B6942u;
    CEntity bike;
    SoundVehicle& v = Vehicle(bike, 2);
    v.pedalState = 3;
    Bikes().AddBikeItem(&bike);
    ASSERT_NE(Bikes().FindBikeItem(&bike), nullptr);
    Frame();
    // A take-off is the change from wheels on the ground to none, so a frame on the ground has to
    // come before each one. The bike counts both, though the first makes no sound.
    v.wheelsOnGround = 0;
    Frame();
    EXPECT_EQ(Playing(takeOff), 0);
    v.wheelsOnGround = 2;
    Frame();
    v.wheelsOnGround = 0;
    Frame();
    EXPECT_EQ(Playing(takeOff), 1);
    EXPECT_EQ(Bikes().FindBikeItem(&bike)->TakeOffs(), 2);
}

TEST_F(VehicleSounds, ABikeArrivingBrakingKeepsQuietAndAStandingOneIsBraking) {
    CEntity rolling, standing;
    SoundVehicle& r = Vehicle(rolling, 2);
    // The bike is added with its pedals already in the braking state, so no change of state
    // happens and no sound starts.
    r.pedalState = 1;
    Bikes().AddBikeItem(&rolling);
    EXPECT_EQ(Bikes().FindBikeItem(&rolling)->StateSound(), nullptr);
    // Cranking starts its sound with the engage click.
    r.pedalState = 3;
    // The change from 1 to 3 starts two sounds: the cranking loop, kept as the state's sound, and
    // the engage click, which is looked for in the queue.
    Frame();
    SFXItem* crank = Bikes().FindBikeItem(&rolling)->StateSound();
    ASSERT_NE(crank, nullptr);
    EXPECT_EQ(crank->SfxID(), VehId("CrankReg"));
    EXPECT_EQ(Playing(VehId("Engage")), 1);
    SoundVehicle& s = Vehicle(standing, 2);
    // Neither pedalling nor moving, the bike is put in state 1, the braking one, and again without
    // a sound.
    s.pedalState = 0;
    s.driveSpeed = 0.0f;
    Bikes().AddBikeItem(&standing);
    Frame();
    EXPECT_EQ(Bikes().FindBikeItem(&standing)->State(), 1);
    EXPECT_EQ(Bikes().FindBikeItem(&standing)->StateSound(), nullptr);
}

// Getting on a bike standing on the road bumps neither wheel: a wheel's
// first contact only sets its remembered surface. Rolling from grass onto
// the pavement then bumps each wheel once as it crosses.
TEST_F(VehicleSounds, GettingOnABikeBumpsNoWheelAndEachWheelBumpsOnceOntoThePavement) {
    constexpr int kTarmac = 1, kGrass = 3, kPavement = 6;
    const uint32_t bump = VehId("BikeBump");
    CEntity bike;
    SoundVehicle& v = Vehicle(bike, 2);
    // The bump is tested for the bike the player rides.
    v.playerRides = true;
    v.frontSurface = v.rearSurface = 0;  // no contact read yet
    Bikes().AddBikeItem(&bike);
    Frame();
    v.wheelRatio[0] = v.wheelRatio[1] = 0.5f;
    v.frontSurface = v.rearSurface = kTarmac;
    Frame();
    Frame();
    // Two frames on tarmac give nothing: the first contact is remembered and the second finds the
    // same surface.
    EXPECT_EQ(Playing(bump), 0);
    v.frontSurface = v.rearSurface = kGrass;
    Frame();
    v.frontSurface = kPavement;
    Frame();
    // Still one bump in all, so going from tarmac to grass added none. The cues loop, so bumps add
    // up: the rear wheel makes it two, and a further frame on the pavement changes nothing.
    EXPECT_EQ(Playing(bump), 1);
    v.rearSurface = kPavement;
    Frame();
    Frame();
    EXPECT_EQ(Playing(bump), 2);
}

TEST_F(VehicleSounds, SkidVolumesRiseTwelvefoldWhenFaintAndHoldSixHundredBetween) {
    // About 40 is below the limit and rises twelvefold to about 480, which falls in the range 12
    // to 599. About 300 would go far beyond 600 and is held there.
    struct Case {
        float speed;
        int low, high;
        bool twelves;
    } cases[] = {
        {0.0019f, 12, 599, true},  // about 40 before the rise
        {0.02f, 600, 600, false},  // about 300
        {0.37f, 1024, 1024, false},
    };
    // A full skid plays at the effects' volume.
    const int full = static_cast<int>(VolumeType::GetTotalVolume(1024.0f, VolumeType::VOLUME_EFFECTS));
    // The 1024 in the table is a placeholder for the full skid, which is first scaled by the
    // effects volume, so the expected number is worked out the same way.
    cases[2].low = cases[2].high = full;
    for (const Case& c : cases) {
        CEntity bike;
        SoundVehicle& v = Vehicle(bike, 2);
        v.driveSpeed = c.speed;
        Bikes().AddBikeItem(&bike);
        // The skid handler is static and gets the entity, not the item, so the bike must already
        // have its item in the queue.
        CBikeAudioItem::HandleSkids(&bike, 1, 0.0f);
        const CBikeAudioItem* item = Bikes().FindBikeItem(&bike);
        ASSERT_NE(item, nullptr);
        EXPECT_GE(item->SkidVolume(), c.low) << c.speed;
        EXPECT_LE(item->SkidVolume(), c.high) << c.speed;
        if (c.twelves) {
            // The volume is a whole number before it is multiplied, so the result divides by 12
            // without a remainder.
            EXPECT_EQ(item->SkidVolume() % 12, 0) << c.speed;
        }
        EXPECT_NE(item->SkidLoop(), nullptr);
        Bikes().RemoveBikeItem(&bike);
        services.vehicles.erase(&bike);
    }
    // Deep puddles, snow and ice leave no skid.
    CEntity snowy;
    Vehicle(snowy, 2);
    Bikes().AddBikeItem(&snowy);
    // The item exists and the bike moves at the fixture's speed, so it is the surface, 29, that
    // keeps the loop from starting.
    CBikeAudioItem::HandleSkids(&snowy, 29, 0.0f);
    EXPECT_EQ(Bikes().FindBikeItem(&snowy)->SkidLoop(), nullptr);
}

TEST_F(VehicleSounds, AScooterHitSoundsByItsImpulseAndWhatItHit) {
    CEntity scooter, ped, post;
    // The type of what was hit picks the sound: a ped has its own, while an object gives the crash
    // or the lighter hit.
    ped.SetType(ENTITY_TYPE_PED);
    post.SetType(ENTITY_TYPE_OBJECT);
    SoundVehicle& v = Vehicle(scooter, 8);
    v.playerRides = true;
    v.moveSpeed = CVector(0, 0.2f, 0);
    // The limit between a hit and a crash lies somewhere between 0.4 and 0.8. Water with nothing
    // hit splashes at 0.8, but at 0.4 it sounds as the ordinary hit.
    struct Case {
        float impulse;
        CEntity* other;
        bool water;
        const char* sound;
    } cases[] = {
        {0.8f, &ped, false, "ScooterPedHit"},   {0.8f, &post, false, "ScooterCrash"},
        {0.4f, &post, false, "ScooterHit"},     {0.8f, nullptr, true, "Dive_Splash"},
        {0.4f, nullptr, true, "ScooterHit"},
    };
    for (const Case& c : cases) {
        v.inWater = c.water;
        gpScreamer->HandleBump(&scooter, c.impulse, c.other, false);
        EXPECT_EQ(Playing(VehId(c.sound)), 1) << c.sound << " at " << c.impulse;
        // The cues never end by themselves, so the queue is emptied for the next count to start
        // from zero.
        gpScreamer->m_pSfxQueue->InitQueue();
    }
    // A wheel bump against something is not heard.
    gpScreamer->HandleBump(&scooter, 0.8f, &post, true);
    EXPECT_EQ(Playing(VehId("ScooterCrash")) + Playing(VehId("ScooterHit")), 0);
}

// The player's scooter blips its throttle: pressing accelerate plays
// "ScootAcel" at a pitch by the smoothed speed, letting go plays
// "ScootDecel" unless the scooter runs near its top speed.
TEST_F(VehicleSounds, TheScootersThrottleBlipsByItsSpeed) {
    // Has the area's banks asked for; the scooter's engine is in a plain bank, and SettleSound
    // below gives it time to load.
    cSfxBankManager::AreaTransition();
    // The speed is a share of 0.38, so 0.5 means a moveSpeed of 0.19 and 0.8 means 0.304. The
    // accelerate pitch rises by 150 between the two, and at 0.8 letting go is silent.
    struct Case {
        float sp;
        int acelPitch;
        int decelPitch;  // -1 none
    } cases[] = {{0.5f, -50, 250}, {0.8f, 100, -1}};
    for (const Case& c : cases) {
        remote::ResetHost();
        remote::ScriptPlayer pad;
        std::string error;
        // The button goes down at 1050 ms and up at 2050 ms, each 50 ms after a whole second. The
        // checks at 1000, 2000 and 3000 ms thus fall clearly before the press, while it is held,
        // and after the release.
        ASSERT_TRUE(pad.Load("0 0 connect\n1050 0 press A\n2050 0 release A\n", &error)) << error;
        // Plays the connect line of the script before the pad is set up, so that the pad finds a
        // remote there.
        pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        CEntity scooter;
        SoundVehicle& v = Vehicle(scooter, 8);
        v.playerRides = true;
        v.moveSpeed = CVector(0, 0.38f * c.sp, 0);
        v.gasPedal = 1.0f;
        Cars().AddCarItem(&scooter);
        CarAudioItem* item = Cars().FindCarItem(&scooter);
        ASSERT_NE(item, nullptr);
        SettleSound();
        // Ten frames of 100 ms each second: the smoothed speed has reached
        // its aim by the press.
        auto second = [&] {
            for (int i = 0; i < 10; ++i) {
                // The order within a step is the remote's script, the pad, then the sounds, so a
                // press is heard in the step that reads it. The remote's time moves 100 ms a step,
                // while Frame moves the game's timer by 33.
                pad.AdvanceBy(100);
                CPads::GetPad(0)->Update();
                Frame();
            }
        };
        second();
        ASSERT_NE(item->m_CruiseLoop.Get(), nullptr) << "the scooter's bank did not load";
        second();
        SFXItem* acel = item->m_ThirdSound.Get();
        ASSERT_NE(acel, nullptr) << c.sp;
        EXPECT_EQ(acel->SfxID(), VehId("ScootAcel"));
        EXPECT_EQ(static_cast<int>(acel->Pitch()), c.acelPitch) << c.sp;
        second();
        EXPECT_EQ(item->m_ThirdSound.Get(), nullptr) << "the blip ends with the release";
        SFXItem* decel = item->m_OneShot.Get();
        if (c.decelPitch < 0) {
            // The slot for one-shot sounds is not read in this case; the whole queue is counted,
            // so a blip played by another way would be found too.
            EXPECT_EQ(Playing(VehId("ScootDecel")), 0) << c.sp;
        } else {
            ASSERT_NE(decel, nullptr) << c.sp;
            EXPECT_EQ(decel->SfxID(), VehId("ScootDecel"));
            EXPECT_EQ(static_cast<int>(decel->Pitch()), c.decelPitch) << c.sp;
        }
        Cars().RemoveCarItem(&scooter);
        services.vehicles.erase(&scooter);
        gpScreamer->m_pSfxQueue->InitQueue();
    }
    // The remote host and the pad are shared with other tests, so the held and previous buttons
    // are cleared.
    remote::ResetHost();
    CPads::GetPad(0)->Init(0);
    CPads::GetPad(0)->ClearPreviousState();
}

// The player's go-kart standing with the gas down burns its tyres until the
// gas eases to 0.2; each wheel that reaches tarmac from the grass bumps
// once, and wheels that stay on it do not, nor those of a kart got on
// where it stands on tarmac.
TEST_F(VehicleSounds, AStandingKartBurnsOutAndEachWheelBumpsOnceOntoTarmac) {
    cSfxBankManager::AreaTransition();
    CEntity kart;
    SoundVehicle& v = Vehicle(kart, 7);
    v.playerRides = true;
    v.moveSpeed = CVector(0, 0, 0);
    v.gasPedal = 0.0f;
    // The wheels start on grass, so the first tarmac they meet later is a real change of surface
    // and not a first contact.
    for (int& w : v.wheelSurface) w = 3;  // grass
    Cars().AddCarItem(&kart);
    CarAudioItem* item = Cars().FindCarItem(&kart);
    ASSERT_NE(item, nullptr);
    SettleSound();
    // Past the random start delay of at most half a second.
    for (int i = 0; i < 20; ++i) Frame();
    // The 20 frames of 33 ms make 660 ms, which is more than the longest delay of 500.
    ASSERT_NE(item->m_IdleLoop.Get(), nullptr) << "the kart's engine did not start";
    const uint32_t burnOut = VehId("TireBurnOut");
    // The same gas gives different results by what came before: 0.5 does not start the burn-out,
    // but it keeps one that 0.9 has started. It holds at 0.3, ends at 0.2, and then 0.5 is again
    // too little.
    struct Step {
        float gas;
        bool burning;
    } steps[] = {{0.5f, false}, {0.9f, true}, {0.5f, true}, {0.3f, true}, {0.2f, false}, {0.5f, false}, {0.9f, true}};
    for (const Step& s : steps) {
        v.gasPedal = s.gas;
        Frame();
        Frame();
        EXPECT_EQ(Playing(burnOut), s.burning ? 1 : 0) << "gas " << s.gas;
    }
    v.gasPedal = 0.0f;
    const uint32_t curb = VehId("CurbHit");
    // Each row is compared with the one before it, the first with the grass set above. Two wheels
    // reach tarmac, then a third, then none, then the fourth: 2, 1, 0 and 1 bumps.
    struct Wheels {
        int surfaces[4];
        int bumps;
    } wheels[] = {{{1, 1, 3, 3}, 2}, {{1, 1, 1, 3}, 1}, {{1, 1, 1, 3}, 0}, {{1, 1, 1, 1}, 1}};
    for (const Wheels& w : wheels) {
        // Earlier bumps are still looping in the queue, so a step is judged by how many it adds.
        const int before = Playing(curb);
        for (int i = 0; i < 4; ++i) v.wheelSurface[i] = w.surfaces[i];
        Frame();
        EXPECT_EQ(Playing(curb) - before, w.bumps) << w.surfaces[0] << w.surfaces[1] << w.surfaces[2] << w.surfaces[3];
    }
    // Another kart taken on where it stands on tarmac bumps no wheel as its
    // engine starts.
    const int before = Playing(curb);
    CEntity parked;
    SoundVehicle& p = Vehicle(parked, 7);
    p.playerRides = true;
    p.moveSpeed = CVector(0, 0, 0);
    p.gasPedal = 0.0f;
    // The surface is set before the kart is added, so its wheels have no grass to come from. The
    // first kart stays queued on tarmac as well, so the zero below covers both.
    for (int& w : p.wheelSurface) w = 1;
    Cars().AddCarItem(&parked);
    SettleSound();
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_NE(Cars().FindCarItem(&parked)->m_IdleLoop.Get(), nullptr);
    EXPECT_EQ(Playing(curb) - before, 0);
}

TEST_F(VehicleSounds, AMowerIsSilentOnStairsAndHitsOneAtATime) {
    CEntity mower;
    SoundVehicle& v = Vehicle(mower, 6);
    v.currentSpeed = 0.05f;
    // Surface 8 is the stairs. A wheel bump there is silent, but a body hit, with the last
    // argument false, is heard even on them.
    v.lastWheelSurface = 8;
    Cars().AddCarItem(&mower);
    ASSERT_NE(Cars().FindCarItem(&mower), nullptr);
    gpScreamer->HandleBump(&mower, 0.0f, nullptr, true);
    EXPECT_EQ(Playing(VehId("MowerHit")), 0);
    gpScreamer->HandleBump(&mower, 20.0f, nullptr, false);
    EXPECT_EQ(Playing(VehId("MowerHit")), 1);
    // The mower's hit is still playing, so the second hit adds nothing and the count stays at one.
    gpScreamer->HandleBump(&mower, 20.0f, nullptr, false);
    EXPECT_EQ(Playing(VehId("MowerHit")), 1);
    // Off the stairs a wheel bump is a hit like any other.
    v.lastWheelSurface = 1;
    // The hit still playing would hold back the next one, so the queue is emptied before the wheel
    // bump is tried off the stairs.
    gpScreamer->m_pSfxQueue->InitQueue();
    gpScreamer->HandleBump(&mower, 0.0f, nullptr, true);
    EXPECT_EQ(Playing(VehId("MowerHit")), 1);
}

}  // namespace
