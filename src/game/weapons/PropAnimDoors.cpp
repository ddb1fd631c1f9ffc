// The door, locker, rail and sound steps of an animated prop.
#include "base/Trace.h"
#include "game/core/ScriptEvents.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"

void CPropAnim::PostConstructor(int, Trigger*) {
    if (!IsDoor()) return;
    // interim(game/weapons): the door state records no first-time locks;
    // the flags kept under the trigger's hash are taken as they stand.
    Doors& doors = Doors::GetInstance();
    const bool locked = doors.GetLocked(m_nHashID) || m_bTriggerLocked;
    m_Flags.Set(PropFlag::kLocked, locked ? 1u : 0u);
    m_Flags.Set(PropFlag::kLockedToPeds, doors.GetLockedToPeds(m_nHashID) ? 1u : 0u);
    if (doors.GetOpened(m_nHashID)) OpenDoor(false, nullptr, true);
}

// interim(game/weapons): the door's own action tree is not run; opening and
// closing set the door's flag and raise the script events.
void CPropAnim::OpenDoor(bool, CPed*, bool) {
    m_bDoorOpen = true;
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::DoorOpened);
}

void CPropAnim::CloseDoor(CPed*) {
    m_bDoorOpen = false;
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::DoorClosed);
}

// interim(game/weapons): a door's sides come from its forward vector alone:
// the point is in front of the door when on that side.
bool CPropAnim::IsFacingDoor(const CVector& point) const {
    const CVector to = point - GetPosition();
    const CVector forward = GetForwardVector();
    return to.x * forward.x + to.y * forward.y >= 0.0f;
}

// interim(game/weapons): the door, locker, rail and sound steps only name
// themselves; props hold no sound bank, lockers keep no state.
void CPropAnim::HandleDoors() { MARROWFEN_TRACE("CPropAnim::HandleDoors", m_nModelIndex); }
void CPropAnim::HandleLockerEffects() { MARROWFEN_TRACE("CPropAnim::HandleLockerEffects", m_nModelIndex); }
void CPropAnim::UpdatePropSounds() { MARROWFEN_TRACE("CPropAnim::UpdatePropSounds", m_nModelIndex); }
void CPropAnim::HandleBalanceBeam() { MARROWFEN_TRACE("CPropAnim::HandleBalanceBeam", m_nModelIndex); }
void CPropAnim::HandleRails() { MARROWFEN_TRACE("CPropAnim::HandleRails", m_nModelIndex); }
void CPropAnim::UnloadSound() { MARROWFEN_TRACE("CPropAnim::UnloadSound", m_nModelIndex); }
void CPropAnim::ClearLockerStates() { MARROWFEN_TRACE("CPropAnim::ClearLockerStates"); }
