/*
 * Answers the targeting system's questions about peds, which it asks with plain entity pointers.
 * Most methods first turn the entity into a ped and fall back to a neutral answer, such as false,
 * null, zero or -1, when it is not one. The exception to watch is CanSelect, which says yes when
 * the owner is not a ped. The one shared object holds no state and reads the pool, the pads and
 * the peds live.
 */
#include "game/flow/TargetingPedAnswers.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PedTarget.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

// GetEntityAsPed takes a non-const entity, so const is cast away for the call and put back on the
// result.
const CPed* AsPed(const CEntity* e) { return GetEntityAsPed(const_cast<CEntity*>(e)); }

class PedAnswers final : public ITargetingPeds {
public:
    // With no pool there are zero slots, so a loop over them simply does not run.
    int PedSlots() const override { return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetSize() : 0; }
    // The slot is not range-checked here; callers should stay from 0 to PedSlots() - 1 and expect
    // null.
    CEntity* PedInSlot(int slot) const override {
        return CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetSlot(slot) : nullptr;
    }
    bool IsPlayer(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsPlayer();
    }
    int PadOf(const CEntity* e) const override {
        // Tested first because a controller with no ped may hold null too, and a null entity would
        // then match it.
        if (e == nullptr) return -1;
        if (e == g_Controller0Ped) return 0;
        if (e == g_Controller1Ped) return 1;
        return -1;
    }
    bool IsDead(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->m_bIsDead;
    }
    // Both must hold: a ped fighting someone else is not attacking this owner.
    bool IsAttacking(const CEntity* e, const CEntity* owner) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsInCombat() && ped->GetTarget() == owner;
    }
    bool IsAuthority(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsAuthority();
    }
    bool IsProtected(const CEntity* e, const CEntity* owner) const override {
        const CPed* ped = AsPed(e);
        const CPed* me = AsPed(owner);
        if (ped == nullptr) return false;
        // Protection through friendship or alliance depends on the owner. The tests after it look
        // at the ped alone, so they apply even when the owner is not a ped.
        if (me != nullptr && (me->m_PedTarget.IsFriendly(ped) || me->m_PedAlly.IsAlly(ped))) return true;
        const CPedModelInfo* info = ped->GetPedModelInfo();
        if (info != nullptr && info->m_bSpecial) return true;
        const int type = ped->GetPedType();
        return ped->IsSmallSchoolKid() || type == PedTypeEnum::TOWNPERSON || type == PedTypeEnum::SHOPKEEP;
    }
    bool CanSelect(const CEntity* owner, const CEntity* e) const override {
        const CPed* me = AsPed(owner);
        // An owner that is not a ped has no targeting rules to consult, so nothing is ruled out.
        return me == nullptr || me->m_PedTarget.CanSelectTarget2(e, TargetRuleEnum(0), false, false);
    }
    int WeaponModel(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1;
    }
    bool RidesBike(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        if (ped == nullptr || !ped->IsInVehicle()) return false;
        const CVehicle* vehicle = ped->GetMyVehicle();
        return vehicle != nullptr && vehicle->IsBike();
    }
    CEntity* GrappleTarget(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    }
    CEntity* PropTarget(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        // Get() reads the entity out of a reference held in the ped's memory, and the result can
        // be null.
        return ped != nullptr ? ped->m_PedMemory.m_InteractiveTarget.m_pEntity.Get() : nullptr;
    }
    void ClearFaceTargetFlag(CEntity* e) const override {
        if (CPed* ped = GetEntityAsPed(e)) ped->m_nFacing = 0;
    }
    bool LockOnInput(const CEntity*, int pad) const override {
        // Pad 0 has two extra conditions: input must be enabled and the button must not be locked.
        // Other pads skip both and go straight to the button state.
        if (pad == 0 && (!g_UserInputManager.IsInputEnabled() || CWorld::Player.IsButtonLocked(UserInput::INPUT_C)))
            return false;
        // The state is a float, so a partial press such as 0.2 counts as held.
        return Platform_GetUserInputState(UserInput::INPUT_C, pad) != 0.0f;
    }
    bool LockBarred(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        // Hiding in a stealth prop bars the lock only while m_nLockKeptWhileHidden is zero.
        return ped != nullptr && ped->m_bInStealthProp && ped->m_nLockKeptWhileHidden == 0;
    }
    bool AttackSphere(const CEntity* e, int i, CVector* centre) const override {
        const CPed* ped = AsPed(e);
        // The radius is required by the call but dropped; the caller gets only the centre.
        float radius = 0.0f;
        return ped != nullptr && ped->GetAttackSphere(i, centre, &radius);
    }
    bool AutoTargetFire(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsPlayer() && ped->m_bAutoTargetFire;
    }
    float AimBonus(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsPlayer() ? ped->m_fAimBonus : 0.0f;
    }
};

}  // namespace

ITargetingPeds& GameTargetingPeds() {
    static PedAnswers answer;
    return answer;
}
