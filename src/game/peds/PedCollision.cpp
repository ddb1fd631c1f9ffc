// The ped's collision: a vertical capsule of spheres moved by its speed,
// pushed back and slid along walls by up to four horizontal passes, then
// put on the ground (or marked in the air) by one vertical pass. Static
// geometry comes from a short candidate list gathered when the ped has
// moved; movers are found in the sectors every time.
#include <cfloat>
#include <cmath>

#include "base/Maths.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/core/CameraService.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

// Contact normals steeper than these are walls, slopes to slide off and
// edges a car roof gives no footing on.
const float kValidWallSlope = std::sin(0.436332f);
// The cosine of 45 degrees, about 0.707: a normal with a smaller z belongs to ground steeper than
// that.
const float kSurfaceSlipGrade = std::cos(0.785398f);
// The cosine of 20 degrees, about 0.94, the most a car roof may tilt and still count as walkable.
const float kSurfaceEdgeGrade = std::cos(0.349066f);

// A contact's depth is the fraction of the move at which it happens, so this value can only mean
// that nothing was struck.
constexpr float kNoContact = FLT_MAX;
// Taken off the contact fraction, so the ped stops just short of the surface and the next sweep
// does not start in it.
constexpr float kContactBackOff = 0.005f;
constexpr float kStepLift = 0.05f;
// Candidates are gathered this far out and kept until the ped has moved a whole unit, which leaves
// about three units in hand for the tests in between.
constexpr float kGatherRadius = 4.0f;
constexpr int kShiftPasses = 4;
constexpr int kSweepVolumes = CCollision::kVolSpheres | CCollision::kVolBoxes | CCollision::kVolTriangles;
// As a gather position this lies far from the ped, so the distance test in
// GatherStaticCollisionEntities fails and a new gather follows.
const CVector kForceGather(1000.0f, 1000.0f, 1000.0f);

// What the player's two corner lines struck on the last horizontal contact.
CColPoint gPlayerCornerLineColPoints[2];

// Zero means "no wall" to the readers of these counters, so a running counter must not wrap to it:
// 0xFFFFFFFE goes to 1.
void BumpCounter(uint32_t& counter) { counter = counter + 1 == 0xFFFFFFFFu ? 1 : counter + 1; }

// A vector shorter than 0.0001 becomes zero, which avoids a division by almost nothing; callers
// must accept a zero direction.
CVector NormalisedOrZero(CVector v) {
    const float length = v.Magnitude();
    return length < 0.0001f ? CVector(0.0f, 0.0f, 0.0f) : v * (1.0f / length);
}

// The running mean of a contact normal: the first sets it, later ones
// average with it.
void MergeNormal(CVector& normal, uint8_t& set, const CVector& contact) {
    // Later contacts weigh more: after three, the first two count about a quarter each and the
    // third a half. Two opposite normals cancel out to zero.
    normal = set != 0 ? NormalisedOrZero((normal + contact) * 0.5f) : contact;
    set = 1;
}

// The ped's transform with its up vector forced upright.
CMatrix UprightTransform(const CPed& ped) {
    CMatrix m;
    ped.GetTransform(&m);
    // Only the up vector is replaced; right and forward stay as the ped has them.
    m.up = CVector(0.0f, 0.0f, 1.0f);
    return m;
}

// The surface number is looked up once, on first use. If the name is unknown the lookup is
// negative and no surface counts as stairs.
bool IsStairSurface(int surface) {
    static const int stairs = ColPoint_SurfaceTypeEnum::GetType("STAIRS");
    return stairs >= 0 && surface == stairs;
}

// The ped's own collision model; a ped without a model stands in the
// standing ped's capsule that every ped model is given.
CColModel& PedShiftModel(const CPed& ped) {
    CColModel* model = ped.GetColModel();
    return model != nullptr ? *model : CTempColModels::ms_colModelPed1;
}

// The bound sphere of that model where the ped stands.
void PedShiftBound(const CPed& ped, CVector& centre, float& radius) {
    const CColModel& model = PedShiftModel(ped);
    CMatrix m;
    ped.GetTransform(&m);
    // The sphere's centre is in the model's frame, so it is turned by the ped's matrix before the
    // position is added.
    centre = Multiply3x3(m, CVector(model.m_boundingSphere.m_center.x, model.m_boundingSphere.m_center.y,
                                    model.m_boundingSphere.m_center.z)) +
             m.pos;
    radius = model.m_boundingSphere.GetRadius();
}

// The ped against one entity; a contact nearer than out's replaces it.
bool TestAndKeepNearer(CPed& ped, CMatrix& m, CEntity* e, CColPoint* out, bool vertical) {
    // A fresh point is used so that a miss or a farther contact leaves out untouched.
    // ProcessEntityCollision may already have slid or bumped the ped by then, so a false answer
    // does not mean that nothing happened.
    CColPoint point;
    if (ped.ProcessEntityCollision(m, e, &point, vertical) == 0 || !(point.m_depth < out->m_depth)) return false;
    *out = point;
    // Set here for both kinds of pass, since the full-body branch does not name the entity itself.
    out->m_pEntity = e;
    return true;
}

// The player's collision model: three spheres, a fourth when swimming or in
// combat.
void SetPlayerFourthSphere(bool on, float radius) {
    // The model is shared, so the sphere count set here holds for later tests until the next call.
    // The sphere array must have room for four.
    CColData* data = CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming.m_pColData;
    if (data == nullptr || data->m_pSpheres == nullptr) return;
    data->m_numSpheres = static_cast<int8_t>(on ? 4 : 3);
    if (on) {
        CColSphere& s = data->m_pSpheres[3];
        // Only the radius changes; the sphere keeps its own centre, surface and piece.
        s.Set(radius, CVector(s.m_center.x, s.m_center.y, s.m_center.z), s.m_data.m_surface, s.m_data.m_piece);
    }
}

}  // namespace

// Flat ground (normal z of 1) gives 0, a 45 degree slope about 0.126 and a vertical wall the full
// 0.43.
float CPed::AdjustCollisionLineUpwardAsSphere(float normalZ) { return 0.43f * (1.0f - normalZ); }

// Runs one shift of the ped: it clears the contact results of the last one, moves and collides,
// probes the ground for skaters and, with carry, takes the grapple partner along.
void CPed::ProcessShift(bool carry) {
    m_fShiftSpeed = 0.0f;
    m_nHorizontalContactSet = 0;
    m_nFullBodyContactSet = 0;
    m_PedFlags.Set(kPedFlagPushedAgainstStairs, false);

    const bool skipped = GetFlag(kEfHoldUntilHit) || !GetFlag(EF_COLLISION_PROCESSING);
    if (skipped || !GetUsesCollision() || (m_nGravityFlags & 2) == 0) {
        m_pStandingOnEntity = nullptr;
        // With collision processing off the ped still moves by his speed, without any test. One
        // skipped for another reason stays where he is.
        if (!GetFlag(EF_COLLISION_PROCESSING)) {
            ApplyMoveSpeed();
            UpdateQvlMatrix();
            RemoveAndAdd();
        }
        return;
    }

    // Taken before the move, because the partner is later shifted by the distance really covered
    // after walls have had their say.
    const CVector start = GetPosition();
    ProcessPedCollision(false, true);
    // The ped has moved, so his sector links are renewed before anything looks him up there.
    RemoveAndAdd();

    // Four short probes under the feet for the physics-driven movement.
    if ((m_PedFlags.Get(kPedFlagSkateLocomotion) || m_PedFlags.Get(kPedFlagSkateboarding)) &&
        m_pStandingOnEntity != nullptr) {
        CVector forward = GetForwardVector(), right = GetRightVector();
        // A towed ped leaves vehicles out, so that the probes cannot take the car for ground.
        const int flags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS |
                          (m_PedFlags.Get(kPedFlagAnchoredToVehicle) ? 0 : CWorld::QUERY_VEHICLES);
        const float offsets[4][2] = {{0.1f, 0.1f}, {-0.1f, 0.1f}, {-0.1f, -0.1f}, {0.1f, -0.1f}};
        // The lines run from one unit above the ground point to one below it, at the corners of a
        // 0.2 square around it.
        const CVector top = m_GroundColPoint.m_point + CVector(0.0f, 0.0f, 1.0f);
        const float bottom = m_GroundColPoint.m_point.z - 1.0f;
        for (int i = 0; i < 4; ++i) {
            const CVector from = top + forward * offsets[i][0] + right * offsets[i][1];
            CColPoint probe;
            CEntity* entity = nullptr;
            if (CWorld::ProcessVerticalLine(from, bottom, probe, entity, flags, nullptr)) probe.m_pEntity = entity;
            // Stored on a miss as well, so a probe from an earlier shift does not linger.
            m_aFootProbes[i] = probe;
        }
    }

    CPed* partner = m_pGrappleTarget;
    if (carry && partner != nullptr) {
        CVector d = GetPosition() - start;
        // Height is dropped, since the partner finds his own ground in the collision call below.
        d.z = 0.0f;
        const CVector before = partner->GetPosition();
        partner->SetPosition(before + d);
        // Without a move, so the partner gets the carried distance only and not his own speed as
        // well.
        partner->ProcessPedCollision(false, false);
        partner->RemoveAndAdd();
        if (partner->m_pAnimInstance != nullptr) {
            // The pose follows the distance the partner actually moved, which can be less than d
            // when a wall stopped him.
            partner->m_pAnimInstance->AdjustPose(partner->GetPosition() - before, false, -1.0f);
        }
    }
}

// Resolves one move in a fixed order: apply speed, lift the ped, clear walls in the horizontal
// passes, lower him and look for ground, then record the displacement and the player's wall state.
// With move false the ped is tested where he already stands. force lets the call through for a ped
// in a vehicle.
void CPed::ProcessPedCollision(bool force, bool move) {
    // A ped in a vehicle, or any ped while a store screen has the clothing
    // catalogue loaded, is left where it is.
    if (!force && (IsInVehicle() || CClothingManager::GetImpl() != nullptr)) {
        m_pStandingOnEntity = nullptr;
        return;
    }
    const bool player = IsPlayer();
    const bool crouching = m_PedFlags.Get(kPedFlagCrouching);
    const bool skating = m_PedFlags.Get(kPedFlagSkateboarding);
    const bool swimming = player && gPlayerIsSwimming;
    if (player) {
        // Switched back at the end of the method, as is the setting for other peds. A return added
        // in between would leave the doors switched.
        Doors::TurnCollisionOnForPlayer(true);
        bool combat = false;
        // Minus one stands for empty hands, and the test for a negative index keeps it from
        // matching the lid.
        const int held = m_pWeapon != nullptr ? m_pWeapon->GetModelIndex() : -1;
        const bool holdsLid = held >= 0 && held == MI_WEAPON_LID;
        // A player who has never attacked has not attacked lately, even in
        // the first seconds of the clock.
        const bool attackedLately = m_PedMemory.AttackedWithin(CTimer::m_snTimeInMilliseconds, 4000u);
        if (m_PedFlags.Get(kPedFlagCombatSphereForced) ||
            (!gSuppressPlayerCombatSphere &&
             (attackedLately ||
              (GetHitRecord() != nullptr && GetHitRecord()->WasHit(4.0f)) || holdsLid))) {
            // A speed of 0.15 counts as 1 and anything over 0.7 is rounded up to 1: 0.06 gives
            // 0.4, while 0.12 gives 0.8 and so 1.
            float s = m_vecMoveSpeed.Magnitude() / 0.15f;
            if (s < 0.0f) s = 0.0f;
            if (s > 0.7f) s = 1.0f;
            // The average closes a tenth of the gap per call. From rest at full speed it passes
            // 0.55 on the eighth call, or 0.35 on the fifth when crouching, and the combat sphere
            // then goes.
            avgPlayerSpeed += 0.1f * (s - avgPlayerSpeed);
            combat = avgPlayerSpeed <= (crouching ? 0.35f : 0.55f);
        }
        // Swimming comes first: it always has the fourth sphere, with its own radius, whatever the
        // combat test said.
        if (swimming) {
            SetPlayerFourthSphere(true, CTempColModels::ms_PlayerSwimmingSphereRadius);
        } else {
            SetPlayerFourthSphere(combat, CTempColModels::ms_PlayerCombatSphereRadius);
        }
        // A ratio of 1 means that a corner line struck nothing, so lines left untested in this
        // call do not count as walls below.
        gPlayerCornerLineRatios[0] = gPlayerCornerLineRatios[1] = 1.0f;
        gNumPlayerLateralShifts = 0;
    } else {
        Doors::TurnCollisionOffForPeds(true);
    }

    // ApplySlide names a ped here when the two stand too deep in each other, and
    // SwitchOffCollisionBetweenPeds then ignores him for the remaining passes.
    gUnpenetratingPed = nullptr;
    CMatrix m = UprightTransform(*this);
    // m keeps the place before this move and is the start of the sweeps; m2 holds the previous
    // position, the fallback when the passes cannot free the ped.
    CMatrix m2 = m;
    m2.pos = m_vecPreviousPosition;
    MatrixReorthogonalize();

    // A ped towed by a car moves by the anchor's springs instead.
    if (move) {
        if (m_PedFlags.Get(kPedFlagAnchoredToVehicle) && m_pAnchorVehicle != nullptr) ApplyAnchorToVehicleForces();
        else ApplyMoveSpeed();
    }

    m_pStandingOnEntity = nullptr;
    // The full-body pass reaches as far as the camera, zoomed in, shows the
    // ped large. (An entity keeps no link references in this world, so none
    // keeps a ped out of it.)
    const bool fading = CameraService().ScreenFadeStatus() == 2;
    const bool fullBody = (m_PedFlags.Get(kPedFlagFightSpheres) || (player && crouching)) && !fading &&
                          (CameraService().Position() - GetPosition()).Magnitude() <
                              60.0f * CameraService().ZoomPercent();
    // The full-body model is shared by all peds, so its bounds are fitted to this ped's two fight
    // spheres before any test uses it.
    if (fullBody) {
        const float r = CTempColModels::ms_PedSphereRadius;
        CColModel& model = CTempColModels::ms_colModelPed1_fullbody;
        const CVector mid = (m_aFightSphereCentre[0] + m_aFightSphereCentre[1]) * 0.5f;
        const float half = (m_aFightSphereCentre[0] - m_aFightSphereCentre[1]).Magnitude() * 0.5f;
        model.m_boundingSphere.Set(half + r, mid);
        model.m_boundingBox.Set(CVector(-r, -r, 0.0f), CVector(r, r, 2.0f * r));
    }

    GatherStaticCollisionEntities();

    // A ped who has sunk is lifted to just above his previous height, so the floor and low edges
    // do not stop him as walls. From 10.00 down to 9.90, drop is 0.15 and he is tested at 10.05;
    // the ground pass takes the 0.15 off again. If he has not sunk, drop stays 0 and there is no
    // ground pass.
    float drop = 0.0f;
    if (GetPosition().z < m_vecPreviousPosition.z) {
        drop = m_vecPreviousPosition.z + kStepLift - GetPosition().z;
        GetPosition().z = m_vecPreviousPosition.z + kStepLift;
    }

    const int passes = m_PedFlags.Get(kPedFlagHorizontalCollision) ? kShiftPasses : 0;
    // The captured wall is let go before the passes, since a new one is only taken while the flag
    // is clear. A held capture survives.
    if (m_PedFlags.Get(kPedFlagWallContactCaptured) && !m_PedFlags.Get(kPedFlagWallCaptureHeld)) {
        m_PedFlags.Set(kPedFlagWallContactCaptured, false);
        m_vecWallPosition = CVector(0.0f, 0.0f, 0.0f);
        m_vecWallNormal = CVector(0.0f, 0.0f, 0.0f);
        m_pWallEntity = nullptr;
    }
    bool horizontalHit = false;
    for (int pass = 0; pass < passes; ++pass) {
        // Entities are stamped with the scan code when tested, so each pass needs a new one to
        // meet them again.
        CWorld::AdvanceCurrentScanCode();
        CVector centre;
        float radius = 0.0f;
        // Worked out anew in each pass, because the slide of the last one has moved the ped.
        PedShiftBound(*this, centre, radius);
        CColPoint point;
        bool hit = false;
        if (m_nStaticCandidatesOverflow == 0) {
            if (fullBody) {
                // ProcessEntityCollision reads this switch and works with the fight spheres while
                // it is on. It must be off again before the ordinary tests that follow.
                gFullBodyCollisionCheck = true;
                hit |= ProcessCollisionEntityList(m, centre, radius, &point, false);
                hit |= ProcessMovableObjects(m, centre, radius, &point, false);
                // Without a new code the ordinary test would pass over the movers that the
                // full-body test has just stamped.
                CWorld::AdvanceCurrentScanCode();
                gFullBodyCollisionCheck = false;
            }
            hit |= ProcessCollisionEntityList(m, centre, radius, &point, false);
            hit |= ProcessMovableObjects(m, centre, radius, &point, false);
        } else {
            auto eachSector = [&] {
                for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
                    // Reset for each sector, so the nearest contact is kept within one sector and
                    // not across them.
                    point.m_depth = kNoContact;
                    hit |= ProcessCollisionSectorList(m, info->m_pSector->m_lists, &point, false, true);
                }
            };
            if (fullBody) {
                gFullBodyCollisionCheck = true;
                eachSector();
                CWorld::AdvanceCurrentScanCode();
                gFullBodyCollisionCheck = false;
            }
            eachSector();
        }
        // A pass that strikes nothing shows that the last slide left the ped clear.
        if (!hit) break;
        horizontalHit = true;
        const bool cornered = player && gPlayerLockedOntoWall != 0 && gPlayerInCorner > gPlayerCornerFrameCounter &&
                              !IsJumping();
        // A hit in the last pass means that sliding did not free the ped, and a cornered player is
        // not allowed to jitter. Both go back to the previous position, and the cleared flag lets
        // the ground pass try its second sweep.
        if (pass == passes - 1 || cornered) {
            GetPosition() = m2.pos;
            horizontalHit = false;
            break;
        }
    }

    m_PedFlags.Set(kPedFlagOnGround, false);

    const CVector beforeMove = m.pos;
    if (drop > 0.0f) {
        CMatrix m3 = UprightTransform(*this);
        // The downward sweep starts no lower than the previous height, so a floor the ped stood on
        // is still below the start.
        if (m3.pos.z < m_vecPreviousPosition.z) m3.pos.z = m_vecPreviousPosition.z;
        GetPosition().z -= drop;
        CVector centre;
        float radius = 0.0f;
        PedShiftBound(*this, centre, radius);
        CColPoint ground;
        bool found = ProcessPedVerticalShift(m3, centre, radius, &ground, false);
        // The second try starts 2.2 sphere radii higher and tests static geometry only, to find a
        // floor that the first sweep began beneath. It is left out after a wall contact or in a
        // jump, where the higher start could pull the ped up onto something.
        if (!found && !horizontalHit && !IsJumping()) {
            m3.pos.z += 1.1f * 2.0f * CTempColModels::ms_PedSphereRadius;
            found = ProcessPedVerticalShift(m3, centre, radius, &ground, true);
        }
        if (found) {
            // From 10.05 down to 9.90 with a contact at 0.5, the ped is put at 10.05 - 0.15 *
            // 0.495, about 9.976.
            GetPosition() = m3.pos + (GetPosition() - m3.pos) * (ground.m_depth - kContactBackOff);
            m_nSurfaceTypeStandingOn = ground.m_surfaceB;
            m_GroundColPoint = ground;
            m_pStandingOnEntity = ground.m_pEntity;
            m_vecGroundNormal = ground.m_normal;
            const CEntity* on = ground.m_pEntity;
            const bool car = on != nullptr && on->GetType() == ENTITY_TYPE_VEHICLE;
            // On a car that tilts more than 20 degrees the last walkable normal is kept.
            if (!car || ground.m_normal.z > kSurfaceEdgeGrade) m_vecWalkableGroundNormal = ground.m_normal;

            CVector& v = m_vecMoveSpeed;
            if (v.z < 0.0f) {
                const CVector& n = ground.m_normal;
                if (m_PedFlags.Get(kPedFlagSkateLocomotion) && n.z > 0.0f) {
                    // A skater who comes down faster than 0.3 takes one point of damage.
                    if (v.z < -0.3f) applyDamage(1.0f, nullptr);
                    // On flat ground a fall speed of -0.2 becomes -0.18; the steeper the ground,
                    // the less is taken off.
                    v.z -= 0.1f * n.z * v.z;
                    const float f = -v.z * n.z;
                    const CVector h = NormalisedOrZero(CVector(v.x, v.y, 0.0f));
                    // hn is positive when the skater heads downhill and negative uphill; rn tells
                    // how far the ground leans to his side. Together they choose how strongly the
                    // ground pushes back.
                    const float hn = DotProduct(h, n);
                    const float rn = std::fabs(DotProduct(GetRightVector(), n));
                    float k = 0.1f;
                    if (IsStairSurface(ground.m_surfaceB)) {
                        k = 0.3f;
                        // Set only when he heads up the stairs fairly squarely, not when he rolls
                        // along them.
                        if (hn < -0.15f && std::fabs(hn) > 0.5f * rn) m_PedFlags.Set(kPedFlagPushedAgainstStairs, true);
                    } else if (hn > 0.0f || std::fabs(hn) < rn) {
                        // Downhill, or mostly across the slope, the push is strong, so the slope
                        // speeds him up or draws him down it.
                        k = 0.3f;
                    } else if (hn > -0.707f && std::fabs(hn) > 0.5f * rn) {
                        // On a climb of less than 45 degrees the push is almost nothing, so an
                        // uphill run keeps most of its speed.
                        k = 0.005f;
                    }
                    const CVector a = n * (k * f);
                    const float reduced = v.z;
                    // Only the level part of the push is added. The height speed is put back as
                    // reduced above and then held at zero or below, so the ground cannot throw him
                    // upward.
                    v.z = 0.0f;
                    v += CVector(a.x, a.y, reduced);
                    v.z = std::min(v.z, 0.0f);
                } else {
                    v.z = 0.0f;
                }
            }
            m_PedFlags.Set(kPedFlagOnGround, true);
            m_PedFlags.Set(kPedFlagInAir, false);
        } else {
            m_PedFlags.Set(kPedFlagInAir, true);
            // Without this gravity bit the ped does not fall, so he returns to the height he had
            // on entry.
            if ((m_nGravityFlags & 1) == 0) GetPosition().z = beforeMove.z;
        }
    }

    UpdateQvlMatrix();
    SetFlag(kEfRestSuspend, false);
    SetFlag(kEfShifted, true);
    // Measured from the place before the speed was applied, so it holds the real movement after
    // walls and ground.
    m_vecShiftDisplacement = GetPosition() - beforeMove;
    m_fShiftSpeed = m_vecShiftDisplacement.Magnitude();

    if (player && !swimming && !skating) {
        bool steep[2] = {false, false};
        bool corner = false;
        for (int i = 0; i < 2; ++i) {
            // The results come from the corner lines that ProcessEntityCollision cast on the last
            // horizontal contact.
            const CVector& n = gPlayerCornerLineColPoints[i].m_normal;
            if (!(gPlayerCornerLineRatios[i] < 1.0f) || !(n.z < kValidWallSlope)) continue;
            steep[i] = true;
            BumpCounter(gPlayerLockedOntoWall);
            // Each steep line adds a quarter of its normal, so the remembered direction turns
            // gradually towards a new wall.
            gPlayerWallHistoryNormal = NormalisedOrZero(gPlayerWallHistoryNormal + n * 0.25f);
            // A corner needs both lines on steep surfaces with different normals; two lines on one
            // flat wall give equal normals and do not count.
            if (i == 1 && steep[0]) {
                const CVector& other = gPlayerCornerLineColPoints[0].m_normal;
                if (!CMaths::Equals_e(n.x, other.x, 1e-05f) || !CMaths::Equals_e(n.y, other.y, 1e-05f) ||
                    !CMaths::Equals_e(n.z, other.z, 1e-05f)) {
                    BumpCounter(gPlayerInCorner);
                    corner = true;
                }
            }
        }
        if (!steep[0] && !steep[1]) {
            gPlayerLockedOntoWall = 0;
            gPlayerWallHistoryNormal = CVector(0.0f, 0.0f, 0.0f);
            gPlayerInCorner = 0;
        } else if (!corner && m_vecMoveSpeed.Magnitude2D() > 0.0f) {
            // Moving along a single wall ends the corner count, while a player who stands still
            // keeps it.
            gPlayerInCorner = 0;
        }
    }
    if (player) {
        Doors::TurnCollisionOnForPlayer(false);
    } else {
        Doors::TurnCollisionOffForPeds(false);
    }
}

// Rebuilds the list of static entities near the ped. The readers must check the overflow mark
// first, because after an overflow the list is incomplete and the sector lists are searched
// instead.
void CPed::GatherStaticCollisionEntities() {
    // During this fade state nothing is gathered; the tests go through the sectors, and the far
    // position makes the first call afterwards gather at once.
    if (CameraService().ScreenFadeStatus() == 2) {
        m_nStaticCandidatesOverflow = 1;
        m_vecGatherPosition = kForceGather;
        return;
    }
    if ((GetPosition() - m_vecGatherPosition).Magnitude() < 1.0f) return;
    m_vecGatherPosition = GetPosition();
    for (RefPtr<CEntity>& e : m_apStaticCandidates) e = nullptr;
    m_nNumStaticCandidates = 0;
    m_nStaticCandidatesOverflow = 0;
    // An entity can be linked in several sectors; the new scan code makes sure it is listed once.
    CWorld::AdvanceCurrentScanCode();
    CVector centre;
    float radius = 0.0f;
    PedShiftBound(*this, centre, radius);
    for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
        for (int list = 0; list < 2; ++list) {
            for (CPtrNode* node = info->m_pSector->m_lists[list].GetFirst(); node != nullptr;
                 node = node->GetNextPtr()) {
                CEntity* e = node->GetEntity();
                if (e == nullptr || !e->GetUsesCollision() || e->GetType() == ENTITY_TYPE_ACCESSORY) continue;
                // An entity moved along a path is a movable, not a static
                // candidate.
                if (e->m_bFollowsPath) continue;
                if (e->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
                e->m_nScanCode = CWorld::ms_nCurrentScanCode;
                const CColModel* model = e->GetColModel();
                if (model == nullptr || !model->HasCollisionData() || model->IsWalkable()) continue;
                // A destroyed entity no longer blocks, apart from a breakable light.
                if (e->IsDestroyed() && !e->IsBreakableLight()) continue;
                if (!e->GetIsTouching(centre, kGatherRadius)) continue;
                // One entity too many stops the gathering. The position is already stored, so the
                // mark stays until the ped has moved a unit.
                if (m_nNumStaticCandidates == kMaxStaticCandidates) {
                    m_nStaticCandidatesOverflow = 1;
                    return;
                }
                m_apStaticCandidates[m_nNumStaticCandidates++] = e;
            }
        }
    }
}

bool CPed::ProcessCollisionEntityList(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool vertical) {
    bool found = false;
    for (int i = 0; i < m_nNumStaticCandidates; ++i) {
        CEntity* e = m_apStaticCandidates[i];
        // The references can go null and collision can be switched off after the gather, so both
        // are checked again here.
        if (e == nullptr || !e->GetUsesCollision() || !e->GetIsTouching(centre, radius)) continue;
        found |= TestAndKeepNearer(*this, m, e, out, vertical);
    }
    return found;
}

// Looks for movers in the ped's sectors. The scan code keeps one linked in several sectors from
// being tested twice, so the caller must advance it before a new pass.
bool CPed::ProcessMovableObjects(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool vertical) {
    if (m_bIsRat) return false;
    bool found = false;
    for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
        for (int list = 1; list <= 3; ++list) {
            CPtrNode* next = nullptr;
            for (CPtrNode* node = info->m_pSector->m_lists[list].GetFirst(); node != nullptr; node = next) {
                // Read before the test, which can bump peds and set off reactions, so the walk
                // does not depend on this node afterwards.
                next = node->GetNextPtr();
                CEntity* e = node->GetEntity();
                if (e == nullptr || e == this) continue;
                const int type = e->GetType();
                // The full-body spheres do not test peds, and a ped is not ground to stand on.
                if (type == ENTITY_TYPE_PED && (gFullBodyCollisionCheck || vertical)) continue;
                // A dead ped is not stopped by vehicles of type 1.
                if (type == ENTITY_TYPE_VEHICLE && m_bIsDead && static_cast<CVehicle*>(e)->m_vehicleType == 1) continue;
                if (type == ENTITY_TYPE_ACCESSORY) continue;
                // Objects and props count here only while moved along a path;
                // the others are static candidates.
                if ((type == ENTITY_TYPE_OBJECT || type == ENTITY_TYPE_PROPANIM) && !e->m_bFollowsPath) continue;
                if (e->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
                e->m_nScanCode = CWorld::ms_nCurrentScanCode;
                if (!e->GetUsesCollision() || !e->GetIsTouchingMoving(centre, radius)) continue;
                if (SwitchOffCollisionBetweenPeds(e) || SwitchOffCollisionBetweenPedAndWeapon(e) ||
                    SwitchOffCollisionBetweenPedAndTarget(e) || SwitchOffCollisionBetweenRiderAndVehicle(e) ||
                    SwitchOffCollisionBetweenPedAndObjectiveVehicle(e)) {
                    continue;
                }
                found |= TestAndKeepNearer(*this, m, e, out, vertical);
            }
        }
    }
    return found;
}

// Finds the nearest ground between m and the ped's present place without moving him; the caller
// does that. The answer comes from the depth, which starts at kNoContact, and not from the single
// tests.
bool CPed::ProcessPedVerticalShift(CMatrix& m, CVector& centre, float radius, CColPoint* out, bool retry) {
    CWorld::AdvanceCurrentScanCode();
    out->m_depth = kNoContact;
    if (m_nStaticCandidatesOverflow == 0) {
        ProcessCollisionEntityList(m, centre, radius, out, true);
        if (!retry) ProcessMovableObjects(m, centre, radius, out, true);
    } else {
        // A retry reads only the first two lists, the same ones the static candidates come from.
        const int lists = retry ? 2 : 4;
        for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
            for (int list = 0; list < lists; ++list) {
                ProcessCollisionSectorSingleList(m, info->m_pSector->m_lists[list], out, true);
            }
        }
    }
    return out->m_depth < kNoContact;
}

// Sweeps the ped from m to his present place against one entity and answers 1 on a contact. A
// horizontal contact also moves him, changes his speed and records the wall; a vertical one leaves
// his place alone and only notes the kind of edge.
int CPed::ProcessEntityCollision(CMatrix& m, CEntity* other, CColPoint* out, bool vertical) {
    SetFlag(kEfCollidedThisFrame, true);
    if (other == nullptr) return 0;
    const CMatrix pedMatrix = UprightTransform(*this);
    CMatrix otherMatrix;
    other->GetTransform(&otherMatrix);
    const bool player = IsPlayer();
    const bool swimming = player && gPlayerIsSwimming;
    const bool skating = m_PedFlags.Get(kPedFlagSkateboarding);
    CPed* otherPed = GetEntityAsPed(other);
    const bool ownModelVsPlayers = m_PedFlags.Get(kPedFlagOwnColModelAgainstPlayers);

    // Against other peds, and when swimming, the player uses his shared model with the extra
    // sphere. The flag for own models turns this off between peds, and the choice for the other
    // ped below mirrors it.
    CColModel* selfModel = player && (swimming || (otherPed != nullptr && !ownModelVsPlayers))
                               ? &CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming
                               : &PedShiftModel(*this);
    CColModel* otherModel = !ownModelVsPlayers && otherPed != nullptr && otherPed->IsPlayer()
                                ? &CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming
                            : otherPed != nullptr ? &PedShiftModel(*otherPed)
                                                  : other->GetColModel();
    if (selfModel == nullptr || otherModel == nullptr) return 0;

    if (gFullBodyCollisionCheck) {
        if (otherPed != nullptr || other->GetType() == ENTITY_TYPE_ACCESSORY) return 0;
        CColModel& body = CTempColModels::ms_colModelPed1_fullbody;
        CColData* data = body.m_pColData;
        if (data == nullptr || data->m_numSpheres < 2) return 0;
        // The fight spheres are kept in the ped's frame: the two spheres
        // stand on the model's axis at their heights, the model at the
        // second sphere's place just under the ped's feet.
        for (int i = 0; i < 2; ++i) {
            CColSphere& s = data->m_pSpheres[i];
            s.Set(m_aFightSphereRadius[i], CVector(0.0f, 0.0f, m_aFightSphereCentre[i].z), s.m_data.m_surface,
                  s.m_data.m_piece);
        }
        const CVector& second = m_aFightSphereCentre[1];
        CMatrix placed = pedMatrix;
        placed.pos = Multiply3x3(pedMatrix, CVector(second.x, second.y, 0.0f)) + pedMatrix.pos;
        // The full-body model is set 0.025 under the ped's present height, whatever the height of
        // the second sphere.
        placed.pos.z = GetPosition().z - 0.025f;
        CMatrix from = placed;
        // The start is moved by the same distance as the ped, so the body sweeps along the same
        // path.
        from.pos += m.pos - pedMatrix.pos;
        CColPoint point;
        if (!CCollision::ProcessColModelsNew(from, placed, body, otherMatrix, otherMatrix, *otherModel, &point, false,
                                             false, false, false, false, kSweepVolumes, nullptr, false)) {
            return 0;
        }
        // Only surfaces steeper than a slope of about 65 degrees count here; floors and gentler
        // slopes are left to the ordinary capsule.
        if (!(std::fabs(point.m_normal.z) < kValidWallSlope)) return 0;
        const float margin = player && m_PedFlags.Get(kPedFlagCrouching) ? 0.05f : 0.0f;
        // Takes back the part of the move after the contact. At depth 0.6 that is 0.4 of it, or
        // 0.35 for a crouching player with his margin of 0.05.
        GetPosition() -= (placed.pos - from.pos) * (1.0f - margin - point.m_depth);
        MergeNormal(m_vecFullBodyContactNormal, m_nFullBodyContactSet, point.m_normal);
        if (player && m_PedFlags.Get(kPedFlagCrouching) && !skating) gPlayerLockedOntoWall = 1;
        *out = point;
        return 1;
    }

    CEdgeDetection edge;
    CMatrix to;
    GetTransform(&to);
    to.up = CVector(0.0f, 0.0f, 1.0f);
    // The other entity does not move during the sweep: its start and end matrix are the same.
    if (!CCollision::ProcessColModelsNew(m, to, *selfModel, otherMatrix, otherMatrix, *otherModel, out, false, false,
                                         false, false, false, kSweepVolumes, &edge, false)) {
        return 0;
    }
    out->m_pEntity = other;
    if (otherPed != nullptr) BumpIntoThisPed(otherPed);
    AddCollisionRecord(other, out, 0.0f);

    const CVector& n = out->m_normal;
    if (!vertical) {
        CVector h = NormalisedOrZero(CVector(n.x, n.y, 0.0f));
        CVector& v = m_vecMoveSpeed;
        const float flatSpeed = v.Magnitude2D();
        const bool skateLoco = m_PedFlags.Get(kPedFlagSkateLocomotion);
        // Only a nearly upright face of an undamageable building counts as a wall hit, and not
        // during a minigame.
        if (!MinigameService().MinigameActive() && !other->IsDamageable() && other->GetType() == ENTITY_TYPE_BUILDING &&
            std::fabs(n.z) < 0.3f) {
            m_bHitWall = true;
            if (!m_PedFlags.Get(kPedFlagWallContactCaptured) && !m_PedFlags.Get(kPedFlagWallCaptureHeld) &&
                std::fabs(DotProduct(h, GetForwardVector())) > 0.707f &&
                (!skateLoco || (flatSpeed <= 0.16f && DotProduct(v, h) < -0.15f))) {
                // The first wall faced squarely enough is kept; the flag bars later contacts until
                // ProcessPedCollision lets it go. A skater must also be slow and heading into it.
                m_vecWallPosition = out->m_point;
                m_vecWallNormal = n;
                m_pWallEntity = other;
                m_PedFlags.Set(kPedFlagWallContactCaptured, true);
            }
        }
        // A skater already touching at the start of the move is not slid, only given the collision
        // response below.
        if (!skateLoco || out->m_depth > 0.0f) ApplySlide(out, m);
        if (skateLoco) {
            float impulse = 0.0f;
            if (m_PedFlags.Get(kPedFlagWallContactCaptured) && flatSpeed <= 0.19f) {
                ApplyCollision(*out, impulse, 1.1f, 1.0f, nullptr);
            } else {
                ApplyCollision(*out, impulse, 0.35f, 7.0f, nullptr);
                if (std::fabs(n.z) < 0.2f && v.MagnitudeSqr() > 0.0005f) {
                    const CVector flat(v.x, v.y, 0.0f);
                    // How squarely he hits: 1 is head-on, 0 a glancing touch. A head-on hit costs
                    // about 30 percent of the level speed, a graze almost nothing.
                    float along = DotProduct(NormalisedOrZero(flat) * -1.0f, n);
                    along = std::clamp(along, 0.0f, 0.999f);
                    v -= flat * (0.3f * along);
                }
            }
        }
        MergeNormal(m_vecHorizontalContactNormal, m_nHorizontalContactSet, n);
        if (player && !swimming && !skating) {
            // Starts the wall count; ProcessPedCollision raises it after the passes, or clears it
            // when no corner line is on a wall.
            gPlayerLockedOntoWall = 1;
            if (n.z < kValidWallSlope) BumpCounter(gNumPlayerLateralShifts);
        }
    } else if (edge.m_set != 0) {
        // Read from a ground sweep only: the edge is steep when its normal leans more than 45
        // degrees.
        m_nSteepEdge = edge.m_normal.z < kSurfaceSlipGrade ? 1 : 0;
        m_nFlatEdge = edge.m_faceFlag == 0 && edge.m_several == 0 ? 1 : 0;
    }

    const int otherType = other->GetType();
    if (!vertical && player && !swimming && !skating && gPlayerLockedOntoWall != 0 && otherType != ENTITY_TYPE_PED &&
        otherType != ENTITY_TYPE_VEHICLE && otherType != ENTITY_TYPE_ACCESSORY) {
        CColModel& model = CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming;
        CColData* data = model.m_pColData;
        const CVector flat(m_vecMoveSpeed.x, m_vecMoveSpeed.y, 0.0f);
        // The lines are cast along the direction of travel, so without level speed there is
        // nothing to aim them by.
        if (data != nullptr && data->m_pLines != nullptr && flat.Magnitude2D() > 0.0f) {
            // The model is shared with the sphere sweeps, so its line count is saved here and put
            // back after the cast.
            const int8_t lines = data->m_numLines;
            // The lines are cast at the height of the sphere that was struck, so they meet the
            // same part of the wall.
            const float z = out->m_volumeIndex == 1   ? CTempColModels::ms_PedCenterSphereZ
                            : out->m_volumeIndex == 2 ? CTempColModels::ms_PedTopSphereZ
                                                      : CTempColModels::ms_PedSphereRadius;
            data->m_numLines = 2;
            for (int i = 0; i < 2; ++i) {
                data->m_pLines[i].m_start.z = z;
                data->m_pLines[i].m_end.z = z;
            }
            CMatrix facing;
            facing.forward = NormalisedOrZero(flat);
            facing.right = CrossProduct(facing.forward, CVector(0.0f, 0.0f, 1.0f));
            facing.up = CVector(0.0f, 0.0f, 1.0f);
            facing.pos = GetPosition();
            CCollision::ProcessColModelsLines(facing, model, otherMatrix, *otherModel, gPlayerCornerLineColPoints,
                                              gPlayerCornerLineRatios);
            data->m_numLines = lines;
        }
    }
    return 1;
}

// Stops the ped just short of the contact and turns the rest of his move along the surface.
// Position is changed, speed is not.
void CPed::ApplySlide(CColPoint* contact, CMatrix& m) {
    const CVector start = m.pos;
    CVector d = GetPosition() - start;
    const CVector allowed = d * (contact->m_depth - kContactBackOff);
    const float r = CTempColModels::ms_PedSphereRadius;
    if (CPed* other = GetEntityAsPed(contact->m_pEntity); other != nullptr && m_PedFlags.Get(kPedFlagOnGround)) {
        const CVector apart(GetPosition().x - other->GetPosition().x, GetPosition().y - other->GetPosition().y, 0.0f);
        // Two peds closer than three quarters of a sphere radius get an extra push apart, and the
        // other is ignored for the rest of this call; otherwise they could hold each other fast.
        if (apart.Magnitude2D() < 0.75f * r) {
            d += NormalisedOrZero(apart) * (0.25f * r);
            gUnpenetratingPed = other;
        }
    }
    const CVector& n = contact->m_normal;
    const CVector rest = d - allowed;
    // Removes the part of the rest that runs into the surface and adds 0.02 outward. With a rest
    // of (0.1, 0.05, 0) and a normal of (-1, 0, 0) the slide is (-0.02, 0.05, 0).
    const CVector slide = rest + n * (-DotProduct(rest, n) + 0.02f);
    const float height = start.z;
    GetPosition() = start + allowed + slide;
    // A steep bank must not lift or sink a swimming player, so he keeps his height there.
    if (IsPlayer() && gPlayerIsSwimming && n.z < kSurfaceSlipGrade && !IsJumping()) {
        GetPosition().z = height;
    }
}

// Sweeps a sphere against buildings only, using the ped's candidates, so the path should stay near
// the ped.
bool CPed::ProcessSweptSphereCheckBuildings(const CVector& from, const CVector& to, float radius, CColPoint& out) {
    // Gathers only when there is no list yet; an existing one is used as it stands.
    if (m_nNumStaticCandidates == 0 && m_nStaticCandidatesOverflow == 0) GatherStaticCollisionEntities();
    out.m_depth = kNoContact;
    if (m_nStaticCandidatesOverflow != 0) {
        CEntity* entity = nullptr;
        // After an overflow the list is incomplete, so the world is asked instead, again for
        // buildings only.
        const bool hit = CWorld::ProcessSweptSphere(from, to, radius, out, entity, CWorld::QUERY_BUILDINGS, 15, false);
        if (hit) out.m_pEntity = entity;
        return hit;
    }
    // Measured from the start point, this covers the whole path and the sphere's own size.
    const float reach = (to - from).Magnitude() + radius;
    bool found = false;
    for (int i = 0; i < m_nNumStaticCandidates; ++i) {
        CEntity* e = m_apStaticCandidates[i];
        if (e == nullptr || e->GetType() != ENTITY_TYPE_BUILDING || !e->GetUsesCollision() ||
            !e->GetIsTouching(from, reach)) {
            continue;
        }
        const CColModel* model = e->GetColModel();
        if (model == nullptr) continue;
        CMatrix matrix;
        e->GetTransform(&matrix);
        float fraction = 1.0f;
        if (CCollision::ProcessSweptSphere(from, to, radius, matrix, *model, out, fraction, 31, 15, false)) {
            out.m_pEntity = e;
            found = true;
        }
    }
    return found;
}

// True means that the pair is not tested. Either ped can switch the collision off, by being dead,
// a rat or without the ped collision flag.
bool CPed::SwitchOffCollisionBetweenPeds(CEntity* other) const {
    if (m_bIsRat) return true;
    CPed* ped = GetEntityAsPed(other);
    if (ped == nullptr) return false;
    if (ped == this || m_PedFlags.Get(kPedFlagNoPedCollision) || m_bIsDead || ped->m_bIsDead ||
        !m_PedFlags.Get(kPedFlagCollidesWithPeds) || !ped->m_PedFlags.Get(kPedFlagCollidesWithPeds) ||
        ped->m_bIsRat || ped->IsInVehicle() || ped == gUnpenetratingPed) {
        return true;
    }
    // Grappling peds pass through each other only when each holds the other and neither keeps his
    // grapple collision.
    return m_pGrappleTarget == ped && ped->m_pGrappleTarget == this &&
           !m_PedFlags.Get(kPedFlagKeepsGrappleCollision) && !ped->m_PedFlags.Get(kPedFlagKeepsGrappleCollision);
}

// Gathers the ped and vehicle rules behind one question by entity type. The rules for weapons and
// the ped's target are not part of it.
bool CPed::SwitchOffCollisionWith(CEntity* other, bool skipPedsAgainstPeds) const {
    if (other == nullptr) return false;
    switch (other->GetType()) {
    case ENTITY_TYPE_PED:
        return gFullBodyCollisionCheck || skipPedsAgainstPeds || SwitchOffCollisionBetweenPeds(other);
    case ENTITY_TYPE_VEHICLE:
        return SwitchOffCollisionBetweenRiderAndVehicle(other) ||
               SwitchOffCollisionBetweenPedAndObjectiveVehicle(other);
    default: return false;
    }
}

bool CPed::SwitchOffCollisionBetweenPedAndWeapon(CEntity* other) const {
    if (other == nullptr || !other->GetFlag(EF_PROJECTILE)) return false;
    if (GetFlag(kEfNoBikeProjectiles)) return true;
    if (MinigameService().MinigameActive()) {
        // A ball lying at the ped's feet is stepped over.
        const CPhysical* body = GetEntityAsPhysical(other);
        const float speed = body != nullptr ? body->m_vecMoveSpeed.Magnitude() : 0.0f;
        // With the ped at height 10, a ball below about 10.68 and slower than 0.1 is ignored.
        if (other->GetPosition().z - (GetPosition().z + 0.184794f) < 0.5f && speed < 0.1f) return true;
        // A ducking participant lets thrown balls pass.
        if (MinigameService().MinigamePedDucking(this)) return true;
    }
    const CProjectile* projectile = GetEntityAsProjectile(other);
    const ProjectileRecord* info = projectile != nullptr ? projectile->GetInfo() : nullptr;
    // A thrower is not stopped by his own projectile; one without a record is tested as usual.
    return info != nullptr && info->m_pOwner == this;
}

bool CPed::SwitchOffCollisionBetweenPedAndTarget(CEntity* other) const {
    return !m_PedFlags.Get(kPedFlagCollidesWithTarget) && other != nullptr && GetTarget() == other;
}

bool CPed::SwitchOffCollisionBetweenRiderAndVehicle(CEntity* other) const {
    if (other == nullptr) return false;
    if (other == m_pMyVehicle) return true;
    // Seat 0 is checked as well, so a ped listed there is covered even when his own vehicle
    // reference names another.
    return other->GetType() == ENTITY_TYPE_VEHICLE &&
           static_cast<const CVehicle*>(other)->m_seatList.GetOccupant(0) == this;
}

bool CPed::SwitchOffCollisionBetweenPedAndObjectiveVehicle(CEntity* other) const {
    if (other == nullptr) return false;
    const CEntity* remembered = m_PedMemory.m_pRememberedVehicle;
    // The player's ignore entity is the world's: what the tests of the
    // moment leave out.
    if (IsPlayer() && other == CWorld::pIgnoreEntity) return true;
    // From here on only the remembered vehicle matters; any other entity is left to the remaining
    // rules.
    if (other != remembered) return false;
    if (!m_PedFlags.Get(kPedFlagCollidesWithVehicle)) return true;
    // A ped set to collide with his vehicle still passes through it when it is of type 1 with
    // status 7.
    return other->GetType() == ENTITY_TYPE_VEHICLE && static_cast<const CVehicle*>(other)->m_vehicleType == 1 &&
           other->GetStatus() == 7;
}
