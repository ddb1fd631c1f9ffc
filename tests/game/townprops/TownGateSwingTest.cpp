// The park's gate swung wide by its own node while a townsperson stands on
// the pavement in its way: the leaf's far end sweeps through him, and he
// is struck aside once, however many frames the leaf spends going through
// him.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropLocker.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "SquareScene.h"

namespace town_gate_swing {

const CVector kHinge(87.5f, -374.0f, 0.1f);
// On the pavement, part way round the leaf's swing (it swings south, away
// from the park), facing the gate.
const CVector kInTheWay(88.9f, -375.8f, 0.2f);
const CVector kEye(94.0f, -376.6f, 1.9f);
constexpr const char* kSwingNode = "/Global/Door/GateFunctions/Swing";

class TownGateSwing : public SquareScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlace(kHinge, {formats::kSamplePrefectIndex}));
        // The townsperson's stance draws from the game's sequence; a scene
        // run before must not change the still.
        base::SeedRandom(2029);
    }
    void TearDown() override {
        if (m_victim != nullptr) {
            m_victim->GetActionController()->Stop();
            CWorld::Remove(m_victim);
            CWorld::RemoveReferencesToDeletedObject(m_victim);
            delete m_victim;
            m_victim = nullptr;
        }
        EndPlace();
    }

    static CPropAnim* Gate() { return FirstProp("town_gate"); }
    static int PlayingOn(const CPed* ped, unsigned layer) {
        if (ped->m_pAnimInstance == nullptr) return -1;
        const AM_AnimTrack* track = ped->m_pAnimInstance->GetAnimTrack(layer);
        return track != nullptr ? track->GetAnimIndex(0) : -1;
    }
    // The leaf's far end where the gate's figure stands posed now.
    static bool LeafEnd(CPropAnim* gate, CMatrix* out) {
        RV_AnimationManager::gAnimationManager.PreRender(gate->m_pAnimInstance, 0.0f, nullptr, true, true);
        return G_GetSocketMat(gate, HashUCstring("LeafEnd"), out, false);
    }
    // One game frame of 33 ms: the world, the gate's own step (its tree,
    // then its figure), the frame drawn from along the pavement.
    void Frame() {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMillisecondsPauseMode += 33;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        CWorld::Process();
        if (CPropAnim* gate = Gate()) gate->Update(CTimer::ms_fTimeStep / 50.0f);
        DrawFrame("town_gate_frame");
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    CPed* m_victim = nullptr;
};

TEST_F(TownGateSwing, TheSwingingGateStrikesATownspersonInItsWayOnce) {
    CPropAnim* gate = Gate();
    ASSERT_NE(gate, nullptr) << "put up by its trigger in the park's fence";
    Look(kEye, CVector(88.3f, -375.4f, 0.7f));
    for (int f = 0; f < 3; ++f) Frame();
    ASSERT_NE(gate->m_pAnimInstance, nullptr) << "in view, with its skeleton";
    ASSERT_NE(gate->m_pActionTree, nullptr);
    CMatrix end;
    ASSERT_TRUE(LeafEnd(gate, &end)) << "the leaf's far end";
    EXPECT_NEAR(end.pos.x, kHinge.x + 2.3f, 0.05f) << "shut: along the fence";
    EXPECT_NEAR(end.pos.y, kHinge.y, 0.05f);

    m_victim = new CPed(formats::kSamplePrefectIndex);
    m_victim->m_nPedType = PedTypeEnum::TOWNPERSON;
    m_victim->InitFromStatsProfile(nullptr, true);
    m_victim->SetPosition(kInTheWay);
    m_victim->SetHeading(0.6f);
    m_victim->SetCurrentHeading(0.6f);
    CWorld::Add(m_victim);
    for (int f = 0; f < 3; ++f) Frame();
    const float fullHealth = m_victim->m_fHealth;
    ASSERT_GT(fullHealth, 10.0f);

    gate->PlayNode(kSwingNode);
    gate->PreActionTreeUsage();
    ASSERT_TRUE(gate->m_ActionController.IsPlaying("Swing", true, true));
    // Frame by frame through the swing and past it: his health drops on
    // one frame only, when the leaf's end reaches him.
    int struckOn = -1, drops = 0, reeledOn = -1;
    float health = fullHealth;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        if (m_victim->m_fHealth < health) {
            ++drops;
            if (struckOn < 0) struckOn = frame;
        }
        health = m_victim->m_fHealth;
        if (reeledOn < 0 && PlayingOn(m_victim, 1) == formats::kHumanoidReel) reeledOn = frame;
        if (reeledOn >= 0 && frame == reeledOn + 4) ExpectStoredPicture("town-gate-swing-townsperson");
    }
    ASSERT_GE(struckOn, 0) << "the leaf struck him";
    EXPECT_GT(struckOn, 3) << "not before the leaf came round to him";
    EXPECT_EQ(drops, 1) << "struck once";
    EXPECT_LT(m_victim->m_fHealth, fullHealth);
    EXPECT_GT(m_victim->m_fHealth, fullHealth - 5.0f) << "one light blow";
    EXPECT_GE(reeledOn, struckOn) << "he reels from it";
    ASSERT_TRUE(LeafEnd(gate, &end));
    EXPECT_LT(end.pos.y, kHinge.y - 2.0f) << "the gate swung wide";
}

}  // namespace town_gate_swing
