/*
 * Answers questions about entities, doors and vehicles by looking them up in the peds, the area
 * transition manager, the vehicle pool and the camera. Most answers about an entity go through
 * AsPed, so null or an entity of another type gets a neutral reply (false or null), and the
 * setters then do nothing. The object holds no state of its own; what it changes lives in the ped,
 * the transition manager or the world.
 */
#include "game/flow/DoorLinkAnswers.h"

#include "base/Hash.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/camera/CameraManager.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// The type is tested before the cast, as a static_cast does no check itself. Constness is dropped
// so that queries and setters can share this helper.
CPed* AsPed(const CEntity* e) {
    return e != nullptr && e->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(const_cast<CEntity*>(e)) : nullptr;
}

class Answers : public IDoorLinks {
public:
    bool IsPlayer(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsPlayer();
    }
    CEntity* Player() const override { return GetPedAsEntity(FindPlayerPed()); }
    bool IsRatOrDog(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        // The index is tested for being set first; otherwise a negative MI_RATPED could match a
        // ped whose model index is the same negative value.
        return ped != nullptr && (ped->IsDog() || (MI_RATPED >= 0 && ped->m_nModelIndex == MI_RATPED));
    }
    // True means that some objective is current, not that there is a target: for kinds other than
    // attack-ped the result is true with *target null.
    bool CurrentObjective(const CEntity* e, CEntity** target) const override {
        *target = nullptr;
        const CPed* ped = AsPed(e);
        const Objective* objective = ped != nullptr ? ped->m_ObjectiveQueue.GetCurrentObjective() : nullptr;
        if (objective == nullptr) return false;
        if (objective->GetKind() == kObjectiveAttackPed) {
            *target = GetPedAsEntity(static_cast<const AttackPedObjective*>(objective)->GetTarget());
        }
        return true;
    }
    CEntity* GrappleTarget(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr ? GetPedAsEntity(ped->GetGrappleTarget()) : nullptr;
    }
    CEntity* PushedDoor(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr ? ped->m_pDoorRef.Get() : nullptr;
    }
    void SetPushedDoor(CEntity* e, CEntity* door) const override {
        if (CPed* ped = AsPed(e)) ped->m_pDoorRef = door;
    }
    void SetDoorBlocked(CEntity* e, bool on) const override {
        if (CPed* ped = AsPed(e)) ped->m_bDoorBlocked = on;
    }
    void SetDoorPush(CEntity* e, float value) const override {
        if (CPed* ped = AsPed(e)) ped->m_fDoorPush = value;
    }
    bool TakeTransition(CPropAnim* door) const override {
        AreaTransitionManager& manager = theAreaTransitionManager();
        // The first door to claim the transition keeps it: while a trigger is set, other doors get
        // false and change nothing.
        if (manager.GetTransitionTrigger() != nullptr || door->m_pTrigger == nullptr) return false;
        manager.SetTransitionTrigger(door->m_pTrigger);
        return true;
    }
    bool PlaysPropAction(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
        return controller != nullptr && controller->IsPlaying("PedPropsActions", true, false);
    }
    void UseDoor(CEntity* e, CPropAnim* door, const char* socket, ActionNode* node) const override {
        CPed* ped = AsPed(e);
        if (ped == nullptr) return;
        // The door is recorded even when no node is given; when there is one, it is set after the
        // door and socket are in place.
        ped->m_pTargetProp = door;
        ped->m_nTargetPropSocket = HashUCstring(socket);
        ped->m_pHeldAnimProp = door;
        if (node != nullptr) ped->SetActionNode(node);
    }
    bool IsDoorTransition(const CPropAnim* door) const override {
        return door->m_pTrigger != nullptr && (door->m_pTrigger->m_nFlags & Trigger::kFlagDoorTransition) != 0;
    }
    int TransitionArea(const CPropAnim* door) const override {
        return door->m_pTrigger != nullptr ? theAreaTransitionManager().GetTeleportAreaCode(door->m_pTrigger) : -1;
    }
    int VehicleSlots() const override {
        return CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->GetSize() : 0;
    }
    CEntity* ParkedVehicle(int slot) const override {
        // The pool is not tested here, so the slot must come from a range bounded by VehicleSlots,
        // which is 0 without a pool. Empty slots and vehicles with a driver give null.
        CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(slot);
        return vehicle != nullptr && vehicle->DriverEntity() == nullptr ? vehicle : nullptr;
    }
    void RemoveVehicle(CEntity* vehicle) const override {
        // Taken out of the world before it is deleted, so the world does not go on holding freed
        // memory. The caller's pointer is dead afterwards.
        CWorld::Remove(vehicle);
        delete vehicle;
    }
    bool WideScreen() const override { return g_CameraManager.RenderWideScreen(); }
};

}  // namespace

IDoorLinks& GameDoorLinks() {
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static Answers answers;
    return answers;
}
