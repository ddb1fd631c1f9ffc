#pragma once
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
};

// The installed answer (the defaults above until one is installed); null
// puts the defaults back.
ITrafficPeds& TrafficPeds();
void SetTrafficPeds(ITrafficPeds* peds);
