#include "game/placement/PropFromTrigger.h"

#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "game/weapons/PropAnim.h"

CPropAnim* CreatePropFromTrigger(Trigger* trigger, bool doorTransition, int modelOverride, bool hasObstacle) {
    if (trigger == nullptr || trigger->m_pPerimeter == nullptr) return nullptr;
    PropPlacement placement;
    placement.model = trigger->m_pPerimeter->m_nPlacementModel;
    placement.position = trigger->m_vecPosition;
    placement.yawPitchRoll = trigger->m_vecYawPitchRoll;
    placement.yaw = trigger->m_fYaw;
    placement.area = trigger->m_nAreaCode;
    placement.nameHash = trigger->m_nNameHash;
    placement.locked = (trigger->m_nFlags & Trigger::kFlagLocked) != 0;
    placement.propSlot = &trigger->m_pProp;
    return CPropAnim::CreateFromPlacement(placement, trigger, doorTransition, modelOverride, hasObstacle);
}

CPropAnim* GetPropFromTrigger(Trigger* trigger) { return trigger != nullptr ? trigger->m_pProp : nullptr; }
