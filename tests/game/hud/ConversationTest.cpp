// Conversations: who takes part, where the peds are put and how they face,
// what the start takes over and the end gives back; the faces a talking
// ped gets and how its parts move.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/core/PunishmentService.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"
#include "game/tuning/CameraButes.h"
#include "game/vehicles/Automobile.h"

namespace {

// Peds standing where a test puts them, with their action trees, and the
// cinematic tuning's participant distances; the conversation ends after.
struct Talkers {
    explicit Talkers(int n) {
        CPools::Initialise();
        savedTuning = CinematicButes::s_pCinematicButes;
        tuning.Reset();
        tuning.m_fMinParticipantDistance = 1.0f;
        tuning.m_fMaxParticipantDistance = 3.0f;
        CinematicButes::s_pCinematicButes = &tuning;
        for (int i = 0; i < n; ++i) {
            peds.push_back(std::make_unique<CPed>());
            peds.back()->InitActionTree();
        }
    }
    ~Talkers() {
        g_ConversationSystem.End();
        g_ConversationSystem.ResetPeds();
        CinematicButes::s_pCinematicButes = savedTuning;
        g_CameraManager.m_CurrentCameraType = savedCamera;
    }
    CPed& operator[](int i) { return *peds[static_cast<size_t>(i)]; }
    void AddAll() {
        for (auto& ped : peds) g_ConversationSystem.AddPed(ped.get());
    }

    CinematicButes tuning;
    CinematicButes* savedTuning = nullptr;
    int savedCamera = g_CameraManager.m_CurrentCameraType;
    std::vector<std::unique_ptr<CPed>> peds;
};

float Flat(const CVector& a, const CVector& b) { return (a - b).Magnitude2D(); }

TEST(ConversationSystem, PedsArePlacedWithinReachOfTheAnchorAndFaceTheCentre) {
    Talkers t(3);
    t[0].SetPosition(CVector(0.0f, 0.0f, 0.0f));
    t[1].SetPosition(CVector(10.0f, 0.0f, 0.0f));  // too far: pulled in along the same line
    t[2].SetPosition(CVector(0.0f, 0.2f, 0.0f));   // too near: pushed out
    t.AddAll();
    g_ConversationSystem.Start("Act/Conv/Porch.act", "/Global/NoSuchNode");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_NEAR(t[1].GetPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(t[1].GetPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(Flat(t[2].GetPosition(), t[0].GetPosition()), 1.0f, 1e-4f);
    EXPECT_NEAR(t[2].GetPosition().x, 0.0f, 1e-4f);

    const CVector centre = g_ConversationSystem.GetCentre();
    EXPECT_NEAR(centre.x, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 1.0f / 3.0f, 1e-4f);
    for (int i = 0; i < 3; ++i) {
        const float wanted = CGeneral::GetHeading(centre - t[i].GetPosition());
        EXPECT_NEAR(CGeneral::LimitRadianAngle(t[i].GetHeading() - wanted), 0.0f, 1e-3f) << "ped " << i;
    }
    // Participants look at the lead, the lead at the second; non-players
    // get a face; the lead's context leads the conversation.
    EXPECT_EQ(t[0].GetTarget(), &t[1]);
    EXPECT_EQ(t[2].GetTarget(), &t[0]);
    EXPECT_NE(t[1].GetFacialAnimControl(), nullptr);
    EXPECT_TRUE(t[0].GetContext()->m_bLeadsConversation);
    EXPECT_TRUE(g_ConversationSystem.IsPedInConversation(&t[2]));

    g_ConversationSystem.End();
    EXPECT_FALSE(g_ConversationSystem.IsActive());
    EXPECT_EQ(t[1].GetFacialAnimControl(), nullptr);
    EXPECT_EQ(t[0].GetTarget(), nullptr);
    EXPECT_FALSE(t[0].GetContext()->m_bLeadsConversation);
    EXPECT_FALSE(g_ConversationSystem.IsPedInConversation(&t[2]));
}

TEST(ConversationSystem, WithoutMovingThePedsKeepTheirPlacesAndTheFlagComesBack) {
    Talkers t(2);
    t[0].SetPosition(CVector(0.0f, 0.0f, 0.0f));
    t[1].SetPosition(CVector(10.0f, 0.0f, 0.0f));
    t[1].SetHeading(1.0f, false);
    g_ConversationSystem.SetMovePeds(false);
    g_ConversationSystem.Start(&t[0], &t[1], "Act/dialog.act", "/Global/NoSuchNode");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_FLOAT_EQ(t[1].GetPosition().x, 10.0f);
    EXPECT_NEAR(t[1].GetHeading(), 1.0f, 1e-5f);
    g_ConversationSystem.End();
    EXPECT_TRUE(g_ConversationSystem.GetMovePeds());
}

TEST(ConversationSystem, ParticipantsAreCappedAtEightAndTwoAreNeeded) {
    Talkers t(9);
    // Far apart, so that the cleared area takes none of them.
    for (int i = 0; i < 9; ++i) t[i].SetPosition(CVector(100.0f * float(i), 0.0f, 0.0f));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(g_ConversationSystem.AddPed(&t[i]), i < 8) << "ped " << i;
    EXPECT_EQ(g_ConversationSystem.GetParticipantCount(), 8);
    EXPECT_EQ(g_ConversationSystem.GetPed(8), nullptr);

    // One ped is no conversation: refused with nothing changed.
    g_ConversationSystem.ResetPeds();
    g_ConversationSystem.AddPed(&t[0]);
    EXPECT_FALSE(g_ConversationSystem.Start("Act/dialog.act", "/Global/Any"));
    EXPECT_FALSE(g_ConversationSystem.IsActive());
    EXPECT_FALSE(t[0].GetContext()->m_bLeadsConversation);
    EXPECT_EQ(t[0].m_nCreatedBy, 0);

    // Nor does a second start while one runs.
    g_ConversationSystem.AddPed(&t[1]);
    g_ConversationSystem.Start("Act/dialog.act", "/Global/Any");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_FALSE(g_ConversationSystem.Start(&t[2], &t[3], "Act/other.act", "/Global/Any"));
    EXPECT_STREQ(g_ConversationSystem.GetFile(), "Act/dialog.act");
    EXPECT_EQ(g_ConversationSystem.GetPed(0), &t[0]);
}

TEST(ConversationSystem, FirstPersonCameraComesBackAsTheFollowCamera) {
    Talkers t(2);
    t[1].SetPosition(CVector(2.0f, 0.0f, 0.0f));
    g_CameraManager.m_CurrentCameraType = CAMERA_FIRST_PERSON;
    g_ConversationSystem.Start(&t[0], &t[1], "Act/dialog.act", "/Global/NoSuchNode");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    g_CameraManager.m_CurrentCameraType = CAMERA_CONVERSATION;
    g_ConversationSystem.End();
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
}

// The punishment system's switches as the conversation holds them.
struct PunishmentHold : IPunishmentService {
    PunishmentHold() { SetPunishmentService(this); }
    ~PunishmentHold() override { SetPunishmentService(nullptr); }
    void HoldForConversation(bool on) override { held = on; }
    bool held = false;
};

// While the scene runs the punishment system is held and a participant's
// vehicle is held through its flag bytes; the end releases both, leaving
// the vehicle's other bits as they were.
TEST(ConversationSystem, TheSceneHoldsPunishmentAndARidersVehicleUntilItEnds) {
    Talkers t(2);
    t[1].SetPosition(CVector(2.0f, 0.0f, 0.0f));
    PunishmentHold punishment;
    std::unique_ptr<CAutomobile> car(new CAutomobile);
    ASSERT_NE(car, nullptr);
    car->m_vehicleFlags = 0x02;
    car->m_vehicleFlags2 = 0x41;
    car->m_vehicleFlags3 = 0x24;
    t[1].SetVehicle(car.get());
    g_ConversationSystem.SetMovePeds(false);
    g_ConversationSystem.Start(&t[0], &t[1], "Act/dialog.act", "/Global/NoSuchNode");
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_TRUE(punishment.held);
    EXPECT_EQ(car->m_vehicleFlags, 0x42);
    EXPECT_EQ(car->m_vehicleFlags2, 0x31);
    EXPECT_EQ(car->m_vehicleFlags3, 0x00);
    g_ConversationSystem.End();
    EXPECT_FALSE(punishment.held);
    EXPECT_EQ(car->m_vehicleFlags, 0x02);
    EXPECT_EQ(car->m_vehicleFlags2, 0x41);

    // A vehicle gone during the scene is left alone by the end.
    car->m_vehicleFlags2 = 0x01;
    g_ConversationSystem.Start(&t[0], &t[1], "Act/dialog.act", "/Global/NoSuchNode");
    g_ConversationSystem.VehicleDeletedNotify(&t[1]);
    g_ConversationSystem.End();
    EXPECT_EQ(car->m_vehicleFlags2, 0x31) << "not released";
    t[1].SetVehicle(nullptr);
}

// FloatControl: a value moving to its destination at its speed, stopping
// there; a speed of 0 holds it.
TEST(FacialAnimation, FloatControlMovesToItsDestinationAndStops) {
    struct Step {
        float dest, speed, dt, value, velocity;
    };
    const Step steps[] = {
        {1.0f, 2.0f, 0.25f, 0.5f, 2.0f},   // half way
        {1.0f, 2.0f, 0.5f, 1.0f, 0.0f},    // passes it: held at the destination
        {0.0f, 2.0f, 0.25f, 0.5f, -2.0f},  // back down with a negative speed
        {0.0f, 0.0f, 1.0f, 0.5f, 0.0f},    // no speed, no change
    };
    FloatControl control;
    for (const Step& s : steps) {
        control.SetDest(s.dest, s.speed);
        control.Update(s.dt);
        EXPECT_FLOAT_EQ(control.m_fValue, s.value) << "to " << s.dest << " for " << s.dt;
        EXPECT_FLOAT_EQ(control.m_fSpeed, s.velocity);
    }
}

TEST(FacialAnimation, EyebrowExpressionRunsOutAfterItsTime) {
    const uint32_t saved = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 10000;
    PedEyeBrowControl brows(nullptr);
    brows.SetState(2, 2000);
    CTimer::m_snTimeInMilliseconds = 12000;
    brows.Update();
    EXPECT_EQ(brows.m_nExpression, 2) << "held through its time";
    CTimer::m_snTimeInMilliseconds = 12001;
    brows.Update();
    EXPECT_EQ(brows.m_nExpression, 0);
    EXPECT_EQ(brows.m_nStateDuration, 0) << "and then without a limit";
    brows.SetState(3, 0);
    CTimer::m_snTimeInMilliseconds = 90000;
    brows.Update();
    EXPECT_EQ(brows.m_nExpression, 3) << "no limit";
    CTimer::m_snTimeInMilliseconds = saved;
}

float g_Amplitude = 0.0f;
float TestAmplitude(uint32_t handle) { return handle == 7u ? g_Amplitude : 0.0f; }

TEST(FacialAnimation, MouthInLipSyncFollowsTheAmplitudeNotItsSpeed) {
    auto* const saved = PedMouthControl::ms_pfnAmplitude;
    PedMouthControl::ms_pfnAmplitude = &TestAmplitude;
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;
    PedMouthControl mouth;
    mouth.m_Mouth.SetDest(1.0f, 5.0f);
    mouth.SetLipSyncSound(7);
    EXPECT_EQ(mouth.m_nState, PedMouthControl::kLipSync);
    EXPECT_FLOAT_EQ(mouth.m_Mouth.m_fDest, 0.0f) << "binding the sound resets the mouth";
    for (const float a : {0.25f, 0.9f, 0.1f}) {
        g_Amplitude = a;
        mouth.Update();
        EXPECT_FLOAT_EQ(mouth.m_Mouth.m_fValue, a);
        EXPECT_FLOAT_EQ(mouth.m_Mouth.m_fSpeed, 0.0f);
    }
    mouth.SetLipSyncSound(0);
    EXPECT_EQ(mouth.m_nState, PedMouthControl::kStill);
    EXPECT_FLOAT_EQ(mouth.m_Mouth.m_fValue, 0.0f);

    // Held open by a track: the mouth moves at its own speed.
    mouth.SetState(PedMouthControl::kHeldOpen, 0);
    mouth.m_Mouth.SetDest(1.0f, 0.01f);
    mouth.Update();  // one frame: 20 ms
    EXPECT_FLOAT_EQ(mouth.m_Mouth.m_fValue, 0.2f);
    PedMouthControl::ms_pfnAmplitude = saved;
    CTimer::ms_fTimeStep = savedStep;
}

TEST(FacialAnimation, PedGetsAndLosesItsFace) {
    Talkers t(1);
    EXPECT_EQ(t[0].GetFacialAnimControl(), nullptr);
    t[0].SetFacialAnimControl(true);
    PedFacialAnimControl* face = t[0].GetFacialAnimControl();
    ASSERT_NE(face, nullptr);
    t[0].SetFacialAnimControl(true);
    EXPECT_EQ(t[0].GetFacialAnimControl(), face) << "one face at most";
    EXPECT_EQ(face->m_EyeBrow.m_nExpression, 0);
    t[0].SetFacialAnimControl(false);
    EXPECT_EQ(t[0].GetFacialAnimControl(), nullptr);
}

}  // namespace
