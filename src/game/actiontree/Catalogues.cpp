#include "game/actiontree/Catalogues.h"

#include <cstring>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionWeightedRandom.h"
#include "game/actiontree/conditions/ConditionFrame.h"
#include "game/actiontree/tracks/PropStateTracks.h"
#include "game/ai/PedTarget.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Tagging.h"

namespace {
// The weapon model of a name; the lookup lower-cases its text, so it works
// on a copy (a name too long for any model is not one).
int32_t FindWeaponModel(const char* name) {
    char text[80];
    const size_t n = strnlen(name, sizeof text);
    if (n == sizeof text) return -1;
    std::memcpy(text, name, n + 1);
    return CModelInfo::FindWeapon(text);
}

// A ped whose target is a ped without a valid fight token for it waits.
bool TargetWithholdsFightToken(ActionContext* context) {
    CPed* ped = context->m_Ped;
    if (ped == nullptr) return false;
    CEntity* target = ped->GetTarget();
    if (target == nullptr || target->GetType() != ENTITY_TYPE_PED) return false;
    return !static_cast<CPed*>(target)->m_PedCombat.HaveValidToken(ped);
}

}  // namespace

void InstallActionTreeCatalogues() {
    SetActionTreeCatalogues({&GetConditionRegistrationTable, &GetTrackRegistrationTable, &GlobalButes::RegisterClasses});
    ObjectButes::s_pFindWeaponModel = &FindWeaponModel;
    PedTarget::s_pShowPropUseText = &ShowPropUseText;
    HUDTaggingMeter::s_pTagUnderWay = [] { return g_Tagging.GetTagUnderWay(); };
    ConditionWeightedRandom::SetHooks({&TargetWithholdsFightToken, &condition_frame::TaskControllerBusy});
}
