#pragma once
// One point of an authored path as the world data gives it: where it is,
// which way it faces, how long to wait there, its id and the actions the
// path-following code runs at it. Placement reads it, the AI keeps it.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"

class WorldPathPointAction {
public:
    int32_t m_nType = 0;
    CVector m_vecOrientation;
    float m_fWaitTime = 0.0f;
};

class WorldPathPoint {
public:
    CVector m_vecPosition;
    CVector m_vecYawPitchRoll;
    int32_t m_nId = 0;
    float m_fWaitTime = 0.0f;
    // Null when the point has none. A point stored in a path owns its
    // actions (the path frees them); a copy made anywhere else only looks.
    DynamicSizeVector<WorldPathPointAction*>* m_pActions = nullptr;
};
