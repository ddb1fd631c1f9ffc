#include "game/peds/PedPlacement.h"

#include <algorithm>
#include <cmath>

#include "base/Pool.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"

bool CPedPlacement::IsPositionClearForPed(const CVector& point, float radius, int max, CEntity** found) {
    if (radius == -1.0f) radius = 0.75f;
    if (max == -1) max = 2;
    short count = 0;
    CWorld::FindObjectsKindaColliding(point, radius, true, &count, static_cast<short>(std::clamp(max, 0, 0x7FFF)),
                                      found, CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS);
    return count == 0;
}

namespace {
// How far beside a link, and above or below its ends, a ped still stands on it.
constexpr float kLinkSideReach = 2.0f;
constexpr float kLinkHeightReach = 1.5f;

bool StandsOnLink(const CVector& p, const CVector& a, const CVector& b) {
    if (std::fabs(p.z - a.z) > kLinkHeightReach || std::fabs(p.z - b.z) > kLinkHeightReach) return false;
    CVector2D n(b.y - a.y, -(b.x - a.x));  // horizontal normal: link direction x up
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    if (length > 0.0f) {
        n.x /= length;
        n.y /= length;
    }
    const float x0 = a.x - kLinkSideReach * n.x, y0 = a.y - kLinkSideReach * n.y;
    const float x1 = b.x + kLinkSideReach * n.x, y1 = b.y + kLinkSideReach * n.y;
    if (p.x < std::min(x0, x1) || p.x > std::max(x0, x1) || p.y < std::min(y0, y1) || p.y > std::max(y0, y1))
        return false;
    const CVector ab = b - a;
    const float lengthSqr = ab.MagnitudeSqr();
    if (lengthSqr <= 0.0f) return false;
    const CVector ap = p - a;
    const float t = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / lengthSqr;
    if (t < 0.0f || t > 1.0f) return false;
    const float dx = p.x - (a.x + t * ab.x), dy = p.y - (a.y + t * ab.y);
    return dx * dx + dy * dy <= kLinkSideReach * kLinkSideReach;
}
}  // namespace

bool CPedPlacement::CheckPedPathDensity(CPathNode* a, CPathNode* b) {
    if (a == nullptr || b == nullptr) return true;
    if (a->m_bSwitchedOff || a->m_bSwitchedOffByScript || b->m_bSwitchedOff || b->m_bSwitchedOffByScript) return false;
    const int density = (a->m_nDensity + b->m_nDensity) / 2;
    if (density == 0) return false;
    const CVector from = a->GetCoors(), to = b->GetCoors();
    int count = 0;
    auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return true;
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped->IsPlayer()) continue;
        if (StandsOnLink(ped->GetPosition(), from, to) && ++count >= density) return false;
    }
    return true;
}

bool CPedPlacement::IsSpawnPosFreeOfCollisions(const CVector& p, CEntity* ignore) {
    constexpr float kSpawnProbeRadius = 0.3f;
    constexpr float kSweepTop = 2.55f, kSweepBottom = 0.55f;
    constexpr int kSweepAllVolumes = 15;
    CEntity* found[2] = {};
    short count = 0;
    CWorld::FindObjectsKindaColliding(p, kSpawnProbeRadius, true, &count, 2, found,
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS);
    for (int i = 0; i < count; ++i)
        if (found[i] != ignore) return false;
    CColPoint hit;
    CEntity* struck = nullptr;
    const CVector top(p.x, p.y, p.z + kSweepTop), bottom(p.x, p.y, p.z + kSweepBottom);
    return !CWorld::ProcessSweptSphere(top, bottom, kSpawnProbeRadius, hit, struck,
                                       CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS,
                                       kSweepAllVolumes, false);
}
