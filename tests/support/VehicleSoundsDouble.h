#pragma once
// The vehicles as the sound engine sees them, by entity, as a test sets
// them: a vehicle's record, the engine it stops, the mowing game's cut and
// the mission that runs.
#include <map>
#include <string>

#include "game/core/SoundServices.h"
#include "support/SoundServicesDouble.h"

class VehicleSoundsDouble : public SoundServicesDouble {
public:
    bool VehicleSound(CEntity* vehicle, SoundVehicle* out) const override {
        auto it = vehicles.find(vehicle);
        if (it == vehicles.end()) return false;
        *out = it->second;
        out->entity = vehicle;
        return true;
    }
    void EngineStopped(CEntity* vehicle) const override {
        auto it = vehicles.find(vehicle);
        if (it != vehicles.end()) it->second.engineOn = false;
    }
    int Vehicles(SoundVehicleNear* out, int max) const override {
        int n = 0;
        for (auto& [entity, v] : vehicles) {
            if (n == max) break;
            out[n++] = {entity, v.distance, v.vehicleClass, v.engineOn, v.playerRides, v.ownerSet};
        }
        return n;
    }
    float MowingCut() const override { return cut; }
    bool MissionRunning(const char* name) const override { return name != nullptr && running == name; }

    mutable std::map<CEntity*, SoundVehicle> vehicles;
    float cut = 0.0f;
    // The one mission that runs (by its action-tree name; empty none).
    std::string running;
};
