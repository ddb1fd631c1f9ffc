/*
 * Moves physical entities and keeps them filed in the world's sector lists and its list of moving
 * entities. ProcessControl clears the marks of the last frame, puts slow bodies to rest and
 * applies drag; ApplyMoveSpeed and ApplyTurnSpeed then turn the stored speeds into position and
 * orientation, scaled by the time step. Filing uses nodes in pairs: one sits in a sector's list,
 * the other in the entity's own list and points back at the first, so the two must be made, moved
 * and freed together.
 */
#include "game/physics/Physical.h"

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ClassId.h"
#include "game/collision/ColModel.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

// The entity's type number decides whether the downcast is valid. Null and the types not listed
// give null, so callers have to test the result.
CPhysical* GetEntityAsPhysical(CEntity* e) {
    if (e == nullptr) return nullptr;
    switch (e->GetType()) {
    case ENTITY_TYPE_VEHICLE:
    case ENTITY_TYPE_PED:
    case ENTITY_TYPE_OBJECT:
    case ENTITY_TYPE_ACCESSORY: return static_cast<CPhysical*>(e);
    default: return nullptr;
    }
}

CPhysical::CPhysical() {
    SetFlag(EF_USES_COLLISION, true);
    SetFlag(EF_PHYSICAL, true);
    AllocateStaticMatrix();
    m_nPhysicsFlagsA = kPfaGravity;
    m_nPhysicsFlagsB = kPfbLanded;
}

CPhysical::~CPhysical() {
    // A spawned ped's spawner forgets it in the ped's own destructor.
    // A physical entity deleted while still in the world must not leave
    // list nodes naming its freed slot behind.
    RemoveFromMovingList();
    Remove();
}

short CPhysical::GetCPhysical() {
    // The id is taken on the first call and fixed from then on. Its value depends on the order in
    // which such functions are first called, so it means nothing outside the running program.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

// Null means the type is not filed in sectors at all; Add and RemoveAndAdd then stop at the first
// sector.
CPtrList* CPhysical::ListFor(int type, int sector) {
    CSector& s = CWorld::ms_aSectors[sector];
    switch (type) {
    case ENTITY_TYPE_VEHICLE: return &s.m_lists[2];
    case ENTITY_TYPE_PED: return &s.m_lists[3];
    case ENTITY_TYPE_OBJECT:
    case ENTITY_TYPE_PROPANIM:
    case ENTITY_TYPE_ACCESSORY: return &s.m_lists[1];
    default: return nullptr;
    }
}

namespace {

// A new entry-info node files the entity in one sector's list; a full node
// pool leaves that sector out.
void FileInSector(CPhysical* entity, CPtrList* list, int sector) {
    CPtrNode* node = CPtrNode::Create(entity);
    if (node == nullptr) return;
    auto* info = new CEntryInfoNode;
    // The list node goes back if its partner cannot be had. Nothing has been linked yet at this
    // point, so a failure leaves both lists as they were.
    if (info == nullptr) {
        delete node;
        return;
    }
    node->Add(*list);
    // These back pointers let Remove take the entity out of a sector's list without searching it
    // or working out the sectors again.
    info->m_pList = list;
    info->m_pListNode = node;
    info->m_pSector = &CWorld::ms_aSectors[sector];
    info->Add(entity->m_entryInfoList);
}

}  // namespace

// Files the entity in every sector its bounding square touches, both ends of the range included: a
// square over a corner where four sectors meet gets four node pairs. Existing filings are not
// looked at, so an entity already filed must go through RemoveAndAdd or it would be listed twice.
void CPhysical::Add() {
    if (CWorld::ms_aSectors == nullptr) return;
    int x0, y0, x1, y1;
    CWorld::GetClampedSectorRange(GetBoundRectIncludingMoveSpeed(), x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int sector = y * CWorld::kSectorsX + x;
            CPtrList* list = ListFor(GetType(), sector);
            if (list == nullptr) return;
            FileInSector(this, list, sector);
        }
    }
}

void CPhysical::Remove() {
    // Takes the head until the list is empty, so the call does nothing for an entity that is not
    // filed and may be repeated.
    while (CEntryInfoNode* info = m_entryInfoList.m_pFirst) {
        if (info->m_pList != nullptr && info->m_pListNode != nullptr) {
            info->m_pListNode->Remove(*info->m_pList);
            delete info->m_pListNode;
        }
        info->Remove(m_entryInfoList);
        delete info;
    }
}

// Refiles after a move while reusing the nodes at hand. Going from four sectors to two moves two
// pairs and frees the other two at the end; going from two to four moves two and creates two. New
// pairs are made only once the old ones are used up, so the walk never meets them.
void CPhysical::RemoveAndAdd() {
    if (CWorld::ms_aSectors == nullptr) return;
    int x0, y0, x1, y1;
    CWorld::GetClampedSectorRange(GetBoundRectIncludingMoveSpeed(), x0, y0, x1, y1);
    CEntryInfoNode* old = m_entryInfoList.m_pFirst;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int sector = y * CWorld::kSectorsX + x;
            CPtrList* list = ListFor(GetType(), sector);
            if (list == nullptr) return;
            if (old != nullptr) {
                // Reuse the node: off its old list, onto the head of the new.
                old->m_pListNode->Remove(*old->m_pList);
                old->m_pListNode->Add(*list);
                old->m_pList = list;
                old->m_pSector = &CWorld::ms_aSectors[sector];
                old = old->m_pNext;
                continue;
            }
            FileInSector(this, list, sector);
        }
    }
    while (old != nullptr) {
        // The successor is read before the node is deleted, as the link goes with it.
        CEntryInfoNode* next = old->m_pNext;
        old->m_pListNode->Remove(*old->m_pList);
        delete old->m_pListNode;
        old->Remove(m_entryInfoList);
        delete old;
        old = next;
    }
}

void CPhysical::AddToMovingList() {
    // The node pointer doubles as the mark of membership, so repeated calls add the entity once.
    // If no node could be had it stays null and a later call tries again.
    if (m_pMovingListNode != nullptr || GetFlag(EF_FIXED)) return;
    m_pMovingListNode = CPtrNode::Create(this);
    if (m_pMovingListNode != nullptr) m_pMovingListNode->Add(CWorld::ms_listMovingEntityPtrs);
}

void CPhysical::RemoveFromMovingList() {
    if (m_pMovingListNode == nullptr) return;
    // The world may be walking this list and already hold the node it will visit next. If that is
    // the node about to be freed, the walk is moved on one step first; otherwise it would continue
    // through freed memory.
    if (CWorld::ms_pProcessControlNextNode == m_pMovingListNode) {
        CWorld::ms_pProcessControlNextNode = m_pMovingListNode->GetNextPtr();
    }
    m_pMovingListNode->Remove(CWorld::ms_listMovingEntityPtrs);
    delete m_pMovingListNode;
    m_pMovingListNode = nullptr;
}

namespace {
// The square around a bounding circle seen from above.
CRect SquareAround(const CVector& c, float r) {
    CRect rect;
    rect.left = c.x - r;
    rect.right = c.x + r;
    rect.bottom = c.y - r;
    rect.top = c.y + r;
    return rect;
}
}  // namespace

CRect CPhysical::GetBoundRect() { return SquareAround(GetBoundCentre(), GetBoundRadius()); }

CRect CPhysical::GetBoundRectIncludingMoveSpeed() {
    const CVector c = GetBoundCentre();
    float r = GetBoundRadius();
    // A moving projectile is filed wherever it can get within one step. With radius 0.5, speed 2
    // and time step 1.5 the half side is 0.5 + 3 = 3.5, widened on all sides and not only along
    // the flight.
    if (GetFlag(EF_PROJECTILE) && !GetFlag(EF_STATIC)) r += m_vecMoveSpeed.Magnitude() * CTimer::ms_fTimeStep;
    return SquareAround(c, r);
}

// Speed of a point on the turning body, given as an offset from its centre in world axes: the
// turning part depends on the offset, the moving part is the same everywhere.
CVector CPhysical::GetSpeed(float x, float y, float z) const {
    return CrossProduct(m_vecTurnSpeed, CVector(x, y, z)) + m_vecMoveSpeed;
}

void CPhysical::ApplyMoveForce(float x, float y, float z) {
    // A body without mass is not moved (the division would give infinities).
    if (m_fMass == 0.0f) return;
    m_vecMoveSpeed += CVector(x, y, z) / m_fMass;
}

void CPhysical::ApplyTurnForce(float fx, float fy, float fz, float px, float py, float pz) {
    if (m_fTurnMass == 0.0f) return;
    CMatrix m;
    GetTransform(&m);
    // The centre of mass is stored in the body's own axes and only rotated here, so the point of
    // attack is expected relative to the entity's origin, in world axes. A force acting right at
    // the centre of mass has a zero arm and causes no turn.
    const CVector c = Multiply3x3(m, m_vecCentreOfMass);
    const CVector arm(px - c.x, py - c.y, pz - c.z);
    m_vecTurnSpeed += CrossProduct(arm, CVector(fx, fy, fz)) / m_fTurnMass;
}

float CPhysical::GetPlanarVelocity() const {
    // The unclipped step is a divisor below, so a frame in which no time passes has to leave
    // early. Only x and y count; falling adds nothing.
    if (CTimer::ms_fTimeStepNonClipped == 0.0f) return 0.0f;
    const float planar = CVector(m_vecMoveSpeed.x, m_vecMoveSpeed.y, 0.0f).Magnitude();
    const float factor = 1000.0f * (1000.0f / CTimer::ms_fTimeStepNonClipped) / 50.0f;
    return planar * CTimer::ms_fTimeStep * factor;
}

void CPhysical::SetDamagedPieceRecord(unsigned short piece, float impulse, CEntity* by, const CVector& normal) {
    // Keeps the strongest hit since the last flush: a weaker or equal one changes nothing. The
    // negated comparison also turns away an impulse that is NaN, which would otherwise block every
    // later hit.
    if (by == nullptr || !(impulse > m_fDamageImpulse)) return;
    m_nDamagedPiece = piece;
    m_fDamageImpulse = impulse;
    m_pDamageEntity = by;
    m_vecDamageNormal = normal;
}

void CPhysical::FlushDamagedPieceRecord() {
    m_nDamagedPiece = 0;
    m_fDamageImpulse = 0.0f;
    // The reference is given up too: left registered, it would be written
    // through after this entity is gone.
    m_pDamageEntity = nullptr;
}

CMatrix CPhysical::GetOldMat() const {
    CMatrix m;
    GetTransform(&m);
    return m;
}

void CPhysical::ProcessControl() {
    // The request to skip the ground probe lasts one frame for everything but peds, so it has to
    // be set again each frame; for peds it stays.
    if (GetType() != ENTITY_TYPE_PED) m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaSkipGroundProbe);
    SetFlag(kEfControlled4, false);
    SetFlag(kEfShifted, false);
    SetFlag(kEfControlled9, false);
    SetFlag(kEfHitFixed, false);
    FlushDamagedPieceRecord();
    // An entity with this status has its flags and damage record cleared but keeps its collision
    // records, since those are reset only below.
    if (GetStatus() == 2) return;
    m_nNumCollisionRecords = 0;
    SetFlag(kEfCollidedThisFrame, false);

    const bool restTest = !GetFlag(kEfRestSuspend) && (GetType() == ENTITY_TYPE_OBJECT ||
                                                       (GetType() == ENTITY_TYPE_PED && !GetFlag(kEfRestSuspendPed)));
    if (restTest) {
        // Each frame halves the weight of the past, so one motionless frame does not pass for
        // rest: after a steady speed of 0.1 the average is still 0.05, then 0.025.
        m_vecAverageMoveSpeed = (m_vecAverageMoveSpeed + m_vecMoveSpeed) * 0.5f;
        m_vecAverageTurnSpeed = (m_vecAverageTurnSpeed + m_vecTurnSpeed) * 0.5f;
        // The limit is squared to compare with squared lengths, which saves the roots. At time
        // step 2 it is 0.006, squared 0.000036.
        const float limit = 0.003f * CTimer::ms_fTimeStep;
        const float t = limit * limit;
        if (m_vecAverageMoveSpeed.MagnitudeSqr() < t && m_vecAverageTurnSpeed.MagnitudeSqr() < t) {
            if (!GetFlag(kEfHoldUntilHit)) {
                // Calm frames must follow one another without a break, as a single faster one sets
                // the count back to zero. Holding it at the maximum keeps the counter from running
                // on.
                if (++m_nStaticFrames > kMaxStaticFrames) {
                    m_nStaticFrames = kMaxStaticFrames;
                    SetIsStatic(true);
                    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
                    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
                    return;
                }
            }
        } else {
            m_nStaticFrames = 0;
        }
    }
    ApplyAirResistance();
}

void CPhysical::ApplyAirResistance() {
    // The field has two meanings by size. Above 0.1 it is the share of speed kept per unit of time
    // step: 0.99 at step 2 keeps 0.9801. Otherwise it is a drag factor growing with the square of
    // speed: 0.02 at speed 2 gives 1.04, and 1 / 1.04 keeps about 0.96 at step 1.
    if (m_fAirResistance > 0.1f) {
        const float f = std::pow(m_fAirResistance, CTimer::ms_fTimeStep);
        m_vecMoveSpeed *= f;
        m_vecTurnSpeed *= f;
    } else {
        const float drag = std::fabs(1.0f + 0.5f * m_fAirResistance * m_vecMoveSpeed.MagnitudeSqr());
        const float f = std::pow(1.0f / drag, CTimer::ms_fTimeStep);
        m_vecMoveSpeed *= f;
        m_vecTurnSpeed *= 0.99f;
    }
}

void CPhysical::ApplyGravity() {
    if ((m_nPhysicsFlagsA & kPfaGravity) == 0) return;
    bool probe = (m_nPhysicsFlagsA & kPfaSkipGroundProbe) == 0;
    if (const CEntity* driver = DriverEntity(); driver != nullptr && driver->IsPlayerPed()) {
        probe = false;
    }
    if (probe) {
        // Over a hole in the loaded collision the entity hangs still rather
        // than falling through the world.
        static const float kOffsets[3][2] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.0f, 0.1f}};
        const CVector& pos = GetPosition();
        bool ground = false;
        // One hit is enough; the two offset lines are tried only when the ones before them found
        // nothing.
        for (const auto& o : kOffsets) {
            CColPoint point;
            CEntity* hit = nullptr;
            if (CWorld::ProcessVerticalLine(CVector(pos.x + o[0], pos.y + o[1], pos.z + 100.0f), -10.0f, point, hit,
                                            CWorld::QUERY_BUILDINGS, nullptr)) {
                ground = true;
                break;
            }
        }
        if (!ground) {
            m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            m_bHeldOverHole = true;
            return;
        }
    }
    m_vecMoveSpeed.z -= GetGravityForce() * m_fGravityMult * CTimer::ms_fTimeStep * m_fTimeScale;
}

void CPhysical::ApplyMoveSpeed() {
    if ((m_nPhysicsFlagsB & kPfbFrozen) != 0) {
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        return;
    }
    // Has to be cleared before ApplyGravity, which sets it again when no ground is found. Gravity
    // also comes before the shift, so the position moves with the speed already updated.
    m_bHeldOverHole = false;
    ApplyGravity();
    const float s = m_fTimeScale * CTimer::ms_fTimeStep;
    CVector pos = GetPosition();
    pos.x += m_vecMoveSpeed.x * s;
    pos.y += m_vecMoveSpeed.y * s;
    // Held over a hole the entity does not sink by the half step either.
    if ((m_nPhysicsFlagsA & kPfaGravity) != 0 && !GetUsesSimpleIntegration() && !m_bHeldOverHole) {
        pos.z += m_vecMoveSpeed.z * s - 0.5f * GetGravityForce() * m_fGravityMult * s * s;
    } else {
        pos.z += m_vecMoveSpeed.z * s;
    }
    SetPosition(pos);
}

void CPhysical::ApplyTurnSpeed() {
    // Zeroing the speed, not just skipping the turn, keeps forces applied while frozen from
    // building up and being released on thawing.
    if ((m_nPhysicsFlagsB & kPfbFrozen) != 0) {
        m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        return;
    }
    const CVector w = m_vecTurnSpeed * CTimer::ms_fTimeStep;
    if (m_matrix != nullptr) {
        m_matrix->right += CrossProduct(w, m_matrix->right);
        m_matrix->forward += CrossProduct(w, m_matrix->forward);
        m_matrix->up += CrossProduct(w, m_matrix->up);
    } else {
        const CVector c = CrossProduct(w, m_transform.GetForward());
        m_transform.m_heading += std::atan2(-c.x, c.y);
    }
}
