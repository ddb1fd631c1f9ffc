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
#include "game/minigames/LawnMowing.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/TimeCycle.h"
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
    // Registering in the constructor and handing the service back to m_inner in the destructor
    // ties the placed camera to the fixture's life. As a fixture member it still answers while
    // TearDown deletes the cars.
    PlacedCamera() { SetCameraService(this); }
    ~PlacedCamera() override { SetCameraService(m_inner); }
    const CVector& Position() const override { return at; }
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    CVector at{0.0f, 0.0f, 0.0f};
};

// Counts the entries that begin with the prefix, since rfind from position 0 can match nowhere
// else. Leaving off the tail of a call ignores its later arguments, but a prefix that stops inside
// a number also matches longer numbers, so end it with a comma where that matters.
int Count(const std::vector<std::string>& entries, const std::string& prefix) {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// Builds a bare saloon model and reads what the cars draw from the trace, as there is no screen to
// look at. Tests change global model indices, weather and flash lights, and whatever they change
// must be put back in TearDown or at the end of the test.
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
        // These two points lie 0.3 to either side of the middle and just above the body box, whose
        // top is at 1.2.
        mi->m_dummyPos[7] = CVector(0.3f, 0.0f, 1.3f);
        mi->m_dummyPos[8] = CVector(-0.3f, 0.0f, 1.3f);
        mi->SetColModel(model_->col, false);
        // The order matters: TearDown puts entry 0 back into MI_POLICECAR and entry 1 into
        // MI_LAWNMOWER.
        kept_ = {MI_POLICECAR, MI_LAWNMOWER};
        trace::Enable(true);
        // Cleared last, so that nothing logged while the world was being built can be counted by a
        // test.
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        Weather::Foggyness = Weather::WetRoads = 0.0f;
        g_FlashLights.Clear();
        for (CAutomobile* car : cars_) {
            // The frames belong to frames_, so a car lets go of its nodes before it is deleted.
            // Its destructor then finds no node to act on, and each frame is freed once, by the
            // loop below.
            for (CFrame*& node : car->m_aCarNodes) node = nullptr;
            delete car;
        }
        for (CFrame* f : frames_) delete f;
        MI_POLICECAR = kept_[0];
        MI_LAWNMOWER = kept_[1];
        CColStore::Shutdown();
        // The model table is reset while model_ is still alive, because fixture members are
        // destroyed only after TearDown has returned.
        CModelInfo::Initialise();
    }
    // The car goes into cars_ at once, so it is freed even when a later assertion ends the test.
    // It is not added to the world; tests call its methods directly.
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
    // Seeds 10 and 40 answer opposite ways at 20:30 and again at 6:30, so cars switch on and off
    // at different times. At noon only fog can light them: 0.5 is enough for seed 20000 but not
    // for 30000 & ~63, which is 29952 with its low six bits clear.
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
    // The camera is 50 units from the car at (0, 10), which is still near enough for an abandoned
    // car to keep its lights.
    car->UpdateLightsFlag(false, CVector(50.0f, 10.0f, 0.0f));
    EXPECT_NE(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
    // Now the offset is 60 by 50, about 78 units, and the lights go out.
    car->UpdateLightsFlag(false, CVector(60.0f, 60.0f, 0.0f));
    EXPECT_EQ(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
    // Even with the first argument true and the camera standing at the car, an abandoned car's
    // lights stay off once lost.
    car->UpdateLightsFlag(true, CVector(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(car->m_vehicleFlags & CVehicle::kFlagLightsOn, 0);
}

TEST_F(CarLights, BrakeLightsShowFromBehindOnlyOnADrivenCar) {
    CAutomobile* car = Make();
    car->m_nRandomSeed = 63;  // lights off at noon
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->m_brakePedal = 1.0f;
    // The camera is at the origin and the car faces away from it at y = 10, so the rear is in
    // view. Coronas 14 and 15 are expected once each, one for each side.
    car->PreRender();
    std::vector<std::string> seen = trace::Take();
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(14, 120, 0, 0, 255, 0.9"), 1);
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(15, 120, 0, 0, 255, 0.9"), 1);
    // With light 3 broken one of the two coronas must go. The count of 1 also relies on Take
    // having emptied the trace, or the two from the first call would be counted again.
    car->m_damageManager.SetLightStatus(3, 1);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona"), 1) << "a smashed light shows nothing";
    // The pedal is still fully pressed, so the change of status alone accounts for the dark
    // lights.
    car->SetStatus(VEHSTATUS_ABANDONED);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona"), 0);
}

TEST_F(CarLights, TheSirenFlashesRedAndBlueInTurn) {
    float red = 0.0f, blue = 0.0f;
    CAutomobile::SirenIntensities(0.0f, &red, &blue);
    EXPECT_FLOAT_EQ(red, 0.5f);
    EXPECT_FLOAT_EQ(blue, 0.5f);
    // Both colours stand at half strength at phase 0, while at 6.25 red is full and blue is out.
    // The car below is given this phase so that the two colours are easy to tell apart.
    CAutomobile::SirenIntensities(6.25f, &red, &blue);
    EXPECT_NEAR(red, 1.0f, 1e-6f);
    EXPECT_NEAR(blue, 0.0f, 1e-6f);

    // Cars are recognised by model index, so pointing the police car's index at the saloon gives
    // the saloon its siren lights. TearDown restores the index.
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
    // A blue corona is still registered, with 0 as the value after its colour, so the test looks
    // for that 0 and not for a missing entry.
    EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona(19, 0, 0, 255, 0,"), 1) << "the blue ones dark";
    // Drawing also moves the flash on: one PreRender takes the phase from 6.25 to 7.25.
    EXPECT_FLOAT_EQ(car->m_lightFlashPhase, 7.25f);

    // Abandoned, it flashes on only when told to.
    car->SetStatus(VEHSTATUS_ABANDONED);
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona(17"), 0);
    // The siren has been on throughout. Without this flag the abandoned status silences its
    // lights, and with it they show again.
    car->m_vehicleFlags3 |= CVehicle::kFlag3SirenAlwaysOn;
    car->PreRender();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona(17"), 1);
}

TEST_F(CarLights, AHitThrowsSparksSmokeAndPaintByItsStrength) {
    CAutomobile* car = Make();
    // The expected counts are a quarter, an eighth and a twentieth of the amount, rounded down:
    // 100 gives 25, 12 and 5. Sparks stop at 31, so 200 gives 31 and not 50, while smoke and paint
    // go on to 25 and 10.
    struct Case {
        float amount;
        int sparks, smoke, paint;
    };
    // A hard hit keeps 31 sparks rather than wrapping round to few.
    for (const Case& c : {Case{100.0f, 25, 12, 5}, Case{200.0f, 31, 25, 10}, Case{128.0f, 31, 16, 6}}) {
        // The amount 128 sits just past the limit: a quarter of it is 32, which would become 0 if
        // only the low five bits were kept.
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
    // No model has the index -1, so the saloon cannot be taken for a mower, which may be barred
    // from leaving wheel marks.
    MI_LAWNMOWER = -1;
    CAutomobile* car = Make();
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
    // A compression of 1 means a wheel off the ground, so 0.5 puts all the wheels in contact with
    // it.
    for (float& c : car->m_prevSuspensionCompression) c = 0.5f;
    for (CColPoint& p : car->m_wheelColPoints) p.m_point = CVector(0.0f, 10.0f, 0.1f);
    // Only wheel 1 spins. Wheel 0 has the same speed and contact and serves as the comparison,
    // which must get no effect.
    car->m_wheelState[1] = WHEEL_STATE_SPINNING;
    car->AddWheelEffects();
    EXPECT_EQ(car->m_effectSlotIds[1], GlobalEffects::BikeBrake) << "a spinning wheel with no surface effect";
    EXPECT_NE(car->m_effectSlots[1].GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(car->m_effectSlotIds[0], 0xFFFF);
    // The wheel is still marked as spinning, so it is the wreck status that ends the effect.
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
    // Reads the turn about the vertical axis from where the wheel's right-hand axis points in the
    // ground plane.
    const auto yaw = [](const CFrame* f) { return std::atan2(f->GetLocal().GetRight().y, f->GetLocal().GetRight().x); };
    EXPECT_NEAR(yaw(car->m_aCarNodes[CAutomobile::CAR_WHEEL_RF]), 0.3f, 1e-4f);
    // The right wheel got 0.6 of 0.5, which is 0.3, while the left one turns the full 0.5. The
    // left wheel is also mounted half a turn round, hence pi less 0.5. The absolute value is taken
    // because atan2 changes sign at pi.
    EXPECT_NEAR(std::fabs(yaw(car->m_aCarNodes[CAutomobile::CAR_WHEEL_LF])), 3.14159265f - 0.5f, 1e-4f);
}

}  // namespace

namespace {

// A roof of two triangles sharing an edge, as a body's quad is kept.
std::unique_ptr<coltest::Model> RoofModel() {
    coltest::ModelDesc roof;
    const CVector a(-0.9f, -2.0f, 1.2f), b(0.9f, -2.0f, 1.2f), c(0.9f, 2.0f, 1.2f), d(-0.9f, 2.0f, 1.2f);
    roof.triangles = {{a, b, c}, {a, c, d}};
    std::unique_ptr<coltest::Model> model = coltest::MakeModel(roof);
    CColData* data = model->col.m_pColData;
    // The second triangle takes the first's vertices where they coincide.
    const auto same = [data](int i, int j) {
        // Exact comparison works on the compressed vertices because equal corners are compressed
        // to equal values.
        const CompressedVector &p = data->m_pVertices[i], &q = data->m_pVertices[j];
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    CColTriangle& t0 = data->m_pTriangles[0];
    CColTriangle& t1 = data->m_pTriangles[1];
    // The pointers let the loop rewrite the triangle's indices in place. Of the second triangle's
    // corners a, c and d, the first two move to the first triangle's vertices and d keeps its own.
    uint16_t* ends[3] = {&t1.m_a, &t1.m_b, &t1.m_c};
    for (uint16_t* e : ends)
        for (int k = 0; k < 3; ++k)
            if (same(*e, t0.Vertex(k))) *e = t0.Vertex(k);
    return model;
}

}  // namespace

// The sun glints on the roof only when the camera looks along the car, not
// closer than 13, fading in up to 30; nothing without glare, or upside down.
TEST_F(CarLights, TheSunGlintsOnTheRoofWhenLookedAlongFromAfar) {
    std::unique_ptr<coltest::Model> roof = RoofModel();
    // The model info now refers to a local model, so the fixture's own must be put back before
    // this test returns and roof is freed.
    CModelInfo::GetModelInfo(kLightsSaloonModel)->SetColModel(roof->col, false);
    // With a white sun the red value shows the strength directly: full strength is 0.8 of 255,
    // which is 204.
    CTimeCycle::m_currentCycle.sunCore = {255, 255, 255};
    CAutomobile* car = Make();  // at (0, 10) facing +y
    struct Case {
        CVector camera;
        float glare;
        int red;  // -1: no glint
    };
    // Sideways offset that puts a camera 40 behind the car 10 degrees off its axis, about 7.05
    // units.
    const float off = 40.0f * std::tan(10.0f * 3.1415927f / 180.0f);
    // The car is at y = 10, so a camera at y = -10.6 is 20.6 away. The fade is (20.6 - 13) / 17,
    // about 0.447, and 204 times that is cut down to 91.
    const Case cases[] = {
        {{0.0f, -30.0f, 0.0f}, 1.0f, 204},          // 40 behind: full strength
        {{0.0f, 50.0f, 0.0f}, 1.0f, 204},           // 40 ahead, looking back along it
        {{0.0f, -30.0f, 0.0f}, 0.5f, 102},          // half the glare
        {{0.0f, -10.6f, 0.0f}, 1.0f, 91},           // 20.6 away: 7.6/17 of it
        {{0.0f, -2.0f, 0.0f}, 1.0f, -1},            // 12 away: too near
        {{off, -30.0f, 0.0f}, 1.0f, -1},            // 10 degrees aside
        {{0.0f, -30.0f, 0.0f}, 0.0f, -1},           // no glare
    };
    for (const Case& c : cases) {
        camera_.at = c.camera;
        Weather::SunGlare = c.glare;
        trace::Clear();
        car->DoSunGlare();
        const std::vector<std::string> seen = trace::Take();
        SCOPED_TRACE(testing::Message() << c.camera.x << ", " << c.camera.y << " glare " << c.glare);
        if (c.red < 0) {
            EXPECT_EQ(Count(seen, "CCoronas::RegisterCorona"), 0);
        } else {
            ASSERT_EQ(Count(seen, "CCoronas::RegisterCorona(27, "), 1);
            // The closing comma ends the number, so that 91 could not match a longer value
            // beginning with the same digits.
            const std::string want = "CCoronas::RegisterCorona(27, " + std::to_string(c.red) + ", ";
            EXPECT_EQ(Count(seen, want), 1) << seen[0];
        }
    }
    // Upside down: none.
    camera_.at = CVector(0.0f, -30.0f, 0.0f);
    // The last case left the glare at 0. With it back at 1 and the camera where the first case saw
    // a full glint, only the flipped car can explain its absence.
    Weather::SunGlare = 1.0f;
    // Reversing both up and right is a half turn about the forward axis. The matrix stays a proper
    // rotation, and the car keeps its place and heading.
    CMatrix flipped = car->Transform();
    flipped.GetUp() = CVector(0.0f, 0.0f, -1.0f);
    flipped.GetRight() = CVector(-1.0f, 0.0f, 0.0f);
    car->SetMatrix(flipped, false);
    trace::Clear();
    car->DoSunGlare();
    EXPECT_EQ(Count(trace::Take(), "CCoronas::RegisterCorona"), 0);
    Weather::SunGlare = 0.0f;
    CModelInfo::GetModelInfo(kLightsSaloonModel)->SetColModel(model_->col, false);
}

// A two-player mowing game marks both mowers, which then lay no wheel
// marks; a game of one leaves its mower laying them.
TEST_F(CarLights, TwoPlayerMowersLayNoWheelMarks) {
    TestEffects effects(std::vector<std::string>{"BikeBrake"});
    CAutomobile* alone = Make();
    CAutomobile* first = Make();
    CAutomobile* second = Make();
    // A null partner stands for the game of one, so this mower is the control that must still lay
    // marks.
    PLawnMowing::MarkMowerPair(alone, nullptr);
    PLawnMowing::MarkMowerPair(first, second);
    for (CAutomobile* mower : {alone, first, second}) {
        mower->SetStatus(VEHSTATUS_PHYSICS);
        mower->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
        for (float& c : mower->m_prevSuspensionCompression) c = 0.5f;
        for (float& t : mower->m_wheelContactTimer) t = 1.0f;
        mower->m_wheelState[1] = WHEEL_STATE_SPINNING;
        trace::Clear();
        mower->AddWheelEffects();
        // One wheel spins on each mower, so the unpaired one registers a single mark.
        EXPECT_EQ(Count(trace::Take(), "Skidmarks::RegisterOne"), mower == alone ? 1 : 0);
    }
}
