// What a car shows: lights by the clock, the weather and the camera, the
// siren's flashing, the wheels' effects and the drawn wheels, and the
// particles a hit throws off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/effects/GlobalEffects.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/Weather.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/StandIns.h"
#include "support/TestEffects.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kLightsSaloonModel = 11975;

// A camera standing where the test puts it, seeing everything.
class PlacedCamera : public standins::CameraServiceForwarder {
public:
    PlacedCamera() { SetCameraService(this); }
    ~PlacedCamera() override { SetCameraService(m_inner); }
    const CVector& Position() const override { return at; }
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    CVector at{0.0f, 0.0f, 0.0f};
};

int Count(const std::vector<std::string>& entries, const std::string& prefix) {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

class CarLights : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testvehicle::StartCarWorld());
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.2f}));
        body.spheres.push_back(coltest::Ball({0.0f, 0.0f, 0.5f}, 0.5f));
        model_ = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kLightsSaloonModel, "lightsaloon", false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 0;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("saloon"));
        mi->m_dummyPos[0] = CVector(-0.7f, 2.1f, 0.6f);
        mi->m_dummyPos[1] = CVector(-0.7f, -2.1f, 0.7f);
        mi->m_dummyPos[7] = CVector(0.3f, 0.0f, 1.3f);
        mi->m_dummyPos[8] = CVector(-0.3f, 0.0f, 1.3f);
        mi->SetColModel(model_->col, false);
        kept_ = {MI_POLICECAR, MI_LAWNMOWER};
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        Weather::Foggyness = Weather::WetRoads = 0.0f;
        g_FlashLights.Clear();
        for (CAutomobile* car : cars_) {
            for (CFrame*& node : car->m_aCarNodes) node = nullptr;
            delete car;
        }
        for (CFrame* f : frames_) delete f;
        MI_POLICECAR = kept_[0];
        MI_LAWNMOWER = kept_[1];
        CColStore::Shutdown();
        CModelInfo::Initialise();
    }
    CAutomobile* Make() {
        auto* car = new CAutomobile(kLightsSaloonModel, CREATOR_AMBIENT);
        cars_.push_back(car);
        car->SetPosition(CVector(0.0f, 10.0f, 0.0f));  // facing +y, ahead of the camera
        return car;
    }

    PlacedCamera camera_;
    std::unique_ptr<coltest::Model> model_;
    std::vector<CAutomobile*> cars_;
    std::vector<CFrame*> frames_;
    std::vector<int32_t> kept_;
};

TEST_F(CarLights, LightsComeOnByTheClockAndTheSeedAndInFog) {
    CAutomobile* car = Make();
    struct Case {
        int hour, minute;
        uint16_t seed;
        float fog;
        bool on;
    };
    const Case cases[] = {
        {20, 30, 10, 0.0f, true},   {20, 30, 40, 0.0f, false}, {6, 30, 10, 0.0f, false},
        {6, 30, 40, 0.0f, true},    {23, 0, 63, 0.0f, true},   {12, 0, 20000, 0.5f, true},
        {12, 0, 30000 & ~63, 0.5f, false},
    };
    for (const Case& c : cases) {
        car->m_nRandomSeed = c.seed;
        EXPECT_EQ(car->LightsWanted(c.hour, c.minute, c.fog, 0.0f), c.on)
            << c.hour << ":" << c.minute << " seed " << c.seed << " fog " << c.fog;
    }
    // Left alone, the car keeps its lights until the camera is far away,
    // and never lights up again.
    car->m_vehicleFlags |= CVehicle::kFlagLightsOn;
    car->SetStatus(VEHSTATUS_ABANDONED);
    car->UpdateLightsFlag(false, CVector(50.0f, 10.0f, 0.0f));
    EXPECT_NE(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
    car->UpdateLightsFlag(false, CVector(60.0f, 60.0f, 0.0f));
    EXPECT_EQ(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
    car->UpdateLightsFlag(true, CVector(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
}

TEST_F(CarLights, BrakeLightsShowFromBehindOnlyOnADrivenCar) {
    CAutomobile* car = Make();
    car->m_nRandomSeed = 63;  // lights off at noon
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->m_brakePedal = 1.0f;
    car->PreRender();
    std::vector<std::string> seen = trace::Take();
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(14, 120, 0, 0, 255, 0.9"), 1);
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(15, 120, 0, 0, 255, 0.9"), 1);
    car->m_damageManager.SetLightStatus(3, 1);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona"), 1) << "a smashed light shows nothing";
    car->SetStatus(VEHSTATUS_ABANDONED);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona"), 0);
}

TEST_F(CarLights, TheSirenFlashesRedAndBlueInTurn) {
    float red = 0.0f, blue = 0.0f;
    CAutomobile::SirenIntensities(0.0f, &red, &blue);
    EXPECT_FLOAT_EQ(red, 0.5f);
    EXPECT_FLOAT_EQ(blue, 0.5f);
    CAutomobile::SirenIntensities(6.25f, &red, &blue);
    EXPECT_NEAR(red, 1.0f, 1e-6f);
    EXPECT_NEAR(blue, 0.0f, 1e-6f);

    MI_POLICECAR = kLightsSaloonModel;
    CAutomobile* car = Make();
    car->m_nRandomSeed = 63;
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->m_sirenOn = 1;
    car->m_lightFlashPhase = 6.25f;
    car->PreRender();
    const std::vector<std::string> seen = trace::Take();
    EXPECT_EQ(Count(seen, "CPointLights::AddLight(1"), 1) << "only the red beam";
    EXPECT_EQ(g_FlashLights.GetNumLights(), 1);
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(17, 255, 0, 0, 255"), 1);
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(19, 0, 0, 255, 0,"), 1) << "the blue ones dark";
    EXPECT_FLOAT_EQ(car->m_lightFlashPhase, 7.25f);

    // Abandoned, it flashes on only when told to.
    car->SetStatus(VEHSTATUS_ABANDONED);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona(17"), 0);
    car->m_vehicleFlags3 |= CVehicle::kFlag3SirenAlwaysOn;
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona(17"), 1);
}

TEST_F(CarLights, AHitThrowsSparksSmokeAndPaintByItsStrength) {
    CAutomobile* car = Make();
    struct Case {
        float amount;
        int sparks, smoke, paint;
    };
    // A hard hit keeps 31 sparks rather than wrapping round to few.
    for (const Case& c : {Case{100.0f, 25, 12, 5}, Case{200.0f, 31, 25, 10}, Case{128.0f, 31, 16, 6}}) {
        car->dmgDrawCarCollidingParticles(car->GetPosition(), c.amount);
        const std::vector<std::string> seen = trace::Take();
        EXPECT_EQ(Count(seen, "CParticle::AddParticle(0)"), c.sparks) << c.amount;
        EXPECT_EQ(Count(seen, "CParticle::AddParticle(2)"), c.smoke) << c.amount;
        EXPECT_EQ(Count(seen, "CParticle::AddParticle(3)"), c.paint) << c.amount;
    }
}

TEST_F(CarLights, WheelsShowTheirSkidEffectsAndTurnWithTheSteering) {
    TestEffects effects(std::vector<std::string>{"BikeBrake"});
    ASSERT_NE(GlobalEffects::BikeBrake, 0xFFFF);
    MI_LAWNMOWER = -1;
    CAutomobile* car = Make();
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    for (float& c : car->m_prevSuspensionCompression) c = 0.5f;
    for (CColPoint& p : car->m_wheelColPoints) p.m_point = CVector(0.0f, 10.0f, 0.1f);
    car->m_wheelState[1] = WHEEL_STATE_SPINNING;
    car->AddWheelEffects();
    EXPECT_EQ(car->m_effectSlotIds[1], GlobalEffects::BikeBrake) << "a spinning wheel with no surface effect";
    EXPECT_NE(car->m_effectSlots[1].GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(car->m_effectSlotIds[0], 0xFFFF);
    car->SetStatus(VEHSTATUS_WRECKED);
    car->AddWheelEffects();
    EXPECT_EQ(car->m_effectSlotIds[1], 0xFFFF);
    EXPECT_EQ(car->m_effectSlots[1].GetEffectContainerPtr(), nullptr) << "killed at once, not faded";

    // The right front wheel turns 60 % into a right-hand (positive) steer.
    for (int node : {CAutomobile::CAR_WHEEL_RF, CAutomobile::CAR_WHEEL_LF}) {
        auto* f = new CFrame;
        frames_.push_back(f);
        car->m_aCarNodes[node] = f;
    }
    car->m_steerAngle = 0.5f;
    car->PlaceWheelNodes();
    const auto yaw = [](const CFrame* f) { return std::atan2(f->GetLocal().GetRight().y, f->GetLocal().GetRight().x); };
    EXPECT_NEAR(yaw(car->m_aCarNodes[CAutomobile::CAR_WHEEL_RF]), 0.3f, 1e-4f);
    EXPECT_NEAR(std::fabs(yaw(car->m_aCarNodes[CAutomobile::CAR_WHEEL_LF])), 3.14159265f - 0.5f, 1e-4f);
}

}  // namespace
