/*
 * Sweeps a sphere along the path of an attacker's joint while the attack's time window is open,
 * and turns what it touches into hits. Begin empties the hit list; Update sizes the sphere and
 * calls TestAllCollisions, whose ped, vehicle and object tests record contacts in m_Hits;
 * ProcessHits then plays reactions, links grapples and starts follow-up actions. m_PrevPosition
 * and the new strike position bound each sweep, so every path through Update that has an attacker
 * must leave m_PrevPosition usable for the next one.
 */
#include "game/actiontree/tracks/CollisionTrack.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/world/HitRecord.h"
#include "game/ai/PedMemory.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/collision/CollisionGeometry.h"
#include "game/world/PtrNode.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

// Each row ties a member to its byte offset in the stored image, so an offset must change only
// together with the stored data. The giver reference starts at 100, right after the radius at 96,
// and its path lies 8 bytes in, at 108.
const StoredField kBaseFields[] = {
    AT_STORED_FIELD(BaseCollisionTrack, m_fWindowStart, 24, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fWindowEnd, 28, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_HitSoundName, 32, String),
    AT_STORED_FIELD(BaseCollisionTrack, m_PlayHitSound, 36, S32),
    AT_STORED_FIELD(BaseCollisionTrack, m_HitEffectName, 40, String),
    AT_STORED_FIELD(BaseCollisionTrack, m_ReactionName, 44, String),
    AT_STORED_FIELD(BaseCollisionTrack, m_fRehitTime, 48, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fDamage, 52, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fReactionParamA, 56, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fReactionParamB, 60, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fVictimValueB, 64, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fVictimValueA, 68, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fWeaponValue, 72, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fKnockAccessories, 76, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fObjectDamage, 80, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fSpecialIncrease, 84, F32),
    AT_STORED_FIELD(BaseCollisionTrack, m_ReactionFlagA, 88, S32),
    AT_STORED_FIELD(BaseCollisionTrack, m_bOnlyTarget, 92, S32),
    AT_STORED_FIELD(BaseCollisionTrack, m_fRadius, 96, F32),
    // A reference's image: type word, parent, then the path text.
    AT_STORED_FIELD(BaseCollisionTrack, m_GiverNode.m_Path, 108, String),
    AT_STORED_FIELD(BaseCollisionTrack, m_ReceiverNode.m_Path, 124, String),
};
// The hit list and the other working state have no rows here or in the base table; Begin and
// Update set them up at run time.
const StoredField kCollisionFields[] = {
    AT_STORED_FIELD(CollisionTrack, m_JointIndex, 600, S32),
    AT_STORED_FIELD(CollisionTrack, m_ReactionFlagB, 604, S32),
    AT_STORED_FIELD(CollisionTrack, m_bGrapple, 608, S32),
    AT_STORED_FIELD(CollisionTrack, m_GrappleKind, 612, S32),
    AT_STORED_FIELD(CollisionTrack, m_bAddGiverTracks, 616, S32),
    AT_STORED_FIELD(CollisionTrack, m_ReactionFlagC, 620, S32),
    AT_STORED_FIELD(CollisionTrack, m_ReactionFlagD, 624, S32),
};

// A blocker of this model never hides a prop from the blow.
constexpr int kSightExemptModel = 3722;

}  // namespace

bool collisionhelp::UsesCollision(const CEntity* e) {
    return e->GetUsesCollision() || e->GetFlag(CPhysical::kEfCollidesWithoutFlag1);
}

// At clock 10000, 0.25 seconds gives 10250 and -1 second gives 9000, a time already past. The sum
// is clamped in double before the cast, because converting an out-of-range value to an unsigned
// integer is undefined; the negated test also turns a NaN into 0.
uint32_t collisionhelp::ClockPlus(float seconds) {
    const double ms = static_cast<double>(CTimer::m_snTimeInMilliseconds) + 1000.0 * static_cast<double>(seconds);
    if (!(ms > 0.0)) return 0;
    if (ms >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(ms);
}

// The destructor puts the earlier entity back on every way out of the scope, including an early
// return or a continue, so these guards can nest.
collisionhelp::IgnoreFor::IgnoreFor(CEntity* e) : m_pSaved(CWorld::pIgnoreEntity) { CWorld::pIgnoreEntity = e; }
collisionhelp::IgnoreFor::~IgnoreFor() { CWorld::pIgnoreEntity = m_pSaved; }

using collisionhelp::ClockPlus;
using collisionhelp::IgnoreFor;
using collisionhelp::IsOpenCarClass;
using collisionhelp::kSectorReach;
using collisionhelp::kSightFlags;
using collisionhelp::UsesCollision;

AT_DERIVED_TRACK_LAYOUT(BaseCollisionTrack, Track, kBaseFields);
AT_DERIVED_TRACK_LAYOUT(CollisionTrack, BaseCollisionTrack, kCollisionFields);
ActionTreeName CollisionTrack::m_MembersClassName("CollisionTrack");

// BaseCollisionTrack

void BaseCollisionTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fWindowStart = 0.0f;
    // A negative end means the window stays open: CollisionTrack::Update tests the end only when
    // it is zero or more.
    m_fWindowEnd = -1.0f;
    m_HitSoundName.SetString(nullptr);
    m_PlayHitSound = 1;
    m_HitEffectName.SetString(nullptr);
    m_ReactionName.SetString(nullptr);
    m_fRehitTime = 5.0f;
    m_fDamage = 0.0f;
    m_fReactionParamA = -1.0f;
    m_fReactionParamB = 0.0f;
    m_fVictimValueB = -1.0f;
    m_fVictimValueA = -1.0f;
    m_fWeaponValue = 0.0f;
    m_fKnockAccessories = 0.0f;
    m_fObjectDamage = 20.0f;
    m_fSpecialIncrease = 0.0f;
    m_ReactionFlagA = 0;
    m_bOnlyTarget = 0;
    m_GiverNode.m_Path.SetString(nullptr);
    m_ReceiverNode.m_Path.SetString(nullptr);
}

bool BaseCollisionTrack::Begin(ActionContext*) {
    for (CollisionHitRecord& slot : m_Hits) {
        slot.m_Entity = nullptr;
        slot.m_fTime = 0.0f;
    }
    return true;
}

void BaseCollisionTrack::SetActionNodeParent(ActionNode* node) {
    m_GiverNode.SetParent(node);
    m_ReceiverNode.SetParent(node);
}

void BaseCollisionTrack::ReleaseReference() {
    m_GiverNode.ReleaseReference();
    m_ReceiverNode.ReleaseReference();
}

// Resolves the path on first use and tries again on each call while no node is found, so an empty
// reference simply reads as unresolved.
bool BaseCollisionTrack::IsGiverNodeResolved() {
    if (m_GiverNode.GetActionNode(-1) == nullptr) m_GiverNode.ResolveReference();
    return m_GiverNode.GetActionNode(-1) != nullptr;
}

bool BaseCollisionTrack::IsReceiverNodeResolved() {
    if (m_ReceiverNode.GetActionNode(-1) == nullptr) m_ReceiverNode.ResolveReference();
    return m_ReceiverNode.GetActionNode(-1) != nullptr;
}

// Callers must rule out null first: an empty slot holds null, so a null entity would be found in
// any list with room left.
bool BaseCollisionTrack::alreadyHit(CEntity* entity) const {
    for (const CollisionHitRecord& slot : m_Hits)
        if (slot.m_Entity.Get() == entity) return true;
    return false;
}

// Takes the first empty slot. False means either that the entity is already listed or that no slot
// is free; the caller cannot tell which. The slot's time is left as it is.
bool BaseCollisionTrack::recordHit(CEntity* entity, const CVector& position, int kind) {
    for (CollisionHitRecord& slot : m_Hits) {
        CEntity* held = slot.m_Entity.Get();
        if (held == entity) return false;
        if (held == nullptr) {
            slot.m_Entity = entity;
            slot.m_Position = position;
            slot.m_Kind = kind;
            return true;
        }
    }
    return false;
}

// A maxTime of -1 turns expiry off. With 0.5 and steps of 0.2, a slot reads 0.2, then 0.4, and is
// emptied on the third call at 0.6, after which the same entity can be recorded again.
void BaseCollisionTrack::advanceAllHitTimes(float dt, float maxTime) {
    for (CollisionHitRecord& slot : m_Hits) {
        if (slot.m_Entity.Get() == nullptr) {
            slot.m_fTime = 0.0f;
            continue;
        }
        slot.m_fTime += dt;
        if (maxTime != -1.0f && slot.m_fTime > maxTime) {
            slot.m_Entity = nullptr;
            slot.m_fTime = 0.0f;
        }
    }
}

// The effect and sound in the struck entity's hit record are replaced only when this track names
// its own, while the two reaction values are written whenever there is a record.
void BaseCollisionTrack::AfterTakenHit(CEntity* entity, CPed* victim, CPed* attacker) {
    if (ActionContext* context = entity->GetContext(); context != nullptr && context->m_pHitRecord != nullptr) {
        HitRecord& record = *context->m_pHitRecord;
        if (const char* effect = m_HitEffectName.GetString(); effect != nullptr)
            record.m_HitEffect = EffectDefinitionManager::GetEffectIdentifierFromCharString(effect);
        if (const char* sound = m_HitSoundName.GetString(); sound != nullptr) {
            record.m_HitSound[0] = 0;
            record.m_HitSound[1] = static_cast<int32_t>(cSfxAudioManager::GetSfxID(sound));
            record.m_bPlayHitSound = static_cast<uint8_t>(m_PlayHitSound) != 0;
        }
        record.m_fReactionValueA = m_fVictimValueA;
        record.m_fReactionValueB = m_fVictimValueB;
    }
    if (victim != nullptr) {
        if (CAccessoryContainer* worn = victim->m_pAccessoryContainer) worn->KnockAccessories(m_fKnockAccessories);
        if (CWeaponAccessoryContainer* weapons = victim->m_pWeaponAccessoryContainer)
            weapons->KnockWeaponAccessories(m_fKnockAccessories);
        // A prop's swing has no attacker to credit.
        if (attacker != nullptr) attacker->IncreaseSpecial(m_fSpecialIncrease, false);
    }
}

// Runs the cheap rejections first, then measures each attack sphere against the segment from the
// previous strike position to this one. The first sphere in reach decides the result, except that
// sphere 0 may give way to sphere 3. `contact` and `kind` are written only when the result is
// true, and a null `centre` skips the sight test.
bool BaseCollisionTrack::Helper_PedCollisionTests(CPed* ped, const CVector* centre, const CVector& strike,
                                                  float sweep, float radius, CVector& contact, int& kind) {
    bool inTheOpen = false;
    if (ped->IsInVehicle() && ped->m_pMyVehicle->m_vehicleType == 0) {
        // Inside a car nobody is struck; mowers and go-karts are ridden in
        // the open, and their riders sit lower, so the reach grows.
        const int vehicleClass = ped->m_pMyVehicle->GetVehicleClass();
        if (!IsOpenCarClass(vehicleClass)) return false;
        // This widens only the coarse touch test below; the distance allowed to each attack sphere
        // stays the same.
        sweep += 1.0f;
        inTheOpen = true;
    }
    if (!UsesCollision(ped) && !inTheOpen) return false;
    if (!ped->GetIsTouchingMoving(strike, sweep)) return false;

    const Segment3 segment{m_PrevPosition, strike - m_PrevPosition};
    bool sightTested = false;
    for (int k = 0; k < CPed::kNumAttackSpheres; ++k) {
        CVector c;
        float s = 0.0f;
        float t = 0.0f;
        // A sweep of radius 0.5 reaches a sphere of radius 0.3 when the path passes closer than
        // 0.8 to its centre.
        if (!ped->GetAttackSphere(k, &c, &s) || !(Distance(c, segment, &t) < radius + s)) continue;
        // The sight line is costly and the same for each sphere, so it waits for the first sphere
        // in reach and runs once. The ped is ignored so that it cannot block the view of itself.
        if (centre != nullptr && !sightTested) {
            sightTested = true;
            const IgnoreFor ignore(ped);
            if (!CWorld::GetIsLineOfSightClear(*centre, ped->GetPosition() + CVector(0.0f, 0.0f, 0.45f), kSightFlags))
                return false;
        }
        // The contact lies on the sphere's surface on the side of the strike: with s at 0.3 and
        // the strike 1 unit along x from the centre, it is 0.3 along x.
        CVector towards = strike - c;
        towards.Normalize();
        contact = c + towards * s;
        kind = k;
        if (inTheOpen || k != 0) return true;
        // The body sphere: a blow that also reaches sphere 3 along a unit
        // stretch of its path counts as that one.
        CVector direction = strike - m_PrevPosition;
        direction.Normalize();
        const Segment3 unit{m_PrevPosition, direction};
        CVector c3;
        float s3 = 0.0f;
        if (ped->GetAttackSphere(3, &c3, &s3) && Distance(c3, unit, &t) < radius + s3) {
            CVector towards3 = strike - c3;
            towards3.Normalize();
            contact = c3 + towards3 * s3;
            kind = 3;
        }
        return true;
    }
    return false;
}

// With a memory, only the peds it knows are tested, the count clamped to the array's bounds;
// without one, the whole pool is walked, null slots included. Peds already listed are skipped
// before any geometry is done.
bool BaseCollisionTrack::TestPedCollisions(PedMemory* memory, const CVector* centre, const CVector& strike,
                                           float sweep, float radius) {
    bool recorded = false;
    auto test = [&](CPed* ped) {
        if (ped == nullptr || ped == m_pAttacker || alreadyHit(ped)) return;
        CVector contact;
        int kind = 0;
        if (Helper_PedCollisionTests(ped, centre, strike, sweep, radius, contact, kind))
            recorded |= recordHit(ped, contact, kind);
    };
    if (memory != nullptr) {
        const int count = std::clamp<int>(memory->m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
        for (int i = 0; i < count; ++i) test(memory->m_apKnownPeds[i]);
    } else if (CPools::ms_pPedPool != nullptr) {
        for (int i = CPools::ms_pPedPool->GetSize() - 1; i >= 0; --i) test(CPools::ms_pPedPool->GetSlot(i));
    }
    return recorded;
}

bool BaseCollisionTrack::TestObjectCollisions(const CVector* centre, const CVector& strike, float sweep,
                                              float radius) {
    bool recorded = false;
    // The compound assignment evaluates its right side each time, so a hit in one sector does not
    // keep the objects of the next from being tested.
    world_walk::ForEachSectorOfSquare(strike, kSectorReach, [&](CSector& sector) {
        recorded |= Helper_ObjectCollisionTests(sector.m_lists[world_walk::kObjects].GetFirst(), centre, strike,
                                                sweep, radius);
        return true;
    });
    return recorded;
}

// Takes no centre, so a vehicle is struck without a line of sight test. Damage and attacker are
// passed on only for the damaged piece record.
bool BaseCollisionTrack::TestVehicleCollisions(const CVector& strike, float sweep, float damage, CEntity* attacker) {
    bool recorded = false;
    world_walk::ForEachSectorOfSquare(strike, kSectorReach, [&](CSector& sector) {
        recorded |= Helper_VehicleCollisionTests(sector.m_lists[world_walk::kVehicles].GetFirst(), strike, sweep,
                                                 damage, attacker);
        return true;
    });
    return recorded;
}

// The size of the swept sphere comes from the shared ms_colModelProp, so the caller must have
// sized that model before this runs.
bool BaseCollisionTrack::Helper_ObjectCollisionTests(CPtrNode* list, const CVector* centre, const CVector& strike,
                                                     float sweep, float) {
    CMatrix from, to;
    from.SetPos(m_PrevPosition);
    to.SetPos(strike);
    bool recorded = false;
    for (CPtrNode* node = list; node != nullptr; node = node->GetNextPtr()) {
        CEntity* e = node->GetEntity();
        // An entity that spans several sectors sits in several lists; the scan lets it through
        // once.
        if (e == nullptr || (m_pScan != nullptr && !m_pScan->Visit(e))) continue;
        if (!UsesCollision(e) || !e->IsDamageable() || e->IsDestroyed()) continue;
        if (!e->GetIsTouchingMoving(strike, sweep)) continue;
        if (e->GetType() != ENTITY_TYPE_PROPANIM && e->GetType() != ENTITY_TYPE_OBJECT) continue;
        const CColModel* model = e->GetColModel();
        if (model == nullptr) continue;
        CMatrix placed;
        e->GetTransform(&placed);
        CColPoint point;
        // The prop gets the same matrix for start and end, so it counts as standing still while
        // the sphere moves.
        bool contact = CCollision::ProcessColModelsNew(from, to, CTempColModels::ms_colModelProp, placed, placed, *model,
                                                       &point, false, false, false, false, false, 15, nullptr, true);
        CVector at = point.m_point;
        if (!contact && model->m_pColData != nullptr && model->m_pColData->m_numBoxes > 0) {
            // A thin panel the sphere passes through within one step: the
            // swept line against its first box, in the entity's own space.
            auto local = [&](const CVector& p) {
                // Dot products with the three axes undo the prop's rotation. For an unrotated prop
                // at (10, 0, 0), the point (10.5, 0, 0) becomes (0.5, 0, 0).
                const CVector d = p - placed.pos;
                return CVector(DotProduct(d, placed.right), DotProduct(d, placed.forward), DotProduct(d, placed.up));
            };
            if (CCollision::TestLineBox(CColLine(local(m_PrevPosition), local(strike)), model->m_pColData->m_pBoxes[0])) {
                contact = true;
                // The line test gives no contact point, so the strike position stands in for it.
                at = strike;
            }
        }
        if (!contact) continue;
        if (centre != nullptr) {
            // The sight line is kept level at the height of `centre`. The prop itself is ignored,
            // or it would block its own line.
            CVector target = e->GetPosition();
            target.z = centre->z;
            CColPoint sight;
            CEntity* blocker = nullptr;
            const IgnoreFor ignore(e);
            if (CWorld::ProcessLineOfSight(*centre, target, sight, blocker, kSightFlags, false, false) &&
                !(blocker != nullptr && blocker->m_nModelIndex == kSightExemptModel))
                continue;
        }
        // Props and vehicles have no attack sphere, so their kind is -1.
        recorded |= recordHit(e, at, -1);
    }
    return recorded;
}

bool BaseCollisionTrack::Helper_VehicleCollisionTests(CPtrNode* list, const CVector& strike, float sweep,
                                                      float damage, CEntity* attacker) {
    CMatrix from, to;
    from.SetPos(m_PrevPosition);
    to.SetPos(strike);
    bool recorded = false;
    for (CPtrNode* node = list; node != nullptr; node = node->GetNextPtr()) {
        CEntity* e = node->GetEntity();
        if (e == nullptr || (m_pScan != nullptr && !m_pScan->Visit(e))) continue;
        CVehicle* vehicle = GetEntityAsVehicle(e);
        if (vehicle == nullptr || !UsesCollision(e) || !e->GetIsTouchingMoving(strike, sweep)) continue;
        if (vehicle->m_vehicleType != 0) continue;  // bikes are not struck
        const CColModel* model = e->GetColModel();
        if (model == nullptr) continue;
        CMatrix placed;
        e->GetTransform(&placed);
        CColPoint point;
        if (!CCollision::ProcessColModelsNew(from, to, CTempColModels::ms_colModelProp, placed, placed, *model, &point,
                                             false, false, false, false, false, 15, nullptr, true))
            continue;
        // A vehicle already listed takes no new slot, but its damaged piece record is still
        // brought up to date on each touch.
        recorded |= recordHit(e, point.m_point, -1);
        vehicle->SetDamagedPieceRecord(point.m_pieceB, damage, attacker, point.m_normal);
    }
    return recorded;
}

// CollisionTrack

void CollisionTrack::Reset() {
    BaseCollisionTrack::Reset();
    m_fRadius = 0.5f;
    m_JointIndex = 24;
    m_ReactionFlagB = 1;
    m_bGrapple = 0;
    m_GrappleKind = 0;
    m_bAddGiverTracks = 0;
    m_ReactionFlagC = 0;
    m_ReactionFlagD = 0;
}

CPed* CollisionTrack::Attacker() const { return conditionpeds::Ped(m_pContext); }

// The context must be stored before Attacker is called, which reads the ped from it.
bool CollisionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    BaseCollisionTrack::Begin(context);
    if (CPed* attacker = Attacker()) {
        // The phase is 1 until the window opens, 2 while the blow can land, 3 once the window has
        // closed and 0 after End. The end time tells when the present phase is due to finish.
        attacker->m_AttackPhase = 1;
        attacker->m_bCollisionStarted = true;
        attacker->m_AttackWord = 1;
        attacker->m_InAttackWord = 1;
        attacker->m_nAttackPhaseEndTime = ClockPlus(m_fWindowStart);
    }
    return true;
}

bool CollisionTrack::End() {
    if (CPed* attacker = Attacker()) {
        attacker->m_InAttackWord = 0;
        attacker->m_AttackPhase = 0;
        attacker->GetPedMemory()->RecordAttackTime(0);
    }
    return true;
}

namespace {

// Where the striking joint is now; a ped without a posed skeleton strikes
// from its own position.
CVector StrikePosition(const CPed* attacker, int joint) {
    const AM_RenObj* body = attacker->m_pAnimInstance;
    const CMatrix* matrix = body != nullptr ? body->GetJointMatrix(joint) : nullptr;
    return matrix != nullptr ? CVector(matrix->pos) : CVector(attacker->GetPosition());
}

// What remains of the attacker's first animation, in seconds.
float AnimationLeft(const CPed* attacker) {
    const AM_RenObj* body = attacker->m_pAnimInstance;
    const AM_AnimTrack* track = body != nullptr ? body->GetAnimTrack(0) : nullptr;
    if (track == nullptr) return 0.0f;
    // An animation played past its length counts as having nothing left, not a negative time.
    return std::max(track->GetAnimLength(0) - track->GetAnimTime(0), 0.0f);
}

}  // namespace

bool CollisionTrack::Update(float dt) {
    CPed* attacker = Attacker();
    if (attacker == nullptr) return true;
    const CVector strike = StrikePosition(attacker, m_JointIndex);
    m_Strike = strike;
    const ActionController* controller = m_pContext->m_pController;
    const float t = controller != nullptr ? controller->m_fNodeTime : 0.0f;

    if (t < m_fWindowStart) {
        // The stored position follows the joint until the window opens, so the wind-up is not part
        // of the first sweep.
        m_PrevPosition = strike;
        return true;
    }
    // With a window from 0.2 to 0.5, a node time of 0.1 only tracks the joint, 0.3 sweeps and 0.6
    // ends here in phase 3.
    if (m_fWindowEnd >= 0.0f && t > m_fWindowEnd) {
        attacker->m_AttackPhase = 3;
        attacker->m_nAttackPhaseEndTime = ClockPlus(m_fTimeEnd > 0.0f ? m_fTimeEnd : AnimationLeft(attacker));
        return true;
    }
    // The sweep starts where the window opens.
    if (attacker->m_AttackPhase != 2) m_PrevPosition = strike;
    // Must follow the phase test above, which recognises the first update inside the window by a
    // phase other than 2.
    attacker->m_AttackPhase = 2;
    attacker->m_nAttackPhaseEndTime = ClockPlus(m_fWindowEnd);

    // This is where sight lines start: the attacker's own x and y at the height of the joint, or
    // half a unit above the attacker's position for a grapple.
    CVector centre(attacker->GetPosition().x, attacker->GetPosition().y, strike.z);
    if (m_bGrapple) centre.z = attacker->GetPosition().z + 0.5f;

    const float r = m_fRadius;
    // The model is shared, so its bounding sphere, first sphere and box are all set to this
    // track's radius before each sweep. If one kept an older size, the coarse and fine tests would
    // disagree.
    CColModel& sphere = CTempColModels::ms_colModelProp;
    sphere.m_boundingSphere.Set(r, sphere.m_boundingSphere.m_center);
    if (sphere.m_pColData != nullptr && sphere.m_pColData->m_numSpheres > 0) {
        CSphere& one = sphere.m_pColData->m_pSpheres[0];
        one.Set(r, one.m_center);
    }
    sphere.m_boundingBox.Set(CVector(-r, -r, -r), CVector(r, r, r));

    // Distance moved plus the sphere's diameter: 0.4 moved with a radius of 0.5 gives 1.4.
    const float sweep = (strike - m_PrevPosition).Magnitude() + 2.0f * r;
    // The flag is global and stays set through ProcessHits, so a return added before it is cleared
    // must clear it too.
    g_bUsePunchCollision = true;
    if (TestAllCollisions(&centre, strike, sweep, r)) ProcessHits();
    g_bUsePunchCollision = false;
    // Times advance after processing, so a hit just handled leaves this update at dt. Nothing
    // expires here: a victim stays listed until ProcessSlot lets it go or the next Begin clears
    // the list.
    advanceAllHitTimes(dt, -1.0f);
    // Moved last, because ProcessSlot still needs the old position for the direction of the blow.
    m_PrevPosition = strike;
    return true;
}

bool CollisionTrack::TestAllCollisions(const CVector* centre, const CVector& strike, float sweep, float radius) {
    CPed* attacker = Attacker();
    if (attacker == nullptr) return false;
    // The scan lives on this stack frame, so m_pScan must be cleared before returning. The vehicle
    // and object tests share it.
    const CWorldScan scan;
    m_pScan = &scan;
    m_pAttacker = attacker;

    bool recorded = false;
    // The chosen target is tested ahead of the rest, so it gets a slot first and is found even if
    // the attacker's memory does not list it.
    CPed* target = GetEntityAsPed(attacker->GetTarget());
    if (target == nullptr && attacker->GetTargetingSystem() != nullptr)
        target = GetEntityAsPed(attacker->GetTargetingSystem()->GetBestTarget());
    if (target != nullptr && target != attacker && !alreadyHit(target)) {
        CVector contact;
        int kind = 0;
        if (Helper_PedCollisionTests(target, centre, strike, sweep, radius, contact, kind)) {
            // A contact counts even when the list has no room for it.
            recordHit(target, contact, kind);
            recorded = true;
        }
    }
    // This limits only which peds are tested; vehicles and objects can be struck either way.
    if (!m_bOnlyTarget) recorded |= TestPedCollisions(attacker->GetPedMemory(), centre, strike, sweep, radius);
    recorded |= TestVehicleCollisions(strike, sweep, m_fDamage, attacker);
    recorded |= TestObjectCollisions(centre, strike, sweep, radius);

    m_pScan = nullptr;
    m_pAttacker = nullptr;
    return recorded;
}

void CollisionTrack::ProcessHits() {
    CPed* attacker = Attacker();
    for (CollisionHitRecord& slot : m_Hits) {
        if (slot.m_Entity.Get() == nullptr) continue;
        // Intended: every victim still within its rehit time is processed
        // again, and reacts again, whenever the sweep records a new one. A
        // blow that sweeps through a crowd lands on each of them this way.
        if (!(slot.m_fTime == 0.0f || slot.m_fTime < m_fRehitTime)) continue;
        // A false result ends the whole pass, so the slots behind a refused one are not looked at
        // until a later sweep records something.
        if (!ProcessSlot(slot, attacker)) return;
    }
}

// Returns false when the giver node or an existing grapple refuses the hit, and true when the next
// slot may be handled, even if the blow was not taken.
bool CollisionTrack::ProcessSlot(CollisionHitRecord& slot, CPed* attacker) {
    CEntity* entity = slot.m_Entity.Get();
    ActionController* controller = m_pContext->m_pController;
    ActionNode* giver = IsGiverNodeResolved() ? m_GiverNode.GetActionNode(-1) : nullptr;

    if (CVehicle* vehicle = GetEntityAsVehicle(entity)) {
        // For a vehicle the giver node only decides whether the hit goes ahead; the node it
        // matches is not played.
        if (giver != nullptr && giver->Match(m_pContext) == nullptr) return false;
        slot.m_fTime = 0.0f;
        vehicle->InflictDamage(attacker, -1, 0.0f, slot.m_Position, nullptr, true);
        return true;
    }

    CPed* victim = GetEntityAsPed(entity);
    const bool grab = m_bGrapple != 0 && victim != nullptr;
    ActionNode* followUp = nullptr;
    if (giver != nullptr && victim != nullptr) {
        CPed* attackerHeld = attacker->GetGrappleTarget();
        CPed* victimHeld = victim->GetGrappleTarget();
        if (grab) {
            // A grab is refused if either ped holds or is held by a third one. Two peds that
            // already hold each other pass.
            if ((attackerHeld != nullptr || victimHeld != nullptr) && !(attackerHeld == victim && victimHeld == attacker))
                return false;
            // The giver's conditions see the pair as it would be.
            attacker->SetGrappleTarget(victim);
            victim->SetGrappleTarget(attacker);
        }
        followUp = giver->Match(m_pContext);
        // The pairing is undone because the blow may still be refused; the lasting link is made
        // only after the reaction is taken.
        if (grab) {
            attacker->SetGrappleTarget(attackerHeld);
            victim->SetGrappleTarget(victimHeld);
        }
        if (followUp == nullptr) return false;
    }

    // A held victim gets no new reaction from this blow. Emptying its slot lets a later sweep
    // record it again.
    if (victim != nullptr && victim == attacker->GetGrappleTarget()) {
        slot.m_Entity = nullptr;
        slot.m_fTime = 0.0f;
        return true;
    }

    slot.m_fTime = 0.0f;
    const int type = entity->GetType();
    // With the defaults from Reset, a prop takes 20 and a ped takes 0.
    const float damage = type == ENTITY_TYPE_PROPANIM || type == ENTITY_TYPE_OBJECT ? m_fObjectDamage : m_fDamage;
    CVector position = slot.m_Position;
    // This points back along the swing: a strike from x = 0 to x = 1 gives -1.
    CVector strikeVector = m_PrevPosition - m_Strike;
    ActionNode* receiver = IsReceiverNodeResolved() ? m_ReceiverNode.GetActionNode(-1) : nullptr;
    const bool taken = entity->PlayHitReaction(damage, 0.0f, attacker, -1, &position, &strikeVector, receiver,
                                               m_ReactionFlagC != 0, m_ReactionName.GetString(), false,
                                               m_fReactionParamA, m_fReactionParamB, m_ReactionFlagA != 0,
                                               m_ReactionFlagB != 0, m_ReactionFlagD != 0, slot.m_Kind, 0.0f,
                                               COLLISION_TYPE_NONE);
    // The reaction may have ended the entity; its slot then reads null.
    if (slot.m_Entity.Get() != entity) return true;

    if (taken && giver != nullptr && type != ENTITY_TYPE_PROPANIM && grab) {
        // A victim in a vehicle is linked only while the attacker's controller is playing
        // "Vehicles"; without a controller the link is not made.
        const bool heldInVehicle = victim->IsInVehicle() && !(controller != nullptr && controller->IsPlaying("Vehicles", true, true));
        if (!heldInVehicle) {
            // Both sides are set together, since the test for an existing grapple expects the two
            // peds to point at each other.
            attacker->SetGrappleTarget(victim);
            victim->SetGrappleTarget(attacker);
            attacker->m_GrappleKind = m_GrappleKind;
            victim->m_GrappleKind = m_GrappleKind;
        }
    }
    if (!taken) return true;

    AfterTakenHit(entity, victim, attacker);
    // Comes last, so the follow-up starts with the grapple already in place. It runs on the
    // attacker's controller and exists only for a ped victim with a matching giver.
    if (followUp != nullptr && victim != nullptr && controller != nullptr) {
        if (m_bAddGiverTracks)
            controller->PlayTracks(followUp);
        else
            controller->Play(followUp);
    }
    return true;
}
