// Peds touching without fighting: the player's bump speeds on foot and on a
// skateboard, who bumps at all, and the side of an evasive dive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "support/ServiceDoubles.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

bool g_bumpMinigame = false;
class BumpMinigame final : public MinigameServiceDouble {
public:
    bool MinigameActive() override { return g_bumpMinigame; }
};

class PedBumps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        minigame_.emplace();
        g_bumpMinigame = false;
    }
    void TearDown() override {
        minigame_.reset();
        for (CPed* p : peds_) delete p;
        for (CVehicle* v : rides_) delete v;
    }
    // Hits are recorded, so a bump's reaction can be read back.
    CPed* Ped(int type, CVector at) {
        peds_.push_back(new standins::HitRecordingPed);
        peds_.back()->m_nPedType = type;
        peds_.back()->SetPosition(at);
        peds_.back()->m_PedFlags.Set(kPedFlagBumpReactionsEnabled, true);
        return peds_.back();
    }
    // The player facing +y at the origin, moving at speed; a kid ahead.
    void Walk(float speed, bool skating) {
        player_ = Ped(PedTypeEnum::PLAYER1, {0, 0, 0});
        player_->SetHeading(0.0f);
        player_->m_PedFlags.Set(kPedFlagSkateLocomotion, skating);
        (skating ? player_->m_vecMoveSpeed : player_->m_vecNewVelocity) = CVector(0, speed, 0);
        kid_ = Ped(PedTypeEnum::STUDENT, {0, 0.6f, 0});
        standins::SetTakesHits(*kid_, true);
    }
    std::optional<BumpMinigame> minigame_;
    std::vector<CPed*> peds_;
    std::vector<CVehicle*> rides_;
    CPed* player_ = nullptr;
    CPed* kid_ = nullptr;
};

TEST_F(PedBumps, ThePlayersSpeedPicksTheReaction) {
    struct Case {
        float speed;
        bool skating;
        const char* reaction;  // null: no bump
    };
    const Case cases[] = {
        {0.19f, false, nullptr},     {0.25f, false, "SLIGHTBUMP"}, {0.28f, false, "BUMPSHOVE"},
        {0.05f, true, nullptr},      {0.07f, true, "SLIGHTBUMP"},  {0.09f, true, "BUMPSHOVE"},
        {0.1f, false, nullptr},  // on foot 0.1 is below the slight bump
    };
    for (const Case& c : cases) {
        Walk(c.speed, c.skating);
        bool sound = false, speech = false, female = false;
        CPed::TestBump(player_, kid_, sound, speech, female);
        const int hits = standins::HitsTaken(*kid_);
        if (c.reaction == nullptr) {
            EXPECT_EQ(hits, 0) << c.speed << " skating " << c.skating;
            continue;
        }
        ASSERT_EQ(hits, 1) << c.speed << " skating " << c.skating;
        EXPECT_STREQ(standins::LastHit(*kid_).name, c.reaction) << c.speed;
        EXPECT_FLOAT_EQ(standins::LastHit(*kid_).damage, 0.0f);
        // A generic reaction: nobody hit him, so neither the player's allies
        // nor the player's record take it as an attack by the player.
        EXPECT_EQ(standins::LastHit(*kid_).by, nullptr) << c.speed;
        EXPECT_EQ(standins::LastHit(*kid_).weapon, -1);
        EXPECT_TRUE(standins::LastHit(*kid_).flags[1]) << "counted as an attack";
        EXPECT_FALSE(standins::LastHit(*kid_).flags[0]) << "not forced";
        EXPECT_EQ(standins::LastHit(*kid_).piece, -1) << "no hit byte";
        const bool shove = std::string(c.reaction) == "BUMPSHOVE";
        EXPECT_EQ(sound, shove) << c.speed;
        EXPECT_EQ(speech, shove) << c.speed;
        // Pushed away from a point 0.4 of the way along the player's facing.
        EXPECT_NEAR(standins::LastHit(*kid_).vector.y, 0.6f * 0.6f, 1e-4f);
    }

    // Nobody bumps from behind, and a non-player never counts as the bumper.
    Walk(0.5f, false);
    kid_->SetPosition(CVector(0, -0.6f, 0));
    bool sound = false, speech = false, female = false;
    CPed::TestBump(player_, kid_, sound, speech, female);
    CPed::TestBump(kid_, player_, sound, speech, female);
    EXPECT_EQ(standins::HitsTaken(*kid_), 0);
    EXPECT_FALSE(sound);
}

TEST_F(PedBumps, AlliesAndMinigamesBumpAtLowerSpeedsAndHandHoldersNotAtAll) {
    Walk(0.1f, false);
    kid_->m_PedAlly.m_pAllyLeader = player_;
    player_->m_PedAlly.m_pAllyFollower = kid_;
    player_->BumpIntoThisPed(kid_);
    ASSERT_EQ(standins::HitsTaken(*kid_), 1);
    EXPECT_STREQ(standins::LastHit(*kid_).name, "BUMPSHOVE");
    kid_->m_PedAlly.m_pAllyLeader = nullptr;
    player_->m_PedAlly.m_pAllyFollower = nullptr;

    Walk(0.5f, false);
    player_->m_PedFlags.Set(kPedFlagHoldingHands, true);
    kid_->m_PedFlags.Set(kPedFlagHoldingHands, true);
    player_->BumpIntoThisPed(kid_);
    EXPECT_EQ(standins::HitsTaken(*kid_), 0) << "both holding hands";
    g_bumpMinigame = true;
    player_->BumpIntoThisPed(kid_);
    EXPECT_EQ(standins::HitsTaken(*kid_), 1) << "unless a minigame runs";

    g_bumpMinigame = false;
    Walk(0.5f, false);
    kid_->m_PedFlags.Set(kPedFlagBumpReactionsEnabled, false);
    player_->BumpIntoThisPed(kid_);
    EXPECT_EQ(standins::HitsTaken(*kid_), 0) << "bump reactions off";
}

// A bump raises one bump stimulus from the bumper at a time.
TEST_F(PedBumps, ABumpRaisesOneBumpStimulus) {
    const bool started = CStimulusBuffer::m_spInstance == nullptr;
    if (started) CStimulusBuffer::Initialise();
    CStimulusBuffer::Flush();
    Walk(0.5f, false);
    player_->BumpIntoThisPed(kid_);
    ASSERT_EQ(standins::HitsTaken(*kid_), 1);
    const CStimulus* bump = CStimulusBuffer::FindStimulus(player_, 18, -1);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->GetPedObject(), kid_);
    const uint32_t count = CStimulusBuffer::GetNumStimuli();
    player_->BumpIntoThisPed(kid_);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), count);
    CStimulusBuffer::Flush();
    if (started) CStimulusBuffer::Shutdown();
}

TEST_F(PedBumps, DivesFollowTheSteeringElseTheSideOfTheVehicle) {
    CPed* ped = Ped(PedTypeEnum::STUDENT, {0, 0, 0});
    EXPECT_EQ(ped->GetDiveType(), 0) << "no vehicle";
    rides_.push_back(new CAutomobile);
    CVehicle* car = rides_.back();
    car->SetPosition(CVector(10, 10, 0));
    car->SetHeading(CMaths::PI / 2.0f);  // turned, so its own frame differs from the world's
    ped->SetEvasiveDive(car);
    EXPECT_EQ(ped->m_nDiveState, 2);
    const CVector right = car->GetRightVector();
    struct Case {
        float steer;
        float side;  // the ped's offset along the car's right
        int dive;
    };
    const Case cases[] = {{0.2f, -3, 0}, {-0.2f, 3, 1}, {0.05f, -3, 0}, {-0.05f, -3, 1},
                          {0.04f, 3, 0}, {-0.04f, -3, 1}, {0.0f, 2, 0}, {0.0f, -2, 1}};
    for (const Case& c : cases) {
        car->m_steerAngle = c.steer;
        ped->SetPosition(car->GetPosition() + right * c.side + car->GetForwardVector() * 4.0f);
        EXPECT_EQ(ped->GetDiveType(), c.dive) << c.steer << " side " << c.side;
    }

    // A hit reaction holds dives off.
    ped->m_nDiveState = -30;
    ped->SetEvasiveDive(nullptr);
    EXPECT_EQ(ped->m_nDiveState, -30);
    EXPECT_EQ(ped->m_pDiveVehicle.Get(), car);
    ped->m_pDiveVehicle = nullptr;
}

}  // namespace

#include "game/physics/Object.h"
#include "game/world/WorldQueryFixture.h"

namespace {

class PedPushOut : public query_fixture::QueryWorld {};

// A cart's arm swinging round a kid pushes it away from the cart's centre,
// no further than twice its width, to just past where it meets the arm; a
// kid out of reach stays put.
TEST_F(PedPushOut, AMoverPushesAPedClearOfItsWay) {
    constexpr int kKid = 9311, kCart = 9312;
    AddModel(kKid, MODELINFO_PED, query_fixture::SphereModel({0, 0, 1}, 0.4f));
    AddModel(kCart, MODELINFO_SIMPLE, query_fixture::BoxModel({-1, 3.5f, 0}, {1, 4.5f, 1.5f}));
    CObject* cart = Place<CObject>(kCart, {0, -3, 0});
    CPed* kid = Place<CPed>(kKid, {0, 0, 0});
    CMatrix at;
    cart->GetTransform(&at);

    CVector push(0, 50, 0);
    ASSERT_TRUE(kid->CollideWithPedAndPush(cart, cart->GetColModel(), at, push, 3.5f));
    EXPECT_NEAR(push.x, 0.0f, 1e-5f);
    EXPECT_GT(push.y, 0.0f) << "away from the cart";
    EXPECT_LE(push.Magnitude(), 2.0f * kid->GetWidth() + 1e-4f) << "capped at twice the width";
    EXPECT_GT(kid->m_vecPushTarget.y, 1.0f) << "one past the contact";
    EXPECT_FLOAT_EQ(kid->m_vecPushTarget.z, kid->GetPosition().z);

    CPed* far = Place<CPed>(kKid, {0, 30, 0});
    CVector still(0, 2, 0);
    EXPECT_FALSE(far->CollideWithPedAndPush(cart, cart->GetColModel(), at, still, 1.5f));
    EXPECT_FLOAT_EQ(still.y, 2.0f);
}

}  // namespace

namespace {

// A skating ped marks the ground only on the surfaces that show a trail,
// and only when it stands on something.
TEST_F(PedPushOut, TheSkateboardTrailMarksSomeSurfaces) {
    constexpr int kKid = 9313;
    AddModel(kKid, MODELINFO_PED, query_fixture::SphereModel({0, 0, 1}, 0.4f));
    CPed* kid = Place<CPed>(kKid, {0, 0, 0});
    CPed* ground = Place<CPed>(kKid, {0, 0, -1});
    kid->m_PedFlags.Set(kPedFlagSkateLocomotion, true);
    kid->m_GroundColPoint.m_point = CVector(0, 0, 0);
    struct Case {
        int surface;
        bool onSomething;
        bool skating;
        bool mark;
    };
    const Case cases[] = {{0, true, true, true},   {9, true, true, true},  {61, true, true, true},
                          {8, true, true, false},  {62, true, true, false}, {19, false, true, false},
                          {19, true, false, false}};
    trace::Enable(true);
    for (const Case& c : cases) {
        kid->m_GroundColPoint.m_surfaceB = static_cast<uint8_t>(c.surface);
        kid->m_GroundColPoint.m_pEntity = c.onSomething ? ground : nullptr;
        kid->m_PedFlags.Set(kPedFlagSkateLocomotion, c.skating);
        trace::Clear();
        kid->DoSkateBoardEffect();
        bool marked = false;
        for (const std::string& line : trace::Take()) marked |= line.rfind("Skidmarks::RegisterOne", 0) == 0;
        EXPECT_EQ(marked, c.mark) << c.surface;
    }
    kid->m_GroundColPoint.m_pEntity = nullptr;
}

}  // namespace
