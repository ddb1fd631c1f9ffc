#pragma once
// interim(game/peds): script spawners; none exist yet.

class CSpawnManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};

class CEntity;

// interim(game/peds): a spawner is only told when an entity it made is
// destroyed; it keeps no state yet.
class CSpawner {
public:
    virtual ~CSpawner() = default;
    virtual void OnSpawnedDeath(CEntity*) {}
};
