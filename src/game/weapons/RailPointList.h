#pragma once
// interim(game/weapons): the rail points and rail point lists of the world
// data manager's pools; rails are not placed yet.
#include <cstdint>

class Point {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
class RailPointList {
public:
    uint8_t m_interim[32];
};
