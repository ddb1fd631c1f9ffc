// The car meeting other entities: its test against one entity during the
// collision shift (suspension lines, body, damage records, the push out of
// the overlap), and the ped and vehicle checks that lift, shove and knock
// over peds and make an AI car wait.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/audio/SpeechManager.h"
#include "game/collision/Collision.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/core/StatsSink.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/world/EntryInfoNode.h"
#include "game/world/World.h"

namespace car_collision {

// Resolves a car's contact with another entity and decides how peds and vehicles in its way affect
// it. ProcessEntityCollision tests one pair, records the crash on both sides where the other is a
// vehicle, and moves the car back out of the overlap. The ped check walks the sectors the car is
// filed in: each ped is first lifted onto the car if it stands above it, otherwise pushed, and a
// pushed ped goes on to KnockPedOver. The ped and vehicle checks act on the driver by setting a
// timed wait in the autopilot, and both switch off the shared line test before they look for
// contacts.
constexpr uint32_t kWaitMs = 3000;
constexpr uint32_t kKnockAgainMs = 1000;
constexpr long kSpeechRunOver = 29;
constexpr int kStatPedsRunOver = 17;
// Indexes into a sector's m_lists.
constexpr int kPedList = 3, kVehicleList = 2;

// Level speed only, so a car bouncing or falling on the spot does not count as driving.
float Horizontal(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void Wait(CAutoPilot& pilot) {
    pilot.m_nTempAction = TEMPACT_WAIT;
    // Each call sets the end afresh: at 10000 ms the wait runs to 13000, and a contact that lasts
    // keeps moving it on.
    pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + kWaitMs;
}

void Jolt(CEntity* occupant, CColPoint& contact) {
    if (occupant == nullptr) return;
    // Copies, so a reaction handed these pointers cannot alter the contact that the other seats
    // are jolted with.
    CVector point = contact.m_point, normal = contact.m_normal;
    occupant->PlayHitReaction(0.0f, 0.0f, nullptr, -6, &point, &normal, nullptr, false, nullptr, false, 0.0f, 0.0f,
                              false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
}

}  // namespace car_collision

// Returns 1 when the bodies met and the car was moved, 0 otherwise. The wheel contacts may have
// been updated even when it returns 0.
int CAutomobile::ProcessEntityCollision(CMatrix& newMatrix, CEntity* other, CColPoint* points, bool swept) {
    using namespace car_collision;
    // Set before any test, so it is raised even when the pair turns out not to touch.
    // ProcessControl clears it.
    if (GetStatus() != VEHSTATUS_ON_RAILS) m_vehicleFlags2 |= kFlag2Collided;
    if (other == nullptr || other->GetType() == ENTITY_TYPE_ACCESSORY) return 0;
    const int otherType = other->GetType();
    if (otherType == ENTITY_TYPE_PED && TrafficPeds().CarPassesPed(other, this, false)) return 0;
    CColModel* own = CarColModel();
    const CColModel* theirs = other->GetColModel();
    if (own == nullptr || own->m_pColData == nullptr || theirs == nullptr) return 0;
    const CMatrix mine = Transform();
    CMatrix placed;
    other->GetTransform(&placed);

    // The lines find the vehicles and objects a wheel may rest on; the
    // world's ground is cut by the car's own probe.
    if (LineCheck() && otherType != ENTITY_TYPE_PED && SuspensionLines() != nullptr) {
        float kept[kNumWheels];
        // The line test writes into the live fractions, so the old ones are kept for comparison. A
        // wheel takes the new entity only if its line is now cut shorter: with 0.7 kept, 0.5
        // switches to this entity and 0.7 leaves the earlier one.
        std::copy(std::begin(m_suspensionCompression), std::end(m_suspensionCompression), kept);
        CCollision::ProcessColModelsLines(mine, *own, placed, *theirs, m_wheelColPoints, m_suspensionCompression);
        for (int i = 0; i < kNumWheels; ++i) {
            if (!(m_suspensionCompression[i] < 1.0f) || !(m_suspensionCompression[i] < kept[i])) continue;
            if (otherType == ENTITY_TYPE_VEHICLE || otherType == ENTITY_TYPE_OBJECT) {
                m_pWheelContactEntity[i] = other;
                // Stored relative to the entity's position, in world axes.
                m_wheelContactOffset[i] = m_wheelColPoints[i].m_point - other->GetPosition();
            }
        }
    }

    // A police car chasing with physics tests its pieces too.
    const bool skipPieces = !((MI_POLICECAR >= 0 && m_nModelIndex == MI_POLICECAR) && GetStatus() == VEHSTATUS_PHYSICS);
    const bool hit = CCollision::ProcessColModelsNew(newMatrix, mine, *own, placed, placed, *theirs, points, false,
                                                     true, false, false, skipPieces, 15, nullptr, true);
    if (!hit) return 0;

    // Both sides of a crash between moving vehicles feel both speeds.
    float impulse = 1000.0f * m_vecMoveSpeed.MagnitudeSqr();
    // At a speed of 0.3 the car alone gives 90. A vehicle coming at 0.2 adds 40, and both sides
    // then record 130, each with its own piece: B for the other, A for this car.
    if (otherType == ENTITY_TYPE_VEHICLE) {
        if (CPhysical* them = GetEntityAsPhysical(other)) {
            impulse += 1000.0f * them->m_vecMoveSpeed.MagnitudeSqr();
            them->SetDamagedPieceRecord(points->m_pieceB, impulse, this, points->m_normal);
        }
    }
    SetDamagedPieceRecord(points->m_pieceA, impulse, other, points->m_normal);

    // Read before the record is added and the counter raised, so it speaks of earlier contacts
    // only.
    const bool later = m_nNumCollisionRecords > 0;
    AddCollisionRecord(other, points, 0.0f);
    CVector position = GetPosition();
    // A reference: the lowered depth goes back to the caller and into the rotation step below. It
    // serves as a fraction of the way from newMatrix to the present position.
    float& depth = points->m_depth;
    if (!swept) {
        ++m_nNumCollisionRecords;
        const CVector p0 = newMatrix.pos;
        // A normal pointing straight up or down has no level part to normalise, so it takes the
        // other branch.
        if (!later && points->m_normal.z > -0.999999f && points->m_normal.z < 0.999999f) {
            // The first sideways contact of the frame pushes the car clear
            // of the wall along the wall's level normal.
            const float f = std::max(0.0f, depth - 0.005f);
            CVector nh(points->m_normal.x, points->m_normal.y, 0.0f);
            nh.Normalize();
            // Scales back only the movement along the normal, then adds a gap of 0.05; sliding
            // along the wall is kept. With f = 0.5 and the car 0.4 into the wall, the push is 0.05
            // + 0.5 * 0.4 = 0.25, which leaves -0.15 along the normal.
            position += nh * (0.05f - (1.0f - f) * DotProduct(position - p0, nh));
            depth = std::max(0.0f, depth - 0.005f);
        } else {
            // Each further contact pulls the car back harder. On the third, a depth of 0.8 gives
            // 0.5, half way to the start; once the depth is no more than a tenth of the count, the
            // car returns to the start completely.
            const float k = std::max(0.0f, depth - 0.1f * static_cast<float>(m_nNumCollisionRecords));
            position = p0 + (position - p0) * k;
            depth = k;
        }
    } else {
        depth = std::max(0.0f, depth - 0.005f);
        // A swept test corrects the height alone and leaves x and y as they were.
        position.z = newMatrix.pos.z + depth * (position.z - newMatrix.pos.z);
    }
    SetPosition(position);
    ProcessRotationForSweptSphere(newMatrix, *points, false);
    // Run after the rotation step so that the axes are square and of unit length again.
    MatrixReorthogonalize();

    const CPhysical* physical = GetEntityAsPhysical(other);
    if (otherType == ENTITY_TYPE_BUILDING ||
        (otherType == ENTITY_TYPE_OBJECT && physical != nullptr && (physical->m_nPhysicsFlagsB & kPfbFrozen) != 0)) {
        // Only immovable things jolt the occupants: a building, or an object that is frozen. An
        // object free to move does not.
        SetFlag(kEfHitFixed, true);
        for (int seat = 0; seat < 4; ++seat) Jolt(m_seatList.GetOccupantEntity(static_cast<SEAT>(seat)), *points);
    }
    return 1;
}

// Returns true only if a ped was pushed. A ped lifted onto the car, or a player who merely makes
// it wait, does not count.
bool CAutomobile::CheckForPedCollision(CMatrix* oldMatrix) {
    using namespace car_collision;
    const int klass = GetVehicleClass();
    if ((klass == VEHCLASS_MOWER || klass == VEHCLASS_GOKART) && Horizontal(m_vecMoveSpeed) < 0.003f) return false;
    // A fresh scan code lets a ped listed in several sectors be handled once.
    CWorld::AdvanceCurrentScanCode();
    LineCheck() = false;
    CColModel* own = CarColModel();
    if (own == nullptr || own->m_pColData == nullptr) return false;

    CVector move = oldMatrix != nullptr ? GetPosition() - oldMatrix->pos : CVector(0.0f, 0.0f, 0.0f);
    const float moved = move.Magnitude();
    const float reach = moved + own->m_boundingSphere.GetRadius();
    // Stretches the movement by the bounding radius: 0.5 moved with a radius of 2 gives a reach of
    // 2.5. A car that has not moved keeps a zero vector, which also avoids dividing by zero.
    if (moved > 0.0f) move *= reach / moved;
    const CVector centre = GetBoundCentre();
    // Widened by the distance covered in this time step, so peds just ahead are caught too.
    const float radius = GetBoundRadius() + m_vecMoveSpeed.Magnitude() * CTimer::ms_fTimeStep;
    CMatrix mine = Transform();
    ITrafficPeds& peds = TrafficPeds();

    bool pushed = false;
    for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
        for (CPtrNode* node = info->m_pSector->m_lists[kPedList].GetFirst(); node != nullptr;
             node = node->GetNextPtr()) {
            CEntity* ped = node->GetEntity();
            if (ped == nullptr || ped->m_nScanCode == CWorld::ms_nCurrentScanCode) continue;
            // Marked before the tests, so a ped that is ruled out here is not tried again from the
            // next sector.
            ped->m_nScanCode = CWorld::ms_nCurrentScanCode;
            if (peds.CarPassesPed(ped, this, true) || !ped->GetIsTouchingMoving(centre, radius)) continue;
            // Must come before the push, or a ped standing on the roof would be run over by the
            // car that carries it.
            if (AdjustPedAboveCar(ped)) continue;
            if (peds.PushPed(ped, this, own, mine, move, reach)) {
                pushed = true;
                KnockPedOver(ped);
                SpeechManager::AssembleEvent(ped, nullptr, nullptr, kSpeechRunOver, nullptr, nullptr, false, false,
                                             -1, nullptr);
            } else if (ped->IsPlayerPed()) {
                // A player walking toward the front of the car holds it.
                const CPhysical* walker = GetEntityAsPhysical(ped);
                const CVector forward = GetForwardVector();
                if (walker != nullptr && DotProduct(walker->m_vecMoveSpeed, forward) < 0.0f &&
                    DotProduct(ped->GetPosition() - GetPosition(), forward) > 0.0f) {
                    Wait(m_autoPilot);
                }
            }
        }
    }
    if (pushed) Wait(m_autoPilot);
    return pushed;
}

// A contact passed in is judged as it is; only without one are the sectors searched, from the
// given matrix or the present transform. True means a vehicle was met and the wait is set.
bool CAutomobile::CheckForVehCollision(CColPoint* contact, CMatrix* matrix) {
    using namespace car_collision;
    CWorld::AdvanceCurrentScanCode();
    LineCheck() = false;
    CColPoint found;
    if (contact != nullptr) {
        found = *contact;
    } else {
        CMatrix from = matrix != nullptr ? *matrix : Transform();
        for (CEntryInfoNode* info = m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
            ProcessCollisionSectorSingleList(from, info->m_pSector->m_lists[kVehicleList], &found, false);
        }
    }
    const CEntity* with = found.m_pEntity.Get();
    // The entity stays null when the search finds nothing.
    if (with == nullptr || with->GetType() != ENTITY_TYPE_VEHICLE) return false;
    Wait(m_autoPilot);
    return true;
}

// Level speed picks the reaction: up to 0.01 none, up to 0.025 a shove, and above that a
// knock-down with the handling record's damage.
void CAutomobile::KnockPedOver(CEntity* ped) {
    using namespace car_collision;
    if (ped == nullptr) return;
    const float s = Horizontal(m_vecMoveSpeed);
    const bool kart = GetVehicleClass() == VEHCLASS_GOKART;
    if (kart && s > 0.01f) {
        if (CPhysical* body = GetEntityAsPhysical(ped)) {
            // The kart's upward push comes before the recent-hit test, so it acts on each call. At
            // a speed of 0.2 it is 10 * (0.3 + 0.04) = 3.4.
            body->ApplyMoveForce(CVector(0.0f, 0.0f, 10.0f * (0.3f + m_vecMoveSpeed.MagnitudeSqr())));
        }
    }
    ITrafficPeds& peds = TrafficPeds();
    CEntity* driver = Driver();
    // Contact usually lasts several frames; this keeps one driver from setting off the reaction,
    // and the statistic, again within a second.
    if (peds.HitRecentlyBy(ped, driver, kKnockAgainMs)) return;
    if (s <= 0.01f || peds.IsReactingToHit(ped)) return;
    CPed* byDriver = driver != nullptr ? GetEntityAsPed(driver) : nullptr;
    if (s > 0.025f) {
        const CMatrix pedMatrix = [&] {
            CMatrix m;
            ped->GetTransform(&m);
            return m;
        }();
        // Positive when the car lies on the side the ped is looking toward.
        const bool faces = DotProduct(GetPosition() - ped->GetPosition(), pedMatrix.GetForward()) > 0.0f;
        // A low kart sweeps a ped that faces it off its feet backwards.
        const char* node = kart ? (faces ? "bikerunover" : "carrunover") : (faces ? "carrunover" : "bikerunover");
        CVector at = GetPosition();
        const float damage = m_pHandling != nullptr ? m_pHandling->m_knockDownDamage : 0.0f;
        ped->PlayHitReaction(damage, 0.0f, byDriver, -5, &at, nullptr, nullptr, false, node, false, 0.0f, 0.0f,
                             false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
    } else {
        CVector d = ped->GetPosition() - GetPosition();
        // The shove points from the car to the ped and is never directed downward, even when the
        // ped's position is the lower one.
        d.z = std::max(d.z, 0.0f);
        ped->PlayHitReaction(0.0f, 0.0f, nullptr, -1, nullptr, &d, nullptr, false, "BUMPSHOVE", false, 0.0f, 0.0f,
                             false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
    }
    // Reached after a shove as well as a knock-down, and counted only when the one hit is a
    // player.
    if (ped->IsPlayerPed()) StatsSink().AddToStat(kStatPedsRunOver, 1);
}

// Returns true whenever the car lies under or over the ped's position within the line, and the ped
// has then been moved. The caller takes that as a reason not to push.
bool CAutomobile::AdjustPedAboveCar(CEntity* ped) {
    const CColModel* own = CarColModel();
    if (ped == nullptr || own == nullptr || own->m_pColData == nullptr) return false;
    CVector p = ped->GetPosition();
    // Runs from 5 above the ped to 5 below, so a ped already sunk into the body is still found and
    // raised.
    const CColLine line(p + CVector(0.0f, 0.0f, 5.0f), p - CVector(0.0f, 0.0f, 5.0f));
    CColPoint contact;
    float distance = 1.0f;
    const CMatrix mine = Transform();
    if (!CCollision::ProcessVerticalLine(line, mine, *own, contact, distance, 0, 10, nullptr)) return false;
    p.z = contact.m_point.z + TrafficPeds().PedLineLift(contact.m_normal.z);

    // The ped stands upright on the car where its own model rests.
    bool rests = false;
    CColPoint onTop;
    if (const CColModel* theirs = ped->GetColModel()) {
        CMatrix upright;
        ped->GetTransform(&upright);
        // Only the up axis is replaced; the other two keep the ped's own values.
        upright.GetUp() = CVector(0.0f, 0.0f, 1.0f);
        CMatrix test = upright;
        test.pos = CVector(p.x, p.y, p.z + 1.0f);
        rests = CCollision::ProcessColModelsNew(test, upright, *theirs, mine, mine, *own, &onTop, false, false, false,
                                                false, true, 10, nullptr, true);
    }
    // If the ped's model finds no rest on the car, the height from the vertical line is used.
    ped->SetPosition(rests ? onTop.m_point : p);
    // The position was set directly, so the ped is taken out and added again to be filed where it
    // now stands.
    if (CPhysical* body = GetEntityAsPhysical(ped)) body->RemoveAndAdd();
    return true;
}
