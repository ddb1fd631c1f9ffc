/*
 * Copies a vehicle's state into the flat record that the sounds read. Both pointers are checked
 * before the first write, then come the fields common to all vehicles, then those of the concrete
 * class found by cast. Fields without a source are left as they were, so a record used again for
 * another vehicle keeps old values there.
 */
#include "game/vehicles/VehicleSoundState.h"

#include "game/physics/Physical.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/Vehicle.h"

bool FillSoundVehicle(CEntity* entity, SoundVehicle* out) {
    CVehicle* v = GetEntityAsVehicle(entity);
    if (v == nullptr || out == nullptr) return false;
    SoundVehicle& s = *out;
    s.entity = entity;
    s.vehicleClass = v->GetVehicleClass();
    s.modelIndex = v->m_nModelIndex;
    s.vehicleType = v->m_vehicleType == VEHICLE_TYPE_BIKE ? 1 : 0;
    s.engineOn = (v->m_vehicleFlags & CVehicle::kFlagEngineOn) != 0;
    s.usesSiren = v->UsesSiren();
    s.sirenOn = v->m_sirenOn != 0;
    s.driverSeated = v->DriverEntity() != nullptr;
    s.ownerSet = s.driverSeated;
    s.inWater = (v->m_nPhysicsFlagsA & CPhysical::kPfaInLiquid) != 0;
    s.cruiseSpeed = static_cast<float>(v->m_autoPilot.m_nCruiseSpeed);
    s.gasPedal = v->m_gasPedal;
    s.brakePedal = v->m_brakePedal;
    // Without handling data, topSpeed and currentSpeed keep the caller's values.
    if (v->m_pHandling != nullptr) {
        s.topSpeed = v->m_pHandling->m_transmission.m_maxVelocity;
        s.currentSpeed = v->m_pHandling->m_transmission.m_currentVelocity;
    }
    s.position = v->GetPosition();
    s.moveSpeed = v->m_vecMoveSpeed;
    s.forward = v->GetForwardVector();
    s.turnSpeedZ = v->m_vecTurnSpeed.z;
    s.damageEntity = v->m_pDamageEntity.GetEntity();
    if (const auto* bike = dynamic_cast<const CBike*>(v); bike != nullptr) {
        s.driveSpeed = bike->m_forwardSpeed;
        s.distanceMoved = bike->m_fDistanceMoved;
        s.wheelsOnGround = bike->m_wheelsOnGround;
        s.pedalState = bike->m_pedalSoundState;
        s.frontSurface = bike->m_wheelColPoints[0].m_surfaceB;
        s.rearSurface = bike->m_wheelColPoints[1].m_surfaceB;
        // For a bike both liquid fields repeat inWater; the car branch doesn't write them.
        s.liquidWater = s.inWater;
        s.inLiquidVolume = s.inWater;
        for (int i = 0; i < 2; ++i) s.wheelRatio[i] = bike->m_wheelRatio[i];
    } else if (const auto* car = dynamic_cast<const CAutomobile*>(v); car != nullptr) {
        for (int i = 0; i < 4; ++i) {
            s.wheelRatio[i] = car->m_suspensionCompression[i];
            s.wheelSurface[i] = car->m_wheelColPoints[i].m_surfaceB;
            // The highest-numbered wheel in contact wins: with wheels 0 and 2 down, wheel 2's
            // surface is kept. With none down, the old value stays.
            if (car->m_wheelContactTimer[i] > 0.0f) s.lastWheelSurface = s.wheelSurface[i];
        }
    }
    return true;
}
