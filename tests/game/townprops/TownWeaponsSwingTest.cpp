// The bat swung on the town square by pad 0 through the game's input
// handlers and the trees of the disc (the input is
// data/input/town-weapons-swing.txt): the player stands before the square's
// crate with a townsperson beyond it; he draws his bat and swings it at the
// crate, which sags a stage with each blow and breaks after its last; he
// steps up to the townsperson and swings at him, who reels and loses
// health; the bat goes back into his pockets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/anim/AnimTrack.h"
#include "game/peds/PedEnums.h"
#include "game/weapons/WeaponInventory.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "SquarePlayerScene.h"

namespace town_weapons_swing {

// The player a step east of the crate, facing it (west); the
// townsperson beyond the crate, facing back.
const CVector kBatter(-103.6f, -392.0f, 0.2f);
const CVector kVictim(-106.4f, -392.0f, 0.2f);

const char* const kSwingScript = R"(function gamemain()
    PlayerCreateXYZ(-103.6, -392.0, 0.2)
    PlayerFaceHeading(1.5707963)
    Wait(0)
    CameraReset()
    while true do
        Wait(0)
    end
end
)";

class TownWeaponsSwing : public SquarePlayerScene {
protected:
    void SetUp() override {
        // The square streamed in and its props put up from the town's
        // world data, the crate among them.
        ASSERT_NO_FATAL_FAILURE(
            StartScene(kBatter, {formats::kSampleBatIndex, formats::kSampleBatStumpIndex, formats::kSamplePrefectIndex},
                       kSwingScript, MARROWFEN_SOURCE_DIR "/data/input/town-weapons-swing.txt"));
    }
    void TearDown() override {
        if (m_victim != nullptr) {
            m_victim->GetActionController()->Stop();
            CWorld::Remove(m_victim);
            CWorld::RemoveReferencesToDeletedObject(m_victim);
            delete m_victim;
            m_victim = nullptr;
        }
        EndScene();
    }

    static CPropAnim* Crate() { return FirstProp("town_crate"); }
    // The animation the ped plays on that layer of its figure, -1 none.
    static int PlayingOn(const CPed* ped, unsigned layer) {
        if (ped->m_pAnimInstance == nullptr) return -1;
        const AM_AnimTrack* track = ped->m_pAnimInstance->GetAnimTrack(layer);
        return track != nullptr ? track->GetAnimIndex(0) : -1;
    }

    // Game frames of 33 ms up to `ms` of input time, in the game step's
    // order: the pads, the scripts, the world, the weapons, the animation,
    // the camera; then the frame's scan of what the camera sees (the props
    // near it take their step and stream in their trees).
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kFrameMs <= ms) {
            StepPadsScriptsAndWorld();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            g_CameraManager.Update();
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
        }
    }
    // The scene from the square's south-west, across the crate to the
    // batter.
    void Picture(const char* name) {
        Look(CVector(-107.5f, -396.5f, 2.0f), CVector(-104.6f, -392.0f, 0.0f));
        DrawFrame(name);
        ExpectStoredPicture(name);
    }

    CPed* m_victim = nullptr;
};

TEST_F(TownWeaponsSwing, TheBatBreaksTheCrateInStagesAndMakesATownspersonReel) {
    PlayTo(1000);
    CPed* player = Player();
    ASSERT_NE(player, nullptr) << "the script made the player";
    player->m_pWeaponInventory->Add(formats::kSampleBatIndex, 1, false, false);
    m_victim = new CPed(formats::kSamplePrefectIndex);
    m_victim->m_nPedType = PedTypeEnum::TOWNPERSON;
    // His model's stat profile, as a townsperson the game makes takes it:
    // without it his animations play at a rate of nothing.
    m_victim->InitFromStatsProfile(nullptr, true);
    const float fullHealth = m_victim->m_fHealth;
    ASSERT_GT(fullHealth, 10.0f);
    m_victim->SetPosition(kVictim);
    m_victim->SetHeading(-1.5707963f);
    m_victim->SetCurrentHeading(-1.5707963f);
    CWorld::Add(m_victim);
    CPropAnim* crate = Crate();
    ASSERT_NE(crate, nullptr) << "put up by its trigger on the square";
    const CVector stood = player->GetPosition();

    PlayTo(2500);
    ASSERT_EQ(Held(player), formats::kSampleBatIndex) << "the bat drawn";
    const int firstStage = crate->m_nDamageStage;
    ASSERT_FALSE(crate->IsDestroyed());

    // Each swing at the crate moves it on a stage; the third, past its last
    // stage, breaks it. The first is pictured in its sweep.
    const int64_t swings[] = {3000, 4200, 5400};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(::testing::Message() << "swing " << k + 1);
        PlayTo(swings[k] + 400);
        const ActionNode* node = player->GetActionController()->GetCurrentNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), ActionTreeName("SwingBat"));
        EXPECT_EQ(PlayingOn(player, 0), formats::kHumanoidSwing) << "the swing's animation";
        if (k == 0) Picture("town-weapons-swing-crate");
        PlayTo(swings[k] + 1100);
        EXPECT_EQ(crate->m_nDamageStage, firstStage + k + 1);
        EXPECT_EQ(crate->IsDestroyed(), k == 2);
        EXPECT_EQ(Held(player), formats::kSampleBatIndex) << "still in his hand";
    }
    EXPECT_LT((player->GetPosition() - stood).Magnitude2D(), 0.1f) << "he stood his ground";
    EXPECT_FLOAT_EQ(m_victim->m_fHealth, fullHealth) << "out of the bat's reach";
    Picture("town-weapons-crate-broken");

    // A few steps west, through where the crate stood, up to the
    // townsperson; a swing at him: he staggers back on his figure's upper
    // layer and loses ten points of health by the batter's strength, where
    // he stands.
    PlayTo(8900);
    const CVector walked = player->GetPosition();
    EXPECT_LT(walked.x - stood.x, -1.5f) << "walked west past the crate's place";
    EXPECT_LT(std::fabs(walked.y - stood.y), 0.3f);
    EXPECT_LT(walked.x - kVictim.x, 1.0f) << "within the bat's reach of him";
    EXPECT_FLOAT_EQ(m_victim->m_fHealth, fullHealth) << "not yet struck";
    EXPECT_NE(PlayingOn(m_victim, 1), formats::kHumanoidReel);
    PlayTo(9450);
    EXPECT_EQ(PlayingOn(m_victim, 1), formats::kHumanoidReel) << "he reels";
    // Pictured as the blow throws him furthest back.
    PlayTo(9600);
    Picture("town-weapons-swing-townsperson");
    PlayTo(10000);
    const float strength = static_cast<float>(player->GetStat(31)) / 100.0f;
    EXPECT_GT(strength, 0.0f);
    // One blow of ten by the batter's strength; the victim's own profile
    // scales what he takes by a hair.
    EXPECT_NEAR(m_victim->m_fHealth, fullHealth - 10.0f * strength, 0.1f) << "one blow";
    EXPECT_LT((m_victim->GetPosition() - kVictim).Magnitude2D(), 0.3f) << "reeled where he stood";

    // Z puts the bat away into his pockets.
    PlayTo(11000);
    EXPECT_EQ(Held(player), -1) << "put away";
    EXPECT_EQ(player->m_pWeaponInventory->FindGetCount(formats::kSampleBatIndex), 1) << "in his pockets";
}

}  // namespace town_weapons_swing
