#pragma once
// interim(game/script): statistics.

class CStats {
public:
    static void Initialise();
    static void Shutdown();
    static void UpdateUnpausedTimers();
    // interim(game/script): the statistics table is not kept; adding only
    // records itself.
    static void AddToInt(int stat, int amount);
};
