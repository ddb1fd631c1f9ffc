#pragma once
// interim(game/progress): statistics.

class CStats {
public:
    static void Initialise();
    static void Shutdown();
    static void UpdateUnpausedTimers();
    // interim(game/progress): the statistics table is not kept; adding only
    // records itself.
    static void AddToInt(int stat, int amount);
};
