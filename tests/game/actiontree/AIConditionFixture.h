#pragma once
// A small world of peds for the AI, sense and social condition tests: peds
// of a sphere model facing +y with a 90-degree, 20 m cone, an optional
// player, each ped's nearby list set by hand, and one context on the first
// ped.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/peds/Ped.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"

namespace aiconditions {

constexpr int kPedModel = 2640, kWallModel = 2641;
constexpr int kNerd = 1, kJock = 2, kCop = 7, kPlayer = 13;

class PedWorld : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kPedModel, MODELINFO_PED, query_fixture::SphereModel({0, 0, 0}, 0.4f));
        AddModel(kWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-5, -0.2f, -3}, {5, 0.2f, 3}));
        savedTime = CTimer::m_snTimeInMilliseconds;
        savedFrame = CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds = 10000;
        me = PedAt({0, 0, 0});
        context.m_Ped = me;
    }
    void TearDown() override {
        context.m_Ped = nullptr;
        CTimer::m_snTimeInMilliseconds = savedTime;
        CTimer::m_FrameCounter = savedFrame;
        QueryWorld::TearDown();
    }

    CPed* PedAt(const CVector& at, int type = kNerd) {
        CPed* ped = Place<CPed>(kPedModel, at);
        ped->m_nPedType = type;
        ped->SetHeading(0.0f);
        ped->m_PedSense.SetVision(3.1415927f / 2.0f, 20.0f);
        return ped;
    }
    CPed* PlayerAt(const CVector& at) {
        CPed* player = PedAt(at, kPlayer);
        g_Controller0Ped = player;
        return player;
    }
    static void SetNearby(CPed* ped, std::initializer_list<CPed*> peds) {
        int n = 0;
        for (CPed* other : peds) ped->m_PedMemory.m_apKnownPeds[n++] = other;
        ped->m_PedMemory.m_nKnownPeds = n;
    }
    // A condition of the class registered under the name, with its defaults.
    template <class C>
    static std::unique_ptr<C> Make(const char* shortName) {
        TrackOrCondition* made = Condition::m_ConditionRegistry.Create(ActionTreeName(shortName));
        C* typed = dynamic_cast<C*>(made);
        if (typed == nullptr) delete made;
        return std::unique_ptr<C>(typed);
    }
    bool Match(const char* shortName) {
        auto condition = Make<Condition>(shortName);
        return condition != nullptr && condition->Match(&context);
    }

    ActionContext context;
    CPed* me = nullptr;
    uint32_t savedTime = 0;
    uint32_t savedFrame = 0;
};

}  // namespace aiconditions
