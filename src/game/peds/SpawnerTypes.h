#pragma once
// interim(game/peds): the world data manager's pools of spawners and spawn
// locations hold these until the spawners come; none is created yet.
#include <cstdint>

class CSpawner {
public:
    uint8_t m_interim[64];
};
class CSpawnLocation {
public:
    uint8_t m_interim[32];
};
class CAmbientSpawner {
public:
    uint8_t m_interim[64];
};
class CMissionSpawner {
public:
    uint8_t m_interim[64];
};
class CMissionSpawnLocation {
public:
    uint8_t m_interim[32];
};
