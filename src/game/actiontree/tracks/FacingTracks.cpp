/*
 * Turns a ped on the spot, or moves the point it looks at, one frame at a time for the action
 * tree. Begin stores the context, from which Update finds the ped again each frame; Update returns
 * true to keep the track running and false to end it. The tracks that face a hit, a vehicle, a
 * stimulus or a target work out a horizontal unit vector and hand it to FaceInDirection, which
 * writes the ped's intention. FaceVehicleForEntryTrack sets the ped's heading itself, and
 * LookAroundTrack writes only the look-at point, which its End clears.
 */
#include "game/actiontree/tracks/FacingTracks.h"

#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"

namespace {

constexpr float kFacingPi = 3.14159265f;

// The context pointer at 24 is run-time state and is not listed, so the stored fields start at 28.
// The offsets match those noted beside the members in the header and must change with them.
const StoredField kFaceTargetFields[] = {
    AT_STORED_FIELD(FaceTargetTrack, m_bFinishWhenFacing, 28, S32),
    AT_STORED_FIELD(FaceTargetTrack, m_nTargetType, 32, S32),
    AT_STORED_FIELD(FaceTargetTrack, m_bKeepWithoutTarget, 36, S32),
    AT_STORED_FIELD(FaceTargetTrack, m_fHeadingOffset, 40, F32),
    AT_STORED_FIELD(FaceTargetTrack, m_fTolerance, 44, F32),
    AT_STORED_FIELD(FaceTargetTrack, m_bIdleWhileMoving, 48, S32),
};

const StoredField kFaceVehicleForEntryFields[] = {
    AT_STORED_FIELD(FaceVehicleForEntryTrack, m_nDoor, 28, S32),
    AT_STORED_FIELD(FaceVehicleForEntryTrack, m_bFinishWhenAligned, 32, S32),
};

// The horizontal part of v made unit length; false when it has none.
bool FacingFlatUnit(const CVector& v, CVector& out) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // On false, out is left unwritten, so callers must test the result before using it. The vector
    // (3, 4, 12) has the length 5 here and gives (0.6, 0.8, 0).
    if (length <= 0.0f) return false;
    out = CVector(v.x / length, v.y / length, 0.0f);
    return true;
}

// The horizontal unit vector from the ped to the point; false when the
// point is straight above or below it.
bool FacingTowards(const CPed& ped, const CVector& point, CVector& out) {
    return FacingFlatUnit(point - ped.GetPosition(), out);
}

CVector FacingFlatForward(const CEntity& entity) {
    CVector forward;
    // The fallback keeps the result a unit vector even for an entity pointing straight up, so
    // callers can compare its dot products with cosines.
    return FacingFlatUnit(entity.GetForwardVector(), forward) ? forward : CVector(0.0f, 1.0f, 0.0f);
}

}  // namespace

// Class::kStoredSize is the class's own constant or the inherited one: 32 for LookAroundTrack,
// which adds its play time, and 28 for the other three.
#define MF_FACING_NO_FIELDS_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout{&FaceDirectionTrack::s_StoredLayout, nullptr, 0, Class::kStoredSize}

const StoredLayout FaceDirectionTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
MF_FACING_NO_FIELDS_LAYOUT(FaceHitDirectionTrack);
MF_FACING_NO_FIELDS_LAYOUT(FaceDiveEntityTrack);
MF_FACING_NO_FIELDS_LAYOUT(FaceStimulusTrack);
MF_FACING_NO_FIELDS_LAYOUT(LookAroundTrack);
AT_DERIVED_TRACK_LAYOUT(FaceTargetTrack, FaceDirectionTrack, kFaceTargetFields);
AT_TRACK_LAYOUT(FaceVehicleForEntryTrack, kFaceVehicleForEntryFields);

ActionTreeName FaceDirectionTrack::m_MembersClassName("FaceDirectionTrack");
ActionTreeName FaceHitDirectionTrack::m_MembersClassName("FaceHitDirectionTrack");
ActionTreeName FaceDiveEntityTrack::m_MembersClassName("FaceDiveEntityTrack");
ActionTreeName FaceStimulusTrack::m_MembersClassName("FaceStimulusTrack");
ActionTreeName FaceTargetTrack::m_MembersClassName("FaceTargetTrack");
ActionTreeName LookAroundTrack::m_MembersClassName("LookAroundTrack");
ActionTreeName FaceVehicleForEntryTrack::m_MembersClassName("FaceVehicleForEntryTrack");

// Relies on Begin having stored the context. The result can be null and callers must test it.
CPed* FaceDirectionTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

void FaceDirectionTrack::FaceInDirection(const CVector& dir, float threshold) const {
    CPed* ped = Owner();
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    // For unit vectors a threshold of 0.998 is about 3.6 degrees. Within that angle nothing is
    // written, so the intention keeps what it held, throttle included.
    if (intention == nullptr || DotProduct(dir, ped->GetForwardVector()) > threshold) return;
    intention->m_fThrottle = 0.0f;
    // A direction already this close stays, so the locomotion is not upset
    // by a new one every frame.
    if (DotProduct(intention->m_IntentionVectors[0], dir) < 0.999f) intention->m_IntentionVectors[0] = dir;
    // The facing is written even when the movement direction above was close enough to be kept.
    intention->m_IntentionVectors[1] = dir;
}

bool FaceHitDirectionTrack::Update(float) {
    CPed* ped = Owner();
    const HitRecord* record = ped != nullptr ? ped->GetHitRecord() : nullptr;
    if (record == nullptr || !record->m_bHit) return false;
    CVector dir;
    // The hit direction is negated so that the ped looks back to where the blow came from. A
    // vertical hit gives no heading, yet the track goes on for as long as the record reports a
    // hit.
    if (FacingFlatUnit(-record->m_HitDirection, dir)) FaceInDirection(dir, kFacingThreshold);
    return true;
}

bool FaceDiveEntityTrack::Update(float) {
    CPed* ped = Owner();
    const CEntity* vehicle = ped != nullptr ? ped->m_pDiveVehicle.Get() : nullptr;
    if (vehicle == nullptr) return false;
    CVector dir;
    if (!FacingTowards(*ped, vehicle->GetPosition(), dir)) return false;
    FaceInDirection(dir, kFacingThreshold);
    // A dot product of 0.8 is about 37 degrees, much looser than kFacingThreshold, so this track
    // ends well before FaceInDirection would stop writing.
    return DotProduct(dir, FacingFlatForward(*ped)) < kFacedDot;
}

bool FaceStimulusTrack::Update(float) {
    CPed* ped = Owner();
    const CStimulus* stimulus = ped != nullptr ? ped->m_pCurrentStimulus : nullptr;
    if (stimulus == nullptr) return false;
    CVector dir;
    // Being turned to the stimulus does not end the track; only the loss of the ped or of its
    // stimulus does.
    if (FacingTowards(*ped, stimulus->m_vecLocation, dir)) FaceInDirection(dir, kFacingThreshold);
    return true;
}

void FaceTargetTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bFinishWhenFacing = 0;
    m_nTargetType = 0;
    m_bKeepWithoutTarget = 0;
    m_fHeadingOffset = 0.0f;
    m_fTolerance = 20.0f;
    m_bIdleWhileMoving = 1;
}

void FaceTargetTrack::TellTargetOfPlayersAim(CPed* player, CEntity* target) const {
    // Update calls this for whatever ped it has, so players are picked out here.
    if (!player->IsPlayer() || !player->CheckInterval(8)) return;
    TargetingSystem* targeting = player->GetTargetingSystem();
    if (targeting == nullptr || targeting->GetState() != TARGETING_ACTIVE || targeting->IsManualLockTargetingActive())
        return;
    const int model = player->m_pWeapon != nullptr ? player->m_pWeapon->GetModelIndex() : -1;
    if (model < 0 || CModelInfo::GetModelInfo(model) == nullptr) return;
    // Pictures are not shots.
    if (model == MI_WEAPON_CAMERA || model == MI_WEAPON_DIGICAM) return;
    // Without a target of the track's own type, the targeting system's best one stands in, but
    // only while the player has auto-target fire.
    CEntity* aimedAt = target;
    if (aimedAt == nullptr && player->m_bAutoTargetFire) aimedAt = targeting->GetBestTarget();
    if (GetEntityAsPed(aimedAt) != nullptr)
        CStimulusBuffer::AddStimulus(kTargetedStimulus, player, aimedAt, nullptr, -1.0f, -1.0f);
}

bool FaceTargetTrack::Update(float) {
    CPed* ped = Owner();
    if (ped == nullptr) return false;
    CEntity* target = ped->GetTargetByType(m_nTargetType, nullptr);
    // Done before the returns below, so a player's aim is reported while moving or without a
    // target too.
    TellTargetOfPlayersAim(ped, target);
    const ActionIntention* intention = ped->GetActionIntention();
    // Returning here leaves the throttle alone; FaceInDirection would set it to zero and stop a
    // walking ped.
    if (m_bIdleWhileMoving != 0 && intention != nullptr && intention->m_fThrottle > kMovingThrottle) return true;
    if (target == nullptr) return m_bKeepWithoutTarget != 0;
    const float heading = CGeneral::GetHeading(ped->GetPosition(), target->GetPosition());
    const CVector dir =
        CGeneral::GetHeadingVector(CGeneral::LimitRadianAngle(heading + kFacingPi * m_fHeadingOffset / 180.0f));
    // The tolerance is not itself the angle: the default 20 gives 1 - 0.342 = 0.658, which is met
    // within about 49 degrees of the wanted direction.
    if (m_bFinishWhenFacing != 0 &&
        DotProduct(dir, FacingFlatForward(*ped)) > 1.0f - std::sin(kFacingPi * m_fTolerance / 180.0f))
        return false;
    FaceInDirection(dir, kFacingThreshold);
    return true;
}

bool LookAroundTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // A replayed track starts again from the straight-ahead look.
    m_fSecondsPlayed = 0.0f;
    return true;
}

CVector LookAroundTrack::GetDesiredLookPos(const CPed& ped, float secondsPlayed) {
    // Straight ahead, then 40 degrees right, 15 left, 15 right, 40 left.
    static const float fCosSinOffsets[5][2] = {
        {std::cos(0.0f), std::sin(0.0f)},
        {std::cos(-0.6981317f), std::sin(-0.6981317f)},
        {std::cos(0.2617994f), std::sin(0.2617994f)},
        {std::cos(-0.2617994f), std::sin(-0.2617994f)},
        {std::cos(0.6981317f), std::sin(0.6981317f)},
    };
    const float whole = secondsPlayed > 0.0f ? std::floor(secondsPlayed) : 0.0f;
    // Each look lasts one second and the five repeat: 7.4 seconds gives 7, then index 2, which is
    // 15 degrees left. The remainder is taken in floating point, before the cast, so a long play
    // time cannot overflow the int.
    const int i = static_cast<int>(std::fmod(whole, 5.0f));
    const CVector f = FacingFlatForward(ped);
    const float c = fCosSinOffsets[i][0], s = fCosSinOffsets[i][1];
    // Rotates the forward vector about the vertical; positive angles turn left, negative ones
    // right.
    const CVector turned(f.x * c - f.y * s, f.x * s + f.y * c, 0.0f);
    return ped.GetPosition() + turned * ped.m_PedSense.m_fVisionRange + CVector(0.0f, 0.0f, kLookHeight);
}

bool LookAroundTrack::Update(float dt) {
    m_fSecondsPlayed += dt;
    if (CPed* ped = Owner()) ped->m_vecLookAtPoint = GetDesiredLookPos(*ped, m_fSecondsPlayed);
    return true;
}

bool LookAroundTrack::End() {
    if (CPed* ped = Owner()) ped->m_vecLookAtPoint = CVector(0.0f, 0.0f, 0.0f);
    return true;
}

void FaceVehicleForEntryTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nDoor = 0;
    m_bFinishWhenAligned = 0;
}

bool FaceVehicleForEntryTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    CEntity* entity = ped->GetTargetByType(CPed::kTargetVehicle, nullptr);
    if (entity == nullptr || entity->GetType() != ENTITY_TYPE_VEHICLE) return false;
    const auto* vehicle = static_cast<const CVehicle*>(entity);
    if (vehicle->m_vehicleType != VEHICLE_TYPE_CAR) return false;
    const auto* car = dynamic_cast<const CAutomobile*>(vehicle);
    // A vehicle that is no CAutomobile counts as status 0, so the ped lines up along it.
    const int status = car != nullptr ? car->m_damageManager.GetDoorStatus(m_nDoor) : 0;
    const float carHeading = vehicle->GetHeading();
    if (status != kOpenDoorStatus) {
        // Along the car.
        ped->SetPedHeading(carHeading);
        if (m_bFinishWhenAligned == 0) return true;
        // True means not yet aligned, which keeps the track running.
        return DotProduct(FacingFlatForward(*vehicle), FacingFlatForward(*ped)) <= kAlignedDot;
    }
    // Across the car while that door stands open.
    const float offset = m_nDoor == kFrontLeftDoor ? -kFacingPi / 2.0f : kFacingPi / 2.0f;
    const float wanted = CGeneral::LimitRadianAngle(carHeading + offset);
    ped->SetPedHeading(wanted);
    if (m_bFinishWhenAligned == 0) return true;
    // The difference is wrapped as well: headings of 3.1 and -3.1 are 6.2 apart as plain numbers
    // but only about 0.083 radians on the circle, which counts as aligned.
    return std::fabs(CGeneral::LimitRadianAngle(ped->m_fCurrentHeading - wanted)) > kAlignedRadians;
}
