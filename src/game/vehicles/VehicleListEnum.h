#pragma once
// The vehicle list types by name: the kinds of vehicle the level placement
// and the ambient-vehicle records name.

class VehicleListEnum {
public:
    enum Value : int { CAR, BIKE, POLICECAR };
    static constexpr int kCount = 3;
    static const char* const VehicleListStrings[kCount];

    // The type of a name (letter case counts), -1 when it is not in the
    // table.
    static int GetType(const char* name);
    // "INVALID" for an index outside the table.
    static const char* GetName(int index);
};
