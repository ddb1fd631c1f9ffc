#pragma once
// Moves a ped's hand, through one of its arm IK effectors, to meet the hand
// of the ped it holds hands with, or to hold on to a vehicle.
#include <cstddef>

#include "game/anim/BlendDriver.h"
#include "game/core/Pools.h"

struct AM_IKEffector;
class MotionPed;

class ReachDriver : public BlendDriverBasic {
public:
    static constexpr float s_dirLimit = -0.3f;
    static constexpr bool s_CheckTargetLimit = true;
    static constexpr bool s_EnableBlendOut = true;
    static constexpr float handOffSetLength = 0.15f;
    static constexpr float s_handOffSetThickness = 0.02f;
    static constexpr float s_FallOffTollerance = -0.4f;
    static constexpr float s_BlendIn = 0.4f;
    static constexpr float s_BlendOut = 0.4f;
    static constexpr float s_bendPref = 0.0f;

    static void* operator new(size_t) noexcept {
        return CPools::ms_pReachDriverPool != nullptr ? CPools::ms_pReachDriverPool->New() : nullptr;
    }
    static void operator delete(void* p) { CPools::ms_pReachDriverPool->Delete(static_cast<ReachDriver*>(p)); }

    explicit ReachDriver(MotionPed* ped = nullptr, AM_IKEffector* effector = nullptr);

    static int GetStaticType();
    bool IsType(int type) const override { return type == GetStaticType() || BlendDriverBasic::IsType(type); }

    void Init() override;
    void Update(float dt) override;
    CMatrix GetMatrix() const override { return MakeMatrix(m_qTarget, m_vTarget); }
    CQuaternion GetRotation() const override { return m_qTarget; }
    CVector GetPosition() const override { return m_vTarget; }

    MotionPed* GetPed() const { return m_pPed; }
    AM_IKEffector* GetEffector() const { return m_pEffector; }
    // A driver made before its ped had a skeleton gets both later.
    void Bind(MotionPed* ped, AM_IKEffector* effector) {
        m_pPed = ped;
        m_pEffector = effector;
    }

private:
    // Hand in hand with the leader or follower; false when there is nothing
    // to reach for now (no partner, or the leader still to update).
    bool ReachForPartner(bool* blendOut);
    void HoldOnToVehicle();

    MotionPed* m_pPed = nullptr;
    AM_IKEffector* m_pEffector = nullptr;
    CVector m_vTarget;
    CQuaternion m_qTarget{0.0f, 0.0f, 0.0f, 1.0f};
};
