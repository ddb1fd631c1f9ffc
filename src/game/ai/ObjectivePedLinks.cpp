/*
 * Gives objectives one route to ped state: callers go through ObjectivePeds(), which returns
 * either an installed replacement or the built-in object here. The built-in methods forward to the
 * ped, its controllers, its memory or the combat links.
 */
#include "game/ai/ObjectivePedLinks.h"

#include "engine/actiontree/ActionController.h"
#include "game/ai/PedCombatLinks.h"
#include "game/peds/Ped.h"

namespace {
ObjectivePedLinks sBuiltInPedLinks;
// Never null, because SetObjectivePedLinks turns null into the built-in object; ObjectivePeds()
// can therefore dereference it unchecked. A replacement is not owned here and must outlive its
// installation.
ObjectivePedLinks* sPedLinks = &sBuiltInPedLinks;
}  // namespace

float ObjectivePedLinks::IntentionSpeed(CPed& ped) { return ped.GetMotionSpeed(); }

bool ObjectivePedLinks::IsScenarioPed(const CPed& ped) { return ped.IsScenarioPed(); }

void ObjectivePedLinks::FlagToDestroyWhenNextProcessed(CPed& ped) { ped.FlagToDestroyWhenNextProcessed(); }

void ObjectivePedLinks::StopActionController(CPed& ped) {
    if (ActionController* controller = ped.GetActionController()) controller->Stop();
}

void ObjectivePedLinks::StopTaskController(CPed& ped) {
    if (ActionController* controller = ped.GetTaskController()) controller->Stop();
}

bool ObjectivePedLinks::IsNISRunning() { return false; }

void ObjectivePedLinks::SetChosenProp(CPed& ped, CEntity* prop, uint32_t id) {
    ped.m_PedMemory.m_ChosenProp.m_pEntity = prop;
    ped.m_PedMemory.m_ChosenProp.m_nId = id;
}

void ObjectivePedLinks::ClearPropTargets(CPed& ped) {
    // The loop works on pointers, so the writes reach the ped's memory and not copies.
    for (PedInteractiveTarget* t : {&ped.m_PedMemory.m_ChosenProp, &ped.m_PedMemory.m_InteractiveTarget}) {
        t->m_pEntity = nullptr;
        t->m_nId = 0;
    }
}

int ObjectivePedLinks::GetWeaponAmmo(CPed& ped) {
    return ped.m_PedCombat.GetWeaponAmmo(CombatLinks().WeaponInHand(ped));
}

void SetObjectivePedLinks(ObjectivePedLinks* links) { sPedLinks = links != nullptr ? links : &sBuiltInPedLinks; }

ObjectivePedLinks& ObjectivePeds() { return *sPedLinks; }
