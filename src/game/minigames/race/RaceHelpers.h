#pragma once
// What the race's files share: a unit vector, an effect started into a
// proxy unless it already holds one, and the ground probe below a point.
#include "base/Vector.h"
#include "game/collision/ColModel.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/world/World.h"

namespace racehelp {

constexpr int kGroundFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS;

inline CVector Unit(CVector v) {
    v.Normalize();
    return v;
}

inline void StartEffect(EffectProxySetLocation& proxy, const char* name) {
    if (proxy.GetEffectContainerPtr() != nullptr) return;
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
    EffectManager::CreateEffect(id, &proxy, false);
}

// The ground from `above` units over a point down to `below` units under it.
inline bool GroundBelow(const CVector& at, float above, float below, CColPoint* hit = nullptr) {
    CColPoint point;
    CEntity* entity = nullptr;
    const bool found =
        CWorld::ProcessVerticalLine(at + CVector(0.0f, 0.0f, above), at.z - below, point, entity, kGroundFlags, nullptr);
    if (found && hit != nullptr) *hit = point;
    return found;
}

}  // namespace racehelp
