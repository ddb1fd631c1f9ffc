#pragma once
// interim(game/ai): the world data manager's pools of points of interest,
// patrol paths, POI groups, dynamic POIs, dockers and dock locations hold
// these until the AI's own records come; none is created yet.
#include <cstdint>

#include "base/Vector.h"

class CPatrolPath {
public:
    uint8_t m_interim[16];
};
// interim(game/ai): a docker's chance (percent) and a dock location's
// place and docker are plain fields that whoever makes them sets.
class CDocker {
public:
    int8_t m_nInterimChance = 0;
    uint8_t m_interim[64];
};
class CDockLocation {
public:
    CVector m_vecInterimPosition;
    CDocker* m_pInterimDocker = nullptr;
    uint8_t m_interim[32];
};
