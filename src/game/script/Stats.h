#pragma once
// interim(game/script): statistics.

class CStats {
public:
    static void Initialise();
    static void Shutdown();
    static void UpdateUnpausedTimers();
};
