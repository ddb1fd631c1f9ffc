#pragma once
// interim(game/ai): the world data manager's pools of points of interest,
// patrol paths, POI groups, dynamic POIs, dockers and dock locations hold
// these until the AI's own records come; none is created yet.
#include <cstdint>

class CStaticPOI {
public:
    uint8_t m_interim[64];
};
class POIList {
public:
    uint8_t m_interim[16];
};
class CPatrolPath {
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
class CDocker {
public:
    uint8_t m_interim[64];
};
class CDockLocation {
public:
    uint8_t m_interim[32];
};
