// The sample disc carries the social animation groups its townsfolk choose:
// in the humanoid's hierarchy and in the stream image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/SocialAnimGroups.h"
#include "game/anim/AnimResources.h"
#include "game/flow/GameStreamingStores.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"

namespace {

AM_Hierarchy* Humanoid() {
    AM_Hierarchy* h = nullptr;
    return RV_AnimationManager::FindHierarchy(0, formats::kHumanoidHierarchy, &h) ? h : nullptr;
}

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
        StreetView::TearDown();
        SetStreamingStores(nullptr);
    }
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
    facts.female = info->m_bFemale;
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

}  // namespace
