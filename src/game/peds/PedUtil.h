#pragma once

class CPed;
class CVehicle;

// Ped operations that scripts and spawning call by name.
class CPedUtil {
public:
    // A bike: the ped rides it (vehicle status 3); any other vehicle: the ped
    // drives it (status 2).
    static void WarpPedToVehicle(CPed* ped, CVehicle* vehicle);
};
