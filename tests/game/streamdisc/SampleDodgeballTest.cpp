// The sample disc carries what a dodgeball match needs of it: the court's
// ball as a weapon model, and the "DodgeBall" animation group, whose four
// clips stream in from the image and are given back.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/flow/GameStreamingStores.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "writers/formats/SampleDodgeballAnims.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"

namespace {

// Checks that the ball's model is found, then takes the dodgeball group through one load and
// release. The fixture registers the game's stores and puts the humanoid hierarchy in slot 0 as
// the street starts; the test looks the same hierarchy up again, holds a reference while the clips
// stream in, then drops it so that group updates unload them.
AM_Hierarchy* DodgeballHumanoid() {
    AM_Hierarchy* h = nullptr;
    return RV_AnimationManager::gAnimationManager.FindHierarchy(0, formats::kHumanoidHierarchy, &h) ? h : nullptr;
}

class SampleDodgeball : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            InstallGameStreamingStores();
            StartAnimationModelLists();
            CStreaming::InitHXDList(1);
            CStreaming::SetHXD(DodgeballHumanoid(), 0);
        }));
    }
    void TearDown() override {
        // The step is a global the test changes, so the value saved when the fixture was
        // constructed goes back before the next test.
        CTimer::ms_fTimeStep = m_savedStep;
        StreetView::TearDown();
        SetStreamingStores(nullptr);
    }
    float m_savedStep = CTimer::ms_fTimeStep;
};

TEST_F(SampleDodgeball, TheBallIsAWeaponAndTheMatchsClipsStreamInAndOut) {
    EXPECT_EQ(CDodgeballGame::FindBallModel(), formats::kSampleDodgeballIndex);

    AM_Hierarchy* humanoid = DodgeballHumanoid();
    ASSERT_NE(humanoid, nullptr);
    int found = -1;
    ASSERT_NE(humanoid->GetAnimGroup(formats::kDodgeballAnimGroup, &found), nullptr);
    // Converted only after the lookup succeeded: the starting -1 would become the largest unsigned
    // value.
    const auto group = static_cast<unsigned>(found);
    const int index = CStreaming::GetIndexFromAGRName(formats::kDodgeballAnimGroup);
    ASSERT_GE(index, 0);
    CStreaming::RequestModel(index, STREAMFLAGS_REQUIRED);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(humanoid, group), 0);
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(index, STREAMFLAGS_REQUIRED));
    // The group keeps a loaded flag of its own beside the streaming entry's state, and both have
    // to agree.
    ASSERT_TRUE(humanoid->GetAnimGroup(group)->m_nFlags & AM_AnimGroup::kLoaded);
    for (const char* clip : {formats::kDodgeballThrowAnim, formats::kDodgeballCatchAnim, formats::kDodgeballDuckAnim,
                             formats::kDodgeballDodgeAnim}) {
        unsigned int at = 0;
        const AM_Animation* animation = humanoid->GetAnimation(0, clip, &at);
        ASSERT_NE(animation, nullptr) << clip << " loaded with its group";
        EXPECT_EQ(animation->m_nGroup, group) << clip;
    }

    // Given back at the match's end, streaming lets the group go.
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(humanoid, group, 0), 0);
    // Each update is given a step of 50.0, which the loop counts as a second, so 20 passes advance
    // 1000 units. CStreaming::Update is not called here: the unloading has to come out of
    // UpdateAnimGroups.
    CTimer::ms_fTimeStep = 50.0f;
    for (int second = 0; second < 20; ++second) RV_AnimationManager::gAnimationManager.UpdateAnimGroups();
    EXPECT_FALSE(CStreaming::GetStreamingInfo(index)->IsLoaded());
}

}  // namespace
