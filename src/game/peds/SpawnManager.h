#pragma once
// interim: script spawners; none exist yet.

class CSpawnManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
