#include "game/actiontree/conditions/ConditionPeds.h"

#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"

namespace conditionpeds {

CPed* TargetPed(CPed* ped) {
    if (ped == nullptr) return nullptr;
    if (CPed* target = GetEntityAsPed(ped->GetTarget())) return target;
    const TargetingSystem* targeting = ped->GetTargetingSystem();
    return targeting != nullptr ? GetEntityAsPed(targeting->GetBestTarget()) : nullptr;
}

}  // namespace conditionpeds
