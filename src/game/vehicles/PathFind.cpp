#include "game/vehicles/PathFind.h"

#include "base/Trace.h"

void CPathFind::Init() {
    MARROWFEN_TRACE("CPathFind::Init");
}

void CPathFind::LoadPathsFromTool(const char* file) {
    MARROWFEN_TRACE("CPathFind::LoadPathsFromTool", file);
}

void CPathFind::ReInit() {}

CPathFind& CPathFind::getInstance() {
    static CPathFind instance;
    return instance;
}

CPathNode* CPathFind::FindNodeClosestToCoors(CPed*, CVector point, unsigned char kind, float maxDist, bool, bool,
                                             bool, bool) {
    CPathNode* best = nullptr;
    float bestDist = maxDist;
    for (CPathNode& node : m_interimNodes) {
        if (node.m_nKind != kind) continue;
        const float d = (node.m_vecCoors - point).Magnitude();
        if (d < bestDist) {
            bestDist = d;
            best = &node;
        }
    }
    return best;
}
