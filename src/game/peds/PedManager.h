#pragma once
// interim(game/peds): the ped manager; no peds exist yet.

class CPedManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    static void DeleteAllPeds();
};
