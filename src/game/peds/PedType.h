#pragma once
// interim(game/peds): ped types; nothing to shut down yet.

class CPedType {
public:
    static void Shutdown();
};
