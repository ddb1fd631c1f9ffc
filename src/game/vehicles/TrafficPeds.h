#pragma once
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

class CColModel;

// What the traffic asks of and tells the peds. Vehicles sit below the peds
// and know them only as entities, so these go through one interface:
// game/flow installs the answer at start-up, tests install a double. Until
// then no ped is an authority, made by the population or diving, and
// nothing is told.
class CEntity;
class CVehicle;

class ITrafficPeds {
public:
    virtual ~ITrafficPeds() = default;

    // Made by the ambient population (a driver who cruises when the AI
    // takes his vehicle over).
    virtual bool CreatedByPopulation(const CEntity*) const { return false; }
    virtual bool IsAuthority(const CEntity*) const { return false; }
    // Already diving out of a vehicle's way.
    virtual bool IsDivingFromVehicle(const CEntity*) const { return false; }
    // A car comes at the ped: it stops socialising.
    virtual void ApproachingCar(CEntity*, CVehicle*) {}
    // The ped dives out of the vehicle's way.
    virtual void SetEvasiveDive(CEntity*, CVehicle*) {}
    // An authority driver held up by a ped standing in the road: the
    // stimulus against the ped, and the ped held for punishment.
    virtual void HeldUpByPed(CEntity* /*ped*/, CEntity* /*driver*/) {}

    // A car meeting peds. Whether the car leaves the ped alone: the ped is
    // in a vehicle or about to get into this one; with `touching` also a
    // rat, a ped whose collision is off, or one that collides with nothing.
    virtual bool CarPassesPed(const CEntity* /*ped*/, CVehicle* /*car*/, bool /*touching*/) const { return true; }
    // The ped pushed clear of a mover's model moving by `move`; true when
    // it was in the way.
    virtual bool PushPed(CEntity* /*ped*/, CEntity* /*mover*/, CColModel* /*model*/, CMatrix& /*matrix*/,
                         CVector& /*move*/, float /*reach*/) {
        return false;
    }
    // How far above a contact of that normal's z a ped's collision line
    // stands.
    virtual float PedLineLift(float /*normalZ*/) const { return 0.0f; }
    // The ped was last hit by that hitter (null: by nobody) less than ms
    // ago.
    virtual bool HitRecentlyBy(const CEntity* /*ped*/, const CEntity* /*hitter*/, uint32_t /*ms*/) const {
        return false;
    }
    // The ped is already playing a hit reaction.
    virtual bool IsReactingToHit(const CEntity* /*ped*/) const { return false; }
    // The ped is in water and swimming.
    virtual bool IsSwimming(const CEntity* /*ped*/) const { return false; }
    // The model of the weapon the ped holds; -1 for none.
    virtual int HeldWeaponModel(const CEntity* /*ped*/) const { return -1; }
};

// The installed answer (the defaults above until one is installed); null
// puts the defaults back.
ITrafficPeds& TrafficPeds();
void SetTrafficPeds(ITrafficPeds* peds);
