/*
 * Finds the peds and tuning records that conditions work with, answering null when a step of the
 * lookup fails. TargetPed uses BestTarget as its second choice.
 */
#include "game/actiontree/conditions/ConditionPeds.h"

#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace conditionpeds {

CEntity* BestTarget(const CPed& ped) {
    const TargetingSystem* targeting = ped.GetTargetingSystem();
    return targeting != nullptr ? targeting->GetBestTarget() : nullptr;
}

// A current target that is no ped also gives way to the best target.
CPed* TargetPed(CPed* ped) {
    if (ped == nullptr) return nullptr;
    if (CPed* target = TargetAsPed(ped)) return target;
    return GetEntityAsPed(BestTarget(*ped));
}

CPlayerPed* PlayerOnBeam(const ActionContext* context) {
    CPed* ped = Ped(context);
    if (ped == nullptr || ped != FindPlayerPed() || !ped->m_PedFlags.Get(kPedFlagOnBalanceBeam)) return nullptr;
    return dynamic_cast<CPlayerPed*>(ped);
}

const ObjectButes* TuningOf(int model) {
    ObjectButes* butes = CModelInfo::Butes(model);
    // InitHidden runs on every lookup, before the record is handed out as const.
    if (butes != nullptr) butes->InitHidden();
    return butes;
}

}  // namespace conditionpeds
