#pragma once
// A player standing at the origin facing +y in a small world, with a double
// answering what the targeting system asks of peds: which are dead, attack
// him or are protected, and whether his lock-on button is held.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/WorldQueryFixture.h"

namespace targeting_test {

class PedsDouble : public ITargetingPeds {
public:
    int PedSlots() const override { return int(peds.size()); }
    CEntity* PedInSlot(int i) const override { return peds[size_t(i)]; }
    bool IsPlayer(const CEntity* e) const override { return e == player; }
    bool IsDead(const CEntity* e) const override { return dead.count(e) != 0; }
    bool IsAttacking(const CEntity* e, const CEntity* owner) const override {
        return owner == player && attackers.count(e) != 0;
    }
    bool IsProtected(const CEntity* e, const CEntity*) const override { return shielded.count(e) != 0; }
    bool LockOnInput(const CEntity* e, int pad) const override { return e == player && pad == 0 && lock; }
    CEntity* GrappleTarget(const CEntity* e) const override { return e == player ? grapple : nullptr; }

    std::vector<CEntity*> peds;
    const CEntity* player = nullptr;
    std::set<const CEntity*> dead, attackers, shielded;
    bool lock = false;
    CEntity* grapple = nullptr;
};

class Targeting : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        // The resting camera: every sphere shows, no zoom.
        SetCameraService(nullptr);
        m_saved = PlayerButes::s_pPlayerButes;
        m_tuning.Reset();
        PlayerButes::s_pPlayerButes = &m_tuning;
        SetTargetingPeds(&peds_);
        CTimer::m_snTimeInMilliseconds = 10000;
        CTimer::ms_fTimeStep = 1.0f;
        player_ = Place<CPed>(-1, {0, 0, 0});
        peds_.player = player_;
        aim_ = std::make_unique<TargetingSystem>(player_);
        // A cone 90 degrees wide reaching 20, weights 1 and 0.1, a
        // peripheral cone 180 degrees wide reaching 3.
        aim_->SetParams(kHalfPi, 1.0f, kHalfPi, 1.0f, 0.1f, 20.0f, 2 * kHalfPi, 1.0f, 3.0f, 0.0f, false);
    }
    void TearDown() override {
        aim_.reset();
        SetTargetingPeds(nullptr);
        PlayerButes::s_pPlayerButes = m_saved;
        QueryWorld::TearDown();
    }
    // A ped (listed with the pool's) at the point.
    CPed* Ped(const CVector& at) {
        CPed* ped = Place<CPed>(-1, at);
        peds_.peds.push_back(ped);
        return ped;
    }
    // Time moves on by ms, then one frame of the targeting.
    void Frame(uint32_t ms = 20) {
        CTimer::m_snTimeInMilliseconds += ms;
        aim_->Update(false);
    }
    const CTarget* Entry(const CEntity* e) const {
        for (const CTarget& t : aim_->GetTargets())
            if (t.m_pEntity.GetEntity() == e) return &t;
        return nullptr;
    }

    static constexpr float kHalfPi = 1.5707964f;
    PedsDouble peds_;
    CPed* player_ = nullptr;
    std::unique_ptr<TargetingSystem> aim_;
    PlayerButes m_tuning;
    PlayerButes* m_saved = nullptr;
};

}  // namespace targeting_test
