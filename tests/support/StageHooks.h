#pragma once
// The stages' game hooks and manager interfaces around one test of a folder
// below the stages: installed as start-up installs them, and taken down
// again so the next test sees the do-nothing answers.
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/GameHooks.h"
#include "game/core/HudService.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/Progress.h"
#include "game/core/ProjectileTable.h"
#include "game/core/ScriptEvents.h"
#include "game/core/WorldWeapons.h"
#include "game/flow/EngineHooks.h"

namespace stage_hooks {

inline void Install() { InstallGameHooks(); }

inline void Remove() {
    SetGameHooks(GameHooks{});
    SetScriptEvents(nullptr);
    SetProgress(nullptr);
    SetPointsOfInterest(nullptr);
    SetGameAudio(nullptr);
    SetGameEffects(nullptr);
    SetProjectileTable(nullptr);
    SetWorldWeapons(nullptr);
    SetCameraService(nullptr);
    SetHudService(nullptr);
}

}  // namespace stage_hooks
