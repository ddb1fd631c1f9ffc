// The collision shifts of the vehicles' shift stage: the vehicle, moved from
// the matrix it stood at, is tested against the world, the first contact
// gets the collision response, and the passes report whether it stays stuck.
#include <cfloat>
#include <cmath>

#include "game/vehicles/Bike.h"
#include "game/collision/ColModel.h"
#include "game/core/GameTime.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/EntryInfoNode.h"
#include "game/world/World.h"

namespace {

// Sweeps per shift. Only the first one can apply the usual response; the others check whether
// contact remains. Contact in all four counts as stuck.
constexpr int kShiftPasses = 4;
// Bits of the restore argument, which can be combined: 0x06 puts back both the turn speed's x and
// y and the move speed's z.
constexpr unsigned kRestoreTurnXY = 0x02;
constexpr unsigned kRestoreMoveZ = 0x04;
// Limit for the up vector's z: below 0.02 the bike is tilted by about 89 degrees or more.
constexpr float kLyingOnSide = 0.02f;

// The nearest contact of the sweep from `from` over every sector the
// vehicle is filed in; the depth stays FLT_MAX when there is none.
CColPoint NearestContact(CVehicle& vehicle, CMatrix& from, bool sectorFlag) {
    CWorld::AdvanceCurrentScanCode();
    CColPoint best;
    best.m_depth = FLT_MAX;
    for (CEntryInfoNode* info = vehicle.m_entryInfoList.m_pFirst; info != nullptr; info = info->m_pNext) {
        CColPoint current;
        // Starts from the best depth so far, so a later sector only wins with a strictly smaller
        // one and a tie keeps the earlier contact.
        current.m_depth = best.m_depth;
        if (vehicle.ProcessCollisionSectorList(from, info->m_pSector->m_lists, &current, sectorFlag, true) &&
            current.m_depth < best.m_depth) {
            best = current;
        }
    }
    return best;
}

// True for a bike with lifted wheels or one lying over. A vehicle that is not a CBike is judged by
// its up vector alone.
bool LiftedOrOnSide(const CVehicle& bike) {
    const auto* asBike = dynamic_cast<const CBike*>(&bike);
    return (asBike != nullptr && asBike->m_wheelsLifted) || bike.GetUpVector().z < kLyingOnSide;
}

// Takes back the chosen parts of what a collision response did to the speeds, using copies saved
// before it ran.
void Restore(CVehicle& vehicle, unsigned flags, const CVector& move, const CVector& turn) {
    if ((flags & kRestoreTurnXY) != 0) {
        vehicle.m_vecTurnSpeed.x = turn.x;
        vehicle.m_vecTurnSpeed.y = turn.y;
    }
    if ((flags & kRestoreMoveZ) != 0) vehicle.m_vecMoveSpeed.z = move.z;
}

}  // namespace

// Moves the vehicle by dz and sweeps from the pose it had before. Returns 0 for no contact, 1 for
// contact that cleared within the passes, and 2 when it stayed stuck and was put back.
int CVehicle::ProcessVerticalShift(CMatrix& matrix, float& dz, bool, CColPoint* contact, unsigned int restore,
                                   bool sectorFlag) {
    CColPoint local;
    CColPoint& point = contact != nullptr ? *contact : local;
    // Must come before the height changes: matrix is both the start of the sweep and the pose a
    // stuck vehicle returns to.
    GetTransform(&matrix);
    m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPfaSkipGroundProbe);
    GetPosition().z += dz;

    bool touched = false;
    int pass = 0;
    for (; pass < kShiftPasses; ++pass) {
        const CColPoint best = NearestContact(*this, matrix, sectorFlag);
        if (best.m_depth == FLT_MAX) break;
        touched = true;
        point = best;
        CEntity* struck = best.m_pEntity;
        if (struck != nullptr && struck == m_pIgnorePed.GetEntity()) ++m_ignorePedFrames;
        if (pass != 0) continue;
        const CVector move = m_vecMoveSpeed, turn = m_vecTurnSpeed;
        float factor = 1.0f;
        const int vehicleClass = GetVehicleClass();
        // Karts and mowers use 0.05 and an upright bike 0.015, against 1 for other vehicles. A
        // bike that is lifted or on its side gets 2.5 instead.
        if (vehicleClass == VEHCLASS_GOKART || vehicleClass == VEHCLASS_MOWER) {
            factor = 0.05f;
        } else if (m_vehicleType == VEHICLE_TYPE_BIKE) {
            factor = LiftedOrOnSide(*this) ? 2.5f : 0.015f;
        }
        float impulse = 0.0f;
        ApplyCollision(point, impulse, factor, 1.0f, nullptr);
        Restore(*this, restore, move, turn);
    }
    if (pass == kShiftPasses) {
        SetMatrix(matrix, true);
        return 2;
    }
    return touched ? 1 : 0;
}

// Tests the sideways part of a move at a fixed height, from the earlier pose the caller passes in
// matrix. Return values are those of ProcessVerticalShift.
int CVehicle::ProcessHorizontalShift(CMatrix& matrix, float lift, float& dz, CColPoint* contact,
                                     unsigned int restore, bool sectorFlag, CVector* contactOffset) {
    CColPoint local;
    CColPoint& point = contact != nullptr ? *contact : local;
    // Splits off the height change and returns it in dz, in the form ProcessVerticalShift adds.
    // With a start height of 10, a height now of 10.5 and a lift of 0.2, dz is 0.3 and the sweep
    // runs at 10.2.
    dz = GetPosition().z - matrix.pos.z - lift;
    GetPosition().z = matrix.pos.z + lift;

    bool touched = false;
    int pass = 0;
    for (; pass < kShiftPasses; ++pass) {
        m_nNumCollisionRecords = 0;
        const CColPoint best = NearestContact(*this, matrix, sectorFlag);
        if (best.m_depth == FLT_MAX) break;
        touched = true;
        point = best;
        CEntity* struck = best.m_pEntity;
        if (struck != nullptr && struck == m_pIgnorePed.GetEntity()) ++m_ignorePedFrames;
        if (pass != 0 || struck == nullptr) continue;

        const int vehicleClass = GetVehicleClass();
        // These classes get no response but still count as touching, so they can end up stuck and
        // be moved back.
        if (vehicleClass == VEHCLASS_COP_BIKE || vehicleClass == VEHCLASS_ARCADE_CAR) continue;
        // Something with fewer hit points left than the collision would take, say 20 against 50,
        // brings no response.
        if (struck->IsDamageable() && struck->GetHitPoints() < GetCollisionDamagePoints()) continue;
        if (struck->GetType() == ENTITY_TYPE_PED) continue;

        const CVector move = m_vecMoveSpeed, turn = m_vecTurnSpeed;
        float impulse = 0.0f, otherImpulse = 0.0f;
        CVehicle* other = GetEntityAsVehicle(struck);
        // Two karts and most other vehicle pairs use the form that handles both bodies. A vehicle
        // on rails or a cop bike is met like scenery, by the form for one body.
        if (other != nullptr && vehicleClass == VEHCLASS_GOKART && other->GetVehicleClass() == VEHCLASS_GOKART) {
            ApplyCollision(other, point, impulse, otherImpulse, false, 1.0f, 0.7f);
        } else if (other != nullptr && other->GetStatus() != VEHSTATUS_ON_RAILS &&
                   other->GetVehicleClass() != VEHCLASS_COP_BIKE) {
            ApplyCollision(other, point, impulse, otherImpulse, false, 1.0f, 1.0f);
        } else {
            float a = 1.0f, b = 1.0f;
            if (m_vehicleType == VEHICLE_TYPE_BIKE && !LiftedOrOnSide(*this)) {
                // f is 1 head-on and 0 when sliding along the surface. Head-on gives a = 0.12 and
                // b = 4; a pure graze gives a = 0.07 and b = 13. In winter b shrinks to 2.4 and
                // 7.8.
                const float f = std::fabs(DotProduct(GetForwardVector(), point.m_normal));
                a = 0.12f - 0.05f * (1.0f - f);
                b = 4.0f + 9.0f * (1.0f - f);
                if (GameTime().CurrentSeason() == kSeasonWinter) b *= 0.6f;
            } else if (m_vehicleType != VEHICLE_TYPE_BIKE && vehicleClass == VEHCLASS_GOKART) {
                a = 0.1f;
                b = 3.0f;
            }
            if (contactOffset != nullptr) contactOffset->z = point.m_point.z - GetPosition().z;
            ApplyCollision(point, impulse, a, b, contactOffset);
        }
        if (m_vehicleType == VEHICLE_TYPE_BIKE) {
            const CEntity* rider = m_seatList.GetOccupantEntity(0);
            if (rider != nullptr && rider->IsPlayerPed() && other != nullptr &&
                other->m_vehicleType == VEHICLE_TYPE_CAR) {
                // Only a player's bike hurts the car it hits, by a ninth of the impulse: 90
                // becomes 10.
                other->InflictDamage(this, -1, impulse / 9.0f, CVector(0.0f, 0.0f, 0.0f), &point, false);
            }
        }
        Restore(*this, restore, move, turn);
    }
    // Here point still holds the last pass's contact. Peds get no response in the loop, so a bike
    // stuck on one gets it now, after being moved back, with a push along z.
    if (pass == kShiftPasses) {
        SetMatrix(matrix, true);
        CEntity* struck = point.m_pEntity;
        if (struck != nullptr && struck->GetType() == ENTITY_TYPE_PED && m_vehicleType == VEHICLE_TYPE_BIKE) {
            float impulse = 0.0f;
            ApplyCollision(point, impulse, point.m_depth, 1.0f, nullptr);
            ApplyMoveForce(0.0f, 0.0f, 5.0f);
        }
        return 2;
    }
    return touched ? 1 : 0;
}
