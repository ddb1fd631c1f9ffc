#pragma once
// interim(game/ai): the world data manager's pools of points of interest,
// patrol paths, POI groups, dynamic POIs, dockers and dock locations hold
// these until the AI's own records come; none is created yet.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/PatrolPath.h"

// interim(game/ai): a point of interest's kind (1 spectator, 2 hanging out,
// 3 to 15 scripted scenes) and place are plain fields that whoever makes it
// sets.
class CStaticPOI {
public:
    int32_t m_nInterimType = 0;
    CVector m_vecInterimPosition;
    uint8_t m_interim[64];
};
class POIList {
public:
    uint8_t m_interim[16];
};
class CPOIGroup {
public:
    uint8_t m_interim[16];
};
class CDynamicPOI {
public:
    uint8_t m_interim[64];
};
