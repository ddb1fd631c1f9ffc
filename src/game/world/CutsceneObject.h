#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Object.h"

// interim(game/world): the attached frame, animation object and frame
// following; only what the pool set needs exists yet.
class CCutsceneObject : public CObject {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pCutScenePool->New(); }
    static void operator delete(void* p) { CPools::ms_pCutScenePool->Delete(static_cast<CCutsceneObject*>(p)); }

    uint8_t m_interimCCutsceneObject[0x100] = {};
};
