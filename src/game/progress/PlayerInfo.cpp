/*
 * Resets and updates the player record, guards access to its arrays, and finds the player's
 * vehicle, position, speed and heading for callers. Process is the per-frame path: statistics,
 * then fatigue, then a movement sample, which FindPlayerIsMovingTooFast later reads from
 * CWorld::Player. The indexed getters and setters check their index, so a bad one reads a fixed
 * value and writes nothing. The free functions prefer the vehicle to the ped and answer zero, null
 * or false when there is no player. Clear drops the ped pointer, so Process does nothing until a
 * ped is set again.
 */
#include "game/progress/PlayerInfo.h"

#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Stats.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// The entity flags that keep a kind of damage off an entity: explosions,
// collisions and blows, and the fifth kind. Every physical entity has them;
// the vehicles name them.
constexpr int kProofFlags[] = {CVehicle::kEfNoExplosionDamage, CVehicle::kEfNoCollisionDamage,
                               CVehicle::kEfNoDamageKind5};

template <int N>
bool InRangeOf(int i) {
    return i >= 0 && i < N;
}

// Functions that return a reference need an object that outlives the call when there is no player.
// FindPlayerCentreOfWorld uses it as the origin.
const CVector kNoSpeed;

}  // namespace

void CPlayerInfo::Clear() {
    MARROWFEN_TRACE("CPlayerInfo::Clear");
    m_pPed = nullptr;
    m_nRestartReason = 0;
    m_nPhysicalState = kStateNormal;
    // Makes the first fatigue update run the normal state's entry branch.
    m_nEnteredState = kStateNotEntered;
    m_nNormalTimer = m_nFatiguedTimer = m_nTiredTimer = 0;
    // Drops the fail-display, collapse and refreshed bits and keeps the low four: 0xD3 becomes
    // 0x03.
    m_nFlags &= 0x0F;  // bits 4 to 7 are the record's own
    // The exemptions can stay, as IsButtonLocked ignores them while the lock is off and
    // LockButtons rewrites them.
    m_ButtonLock = false;
    for (int32_t& v : m_aScriptSaveData) v = 0;
    for (int32_t& v : m_aClassGrades) v = 0;
    m_nFailedClasses = 0;
    for (int32_t& v : m_aRespect) v = 0;
    for (auto& pair : m_aErrands) pair[0] = pair[1] = 0;
    for (bool& done : m_aMiniObjectives) done = false;
    m_bPhotoColour = m_bPhotoSaveLevel1 = m_bPhotoSaveLevel2 = false;
    // Released along with the flags, so objectives completed later do not call the old function.
    m_MiniObjectiveCallback.Release();
}

void CPlayerInfo::Process() {
    MARROWFEN_TRACE("CPlayerInfo::Process");
    // The world processes frames before the player ped exists (start-up,
    // restarts): nothing here has a ped to look at then.
    if (m_pPed == nullptr) return;
    CStats::UpdatePlayerInfo();
    UpdatePhysicalState();
    // Asked again because the calls above can run as far as PassOut, and SampleMovement uses the
    // pointer unchecked.
    if (m_pPed != nullptr) SampleMovement();
}

void CPlayerInfo::SampleMovement() {
    const CVector position = m_pPed->GetPosition();
    const CVector d = position - m_vecLastPosition;
    const float length = std::sqrt(d.MagnitudeSqr());
    // A ped that stood still gets a zero direction instead of a division by zero.
    m_vecMoveDirection = length > 0.0f ? d * (1.0f / length) : CVector();
    // Height counts for the direction but not here. A move of (3, 4, 12) has length 13, yet its
    // amount is 5 * (step / 50), which is 0.1 at a time step of 1.
    m_fMoveAmount = std::sqrt(d.x * d.x + d.y * d.y) * (CTimer::ms_fTimeStep / 50.0f);
    // Stored last, since the difference above needs the previous position.
    m_vecLastPosition = position;
}

bool CPlayerInfo::GetIsMiniObjectiveComplete(int type) const {
    return InRangeOf<kNumMiniObjectives>(type) && m_aMiniObjectives[type];
}

void CPlayerInfo::SetIsMiniObjectiveComplete(int type, bool done) {
    if (!InRangeOf<kNumMiniObjectives>(type)) return;
    // Stored before the call, so a callback that asks for this objective finds the new value.
    m_aMiniObjectives[type] = done;
    if (done && m_MiniObjectiveCallback.IsValid()) m_MiniObjectiveCallback.Call(&type, 1, true);
}

void CPlayerInfo::SetMiniObjectiveCallback(ScriptFunction callback) {
    // The cast is a move: the parameter belongs to this method and is not needed afterwards.
    m_MiniObjectiveCallback = static_cast<ScriptFunction&&>(callback);
}

int CPlayerInfo::GetErrandAttempts(int type) const {
    return InRangeOf<kNumErrandTypes>(type) ? m_aErrands[type][0] : 0;
}
void CPlayerInfo::SetErrandAttempts(int type, int value) {
    // The cast keeps the low 16 bits: 65537 is stored as 1 and -1 as 65535.
    if (InRangeOf<kNumErrandTypes>(type)) m_aErrands[type][0] = static_cast<uint16_t>(value);
}
int CPlayerInfo::GetErrandCompletions(int type) const {
    return InRangeOf<kNumErrandTypes>(type) ? m_aErrands[type][1] : 0;
}
void CPlayerInfo::SetErrandCompletions(int type, int value) {
    if (InRangeOf<kNumErrandTypes>(type)) m_aErrands[type][1] = static_cast<uint16_t>(value);
}

int CPlayerInfo::GetRespectPct(int pedType) const { return InRangeOf<kNumPedTypes>(pedType) ? m_aRespect[pedType] : 0; }
void CPlayerInfo::SetRespectPct(int pedType, int value) {
    // The value is stored as given, with no limit to 0..100.
    if (InRangeOf<kNumPedTypes>(pedType)) m_aRespect[pedType] = value;
}
// An out-of-range subject also reads as 0, so a caller cannot tell it from a stored grade of 0.
int CPlayerInfo::GetClassGrade(int subject) const { return InRangeOf<kNumClasses>(subject) ? m_aClassGrades[subject] : 0; }
void CPlayerInfo::SetClassGrade(int subject, int grade) {
    if (InRangeOf<kNumClasses>(subject)) m_aClassGrades[subject] = grade;
}

void CPlayerInfo::SetClassFailed(int subject, bool failed) {
    // One byte holds the bits, so the subjects here are 0 to 7. Subject 3 is bit 0x08; clearing it
    // turns 0x0C into 0x04.
    if (!InRangeOf<8>(subject)) return;
    const uint8_t bit = static_cast<uint8_t>(1u << subject);
    m_nFailedClasses = failed ? uint8_t(m_nFailedClasses | bit) : uint8_t(m_nFailedClasses & ~bit);
}
bool CPlayerInfo::GetClassFailed(int subject) const {
    // The shift binds tighter than the &, so the subject's bit is moved down to bit 0 and then
    // tested.
    return InRangeOf<8>(subject) && (m_nFailedClasses >> subject & 1u) != 0;
}

int CPlayerInfo::GetUnlockPlayerUpgrade(int slot) const {
    return InRangeOf<kNumScriptSaveSlots>(slot) ? m_aScriptSaveData[slot] : -1;
}
void CPlayerInfo::SetUnlockPlayerUpgrade(int slot, int value) {
    if (InRangeOf<kNumScriptSaveSlots>(slot)) m_aScriptSaveData[slot] = value;
}

// A new record holds zeros in these fields, which is not the same as this state, and Clear does
// not set it either.
void CPlayerInfo::ResetRewardStore() {
    m_nRewardItem = -1;
    m_nRewardSlot = 15;
    m_nRewardClothingKind = 6;
    m_bRewardFlags[0] = m_bRewardFlags[1] = m_bRewardFlags[2] = false;
    m_bRewardFlags[3] = true;
}

// The flags are written both ways, so false clears the proof flags whoever set them. Without a
// ped, the input, the car damage and the button lock still change.
void CPlayerInfo::MakePlayerSafe(bool safe) {
    g_UserInputManager.SetInputEnabledFromScripts(!safe);
    if (safe) Platform_PadStopAllVibration();
    MARROWFEN_TRACE("CPlayerInfo::MakePlayerSafe", safe);
    // A fire hurts through its blasts, which the explosion flag keeps off.
    if (m_pPed != nullptr)
        for (const int flag : kProofFlags) m_pPed->SetFlag(flag, safe);
    // A dynamic_cast of a null pointer gives null, so a missing ped needs no test of its own here.
    if (auto* player = dynamic_cast<CPlayerPed*>(m_pPed)) player->m_bAuthoritiesMayTarget = !safe;
    CWorld::SetAllCarsCanBeDamaged(!safe);
    m_ButtonLock = false;
}

void CPlayerInfo::LockButtons(bool lock, const int* allowed, int count) {
    m_ButtonLock = lock;
    // Unlocking returns before the list is read, so the list may be null then.
    if (!lock) return;
    for (bool& exempt : m_ButtonAllowed) exempt = false;
    // Numbers outside the table are skipped: a list of 5 and 99 leaves 5, 30 and 31 usable.
    for (int i = 0; i < count; ++i)
        if (InRangeOf<kNumButtonExemptions>(allowed[i])) m_ButtonAllowed[allowed[i]] = true;
    m_ButtonAllowed[30] = m_ButtonAllowed[31] = true;
}

// The free functions read the record's player ped, or before there is one
// the ped of the first controller, as the rest of the game does.
CVehicle* FindPlayerVehicle(CPed* ped) {
    if (ped == nullptr) ped = FindPlayerPed();
    // A given ped that is not a player gets null even when it has a vehicle.
    if (ped == nullptr || !ped->IsPlayer()) return nullptr;
    return ped->m_pMyVehicle;
}

CEntity* FindPlayerEntity() {
    CPed* ped = FindPlayerPed();
    if (ped == nullptr) return nullptr;
    if (CVehicle* vehicle = ped->m_pMyVehicle) return vehicle;
    return ped;
}

CVector FindPlayerCoors() {
    const CEntity* entity = FindPlayerEntity();
    return entity != nullptr ? entity->GetPosition() : CVector();
}

// Refers to the entity's own speed, so the value changes as the entity moves and must not be kept
// beyond the entity's life.
const CVector& FindPlayerSpeed() {
    CPed* ped = FindPlayerPed();
    if (ped == nullptr) return kNoSpeed;
    if (CVehicle* vehicle = ped->m_pMyVehicle) return vehicle->m_vecMoveSpeed;
    return ped->m_vecMoveSpeed;
}

const CVector& FindPlayerCentreOfWorld(CPed* ped) {
    if (CVehicle* vehicle = FindPlayerVehicle(ped)) return vehicle->GetPosition();
    // A given ped that is not a player ends up here even with a vehicle, as FindPlayerVehicle
    // refused it, and answers with its own position.
    if (ped == nullptr) ped = FindPlayerPed();
    return ped != nullptr ? ped->GetPosition() : kNoSpeed;
}

const CVector& FindPlayerCentreOfWorld_NoSniperShift() { return FindPlayerCentreOfWorld(nullptr); }

float FindPlayerHeading() {
    if (CVehicle* vehicle = FindPlayerVehicle(nullptr)) return vehicle->GetHeading();
    const CPed* ped = FindPlayerPed();
    if (ped == nullptr) return 0.0f;
    float heading = ped->GetHeading();
    const bool boarding =
        ped->m_PedFlags.Get(kPedFlagSkateboarding) || ped->m_PedFlags.Get(kPedFlagSkateLocomotion);
    if (ped->m_bSwitchStance && boarding) {
        heading += 3.14159265f;
        // Taking off one turn is enough for a ped heading within -pi to pi: 2.0 becomes 5.14 and
        // then -1.14.
        if (heading > 3.14159265f) heading -= 2.0f * 3.14159265f;
    }
    return heading;
}

bool FindPlayerIsMovingTooFast() {
    // The amount is from the latest SampleMovement, so it can be a frame old.
    return FindPlayerVehicle(nullptr) != nullptr && CWorld::Player.m_fMoveAmount > 0.01f;
}
