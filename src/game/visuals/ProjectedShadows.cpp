#include "game/visuals/ProjectedShadows.h"

#include "base/Trace.h"
#include "game/world/Entity.h"

void CProjectedShadows::init() {
    MARROWFEN_TRACE("CProjectedShadows::init");
}

void CProjectedShadows::render() {}

void CProjectedShadows::addEntity(CEntity* entity) {
    MARROWFEN_TRACE("CProjectedShadows::addEntity", entity->m_nModelIndex);
}
