#pragma once
// What the ambient traffic and the car generators ask of the ped population
// and the punishment system. Vehicles sit below the peds and know them only
// as entities, so these go through one interface: game/flow installs the
// answer at start-up, tests install a double. Until then the population
// makes no drivers, so no traffic is made.
#include "base/Vector.h"

class CAmbientVehicleInfo;
class CEntity;
class CVehicle;

class ITrafficPopulation {
public:
    virtual ~ITrafficPopulation() = default;

    // The population may not make peds now (a script stopped it).
    virtual bool StopPedProduction() const { return true; }
    virtual bool RoomForAnotherAmbientPed() const { return false; }
    // The vehicle model the population's pending request gives: -1 while the
    // pending model streams in; once it is loaded, that model.
    virtual int EvaluateAmbientVehicleModelRequest(int model) { return model; }
    // A driver's model of the ped type and gender; -1 for none.
    virtual int RandomDriverModel(int /*pedType*/, bool /*female*/) { return -1; }
    // The rider of an ambient bike at the point.
    virtual CEntity* CreatePedForBike(const CVector& /*at*/, int /*bikeModel*/) { return nullptr; }
    // A driver of the type (a cop's model is the population's own choice).
    virtual CEntity* RequestPedForVehicle(int /*pedType*/, int /*model*/) { return nullptr; }
    // The driver's AI task updates stop.
    virtual void SetAsleep(CEntity* /*ped*/) {}
    virtual void WarpPedToVehicle(CEntity* /*ped*/, CVehicle* /*vehicle*/) {}
    virtual bool IsInVehicle(const CEntity* /*ped*/) const { return false; }
    virtual bool InCloseCombatWithPlayer(CEntity* /*ped*/) const { return false; }
    // The punishment system's most wanted ped is the player.
    virtual bool PlayerIsMostWanted() const { return false; }
    // The numbers of the period from the trigger of the area that holds the
    // point and carries traffic numbers, the one whose position is nearest
    // (the first of equally near ones); false when none holds it.
    virtual bool TriggerVehicleNumbers(const CVector& /*at*/, int /*area*/, int /*period*/,
                                       CAmbientVehicleInfo& /*out*/) const {
        return false;
    }
    // The distance round the player within which the population makes peds.
    virtual float CreationRange() const { return 0.0f; }
    // A sphere of radius 2 at the point is in the camera's view (false
    // during fades).
    virtual bool PedIsVisible(const CVector& /*at*/) const { return false; }
};

// The installed answer (the defaults above until one is installed); null
// puts the defaults back.
ITrafficPopulation& TrafficPopulation();
void SetTrafficPopulation(ITrafficPopulation* population);
