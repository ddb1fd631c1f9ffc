// The door, locker and sound steps of an animated prop; the doors' work is
// PropDoor's, the markers' PropMarkers', the lockers' table PropLocker's and
// the sounds' PropSounds'.
#include "base/Trace.h"
#include "game/core/Navigation.h"
#include "game/physics/ObjectData.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"
#include "game/weapons/PropLocker.h"
#include "game/weapons/PropMarkers.h"
#include "game/weapons/PropSounds.h"

void CPropAnim::PostConstructor(int, Trigger*) {
    RestoreLockerState();
    if (!IsDoor()) return;
    bool locked = false, lockedToPeds = false, opened = false;
    // All three answers start false, so one the table leaves unwritten clears its flag. The flags
    // are stored before OpenDoor runs, so the door code works on a prop that already carries its
    // lock state.
    Doors::GetInstance().SetLockedIfFirstTime(m_nHashID, m_bTriggerLocked, locked, lockedToPeds, opened);
    m_Flags.Set(PropFlag::kLocked, locked ? 1u : 0u);
    m_Flags.Set(PropFlag::kLockedToPeds, lockedToPeds ? 1u : 0u);
    if (opened) OpenDoor(false, nullptr, true);
    if (lockedToPeds) Navigation().DoorPathableChanged(this, false);
}

// Counterpart of PostConstructor for the two lock flags, keyed by the same hash; whether the door
// stands open is not written here.
void CPropAnim::WriteDoorStateBack() const {
    if (!IsDoor()) return;
    Doors& doors = Doors::GetInstance();
    doors.SetLocked(m_nHashID, GetPropFlag(PropFlag::kLocked));
    doors.SetLockedToPeds(m_nHashID, GetPropFlag(PropFlag::kLockedToPeds));
}

bool CPropAnim::OpenDoor(bool value, CPed* ped, bool immediate) {
    return PropDoor::OpenDoor(*this, value, GetPedAsEntity(ped), immediate);
}

bool CPropAnim::CloseDoor(CPed* ped) { return PropDoor::CloseDoor(*this, GetPedAsEntity(ped)); }

// The side of the door a point stands on: in front when on its forward side.
bool CPropAnim::IsFacingDoor(const CVector& point) const {
    const CVector to = point - GetPosition();
    const CVector forward = GetForwardVector();
    // Flat dot product: height is ignored and only the sign counts, so nothing is normalised. With
    // forward (0, 1), an offset of (3, -2) gives -2, behind; exactly 0 counts as in front.
    return to.x * forward.x + to.y * forward.y >= 0.0f;
}

void CPropAnim::HandleDoors() { PropDoor::HandleDoors(*this); }
void CPropAnim::HandleLockerEffects() { PropMarkers::HandleLockerEffects(*this); }

void CPropAnim::UpdatePropSounds() {
    const CObjectData* data = CObjectData::GetObjectData(static_cast<int>(m_nModelIndex));
    // Runs before the data check, so a locker's claim ages even without object data. A time step
    // of 1.0 adds 0.02 seconds.
    if (IsTypeNamed(GlobalName::LOCKER.GetValue())) m_UsageLock.AdvanceTime(CTimer::ms_fTimeStep / 50.0f);
    if (data == nullptr) return;
    const CEntity* player = DoorLinks().Player();
    const float d2 = player != nullptr ? (player->GetPosition() - GetPosition()).MagnitudeSqr() : 1.0e12f;
    PropSounds::Update(*this, *data, d2, m_LoopSound);
}

void CPropAnim::UnloadSound() {
    // The loop goes first, so it is not still held while its bank is unloaded.
    m_LoopSound.Release();
    PropSounds::UnloadBank(*this, CObjectData::GetObjectData(static_cast<int>(m_nModelIndex)));
}

void CPropAnim::SaveLockerState() {
    MARROWFEN_TRACE("CPropAnim::SaveLockerState", GetPosition().x, GetPosition().y);
    if (CLockerStates::Save(m_nHashID)) m_Flags.Set(PropFlag::kLockerStored, 1);
}

void CPropAnim::RestoreLockerState() {
    uint32_t state = 0;
    // A locker missing from the table keeps its flag; one found in any state but kLocked has it
    // cleared.
    if (CLockerStates::Find(m_nHashID, &state)) m_Flags.Set(PropFlag::kLockerStored, state == CLockerStates::kLocked ? 1u : 0u);
}

void CPropAnim::ClearLockerStates() {
    MARROWFEN_TRACE("CPropAnim::ClearLockerStates");
    CLockerStates::Clear();
}
