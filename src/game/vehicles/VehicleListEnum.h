#pragma once
// The vehicle list types by name.
// interim(game/vehicles): the name table comes with the vehicles; every name
// is unknown.

class VehicleListEnum {
public:
    // The type of a name, -1 when it is not in the table.
    static int GetType(const char* name);
};
