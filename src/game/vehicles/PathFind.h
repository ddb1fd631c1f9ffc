#pragma once
// interim(game/vehicles): the path graphs are not read yet; nodes are what
// a caller adds (tests) and the nearest-node search is a plain scan.
#include <cstdint>
#include <vector>

#include "base/Vector.h"

class CPed;

class CPathNode {
public:
    CVector m_vecCoors;
    uint8_t m_nKind = 0;  // 0 cars, 1 peds
    CVector GetCoors() const { return m_vecCoors; }
};

class CPathFind {
public:
    static void Init();
    static void LoadPathsFromTool(const char* file);
    static void ReInit();

    static CPathFind& getInstance();
    // The nearest node of the kind within maxDist of the point, null when
    // none.
    CPathNode* FindNodeClosestToCoors(CPed* ped, CVector point, unsigned char kind, float maxDist, bool, bool,
                                      bool, bool);

    // interim(game/vehicles): the nodes the search looks at.
    std::vector<CPathNode> m_interimNodes;
};
