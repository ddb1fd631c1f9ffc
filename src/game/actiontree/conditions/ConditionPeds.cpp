#include "game/actiontree/conditions/ConditionPeds.h"

#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"

namespace conditionpeds {

CEntity* BestTarget(const CPed& ped) {
    const TargetingSystem* targeting = ped.GetTargetingSystem();
    return targeting != nullptr ? targeting->GetBestTarget() : nullptr;
}

CPed* TargetPed(CPed* ped) {
    if (ped == nullptr) return nullptr;
    if (CPed* target = TargetAsPed(ped)) return target;
    return GetEntityAsPed(BestTarget(*ped));
}

}  // namespace conditionpeds
