#pragma once
// interim: statistics.

class CStats {
public:
    static void Initialise();
    static void Shutdown();
    static void UpdateUnpausedTimers();
};
