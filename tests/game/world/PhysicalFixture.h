#pragma once
// The query world with the physical step's clock at one step a frame and the
// projectile-info table emptied around each test.
#include <vector>

#include "base/Timer.h"
#include "game/audio/GameAudioImpl.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/effects/GameEffectsImpl.h"
#include "game/weapons/ProjectileInfo.h"
#include "support/ProjectileTableService.h"
#include "game/physics/Object.h"
#include "game/world/WorldQueryFixture.h"

namespace physical_fixture {

// Sets a model-index global for one scope.
class ModelIndexOverride {
public:
    ModelIndexOverride(int& global, int value) : m_global(global), m_saved(global) { global = value; }
    ~ModelIndexOverride() { m_global = m_saved; }

private:
    int& m_global;
    int m_saved;
};

class PhysicalWorld : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
        CTimer::m_snTimeInMilliseconds = 0;
        ClearProjectileInfos();
        // The sounds and effects of a collision and the projectile table, as
        // the stages install them.
        SetGameAudio(&TheGameAudio());
        SetGameEffects(&TheGameEffects());
        InstallProjectileTable();
    }
    void TearDown() override {
        SetGameAudio(nullptr);
        SetGameEffects(nullptr);
        RemoveProjectileTable();
        ClearProjectileInfos();
        QueryWorld::TearDown();
    }
    static void ClearProjectileInfos() {
        for (CProjectileInfo& info : CProjectileInfo::ms_aProjectileInfo) info = CProjectileInfo();
    }
    CObject* Body(int model, const CVector& at, float mass = 10.0f) {
        CObject* o = Place<CObject>(model, at);
        o->m_fMass = mass;
        o->m_fTurnMass = mass;
        return o;
    }
};

}  // namespace physical_fixture
