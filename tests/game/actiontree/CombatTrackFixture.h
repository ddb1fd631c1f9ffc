#pragma once
// Two peds in a started world for the combat tracks: the owner at the
// origin facing +y with the other a metre ahead as its target, each with
// its action trees' companion, a tree of fight moves either can be made to
// play, a fixed random sequence and the game clock at 10 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace combat_tracks {

// The moves: the ped's own attacks, the target's light and heavy attacks
// (one light attack under a hit), a block that took a light hit, grapple
// holds, and a rest.
inline constexpr const char* kFightMoves = R"(
bank Moves {
  bank Attacks {
    leaf Swing
  }
  bank LightAttacks {
    leaf Jab
    bank HitTree {
      leaf Flinch
    }
  }
  bank HeavyAttacks {
    leaf Haymaker
  }
  leaf BlockHitsLight
  leaf Give
  leaf Take
  leaf Rest
}
)";

class CombatRig : public objective_test::ObjectiveWorld {
protected:
    static void SetUpTestSuite() {
        ObjectiveWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        ObjectiveWorld::SetUp();
        savedSeed_ = base::sRandomSeed;
        base::sRandomSeed = 4242;
        savedStep_ = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 1.0f;  // 20 ms a frame
        savedPlayer_ = CWorld::Player.m_pPed;
        savedController0_ = g_Controller0Ped;
        CWorld::Player.m_pPed = nullptr;
        g_Controller0Ped = nullptr;
        CTimer::m_snTimeInMilliseconds = 10000;
        std::string error;
        moves_ = test_trees::CompileTreeText(kFightMoves, "FightMoves.cat", &error);
        ASSERT_TRUE(moves_) << error;
        owner_ = Fighter(CVector(0.0f, 0.0f, 0.0f));
        target_ = Fighter(CVector(0.0f, 1.0f, 0.0f));
        owner_->m_PedTarget.SetTarget(target_);
        context_.m_Ped = owner_;
    }
    void TearDown() override {
        for (CPed* ped : peds_) {
            if (ActionController* controller = ped->GetActionController()) controller->Kill();
        }
        moves_.reset();
        context_.m_Ped = nullptr;
        CWorld::Player.m_pPed = savedPlayer_;
        g_Controller0Ped = savedController0_;
        CTimer::ms_fTimeStep = savedStep_;
        base::sRandomSeed = savedSeed_;
        ObjectiveWorld::TearDown();
    }

    CPed* Fighter(const CVector& at) {
        CPed* ped = Ped(at);
        ped->InitActionTree();
        ped->SetHeading(0.0f);
        return ped;
    }
    // The ped plays the move at the path under the moves ("LightAttacks/Jab");
    // null stops it.
    void Plays(CPed* ped, const char* path) {
        ActionController* controller = ped->GetActionController();
        controller->Kill();
        if (path == nullptr) return;
        ActionNode* node = ActionNode::Find((std::string("./") + path).c_str(), moves_.get());
        ASSERT_NE(node, nullptr) << path;
        controller->Play(node);
    }
    // The request's activation flags since the last look (then cleared).
    static int Taken(CPed* ped, ActionIntention::ActionRequest request) {
        ActionIntention::ActionRequestState* state = ped->GetActionIntention()->GetActionRequestState(request);
        const int flags = state->m_Flags;
        state->m_Flags = 0;
        return flags;
    }
    static constexpr int kOneShot = ActionIntention::kRequestedNow;
    static constexpr int kCharge = ActionIntention::kRequestedNow | ActionIntention::kHeld;
    static constexpr int kRelease = ActionIntention::kReleasedNow;

    static void Tick(uint32_t ms = 20) { CTimer::m_snTimeInMilliseconds += ms; }
    CVector Intended(CPed* ped) const { return ped->GetActionIntention()->m_IntentionVectors[0]; }

    ActionContext context_;
    CPed* owner_ = nullptr;
    CPed* target_ = nullptr;
    std::unique_ptr<ActionNodeBankWithCompressedData> moves_;

private:
    int32_t savedSeed_ = 0;
    float savedStep_ = 1.0f;
    CPed* savedPlayer_ = nullptr;
    CPed* savedController0_ = nullptr;
};

}  // namespace combat_tracks
