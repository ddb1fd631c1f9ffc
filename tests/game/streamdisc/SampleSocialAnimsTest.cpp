// The sample disc carries the social animation groups its townsfolk choose:
// in the humanoid's hierarchy and in the stream image. One streamed in and
// given back leaves the townsfolk's own cycles alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/ai/SocialAnimGroups.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/core/Pools.h"
#include "game/flow/GameStreamingStores.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/placement/IplStore.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleSocialAnims.h"
#include "writers/formats/TownModels.h"
#include "StreetView.h"

namespace {

AM_Hierarchy* Humanoid() {
    AM_Hierarchy* h = nullptr;
    return RV_AnimationManager::gAnimationManager.FindHierarchy(0, formats::kHumanoidHierarchy, &h) ? h : nullptr;
}

// The townsperson on the main street, and a place near him whose slots
// place him.
const CVector kFolk(-56.5f, -396.5f, 0.16f);
const CVector kNearFolk(kFolk.x + 2.0f, kFolk.y + 7.0f, 1.6f);

class SampleSocialAnims : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the game's stores, and the humanoid's groups
        // given their streaming numbers before the image's directory is read.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            InstallGameStreamingStores();
            StartAnimationModelLists();
            CStreaming::InitHXDList(1);
            CStreaming::SetHXD(Humanoid(), 0);
        }));
    }
    void TearDown() override {
        CTimer::ms_fTimeStep = m_savedStep;
        StreetView::TearDown();
        SetStreamingStores(nullptr);
    }

    // Loads the slots round a point and everything they place.
    static void StandAt(const CVector& p) {
        CIplStore::LoadIpls(p, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }

    static std::vector<CPropAnim*> Folk() {
        std::vector<CPropAnim*> found;
        const int model = CModelInfo::GetModelIndex(formats::kTownFolk);
        auto* props = CPools::ms_pPropAnimPool;
        for (int i = 0; i < props->GetSize(); ++i) {
            CPropAnim* p = props->GetSlot(i);
            if (p != nullptr && p->m_nModelIndex == model) found.push_back(p);
        }
        return found;
    }

    // Each townsperson placed, once drawn (so his model instance is made),
    // plays the idle cycle, whose key frames are in memory: in a second and
    // a half of it his cycle runs on, and one in view turns his head.
    void ExpectFolkIdle(const char* when) {
        SCOPED_TRACE(when);
        Look(kNearFolk, kFolk);
        DrawFrame("social_anims_folk");
        const std::vector<CPropAnim*> folk = Folk();
        ASSERT_FALSE(folk.empty()) << "the townsperson is placed";
        const AM_Animation* idle = Humanoid()->GetAnimation(static_cast<unsigned>(formats::kHumanoidIdle));
        ASSERT_NE(idle, nullptr);
        EXPECT_TRUE(idle->IsLoaded()) << "the humanoid's first group is in memory";
        std::vector<CMatrix> heads;
        std::vector<float> times;
        for (CPropAnim* p : folk) {
            ASSERT_NE(p->m_pAnimInstance, nullptr);
            const AM_AnimTrack* track = p->m_pAnimInstance->m_apAnimTracks[0];
            ASSERT_NE(track, nullptr) << "he plays a cycle";
            EXPECT_EQ(track->GetAnimIndex(0), formats::kHumanoidIdle);
            times.push_back(track->GetAnimTime(0));
            heads.push_back(*p->m_pAnimInstance->GetJointMatrix(formats::kHjHead));
        }
        CTimer::ms_fTimeStep = 1.0f;  // a fiftieth of a second
        for (int frame = 0; frame < 75; ++frame) {
            for (CPropAnim* p : folk) p->Update(CTimer::ms_fTimeStep / 50.0f);
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        }
        int inView = 0;
        for (size_t i = 0; i < folk.size(); ++i) {
            const AM_RenObj* instance = folk[i]->m_pAnimInstance;
            // Forward by a second and a half, or round past the end of the
            // three-second cycle.
            EXPECT_GT(std::fabs(instance->m_apAnimTracks[0]->GetAnimTime(0) - times[i]), 1.0f) << "his cycle runs";
            // Off screen only his motion is worked out, not his joints.
            if (folk[i]->m_flags.Get(EF_OFF_SCREEN)) continue;
            ++inView;
            const CMatrix& turned = *instance->GetJointMatrix(formats::kHjHead);
            EXPECT_GT(std::fabs(turned.right.x - heads[i].right.x) + std::fabs(turned.right.y - heads[i].right.y),
                      0.05f)
                << "his head turned";
        }
        EXPECT_GT(inView, 0) << "a townsperson in view";
    }

    float m_savedStep = CTimer::ms_fTimeStep;
};

TEST_F(SampleSocialAnims, TheGroupsTheTownsfolkChooseAreInTheHierarchyAndTheImage) {
    AM_Hierarchy* humanoid = Humanoid();
    ASSERT_NE(humanoid, nullptr);
    // The town's walkers: the sample's medium-sized male authority figure.
    CPedModelInfo* info = CModelInfo::GetPedModelInfo(formats::kSamplePrefectIndex);
    ASSERT_NE(info, nullptr);
    CPed walker;
    walker.m_nModelIndex = static_cast<int16_t>(formats::kSamplePrefectIndex);
    walker.m_nPedType = PedTypeEnum::PREFECT;
    const int size = info->GetPedSize();

    std::vector<const char*> chosen;
    for (int emotion = -1; emotion <= 8; ++emotion)
        chosen.push_back(socialanim::szSocialAnimGroups[socialanim::SocialGroupFor(
            socialanim::SocialAnimTypeOf(walker), emotion)]);
    int first = 0, last = 0;
    ASSERT_TRUE(socialanim::VictimGroupRange(size, &first, &last));
    for (int g = first; g <= last; ++g) chosen.push_back(socialanim::szHumiliationAnimGroups[g]);
    const int humiliator = socialanim::HumiliatorGroupAgainstPlayer(size);
    ASSERT_GE(humiliator, 0);
    chosen.push_back(socialanim::szHumiliationAnimGroups[humiliator]);
    socialanim::KissingFacts facts;
    facts.size = size;
    facts.female = info->IsFemale();
    chosen.push_back(socialanim::KissingGroupStrings[socialanim::KissingGroupFor(facts)]);

    for (const char* name : chosen) {
        int group = -1;
        EXPECT_NE(humanoid->GetAnimGroup(name, &group), nullptr) << name;
        const int index = CStreaming::GetIndexFromAGRName(name);
        ASSERT_GE(index, 0) << name;
        uint32_t position = 0, sectors = 0;
        EXPECT_TRUE(CStreaming::GetStreamingInfo(index)->GetCdPosnAndSize(position, sectors)) << name << " in the image";
    }

}

TEST_F(SampleSocialAnims, AGroupStreamedInAndGivenBackLeavesTheTownsfolkTheirIdle) {
    AM_Hierarchy* humanoid = Humanoid();
    ASSERT_NE(humanoid, nullptr);
    // The humanoid as a run has it before any figure takes it: registered,
    // its first group (the townsfolk's cycles) not read. An earlier test in
    // this program may have read it.
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.UnLoadAnimGroup(humanoid, 0), 0);
    ASSERT_FALSE(humanoid->GetAnimation(static_cast<unsigned>(formats::kHumanoidIdle))->IsLoaded());

    // As a ped takes the group: its preload requests it with a reference
    // held for twenty seconds, its keeping asks for it as required (the
    // reference renewed), and once it is in the ped holds its own.
    const char* name = formats::SampleSocialAnimGroupNames().front();
    int found = -1;
    ASSERT_NE(humanoid->GetAnimGroup(name, &found), nullptr);
    const auto group = static_cast<unsigned>(found);
    const int index = CStreaming::GetIndexFromAGRName(name);
    ASSERT_GE(index, 0);
    for (int flags : {0, static_cast<int>(STREAMFLAGS_REQUIRED)}) {
        CStreaming::RequestModel(index, flags);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(humanoid, group), 0);
        humanoid->SetAnimGroupExpire(group, 20.0f);
    }
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(index, STREAMFLAGS_REQUIRED));
    ASSERT_TRUE(humanoid->GetAnimGroup(group)->m_nFlags & AM_AnimGroup::kLoaded);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(humanoid, group), 0);

    // The townsfolk placed while it is in memory.
    ASSERT_NO_FATAL_FAILURE(StandAt(kNearFolk));
    ASSERT_NO_FATAL_FAILURE(ExpectFolkIdle("the social group loaded"));

    // Given back: the ped's reference, then the timed one runs out (a second
    // a frame), and streaming lets the group go.
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(humanoid, group, 0), 0);
    EXPECT_TRUE(CStreaming::GetStreamingInfo(index)->IsLoaded()) << "the timed reference holds it";
    CTimer::ms_fTimeStep = 50.0f;
    for (int second = 0; second < 20; ++second) RV_AnimationManager::gAnimationManager.UpdateAnimGroups();
    EXPECT_FALSE(CStreaming::GetStreamingInfo(index)->IsLoaded());
    EXPECT_FALSE(humanoid->GetAnimGroup(group)->m_nFlags & AM_AnimGroup::kLoaded);
    EXPECT_EQ(humanoid->GetAnimGroup(group)->m_nRefCount, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectFolkIdle("the social group given back"));

    // The town streamed out and in again: townsfolk placed anew take the
    // humanoid again and play their idle.
    ASSERT_NO_FATAL_FAILURE(StandAt(CVector(0.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Folk().empty());
    CStreaming::RemoveModel(CModelInfo::GetModelIndex(formats::kTownFolk));
    ASSERT_NO_FATAL_FAILURE(StandAt(kNearFolk));
    ASSERT_NO_FATAL_FAILURE(ExpectFolkIdle("the town entered again"));
}

}  // namespace
