/*
 * Sets or clears one flag on the context's prop, and has a locker targeted by the player save its
 * state. All the work happens in Begin, which returns false on each path, so the result does not
 * tell whether anything was changed.
 */
#include "game/actiontree/tracks/PropTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

const StoredField kPropFlagsFields[] = {
    AT_STORED_FIELD(PropFlagsTrack, m_nValue, 24, S32),
    AT_STORED_FIELD(PropFlagsTrack, m_nIndex, 28, S32),
};

}  // namespace

AT_TRACK_LAYOUT(PropFlagsTrack, kPropFlagsFields);
const StoredLayout PropSaveLockerStateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName PropFlagsTrack::m_MembersClassName("PropFlagsTrack");
ActionTreeName PropSaveLockerStateTrack::m_MembersClassName("PropSaveLockerStateTrack");

bool PropFlagsTrack::Begin(ActionContext* context) {
    CPropAnim* prop = GetPropFromContext(context);
    // An index no flag word has is refused rather than written past them.
    if (prop == nullptr || m_nIndex < 0 || m_nIndex >= CPropFlags::kCount) return false;
    prop->SetPropFlag(m_nIndex, m_nValue != 0);
    return false;
}

bool PropSaveLockerStateTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The null test comes first, as a null ped would otherwise equal a null player ped and be
    // dereferenced below.
    if (ped == nullptr || ped != FindPlayerPed()) return false;
    CEntity* target = ped->m_pTargetProp;
    // The cast below is valid only for a prop, so the entity type has to be checked before it.
    if (target == nullptr || target->GetType() != ENTITY_TYPE_PROPANIM) return false;
    CPropAnim* locker = static_cast<CPropAnim*>(target);
    if (locker->IsTypeNamed(GlobalName::LOCKER.GetValue())) locker->SaveLockerState();
    return false;
}
