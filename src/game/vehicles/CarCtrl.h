#pragma once
// The traffic's control of vehicles.
class CVehicle;

class CCarCtrl {
public:
    // interim(game/vehicles): a vehicle is put back under full physics when
    // the AI takes it over; no traffic keeps vehicles on rails yet, so there
    // is nothing to switch.
    static void SwitchVehicleToRealPhysics(CVehicle* vehicle);
};
