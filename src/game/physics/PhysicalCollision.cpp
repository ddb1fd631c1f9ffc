// The physical entity's collision step: the move is swept through the
// sectors the entity occupies, stopped at the first contact, slid or
// bounced, and each contact is reported to both sides.
#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/collision/CollisionGeometry.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Physical.h"
#include "game/physics/Projectile.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

// Moves a physical entity for one step and resolves what it hits on the way. ProcessShift applies
// turn and move speeds, sweeps from the old matrix to the new one through the sectors the entity
// is filed in, then slides, bounces or sticks it at the nearest contact. The sector functions
// filter candidates and keep the smallest contact depth, which serves throughout as a fraction of
// the move, and ProcessEntityCollision picks the shape test for each pair. Sweeps share the
// world's scan code, and refiling in the sectors comes last, once the position is final.
float CPhysical::s_NormalPedElasticity = 0.75f;
float CPhysical::s_AlongPedElasticity = 0.75f;
// A frisbee gets the extra bounce speed only while the vertical part of the contact normal is
// below this, that is off steep surfaces.
float CPhysical::s_AddSpeedOfVerticalZ = 0.7f;
float CPhysical::s_AddSpeedNormal = 0.03f;
float CPhysical::s_AddSpeedVer = -0.03f;

namespace {

// Assigned as a marker before a sweep and compared for equality afterwards, so it must be stored
// as is and never computed with.
constexpr float kNoContact = FLT_MAX;
// What is left of a move short of a contact, so the next sweep starts clear.
constexpr float kContactBackOff = 0.005f;
// A falling entity's horizontal move is swept this far above where it was.
constexpr float kStepUp = 0.05f;
// Sweep volumes: spheres, boxes and triangles.
constexpr int kSweepVolumes = 0x1 | 0x2 | 0x8;

bool IsProjectile(const CEntity* e) { return e != nullptr && e->GetFlag(EF_PROJECTILE); }

// Null when the entity does not convert to a projectile, so callers must test the result.
ProjectileRecord* InfoOf(const CEntity* projectile) {
    const CProjectile* p = GetEntityAsProjectile(projectile);
    return p != nullptr ? p->GetInfo() : nullptr;
}

CVector PositionOf(const CMatrix& m) { return m.pos; }

// A body held at a contact keeps no speed into the surface: left in, it grows
// by gravity every frame against the ground, the body never rests, and it
// leaves an edge at the speed it gathered.
void DropSpeedInto(CVector& speed, const CVector& normal) {
    // The normal must have unit length. Speed (0.2, 0, -0.1) against normal (0, 0, 1) gives -0.1
    // here and becomes (0.2, 0, 0); speed leaving the surface is kept whole.
    const float into = DotProduct(speed, normal);
    if (into < 0.0f) speed -= normal * into;
}

}  // namespace

void CPhysical::ProcessShift(bool) {
    // The nearest contact of the sweep from `from` over the sectors the
    // entity is filed in (kNoContact depth when there is none).
    auto nearestContact = [this](CMatrix& from) {
        // A new code for each sweep lets later passes test the same entities again, while an
        // entity filed in several sectors is still tested once per sweep.
        CWorld::AdvanceCurrentScanCode();
        CColPoint best;
        best.m_depth = kNoContact;
        for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
            CColPoint current;
            // Seeding with the best depth so far makes the next sector report only contacts that
            // are nearer.
            current.m_depth = best.m_depth;
            if (ProcessCollisionSectorList(from, info->m_pSector->m_lists, &current, false, true) &&
                current.m_depth < best.m_depth) {
                best = current;
            }
        }
        return best;
    };
    m_fDistanceMoved = 0.0f;
    if (GetFlag(kEfHoldUntilHit) || !GetFlag(EF_COLLISION_PROCESSING)) return;
    const CVector zero(0.0f, 0.0f, 0.0f);
    // A body at rest skips the sweep and stays filed where it is, but is still marked shifted.
    // With status 0 it goes through the full step even at zero speed.
    if (m_vecMoveSpeed == zero && m_vecTurnSpeed == zero && GetStatus() != 0) {
        SetFlag(kEfRestSuspend, false);
        SetFlag(kEfShifted, true);
        return;
    }

    CMatrix start;
    GetTransform(&start);
    // The sweep starts at the old matrix, while the distance moved is measured from the transform
    // held on entry.
    CMatrix from = GetOldMat();
    ApplyTurnSpeed();
    MatrixReorthogonalize();
    ApplyMoveSpeed();

    const bool projectile = IsProjectile(this);
    bool dropDeferred = false;
    float drop = 0.0f;
    // Splits a falling move in two, so that small ledges do not stop the horizontal part. From z
    // 10 to 9.9, drop is -0.15: the body is swept level at 10.05 and afterwards lowered to 9.9.
    if (GetPosition().z < from.pos.z && !projectile) {
        dropDeferred = true;
        drop = (GetPosition().z - from.pos.z) - kStepUp;
        CVector p = GetPosition();
        p.z = from.pos.z + kStepUp;
        SetPosition(p);
    }

    // The first two contacts slide the body and sweep again from the original start to the
    // corrected end. A third contact just leaves it at that contact. Projectiles leave the loop at
    // their first hit.
    for (int pass = 0; pass < 3; ++pass) {
        CColPoint best = nearestContact(from);
        if (best.m_depth == kNoContact) break;

        CEntity* struck = best.m_pEntity;
        float angle = 0.0f;
        if (projectile && struck != nullptr && struck->GetType() == ENTITY_TYPE_PED) {
            // Angle between the ped's heading and the reversed flight direction, so a shot from
            // straight ahead gives about 0.
            angle = CGeneral::AngleDiff(struck->GetHeading(), CGeneral::GetHeading(-m_vecMoveSpeed));
        }
        AddCollisionRecord(struck, &best, angle);

        const CVector fromPos = PositionOf(from);
        const CVector d = GetPosition() - fromPos;
        const float t = best.m_depth;
        // The back-off is a fraction of the move, not a distance: a move of 2 units stops 0.01
        // short of the contact.
        const CVector contact = fromPos + d * (t - kContactBackOff);
        SetPosition(contact);
        if (pass == 2) break;
        CVector remaining = d - d * (t - kContactBackOff);

        if (projectile) {
            if (m_nModelIndex == MI_DART) {
                // A dart sticks where it struck.
                const CVector flight = m_vecMoveSpeed;
                // The flight direction is copied before the speed is cleared, because it is needed
                // to push the dart 0.1 further in. Static, without collision and without gravity,
                // it then stays there.
                m_vecMoveSpeed = zero;
                CVector dir = flight;
                dir.Normalize();
                SetPosition(GetPosition() + dir * 0.1f);
                SetFlag(EF_STATIC, true);
                SetFlag(EF_USES_COLLISION, false);
                m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaGravity);
                SetOrientation(0.0f, CGeneral::GetRandomNumberInRange(-CMaths::PI, CMaths::PI), GetHeading());
                MinigameService().DartStuck(GetPosition(), best.m_normal);
                break;
            }
            CVector n = best.m_normal;
            // Against physical entities an upward normal is flattened, so the projectile is turned
            // aside and not thrown up.
            if (struck != nullptr && struck->GetFlag(EF_PHYSICAL) && n.z > 0.0f) n.z = 0.0f;
            n.Normalize();
            const CVector along = n * DotProduct(m_vecMoveSpeed, n);
            const CVector across = m_vecMoveSpeed - along;
            if (struck != nullptr && struck->GetType() == ENTITY_TYPE_PED) {
                m_vecMoveSpeed = across * s_AlongPedElasticity - along * s_NormalPedElasticity;
            } else {
                // Reverses the part along the normal and scales both parts. With elasticity 0.5,
                // speed (0.4, 0, -0.2) on a floor becomes (0.2, 0, 0.1).
                m_vecMoveSpeed = across * m_fElasticity - along * m_fElasticity;
            }
            if (m_nModelIndex == MI_WEAPON_FRISBEE && std::fabs(n.z) < s_AddSpeedOfVerticalZ) {
                // Fades the kick from 1 at a vertical wall to 0 at the limit; a normal with z 0.35
                // gives 0.5. The literal 0.7 matches the starting value of s_AddSpeedOfVerticalZ,
                // and k stays within 0 to 1 only while the two agree.
                const float k = (0.7f - std::fabs(n.z)) / 0.7f;
                m_vecMoveSpeed += n * (k * s_AddSpeedNormal);
                m_vecMoveSpeed += CVector(0.0f, 0.0f, 1.0f) * (k * s_AddSpeedVer);
            }
            break;
        }
        const CVector& n = best.m_normal;
        // Removes the part of the leftover move along the normal and adds 0.001 away from the
        // surface. On a floor, (0.3, 0, -0.2) becomes (0.3, 0, 0.001), so the next sweep does not
        // start by pressing into the same surface.
        remaining += n * (DotProduct(-remaining, n) + 0.001f);
        SetPosition(contact + remaining);
        DropSpeedInto(m_vecMoveSpeed, n);
    }

    m_nPhysicsFlagsB &= static_cast<uint8_t>(~kPfbLanded);
    if (dropDeferred) {
        // The drop is swept from where the horizontal passes ended, so the old start is
        // overwritten. A contact on this second sweep is what sets the landed flag.
        GetTransform(&from);
        CVector p = GetPosition();
        p.z += drop;
        SetPosition(p);
        CColPoint best = nearestContact(from);
        if (best.m_depth != kNoContact) {
            const CVector fromPos = PositionOf(from);
            SetPosition(fromPos + (GetPosition() - fromPos) * (best.m_depth - kContactBackOff));
            m_nPhysicsFlagsB |= kPfbLanded;
            DropSpeedInto(m_vecMoveSpeed, best.m_normal);
        }
    }

    UpdateQvlMatrix();
    SetFlag(kEfRestSuspend, false);
    SetFlag(kEfShifted, true);
    m_fDistanceMoved = (GetPosition() - start.pos).Magnitude();
    // Must follow the last sweep: nearestContact walks the entry list that this call renews.
    RemoveAndAdd();
}

// The caller must set the depth in out first, since only nearer contacts replace it. The result
// tells whether any list brought it down.
bool CPhysical::ProcessCollisionSectorList(CMatrix& from, CPtrList* lists, CColPoint* out, bool skipPedsAgainstPeds,
                                           bool withPeds) {
    // Buildings, objects, vehicles, then peds.
    const float entry = out->m_depth;
    const int count = withPeds ? 4 : 3;
    for (int i = 0; i < count; ++i) ProcessCollisionSectorSingleList(from, lists[i], out, skipPedsAgainstPeds);
    return out->m_depth < entry;
}

bool CPhysical::ProcessCollisionSectorSingleList(CMatrix& from, CPtrList& list, CColPoint* out,
                                                 bool skipPedsAgainstPeds) {
    float r = GetBoundRadius();
    // Widens the reach by the distance covered this step, so fast bodies also consider entities
    // beyond their bound sphere.
    if (!GetFlag(EF_STATIC)) r += m_vecMoveSpeed.Magnitude() * CTimer::ms_fTimeStep;
    const CVector c = GetBoundCentre();
    const bool selfPed = GetType() == ENTITY_TYPE_PED;
    const bool selfVehicle = GetType() == ENTITY_TYPE_VEHICLE;
    const bool selfProjectile = IsProjectile(this);
    bool found = false;

    CPtrNode* next = nullptr;
    for (CPtrNode* node = list.GetFirst(); node != nullptr; node = next) {
        next = node->GetNextPtr();
        CEntity* b = node->GetEntity();
        if (b == nullptr) continue;
        if (b->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
        // Marked before the filters, so an entity rejected here is not looked at again in another
        // sector of the same sweep.
        b->m_nScanCode = CWorld::ms_nCurrentScanCode;
        if (b == this) continue;

        const int bType = b->GetType();
        if (selfPed) {
            if (IsProjectile(b) || SwitchOffCollisionWith(b, skipPedsAgainstPeds)) continue;
        } else if (selfVehicle && IsProjectile(b)) {
            continue;
        }

        if (!b->GetUsesCollision() && !b->GetFlag(kEfCollidesWithoutFlag1)) continue;
        const CColModel* model = b->GetColModel();
        if (model == nullptr || !model->HasCollisionData() || model->IsWalkable()) continue;
        // A cheap distance test that spares far entities the full model sweep below.
        if (!b->GetIsTouchingMoving(c, r)) continue;

        if (selfProjectile) {
            if (b->SwitchOffCollisionBetweenPedAndWeapon(this)) continue;
            if (bType == ENTITY_TYPE_VEHICLE && SwitchOffCollisionBetweenProjectileAndBike(b, this)) continue;
            if (b->m_nModelIndex == m_nModelIndex &&
                (m_nModelIndex == MI_WEAPON_BROCKET || m_nModelIndex == MI_WEAPON_POTATO ||
                 m_nModelIndex == MI_WEAPON_AMMO_SCATTER)) {
                // Missiles flying within 30 degrees of each other pass.
                if (DotProduct(GetForwardVector(), b->GetForwardVector()) > 0.866f) continue;
            }
        } else if (selfVehicle && IsProjectile(b) && SwitchOffCollisionBetweenProjectileAndBike(this, b)) {
            continue;
        }

        CColPoint point;
        // The test writes to a local point, so a farther hit or a rejected one cannot disturb the
        // best contact in out.
        if (ProcessEntityCollision(from, b, &point, skipPedsAgainstPeds) != 0 && point.m_depth < out->m_depth) {
            *out = point;
            out->m_pEntity = b;
            found = true;
        }
    }
    return found;
}

// Sweeps from the given matrix to the entity's current one, so the caller must already have moved
// it. Returns 1 or 0, and out counts only when it is 1.
int CPhysical::ProcessEntityCollision(CMatrix& from, CEntity* other, CColPoint* out, bool) {
    CColModel* selfModel = GetColModel();
    CColModel* otherModel = other->GetColModel();
    if (selfModel == nullptr || otherModel == nullptr) return 0;
    CMatrix to;
    GetTransform(&to);
    CMatrix otherMatrix;
    other->GetTransform(&otherMatrix);
    const bool projectile = IsProjectile(this);
    bool hit = false;
    CPed* ped = GetEntityAsPed(other);
    if (projectile && ped != nullptr && !other->GetFlag(EF_OFF_SCREEN) && other->m_nModelIndex != MI_RATPED &&
        !IsDogModel(other->m_nModelIndex)) {
        // Fills a shared static model with this ped's spheres, so it has to run right before the
        // test that reads that model.
        CTempColModels::SetupSpecificPedCollision(ped);
        hit = ProcessPedCombatSpheres(from, to, *selfModel, otherMatrix, CTempColModels::ms_colModelPed1_specific,
                                      out);
    } else {
        // The other entity's matrix is passed as both its start and its end: it is held still
        // during the sweep.
        hit = CCollision::ProcessColModelsNew(from, to, *selfModel, otherMatrix, otherMatrix, *otherModel, out,
                                              false, false, false, false, false, kSweepVolumes, nullptr, false);
    }
    if (hit && projectile) {
        static const int kInvisible = ColPoint_SurfaceTypeEnum::GetType("INVISIBLE");
        // Projectiles pass through surfaces of this type; a negative lookup result turns the rule
        // off.
        if (kInvisible >= 0 && out->m_surfaceB == kInvisible) hit = false;
    }
    return hit ? 1 : 0;
}

// Only the translation between the two matrices is swept; turning during the move is ignored. The
// smallest time over all sphere pairs ends up in out.
bool CPhysical::ProcessPedCombatSpheres(const CMatrix& from, const CMatrix& to, CColModel& model,
                                        const CMatrix& pedMatrix, CColModel& pedModel, CColPoint* out) {
    const CColData* self = model.m_pColData;
    const CColData* body = pedModel.m_pColData;
    out->m_depth = kNoContact;
    if (self == nullptr || body == nullptr) return false;
    const CVector still(0.0f, 0.0f, 0.0f);
    bool found = false;
    for (int i = 0; i < self->m_numSpheres; ++i) {
        const CColSphere& s = self->m_pSpheres[i];
        const Sphere3 moving{Multiply4x3(from, s.m_center), s.m_center.w};
        // Each sphere of the model moves by the whole move, whatever the
        // sphere before it struck.
        CVector motion = to.pos - from.pos;
        for (int j = 0; j < body->m_numSpheres; ++j) {
            const CColSphere& b = body->m_pSpheres[j];
            const Sphere3 part{Multiply4x3(pedMatrix, b.m_center), b.m_center.w};
            float t = 0.0f;
            CVector contact;
            // The negated comparison also rejects a time that is not a number.
            if (!FindIntersection(moving, part, 1.0f, motion, still, t, contact) || !(t < out->m_depth)) continue;
            found = true;
            out->m_depth = t;
            out->m_point = contact;
            out->m_surfaceA = s.m_data.m_surface;
            out->m_pieceA = s.m_data.m_piece;
            out->m_surfaceB = b.m_data.m_surface;
            out->m_pieceB = b.m_data.m_piece;
            // Points from the body sphere's centre to the moving sphere's centre at the moment of
            // contact.
            CVector n = moving.m_centre + motion * t - part.m_centre;
            n.Normalize();
            out->m_normal = n;
            out->m_volumeIndex = j;
            if (j != 0) continue;
            // A hit on the first body sphere names the fourth when the move,
            // stretched far along its direction, passes through it; the
            // time stays that of the real contact.
            if (body->m_numSpheres > 3) {
                CVector dir = motion;
                dir.Normalize();
                motion = dir * 100.0f;
                const CColSphere& b3 = body->m_pSpheres[3];
                const Sphere3 part3{Multiply4x3(pedMatrix, b3.m_center), b3.m_center.w};
                float t3 = 0.0f;
                CVector contact3;
                if (FindIntersection(moving, part3, 1.0f, motion, still, t3, contact3)) {
                    out->m_point = contact3;
                    out->m_surfaceB = b3.m_data.m_surface;
                    out->m_pieceB = b3.m_data.m_piece;
                    CVector n3 = moving.m_centre + motion * t3 - part3.m_centre;
                    n3.Normalize();
                    out->m_normal = n3;
                    out->m_volumeIndex = 3;
                }
            }
            // Ends the search for this moving sphere, since motion may now be 100 units long and
            // times measured with it would not compare with the real ones.
            break;
        }
    }
    return found;
}

// Turns the matrix to the rotation reached at the contact: depth 0 gives the rotation of from, 1
// keeps the current one. The position is saved and put back around the change.
void CPhysical::ProcessRotationForSweptSphere(CMatrix& from, CColPoint& point, bool) {
    if (m_matrix == nullptr) return;
    CQuaternion q0, q1;
    q0.Set(from);
    q1.Set(*m_matrix);
    const CQuaternion q = CQuaternion::Slerp(q0, q1, point.m_depth);
    const CVector pos = m_matrix->pos;
    m_matrix->SetRotate(q);
    m_matrix->pos = pos;
}

bool CPhysical::GetHasCollidedWith(CEntity* e) const {
    if (!GetFlag(kEfRecordsCollisions)) return false;
    for (int i = 0; i < m_nNumCollisionRecords; ++i) {
        if (m_aCollisionRecords[i] == e) return true;
    }
    return false;
}

// Compacts the records in place and keeps their order. Removing A from A, B, A, C leaves B, C with
// a count of 2 and two cleared slots.
void CPhysical::RemoveRefsToEntity(CEntity* e) {
    int kept = 0;
    for (int i = 0; i < m_nNumCollisionRecords; ++i) {
        if (m_aCollisionRecords[i] != e) m_aCollisionRecords[kept++] = m_aCollisionRecords[i];
    }
    for (int i = kept; i < m_nNumCollisionRecords; ++i) m_aCollisionRecords[i] = nullptr;
    m_nNumCollisionRecords = static_cast<uint8_t>(kept);
}

// True when the pair must not collide: the vehicle's flag excludes projectiles, or its driver owns
// this one. Without a driver or a record only the flag counts.
bool CPhysical::SwitchOffCollisionBetweenProjectileAndBike(CEntity* vehicle, CEntity* projectile) {
    if (vehicle == nullptr || vehicle->GetType() != ENTITY_TYPE_VEHICLE || !IsProjectile(projectile)) return false;
    if (vehicle->GetFlag(kEfNoBikeProjectiles)) return true;
    const ProjectileRecord* info = InfoOf(projectile);
    const CEntity* driver = vehicle->DriverEntity();
    return info != nullptr && driver != nullptr && info->m_pOwner == driver;
}
