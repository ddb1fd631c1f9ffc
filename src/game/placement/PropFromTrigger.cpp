/*
 * Turns a trigger into an animated prop by copying its model, pose, area, name hash and lock state
 * into one placement record and handing that to the prop class. RegisterAnimProps sends the
 * registered list down the same path and files each new prop under its placement slot, reading the
 * trigger's prop field to tell which props already stand.
 */
#include "game/placement/PropFromTrigger.h"

#include "game/areas/Perimeter.h"
#include "game/areas/RegisteredAnimProps.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/placement/IplStore.h"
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
    // The address of the field goes along, not its value, so that the creating code can write the
    // new prop back into the trigger.
    placement.propSlot = &trigger->m_pProp;
    return CPropAnim::CreateFromPlacement(placement, trigger, doorTransition, modelOverride, hasObstacle);
}

CPropAnim* GetPropFromTrigger(Trigger* trigger) { return trigger != nullptr ? trigger->m_pProp : nullptr; }

// The list stays until the next area load, so a second call makes only what
// has gone since.
int RegisterAnimProps() {
    int made = 0;
    for (uint32_t i = 0; i < RegisteredAnimProps::GetCount(); ++i) {
        const RegisteredAnimProp& entry = RegisteredAnimProps::Get(i);
        Trigger* trigger = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(entry.triggerHash));
        if (trigger == nullptr || trigger->m_pProp != nullptr) continue;
        CPropAnim* prop = CreatePropFromTrigger(trigger, entry.doorTransition, -1, true);
        if (prop == nullptr) continue;
        prop->m_nIplIndex = static_cast<uint8_t>(entry.slot);
        CIplStoreI::IncludeEntity(entry.slot, prop);
        // Counts new props only: of five entries with one trigger gone and two already holding
        // props, the result is 2.
        ++made;
    }
    return made;
}
