#pragma once
// interim(game/script): statistics.

class CStats {
public:
    static void Initialise();
    static void Shutdown();
    static void UpdateUnpausedTimers();
    // interim(game/script): no statistics are kept; the call names itself.
    static void AddToInt(int stat, int amount);
};
