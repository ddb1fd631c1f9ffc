/*
 * Sweeps a weapon's one or two sockets through the world while a swing's hit window is open, and
 * turns what they touch into hits. Begin sets the owner's attack phase and seeds the previous
 * socket positions; Update keeps these current until the window opens, then tests the path from
 * the previous position to the present one. TestPeds and TestSectors only book records in m_Hits,
 * and ProcessSlot afterwards deals the damage, reactions and follow-up nodes. Begin has to run
 * first, because the owner is looked up through the context it stores.
 */
#include "game/actiontree/tracks/WeaponCollisionTrack.h"

#include <algorithm>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedMemory.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/SocketSearch.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/ColModel.h"
#include "game/collision/CollisionGeometry.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/peds/Ped.h"
#include "game/progress/Stats.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"
#include "game/world/PtrNode.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

// Ties each stored field of this class to its offset and type. The offsets run from 600 to 620 in
// steps of 4, so a field added or moved here shifts what is read into the others.
const StoredField kWeaponCollisionFields[] = {
    AT_STORED_FIELD(WeaponCollisionTrack, m_Socket1, 600, String),
    AT_STORED_FIELD(WeaponCollisionTrack, m_Socket2, 604, String),
    AT_STORED_FIELD(WeaponCollisionTrack, m_Unused608, 608, S32),
    AT_STORED_FIELD(WeaponCollisionTrack, m_bGrapple, 612, S32),
    AT_STORED_FIELD(WeaponCollisionTrack, m_bPlayTracksOnly, 616, S32),
    AT_STORED_FIELD(WeaponCollisionTrack, m_ReactionFlag, 620, S32),
};

constexpr int kSwingPedStateRiding = 13;
constexpr int kSwingPedStateDriving = 14;
constexpr int kSwingStatStrength = 31;
constexpr int kSwingStatSwingsWhileRiding = 105;
constexpr int kSwingStatHitsWhileRiding = 106;
constexpr int kSwingVehicleSoundTable = 2;

using collisionhelp::ClockPlus;
using collisionhelp::IgnoreFor;

// Both states count as riding for the statistics and the pad vibration.
bool SwingRiding(const CPed* ped) { return ped->m_nPedState == kSwingPedStateRiding || ped->m_nPedState == kSwingPedStateDriving; }

// The midpoint of the midpoints of the two diagonals.
CVector SwingGetCentreOfRectangle(const CVector& a, const CVector& b, const CVector& c, const CVector& d) {
    // Comes to the average of the four corners, provided a, b and c, d are opposite pairs: (0,0),
    // (2,2) and (2,0), (0,2) give (1,1).
    return ((a + b) * 0.5f + (c + d) * 0.5f) * 0.5f;
}

}  // namespace

AT_DERIVED_TRACK_LAYOUT(WeaponCollisionTrack, BaseCollisionTrack, kWeaponCollisionFields);
ActionTreeName WeaponCollisionTrack::m_MembersClassName("WeaponCollisionTrack");

// Looks for the socket on the ped's animated skeleton first, then on the model of the vehicle he
// is using. Returns false if neither has it, so callers fill out with a fallback position
// beforehand.
bool GetWeaponSocketPos(CVector& out, const char* socket, CPed* ped) {
    if (ped == nullptr || socket == nullptr) return false;
    if (ped->m_pAnimInstance != nullptr && GetSocketPosFromHiarchy(&out, socket, ped->m_pAnimInstance)) return true;
    CVehicle* vehicle = ped->GetMyVehicle();
    if (vehicle == nullptr || vehicle->m_renObj.m_pModel == nullptr) return false;
    unsigned int index = 0;
    const AM_Socket* found = vehicle->m_renObj.m_pModel->GetSocket(HashUCstring(socket), &index);
    if (found == nullptr) return false;
    CVector at;
    // Read into a local, so that a failed vehicle lookup leaves the caller's fallback in out
    // untouched.
    if (RV_AnimationManager::gAnimationManager.GetCurSocketPos(&vehicle->m_renObj, static_cast<int>(index), &at, found) != 0)
        return false;
    out = at;
    return true;
}

// The base goes first, so that the radius of 0.3 set after it is the one that stays.
void WeaponCollisionTrack::Reset() {
    BaseCollisionTrack::Reset();
    m_fRadius = 0.3f;
    m_Socket1.SetString(nullptr);
    m_Socket2.SetString(nullptr);
    m_Unused608 = 0;
    m_bGrapple = 0;
    m_bPlayTracksOnly = 0;
    m_ReactionFlag = 0;
}

CPed* WeaponCollisionTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

bool WeaponCollisionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Cleared for each swing, as RegisterWeaponHit counts one hit at most until the next Begin.
    m_bHitCounted = false;
    BaseCollisionTrack::Begin(context);
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    owner->m_AttackPhase = 1;
    owner->m_bCollisionStarted = true;
    owner->m_AttackWord = 1;
    // The first phase is due to end when the hit window opens, so its end is the clock plus the
    // window's start.
    owner->m_nAttackPhaseEndTime = ClockPlus(m_fWindowStart);
    owner->m_InAttackWord = 1;
    // Seeded with the owner's position in case a socket is not found; the lookups below then
    // overwrite it.
    m_PrevPosition = owner->GetPosition();
    m_PrevSocket2 = owner->GetPosition();
    GetWeaponSocketPos(m_PrevPosition, m_Socket1.GetString(), owner);
    GetWeaponSocketPos(m_PrevSocket2, m_Socket2.GetString(), owner);
    if (SwingRiding(owner)) CStats::AddToInt(kSwingStatSwingsWhileRiding, 1);
    return true;
}

bool WeaponCollisionTrack::End() {
    if (CPed* owner = Owner()) owner->m_AttackPhase = 0;
    return true;
}

// Credits the weapon with one hit per swing, however many entities were struck. Without a weapon
// the flag stays clear and nothing is counted.
void WeaponCollisionTrack::RegisterWeaponHit() {
    if (m_bHitCounted) return;
    CPed* owner = Owner();
    if (owner == nullptr || owner->m_pWeapon == nullptr) return;
    owner->m_pWeapon->RegisterHit();
    m_bHitCounted = true;
}

// Runs one frame of the swing: before the window it only tracks the sockets, inside it tests and
// processes hits, after it only the phase changes.
bool WeaponCollisionTrack::Update(float dt) {
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    const ActionController* controller = m_pContext->m_pController;
    const float t = controller != nullptr ? controller->m_fNodeTime : 0.0f;
    if (t < m_fWindowStart) {
        // A socket not found is where the owner is.
        m_PrevPosition = owner->GetPosition();
        m_PrevSocket2 = owner->GetPosition();
        GetWeaponSocketPos(m_PrevPosition, m_Socket1.GetString(), owner);
        GetWeaponSocketPos(m_PrevSocket2, m_Socket2.GetString(), owner);
        return true;
    }
    // A negative end leaves the window open for the rest of the node. With a window of 0.2 to 0.5,
    // time 0.1 has already returned above, 0.3 is phase 2 and tests, 0.6 is phase 3 and returns
    // untested.
    if (t > m_fWindowStart && (t < m_fWindowEnd || m_fWindowEnd < 0.0f)) {
        owner->m_AttackPhase = 2;
    } else if (t > m_fWindowEnd) {
        owner->m_AttackPhase = 3;
        return true;
    }

    CVector socket1 = owner->GetPosition();
    CVector socket2 = owner->GetPosition();
    GetWeaponSocketPos(socket1, m_Socket1.GetString(), owner);
    // The result is kept because a missing second socket must not be swept at all, while a missing
    // first one is swept along the owner's own path.
    const bool haveSocket2 = GetWeaponSocketPos(socket2, m_Socket2.GetString(), owner);
    // A point on the owner's vertical axis at the height of the socket, from which sight to a
    // victim is checked.
    m_Column = CVector(owner->GetPosition().x, owner->GetPosition().y, socket1.z);

    const float r = m_fRadius;
    CColModel& sphere = CTempColModels::ms_colModelProp;
    // The temporary model is shared, so its bounding sphere, first collision sphere and box are
    // all set to this track's radius: 0.3 gives a box from -0.3 to 0.3 on each axis.
    sphere.m_boundingSphere.Set(r, sphere.m_boundingSphere.m_center);
    if (sphere.m_pColData != nullptr && sphere.m_pColData->m_numSpheres > 0) {
        CSphere& one = sphere.m_pColData->m_pSpheres[0];
        one.Set(r, one.m_center);
    }
    sphere.m_boundingBox.Set(CVector(-r, -r, -r), CVector(r, r, r));

    if (TestAllCollisions(socket1, haveSocket2, socket2)) {
        for (CollisionHitRecord& slot : m_Hits) {
            // Only a record whose time is still 0 is new; older ones have been dealt with in an
            // earlier frame.
            if (slot.m_Entity.Get() == nullptr || slot.m_fTime != 0.0f) continue;
            // A false return ends the pass over the records for this frame, not just this slot.
            if (!ProcessSlot(slot, owner)) break;
        }
    }
    // Has to follow the loop above, which recognises new records by their time of 0.
    advanceAllHitTimes(dt, m_fRehitTime);
    // The next frame's sweep starts where this one ended, leaving no gap that a thin target could
    // slip through.
    m_PrevPosition = socket1;
    m_PrevSocket2 = socket2;
    return true;
}

bool WeaponCollisionTrack::TestAllCollisions(const CVector& socket1, bool haveSocket2, const CVector& socket2) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    const float length1 = (socket1 - m_PrevPosition).Magnitude();
    // Path length plus the weapon's diameter: a path of 1.0 with radius 0.3 gives 1.6. With two
    // sockets the longer path decides.
    float testRadius = length1 + 2.0f * m_fRadius;
    CVector centre = (m_PrevPosition + socket1) * 0.5f;
    if (haveSocket2) {
        const float length2 = (socket2 - m_PrevSocket2).Magnitude();
        testRadius = std::max(testRadius, length2 + 2.0f * m_fRadius);
        // The old and new positions of the two sockets form a four-cornered patch; the arguments
        // pair its opposite corners.
        centre = SwingGetCentreOfRectangle(socket1, m_PrevSocket2, m_PrevPosition, socket2);
    }
    m_pAttacker = owner;
    // Both results are taken before they are combined, so a ped hit does not keep the sector test
    // from running.
    const bool peds = TestPeds(centre, testRadius, socket1, haveSocket2, socket2);
    const bool others = TestSectors(centre, testRadius, socket1, haveSocket2, socket2);
    m_pAttacker = nullptr;
    return peds || others;
}

// Tests the peds the owner's memory holds, not those in the world sectors. Each passes cheap
// rejections first, then the sphere test, and last the costlier line of sight.
bool WeaponCollisionTrack::TestPeds(const CVector& centre, float testRadius, const CVector& socket1,
                                    bool haveSocket2, const CVector& socket2) {
    CPed* owner = Owner();
    PedMemory* memory = owner->GetPedMemory();
    const Segment3 sweep1{m_PrevPosition, socket1 - m_PrevPosition};
    const Segment3 sweep2{m_PrevSocket2, socket2 - m_PrevSocket2};
    bool recorded = false;
    const int count = std::clamp<int>(memory->m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
    for (int i = 0; i < count; ++i) {
        CPed* ped = memory->m_apKnownPeds[i];
        if (ped == nullptr || ped == owner || alreadyHit(ped)) continue;
        // The occupant of a car can be struck only if its class is an open one; riders of other
        // vehicle types go on to the tests.
        if (ped->IsInVehicle() && ped->GetMyVehicle() != nullptr && ped->GetMyVehicle()->m_vehicleType == VEHICLE_TYPE_CAR) {
            const int vehicleClass = ped->GetMyVehicle()->GetVehicleClass();
            if (!collisionhelp::IsOpenCarClass(vehicleClass)) continue;
        }
        if (!ped->GetIsTouchingMoving(centre, testRadius)) continue;
        bool hit = false;
        CVector contact;
        const CVector* socket = nullptr;
        for (int k = 0; k < CPed::kNumAttackSpheres && !hit; ++k) {
            CVector c;
            float s = 0.0f;
            float along = 0.0f;
            if (!ped->GetAttackSphere(k, &c, &s)) continue;
            // The spheres touch the path if it passes closer than both radii together: 0.3 and 0.2
            // reach to just under 0.5. The first socket is tried before the second.
            if (Distance(c, sweep1, &along) < m_fRadius + s) {
                socket = &socket1;
            } else if (haveSocket2 && Distance(c, sweep2, &along) < m_fRadius + s) {
                socket = &socket2;
            } else {
                continue;
            }
            // The contact lies on the surface of the struck sphere, facing the socket's present
            // position: centre (0,0,0), size 0.2 and socket (1,0,0) give (0.2,0,0).
            CVector towards = *socket - c;
            towards.Normalize();
            contact = c + towards * s;
            hit = true;
        }
        if (!hit) continue;
        m_Column.z = socket->z;
        // A named object, so that it lasts through the sight test below and the victim does not
        // block the line to himself.
        const IgnoreFor ignore(ped);
        if (!CWorld::GetIsLineOfSightClear(m_Column, ped->GetPosition(), collisionhelp::kSightFlags)) continue;
        recorded |= recordHit(ped, contact, -1);
    }
    return recorded;
}

// Sweeps objects and vehicles in the sectors around the owner. The centre and radius from the
// caller go unused, since each sweep works out its own reach.
bool WeaponCollisionTrack::TestSectors(const CVector&, float, const CVector& socket1, bool haveSocket2,
                                       const CVector& socket2) {
    CPed* owner = Owner();
    bool recorded = false;
    // Each socket's path is swept on its own: the object test starts from
    // the previous position it is given. The second sweep sees every
    // entity afresh, and anything the first booked stays booked once.
    auto sweep = [&](const CVector& from, const CVector& to) {
        const CVector saved = m_PrevPosition;
        m_PrevPosition = from;
        CVector column = m_Column;
        column.z = to.z;
        const float reach = (to - from).Magnitude() + 2.0f * m_fRadius;
        const CWorldScan scan;
        // Points at a local of this sweep, so it is cleared again before the scan goes out of
        // scope.
        m_pScan = &scan;
        world_walk::ForEachSectorOfSquare(owner->GetPosition(), collisionhelp::kSectorReach, [&](CSector& sector) {
            recorded |= Helper_ObjectCollisionTests(sector.m_lists[world_walk::kObjects].GetFirst(), &column, to,
                                                    reach, m_fRadius);
            recorded |= Helper_VehicleCollisionTests(sector.m_lists[world_walk::kVehicles].GetFirst(), to, reach,
                                                     m_fDamage, owner);
            return true;
        });
        m_pScan = nullptr;
        m_PrevPosition = saved;
    };
    sweep(m_PrevPosition, socket1);
    if (haveSocket2) sweep(m_PrevSocket2, socket2);
    return recorded;
}

// Applies one new hit. True lets Update go on to the next record, also when this one had no
// effect; false stops the pass, when the giver node does not match or one of the pair is already
// grappling.
bool WeaponCollisionTrack::ProcessSlot(CollisionHitRecord& slot, CPed* owner) {
    CEntity* entity = slot.m_Entity.Get();
    ActionController* controller = m_pContext->m_pController;
    ActionNode* giver = IsGiverNodeResolved() ? m_GiverNode.GetActionNode(-1) : nullptr;
    const int weaponModel = owner->m_pWeapon != nullptr ? owner->m_pWeapon->GetModelIndex() : -1;
    // No weapon reads as -1, and so would an unset model index; the second check keeps bare hands
    // from passing for a spray can.
    const bool sprayCan = weaponModel == MI_SPRAYCAN && MI_SPRAYCAN != -1;
    const int type = entity->GetType();

    // Vehicles end here: they get no strength scaling, hit reaction or follow-up node.
    if (CVehicle* vehicle = GetEntityAsVehicle(entity)) {
        if (giver != nullptr && giver->Match(m_pContext) == nullptr) return false;
        if (sprayCan) return true;
        RegisterWeaponHit();
        vehicle->InflictDamage(owner, -1, 0.0f, slot.m_Position, nullptr, true);
        if (const char* sound = m_HitSoundName.GetString(); sound != nullptr && gpScreamer != nullptr)
            gpScreamer->PlaySound(cSfxAudioManager::GetSfxID(sound), &slot.m_Position, kSwingVehicleSoundTable,
                                  owner->IsInVehicle());
        return true;
    }
    if (type == ENTITY_TYPE_OBJECT && sprayCan) return true;

    CPed* victim = GetEntityAsPed(entity);
    ActionNode* followUp = nullptr;
    if (giver != nullptr) {
        followUp = giver->Match(m_pContext);
        if (followUp == nullptr) return false;
        if (victim != nullptr && victim->GetGrappleTarget() != nullptr) return false;
        if (owner->GetGrappleTarget() != nullptr) return false;
    }
    // Strength scales the blow in floating point: an owner below 100 still
    // hurts, a little less.
    float damage = m_fDamage * static_cast<float>(owner->GetStat(kSwingStatStrength)) / 100.0f;
    // Objects take their own fixed damage, with the owner's strength left out. For others, damage
    // 20 at strength 50 comes to 10.
    if (type == ENTITY_TYPE_PROPANIM || type == ENTITY_TYPE_OBJECT) damage = m_fObjectDamage;
    // Counted per struck entity, whereas swings are counted once in Begin, so hits can outnumber
    // swings. Vehicles have returned before this.
    if (SwingRiding(owner)) {
        CStats::AddToInt(kSwingStatHitsWhileRiding, 1);
        Platform_PadStartVibration(0, 450, 150, false);
    }
    RegisterWeaponHit();
    CVector position = slot.m_Position;
    CVector direction(0.0f, 0.0f, 0.0f);
    ActionNode* receiver = IsReceiverNodeResolved() ? m_ReceiverNode.GetActionNode(-1) : nullptr;
    const bool taken = entity->PlayHitReaction(damage, 0.0f, owner, weaponModel, &position, &direction, receiver,
                                               m_ReactionFlag != 0, m_ReactionName.GetString(), false,
                                               m_fReactionParamA, m_fReactionParamB, m_ReactionFlagA != 0, true, false,
                                               -1, 0.0f, static_cast<CollisionType>(1));
    // A refused reaction brings no grapple and no follow-up, though the weapon's hit is already
    // registered.
    if (!taken) return true;
    // The reaction may have ended the entity; its slot then reads null.
    if (slot.m_Entity.Get() != entity) return true;

    // The link is set on both sides; the checks above turned away a pair in which either already
    // had a target.
    if (giver != nullptr && victim != nullptr && m_bGrapple != 0) {
        owner->SetGrappleTarget(victim);
        victim->SetGrappleTarget(owner);
    }
    AfterTakenHit(entity, victim, owner);
    // Plays the node matched before the reaction ran, so the victim's reaction cannot change which
    // one is chosen.
    if (followUp != nullptr && controller != nullptr) {
        if (m_bPlayTracksOnly)
            controller->PlayTracks(followUp);
        else
            controller->Play(followUp);
    }
    return true;
}
