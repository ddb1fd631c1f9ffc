#pragma once
// Tilts a ped's body to follow the ground it stands on.
#include <cstddef>

#include "game/anim/BlendDriver.h"
#include "game/core/Pools.h"

class MotionPed;

class FloorMotionDriver : public BlendDriverBasic {
public:
    static void* operator new(size_t) noexcept {
        return CPools::ms_pFloorMotionDriverPool != nullptr ? CPools::ms_pFloorMotionDriverPool->New() : nullptr;
    }
    static void operator delete(void* p) {
        CPools::ms_pFloorMotionDriverPool->Delete(static_cast<FloorMotionDriver*>(p));
    }

    explicit FloorMotionDriver(MotionPed* ped = nullptr);

    static int GetStaticType();
    bool IsType(int type) const override { return type == GetStaticType() || BlendDriverBasic::IsType(type); }

    // On, at full weight, priority 0.
    void Init() override;
    void Update(float dt) override;
    CMatrix GetMatrix() const override { return MakeMatrix(m_qTarget, GetPosition()); }
    CQuaternion GetRotation() const override { return m_qTarget; }
    // The ped's position.
    CVector GetPosition() const override;
    MotionPed* GetPed() const { return m_pPed; }
    void SetPed(MotionPed* ped) { m_pPed = ped; }

private:
    // The up vector the ground asks for.
    CVector GroundUp() const;

    MotionPed* m_pPed = nullptr;
    CQuaternion m_qTarget{0.0f, 0.0f, 0.0f, 1.0f};
};
