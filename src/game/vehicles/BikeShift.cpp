// The bike's collision shift, its test against one other entity, lifting
// the wheels out of the ground, putting it on the ground, and water.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/Collision.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameAudio.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Buoyancy.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/weapons/Doors.h"
#include "game/world/World.h"

namespace {

// Least time in milliseconds between two of the bike's collision sounds.
constexpr uint32_t kSoundGapMs = 250;

// With one of these surfaces under the rear wheel, ProcessEntityCollision leaves out the sound of
// a ridden bike's hit, so a ride over them is not a string of bangs.
bool StairSurface(int s) { return s == 8 || s == 35 || s == 56; }

}  // namespace

// Moves the bike for one time step: straight travel, then turning with one wheel held in place,
// then the wheels lifted clear of the ground, then the horizontal and the vertical collision step.
// Hits found on the way may throw the rider, and the speed is corrected at the end to match what
// the bike really covered.
void CBike::ProcessShift(bool) {
    // Stands before the early returns, so the count runs down on a static or padlocked bike too.
    if (m_pIgnorePed.GetEntity() != nullptr && m_ignorePedFrames > 0) --m_ignorePedFrames;
    if (GetFlag(EF_STATIC) || (m_bikeFlags & kPadlocked) != 0) {
        m_fDistanceMoved = 0.0f;
        return;
    }
    if (GetStatus() == VEHSTATUS_ON_RAILS) {
        SetFlag(kEfShifted, true);
        RemoveAndAdd();
        m_fDistanceMoved = 0.0f;
        return;
    }
    // The doors a player may push meet a player's bike (or a riderless one)
    // as closed leaves; any other rider's bike passes them as peds do, for
    // the length of the shift.
    const bool playerDoors = Rider() == nullptr || RiderIsPlayer();
    if (playerDoors) Doors::TurnCollisionOnForPlayer(true);
    else Doors::TurnCollisionOffForPeds(true);
    const CVector oldPosition = GetPosition();
    CMatrix before;
    GetTransform(&before);
    const CColLine* lines = SuspensionLines();
    // The start of a wheel's suspension line, drawn in to 0.6 of its offset and turned with the
    // bike as it stands at the moment of the call. Without lines both wheels fall back to the
    // bike's centre.
    const auto wheelPoint = [&](int i) {
        CMatrix m;
        GetTransform(&m);
        return lines != nullptr ? Multiply3x3(m, lines[i].m_start * 0.6f) + GetPosition() : GetPosition();
    };
    ApplyMoveSpeed();
    // Taken after the straight travel but before the turn, so the difference from F1 and R1 is
    // just what turning and root motion did to the wheel points.
    const CVector F0 = wheelPoint(0), R0 = wheelPoint(1);
    ApplyMotionDelta(m_rootMotionRotation, m_rootMotionOffset);
    ApplyTurnSpeed();
    MatrixReorthogonalize();
    const CVector F1 = wheelPoint(0), R1 = wheelPoint(1);

    // A wheel can hold the bike when its line met something in the previous step and it is not
    // skidding or spinning.
    const auto fixed = [&](int i) {
        return m_wheelRatioPrev[i] < 1.0f &&
               (m_wheelState[i] == WHEEL_STATE_NORMAL || m_wheelState[i] == WHEEL_STATE_FIXED);
    };
    CVector pivot(0.0f, 0.0f, 0.0f);
    // Under hard braking or a power slide at speed the rear is let go and the front wheel becomes
    // the one that holds, provided it is planted.
    const bool hardBraking = (m_powerSlideMultiplier > 0.0f || m_brakePedal > 0.1f) &&
                             m_vecMoveSpeed.MagnitudeSqr() > 0.01f;
    if (fixed(1) && !(fixed(0) && hardBraking)) {
        // Undoes the swing at the rear wheel: if turning carried it 0.1 to the right, the whole
        // bike goes 0.1 to the left, so the bike turns about that wheel and not about its centre.
        SetPosition(GetPosition() + (R0 - R1));
        pivot = R1 - GetPosition();
    } else if (fixed(0)) {
        SetPosition(GetPosition() + (F0 - F1));
        pivot = F1 - GetPosition();
    }
    ProcessMaxDownhillSpeed();
    // Has to come before the collision spheres are updated, since it may move the bike.
    MoveWheelsAboveGround();

    // Read once before the collision steps, so a rider thrown by them still counts as present in
    // the speed corrections below.
    const bool rider = Rider() != nullptr;
    const float d = (rider ? 0.0f : 0.1f) + 0.02f * std::fabs(m_forwardSpeed);
    // The hit reaction needs the speed the bike came in with, and the collision step may change
    // m_vecMoveSpeed.
    const CVector speedBefore = m_vecMoveSpeed;
    UpdateCollisionSpheres();

    // ProcessEntityCollision tests the wheel lines against vehicles and objects while this is set,
    // so that part is off for the horizontal step and back on for the vertical one.
    s_lineCheck = false;
    float shift = 0.0f;
    CColPoint contact;
    const int h = ProcessHorizontalShift(before, d, shift, &contact, 0, true, &pivot);
    if (h == 1 || h == 2) {
        CheckForFallingOff(contact.m_point);
        EvaluateCollisionHitReaction(speedBefore, &contact, true);
    }
    s_lineCheck = true;
    CColPoint ground;
    const int vs = ProcessVerticalShift(before, shift, rider, &ground, 0, true);
    if (vs == 1) CheckForFallingOff(ground.m_point);

    UpdateQvlMatrix();
    SetFlag(kEfShifted, true);
    // ProcessEntityCollision grades its sounds by this distance.
    m_fDistanceMoved = (GetPosition() - oldPosition).Magnitude();
    RemoveAndAdd();

    const float ts = CTimer::ms_fTimeStep;
    // After a hit the level speed becomes the distance covered over the time step: 0.2 moved in a
    // step of 2 leaves 0.1. Without this the bike would keep pushing at full speed into what
    // stopped it. The vertical speed is left alone.
    if (rider && (h == 1 || h == 2) && ts > 0.0f) {
        CEntity* struck = contact.m_pEntity;
        // Something that breaks at this speed does not slow the bike.
        if (!(struck != nullptr && struck->IsDamageable() && struck->GetHitPoints() < GetCollisionDamagePoints())) {
            const CVector moved = GetPosition() - oldPosition;
            m_vecMoveSpeed.x = moved.x / ts;
            m_vecMoveSpeed.y = moved.y / ts;
        }
    }
    // A bike without a rider scrapes to a halt on building ground. Raising the resistance to the
    // power of the time step makes the slowdown the same at different frame rates.
    if (!rider && vs == 1 && ground.m_pEntity != nullptr && ground.m_pEntity->GetType() == ENTITY_TYPE_BUILDING) {
        m_vecMoveSpeed *= std::pow(kGroundSlideMoveResistance, ts);
        m_vecTurnSpeed *= std::pow(kGroundSlideTurnResistance, ts);
    }
    if (m_ignorePedFrames <= 0) m_pIgnorePed = nullptr;
    // Uses the answer from the start of the shift. The rider may have come off since, and asking
    // again could undo the wrong door switch and leave the other on.
    if (playerDoors) Doors::TurnCollisionOnForPlayer(false);
    else Doors::TurnCollisionOffForPeds(false);
}

// Probes the ground under both wheels and raises the bike by as much as they have sunk in. A bike
// on its side is not raised but given a turning force that rolls it up; an upside-down one is left
// alone.
void CBike::MoveWheelsAboveGround() {
    m_wheelsLifted = false;
    const CVector up = GetUpVector();
    if (up.z < 0.0f) return;
    const CColModel* col = BikeColModel();
    if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_pSpheres == nullptr) return;
    CMatrix m;
    GetTransform(&m);
    const float visual = VisualWheelScale();
    const float r = visual > 0.7f ? 0.525f : 0.495f;
    CVector bottom[2];
    CColPoint contact[2];
    float push[2] = {0.0f, 0.0f};
    bool hit[2] = {false, false};
    // Keeps the probes from hitting the bike itself. The setting is global, so it must be cleared
    // after the loop or later world queries would miss this bike.
    CWorld::pIgnoreEntity = this;
    for (int i = 0; i < 2; ++i) {
        const CVector p = Multiply4x3(m, col->m_pColData->m_pSpheres[i == 0 ? 0 : 2].m_center) - up * 0.1f;
        CEntity* entity = nullptr;
        // The start rises with the vertical speed so that a wheel that dropped through the ground
        // in this step is still probed from above it. Falling at 0.2 over a step of 1.5, the line
        // starts 0.4 above the point.
        const CVector from = p + CVector(0.0f, 0.0f, 0.1f + std::fabs(m_vecMoveSpeed.z) * CTimer::ms_fTimeStep);
        if (CWorld::ProcessVerticalLine(from, p.z - 3.0f, contact[i], entity, 25, nullptr)) {
            hit[i] = true;
            // The lowest point of the wheel, which shrinks with the drawn wheel: 0.525 below p at
            // scale 1, and 0.6 * 0.495 = 0.297 at scale 0.6.
            bottom[i] = p - up * (r * visual);
            push[i] = std::max(0.0f, contact[i].m_point.z - bottom[i].z);
        }
    }
    CWorld::pIgnoreEntity = nullptr;
    if (push[0] <= 0.001f && push[1] <= 0.001f) return;
    const float ts = CTimer::ms_fTimeStep;
    // Neither wheel line met anything and the bike is within about six degrees of flat, so it
    // counts as lying down.
    if (m_wheelRatioPrev[0] == 1.0f && m_wheelRatioPrev[1] == 1.0f && !m_sinking && up.z < 0.1f) {
        // Lying on its side: a slow roll back over, the wheels kept out.
        m_vecMoveSpeed *= std::pow(0.96f, ts);
        for (float& spin : m_wheelSpin) spin *= std::pow(0.5f, ts);
        const float speed2 = m_vecMoveSpeed.MagnitudeSqr();
        // The force points along the bike's up, except when the bike moves against it with a
        // squared speed of 0.08 or more.
        const float sign = DotProduct(up, m_vecMoveSpeed) > 0.0f || speed2 < 0.08f ? 1.0f : -1.0f;
        // The force fades as the bike slides faster: the last factor is 0.7 at rest, 0.5 at a
        // squared speed of 0.1 and zero from 0.35.
        const CVector F = up * (ts * 0.008f * m_fMass * sign * 0.8f * std::max(0.0f, 0.7f - 2.0f * speed2));
        const CVector centre = Multiply3x3(m, m_vecCentreOfMass);
        if (push[0] > 0.001f) {
            ApplyTurnForce(F, centre - GetForwardVector());
            CheckForFallingOff(contact[0].m_point);
        } else {
            ApplyTurnForce(F, centre + GetForwardVector());
            CheckForFallingOff(contact[1].m_point);
        }
        m_wheelsLifted = true;
        return;
    }
    CVector n[2];
    for (int i = 0; i < 2; ++i) {
        n[i] = contact[i].m_normal;
        // Ground between roughly 22 and 45 degrees pushes along its own normal; flatter or steeper
        // ground, or none, pushes straight up.
        if (!hit[i] || n[i].z > 0.93f || n[i].z < 0.707f) {
            n[i] = CVector(0.0f, 0.0f, 1.0f);
        } else {
            // On such a slope the round wheel touches uphill of its lowest point, so it needs more
            // room: a normal z of 0.8 adds 0.38 * 0.2 = 0.076.
            push[i] = std::max(0.0f, 0.38f * (1.0f - n[i].z) + contact[i].m_point.z - bottom[i].z);
        }
    }
    const float aF = std::fabs(push[0] * n[0].z), aR = std::fabs(push[1] * n[1].z);
    if (!(aF + aR > 0.0f)) return;
    // The deeper wheel weighs more. On flat ground pushes of 0.1 and 0.3 give 0.025 + 0.225 =
    // 0.25, and a single sunk wheel gives its full push.
    SetPosition(GetPosition() + n[0] * (push[0] * aF / (aF + aR)) + n[1] * (push[1] * aR / (aF + aR)));
}

// Tests the bike against one entity, first its wheel lines and then its collision model, and
// returns 1 when the models met. On a hit it also moves and turns the bike out of the contact,
// writes the reduced depth back into points, and may play a sound.
int CBike::ProcessEntityCollision(CMatrix& newMatrix, CEntity* other, CColPoint* points, bool swept) {
    if (GetStatus() != VEHSTATUS_ON_RAILS) m_vehicleFlags2 |= kFlag2Collided;
    if (other == nullptr || other->GetType() == ENTITY_TYPE_ACCESSORY) return 0;
    const bool otherIsPed = other->GetType() == ENTITY_TYPE_PED;
    if (otherIsPed && (other->m_nModelIndex == MI_RATPED || other->SwitchOffCollisionWith(this, false))) return 0;
    const CColModel* own = BikeColModel();
    const CColModel* theirs = other->GetColModel();
    if (own == nullptr || theirs == nullptr) return 0;
    CMatrix mine, placed;
    GetTransform(&mine);
    other->GetTransform(&placed);

    // The ground under the lines is the bike's own probe's; here they meet
    // the vehicles and objects a wheel may rest on.
    const bool restable = other->GetType() == ENTITY_TYPE_VEHICLE || other->GetType() == ENTITY_TYPE_OBJECT;
    if (s_lineCheck && restable && own->m_pColData != nullptr && own->m_pColData->m_numLines >= 2) {
        // Lets the loop below see whether this entity shortened a wheel's line. With 0.8 kept, a
        // car found at 0.6 becomes what the wheel rests on.
        const float kept[2] = {m_wheelRatio[0], m_wheelRatio[1]};
        CCollision::ProcessColModelsLines(mine, *own, placed, *theirs, m_wheelColPoints, m_wheelRatio);
        const int otherType = other->GetType();
        for (int i = 0; i < 2; ++i) {
            if (!(m_wheelRatio[i] < 1.0f) || !(m_wheelRatio[i] < kept[i])) continue;
            if (otherType == ENTITY_TYPE_VEHICLE || otherType == ENTITY_TYPE_OBJECT) {
                m_pRestingOn[i] = other;
                // Stored relative to the entity's position, in world axes.
                m_restingPoint[i] = m_wheelColPoints[i].m_point - other->GetPosition();
            }
        }
    }

    const bool hit = CCollision::ProcessColModelsNew(newMatrix, mine, *own, placed, placed, *theirs, points, false,
                                                     true, false, false, false, 15, nullptr, true);
    if (hit) {
        AddCollisionRecord(other, points, 0.0f);
        CVector position = GetPosition();
        const CVector p0 = newMatrix.pos;
        float& depth = points->m_depth;
        if (!swept && depth > 0.0f) {
            const bool first = m_nNumCollisionRecords <= 1;
            // With a normal that is all but vertical the flattened normal would have no length to
            // normalise, so that case takes the other branch.
            if (first && std::fabs(points->m_normal.z) < 0.999999f) {
                const float f = std::max(0.0f, depth - 0.005f);
                CVector nh(points->m_normal.x, points->m_normal.y, 0.0f);
                nh.Normalize();
                // Depth acts as the share of the way from p0 to the present position that may be
                // kept. With a depth of 0.505 and a path of 1.0 straight into a wall, f is 0.5 and
                // the bike is set back 0.5 plus a 0.05 gap. Travel along the wall is untouched, so
                // the bike can slide.
                position += nh * (0.05f + DotProduct((position - p0) * -(1.0f - f), nh));
                depth = std::max(0.0f, depth - 0.005f);
            } else {
                // With more contacts the bike is pulled back along its whole path, further for
                // each record: a depth of 0.6 with three records keeps 0.3 of the way. At zero it
                // is back at p0.
                const float k = std::max(0.0f, depth - 0.1f * static_cast<float>(m_nNumCollisionRecords));
                position = p0 + (position - p0) * k;
                depth = k;
            }
            SetPosition(position);
            ProcessRotationForSweptSphere(newMatrix, *points, false);
            MatrixReorthogonalize();
        } else if (swept) {
            depth = std::max(0.0f, depth - 0.005f);
            // Here the height alone is corrected: from 1.0 down to 0.8 with a reduced depth of
            // 0.5, the bike ends at 0.9.
            position.z = newMatrix.pos.z + depth * (position.z - newMatrix.pos.z);
            SetPosition(position);
            ProcessRotationForSweptSphere(newMatrix, *points, false);
            MatrixReorthogonalize();
        }
        const CPhysical* physical = GetEntityAsPhysical(other);
        if (other->GetType() == ENTITY_TYPE_BUILDING ||
            (other->GetType() == ENTITY_TYPE_OBJECT && physical != nullptr &&
             (physical->m_nPhysicsFlagsB & kPfbFrozen) != 0)) {
            SetFlag(kEfHitFixed, true);
        }
    }

    const float moved = m_fDistanceMoved;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Contacts after hardly any movement stay silent, which keeps a bike leaning on something from
    // sounding over and over.
    if (hit && moved > 0.03f && now > s_lastBikeCollisionTime + kSoundGapMs) {
        const bool rider = Rider() != nullptr;
        if (GetVehicleClass() == VEHCLASS_SCOOTER) {
            // The shift measures its hit by the distance moved, as the
            // bicycle's sounds below do.
            if (gpScreamer != nullptr) gpScreamer->HandleBump(this, moved, other, false);
            s_lastBikeCollisionTime = now;
        } else if (!rider) {
            GameAudio().PlaySoundAt("Bike_Crash", GetPosition());
            s_lastBikeCollisionTime = now;
        } else if (!otherIsPed) {
            if (!StairSurface(m_wheelColPoints[1].m_surfaceB)) {
                GameAudio().PlaySoundAt(moved <= 0.5f ? "Bike_Hit" : "Bike_Crash", GetPosition());
            }
            // Set even when the surface kept the sound out, so the gap runs from this hit all the
            // same.
            s_lastBikeCollisionTime = now;
        }
    }
    return hit ? 1 : 0;
}

// Stands the bike on the ground at x and y, tilted to the slope between its wheels. When either
// wheel finds no ground, the bike is set level at the given z instead.
void CBike::PlaceOnGround(float x, float y, float z, float heading) {
    heading = CGeneral::LimitRadianAngle(heading);
    CMatrix m;
    m.SetRotateZ(heading);
    m.pos = CVector(x, y, 0.0f);
    const CColModel* col = BikeColModel();
    const bool spheres = col != nullptr && col->m_pColData != nullptr && col->m_pColData->m_pSpheres != nullptr &&
                         col->m_pColData->m_numSpheres >= 3;
    CVector a = spheres ? col->m_pColData->m_pSpheres[0].m_center : CVector(0.0f, 0.5f, 0.0f);
    CVector b = spheres ? col->m_pColData->m_pSpheres[2].m_center : CVector(0.0f, -0.5f, 0.0f);
    const CVector sphere0 = a;
    // Makes a the wheel further forward, so that forward below points from back to front whatever
    // the order of the spheres.
    if (b.y > a.y) std::swap(a, b);
    a = Multiply4x3(m, a);
    b = Multiply4x3(m, b);
    for (CVector* p : {&a, &b}) {
        bool found = false;
        // Probing starts 1.0 above the given height, so ground slightly higher than z is still
        // found.
        const float ground = CWorld::FindGroundZFor3DCoord(p->x, p->y, z + 1.0f, &found, 1);
        if (!found) {
            SetPosition(CVector(x, y, z));
            SetHeading(heading);
            return;
        }
        p->z = ground;
    }
    CVector forward = a - b;
    forward.Normalize();
    CVector right = CrossProduct(forward, CVector(0.0f, 0.0f, 1.0f));
    right.Normalize();
    CVector up = CrossProduct(right, forward);
    up.Normalize();
    m.right = right;
    m.forward = forward;
    m.up = up;
    m.pos = CVector(0.0f, 0.0f, 0.0f);
    CVector o = Multiply4x3(m, sphere0);
    // From the sphere's centre down to the bottom of the wheel, 0.6 at scale 1. Taking this offset
    // from the ground point a puts the wheel's bottom on the ground.
    o.z -= 0.1f + 0.5f * VisualWheelScale();
    m.pos = a - o;
    SetMatrix(m, false);
}

void CBike::ProcessBuoyancy() {
    if (m_pHandling == nullptr) return;
    // Zero would divide by zero and is read as 100. At 100 the constant equals the bike's weight,
    // at 50 twice that.
    const float percent = m_pHandling->m_percentSubmerged != 0 ? m_pHandling->m_percentSubmerged : 100.0f;
    const float gravity = GetGravityForce();
    const float constant = 100.0f * gravity * m_fMass / percent;
    CVector centre, force;
    if (!mod_Buoyancy.ProcessBuoyancy(this, constant, &centre, &force)) {
        m_sinking = false;
        m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaInLiquid);
        SetFlag(EF_IN_WATER, false);
        return;
    }
    SetFlag(EF_IN_WATER, true);
    const float sub = ApplyWaterForce(centre, force);
    if (sub > 0.22f) {
        m_nPhysicsFlagsA |= kPfaInLiquid;
    } else {
        m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaInLiquid);
    }
    // Sinks when nearly covered, or a little earlier once a wheel has all but lost the ground: at
    // 0.75 with both ratios at 0.5 the bike still counts as afloat.
    if (sub > 0.85f || (sub > 0.7f && (m_wheelRatio[0] >= 0.95f || m_wheelRatio[1] >= 0.95f))) {
        m_sinking = true;
        // Limits the downward speed to 0.1.
        m_vecMoveSpeed.z = std::max(m_vecMoveSpeed.z, -0.1f);
        if (CEntity* rider = Rider()) {
            rider->SetFlag(EF_IN_WATER, true);
            // Noted before the rider is knocked off and set again afterwards, so the rider
            // surfaces 0.65 above the place on the bike whatever the knock does to the position.
            CVector p = rider->GetPosition();
            p.z += 0.65f;
            KnockOffRider(kKnockSank, nullptr, nullptr, false);
            // KnockOffRider leaves a police bike's rider seated, so the seat is freed here for
            // that case too.
            m_seatList.RemoveDriver();
            rider->SetPosition(p);
        } else {
            AbandonSunk();
        }
        return;
    }
    m_sinking = false;
    DampAfloat(sub);
}
