#include "game/ai/ObjectivePedLinks.h"

#include "base/Trace.h"
#include "game/peds/Ped.h"

namespace {
ObjectivePedLinks sBuiltInPedLinks;
ObjectivePedLinks* sPedLinks = &sBuiltInPedLinks;
}  // namespace

float ObjectivePedLinks::IntentionSpeed(CPed&) { return 0.0f; }

bool ObjectivePedLinks::IsScenarioPed(const CPed&) { return false; }

void ObjectivePedLinks::FlagToDestroyWhenNextProcessed(CPed& ped) {
    MARROWFEN_TRACE("CPed::FlagToDestroyWhenNextProcessed", ped.GetUniqueId());
}

void ObjectivePedLinks::StopActionController(CPed& ped) { ped.GetActionController()->Stop(); }

void ObjectivePedLinks::StopTaskController(CPed& ped) {
    MARROWFEN_TRACE("CPedActionTree::StopTaskController", ped.GetUniqueId());
}

bool ObjectivePedLinks::IsNISRunning() { return false; }

void ObjectivePedLinks::SetChosenProp(CPed& ped, CEntity*, uint32_t id) {
    MARROWFEN_TRACE("PedMemory::SetChosenProp", ped.GetUniqueId(), id);
}

void ObjectivePedLinks::ClearPropTargets(CPed& ped) {
    MARROWFEN_TRACE("PedMemory::ClearPropTargets", ped.GetUniqueId());
}

int ObjectivePedLinks::GetWeaponAmmo(CPed&) { return 0; }

void SetObjectivePedLinks(ObjectivePedLinks* links) { sPedLinks = links != nullptr ? links : &sBuiltInPedLinks; }

ObjectivePedLinks& ObjectivePeds() { return *sPedLinks; }
