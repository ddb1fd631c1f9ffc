// The sample disc's go-kart in the town's main street, headless: the
// player, warped into it, drives it east down the street by the scripted
// pad of data/input/kart-street.txt and brakes it to a stop, drawn where it
// stops. The picture must be the stored one (tests/data/pictures); with
// MARROWFEN_UPDATE_PICTURES=1 the picture drawn is stored instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ColTestModels.h"
#include "support/TestVehicle.h"
#include "support/TownStage.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleKinds.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"

namespace {

constexpr float kCarDegrees = 3.1415927f / 180.0f;

class KartDrive : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation model lists with the vehicles',
        // and the bikes' hierarchies the list names, before the level.
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartVehicleModelLists));
        CColStore::GenerateAllBoundingBoxes();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        m_savedTimer = SavedTimer{};
        // The same drive whatever scenes ran before: some of the world's
        // work runs on every n-th frame.
        CTimer::m_FrameCounter = 0;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
        CTimer::m_snTimeInMilliseconds = 600000;
        CTimer::m_snPreviousTimeInMilliseconds = 599980;
        base::SeedRandom(1618);
        base::SeedRandomMT(1618);
    }
    void TearDown() override {
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        // A pad read with no controller on the host pauses the game for
        // one: the scenes after this one must not start paused.
        CTimer::EndUserPause();
        m_savedTimer.Restore();
        CVehicle* car = m_car;
        DeleteVehicleAndPed(car, m_driver);
        m_car = nullptr;
        m_figure.Release();
        townstreet::LetGo();
        StreetView::TearDown();
    }

    // A car of the disc standing at `at`, facing along the heading.
    void MakeCar(int model, int wheel, const CVector& at, float heading) {
        if (wheel >= 0) {
            ASSERT_TRUE(sample_disc::UpdateUntilLoaded(wheel, STREAMFLAGS_REQUIRED));
        }
        ASSERT_TRUE(sample_disc::UpdateUntilLoaded(model, STREAMFLAGS_REQUIRED));
        ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(at));
        CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(model);
        ASSERT_NE(mi, nullptr);
        // The disc's cars have no collision of their own yet: spheres at
        // the corners inside a body box, clear of the ground.
        coltest::ModelDesc body;
        const float x = model == formats::kSampleKartIndex ? 0.45f : 0.8f;
        const float y = model == formats::kSampleKartIndex ? 0.55f : 1.9f;
        const float r = model == formats::kSampleKartIndex ? 0.25f : 0.4f;
        for (float sx : {-x, x})
            for (float sy : {-y, y}) body.spheres.push_back(coltest::Ball({sx, sy, r}, r));
        body.boxes.push_back(model == formats::kSampleKartIndex
                                 ? coltest::Box({-0.7f, -0.8f, 0.1f}, {0.7f, 0.8f, 0.6f})
                                 : coltest::Box({-0.9f, -formats::kSampleCarBumperY, 0.3f},
                                                {0.9f, formats::kSampleCarBumperY, 1.3f}));
        m_body = coltest::MakeModel(body);
        mi->SetColModel(m_body->col, false);
        m_car = new CAutomobile(model, CREATOR_AMBIENT);
        // The same paint whatever cars were made before: the palette's
        // third colour over its first.
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        m_car->m_primaryColour = 2;
        m_car->m_secondaryColour = 0;
        m_car->PlaceOnGround(at.x, at.y, at.z, heading);
        CWorld::Add(m_car);
    }

    // The townsfolk's figure as the player's ped, warped into the driver's
    // seat.
    void WarpPlayerIn() {
        ASSERT_NO_FATAL_FAILURE(m_figure.Describe());
        m_driver = new CPed(m_figure.Index());
        m_driver->SetPosition(m_car->GetPosition() + CVector(0.0f, 2.0f, 0.0f));
        m_driver->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = m_driver;
        CWorld::Add(m_driver);
        m_driver->WarpPedIntoCar(m_car, true);
        ASSERT_EQ(m_car->Driver(), m_driver);
        ASSERT_EQ(m_car->GetStatus(), VEHSTATUS_PLAYER);
    }

    // A frame of the world's step at 50 a second, the pad read first once
    // the scripted pad is in (read before, with no controller on the host,
    // it would pause the game).
    void Step() {
        m_pad.AdvanceBy(20);
        if (m_padLoaded) CPads::GetPad(0)->Update();
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    // The camera beside the car, looking at it.
    void LookAtCar(float back, float side) {
        const CVector at = m_car->GetPosition();
        const CVector f = m_car->GetForwardVector(), r = m_car->GetRightVector();
        Look(at - f * back + r * side + CVector(0.0f, 0.0f, 1.8f), at);
    }

    SavedTimer m_savedTimer;
    std::unique_ptr<coltest::Model> m_body;
    CAutomobile* m_car = nullptr;
    CPed* m_driver = nullptr;
    townstreet::FigureModel m_figure;
    remote::ScriptPlayer m_pad;
    bool m_padLoaded = false;
};

TEST_F(KartDrive, ThePlayerDrivesTheKartDownTheMainStreetByTheScriptedPad) {
    const formats::DatPoint& stand = SampleTownPoint("TownBikeStand");
    const CVector at(stand.position[0], stand.position[1] + 1.5f, stand.position[2]);
    ASSERT_NO_FATAL_FAILURE(MakeCar(formats::kSampleKartIndex, -1, at, -90.0f * kCarDegrees));
    for (int frame = 0; frame < 30; ++frame) Step();
    ASSERT_NO_FATAL_FAILURE(WarpPlayerIn());
    std::string error;
    remote::ScriptPlayer file;
    ASSERT_TRUE(file.LoadFile(MARROWFEN_SOURCE_DIR "/data/input/kart-street.txt", &error)) << error;
    remote::ResetHost();
    m_pad = std::move(file);
    m_pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    m_padLoaded = true;

    const CVector start = m_car->GetPosition();
    float fastest = 0.0f, lowestUp = 1.0f, widest = 0.0f;
    for (int frame = 0; frame < 350; ++frame) {
        Step();
        fastest = std::max(fastest, m_car->m_vecMoveSpeed.Magnitude());
        lowestUp = std::min(lowestUp, m_car->GetUpVector().z);
        widest = std::max(widest, std::fabs(m_car->GetPosition().y - start.y));
        if (frame == 150) {
            EXPECT_GT(m_car->m_gasPedal, 0.5f) << "the accelerator held";
        }
    }
    const CVector travelled = m_car->GetPosition() - start;
    EXPECT_GT(travelled.x, 20.0f) << "east down the main street";
    EXPECT_LT(widest, 2.0f) << "straight along it";
    EXPECT_GT(fastest, 0.2f) << "at a go-kart's pace";
    EXPECT_LT(m_car->m_vecMoveSpeed.Magnitude(), 0.02f) << "braked to a stop";
    EXPECT_GT(lowestUp, 0.95f) << "on its wheels";
    EXPECT_EQ(m_car->Driver(), m_driver);

    // Stopped on the main street: the kart, tyres, seat, steering wheel and
    // engine, seen from behind and above.
    LookAtCar(3.2f, 1.6f);
    EXPECT_GT(PixelsOf({m_car}), 4000) << "the kart shows";
    ExpectStoredPicture("car-kart-street");
}

}  // namespace
