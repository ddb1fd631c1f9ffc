#pragma once
// The sample disc's town streamed in round a point of its streets, as the
// game streams it round the player, and the townsfolk's figure made a ped
// model: what the tests that stand a figure or a vehicle in a street of the
// running level share. The level itself is the test's (StreetView starts it).
#include <gtest/gtest.h>

#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimationManager.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/TownModels.h"

namespace townstreet {

// The placement slots round the point, their collision and the models they
// place, streamed in at once.
inline void StreamAround(const CVector& p) {
    CIplStore::LoadIpls(p, false);
    CColStore::EnsureCollisionIsInMemory(CVector2D(p.x, p.y));
    CStreaming::LoadAllRequestedModels(false);
    ASSERT_FALSE(CStreaming::IsError());
}

// What StreamAround loaded of the collision, given back before the level
// ends.
inline void LetGo() { CColStore::RemoveAllCollision(); }

// The townsfolk's figure as a ped model: a description at the first free
// index, of the ped model list's humanoid, whose animation model's clump is
// a copy of the figure. Given back by Release (before the level ends).
class FigureModel {
public:
    FigureModel() = default;
    FigureModel(const FigureModel&) = delete;
    FigureModel& operator=(const FigureModel&) = delete;

    void Describe() {
        // The figure is the clump of the props' animation model. Loaded at
        // once: frames of streaming would let the street go, as they follow
        // a camera they take to be elsewhere.
        const int folkModel = CModelInfo::GetModelIndex(formats::kTownFolk);
        ASSERT_GE(folkModel, 0);
        CStreaming::RequestModel(folkModel, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        AM_Model* prop = nullptr;
        ASSERT_TRUE(RV_AnimationManager::gAnimationManager.FindModel(0, formats::kHumanoidPropModel, &prop));
        ASSERT_NE(prop->m_pClump, nullptr) << "the figure streamed in with the street";
        int index = 1;
        while (index < 1000 && CModelInfo::GetModelInfo(index) != nullptr) ++index;
        CPedModelInfo* info = CModelInfo::AddPedModel(index, "TOWN_FOLK", false);
        ASSERT_NE(info, nullptr);
        info->SetColModel(CTempColModels::ms_colModelPed1, false);
        ASSERT_NE(info->m_pAnimModel, nullptr) << "the ped model list names the humanoid";
        index_ = index;
        animModel_ = info->m_pAnimModel;
        clump_ = prop->m_pClump->Clone();
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(animModel_, clump_), 0);
    }

    int Index() const { return index_; }
    CClump* Clump() const { return clump_; }
    // The clump handed to whoever frees it from now on.
    CClump* TakeClump() {
        CClump* c = clump_;
        clump_ = nullptr;
        return c;
    }

    void Release() {
        if (animModel_ != nullptr) RV_AnimationManager::gAnimationManager.SetDFF(animModel_, nullptr);
        animModel_ = nullptr;
        if (clump_ != nullptr) CClump::Destroy(clump_);
        clump_ = nullptr;
    }

private:
    int index_ = -1;
    AM_Model* animModel_ = nullptr;
    CClump* clump_ = nullptr;
};

}  // namespace townstreet
