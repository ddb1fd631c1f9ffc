#pragma once
// What the vehicle descriptions' looks follow of the world above them: the
// weather now (a component rule may ask for rain) and the model and
// colours of the player's vehicle (a new car of his model takes other
// colours). game/flow installs the answer once at start-up; until then the
// weather is 0 and there is no player's vehicle.
#include <cstdint>

class IVehicleStyling {
public:
    virtual ~IVehicleStyling() = default;
    virtual int WeatherType() { return 0; }
    // False without a vehicle.
    virtual bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) {
        (void)model, (void)primary, (void)secondary;
        return false;
    }
};

// Null puts the resting answer back.
void SetVehicleStyling(IVehicleStyling* styling);
IVehicleStyling& VehicleStyling();
