#include "game/flow/FrontEndHooksInstall.h"

#include "game/effects/EffectManager.h"
#include "game/flow/Game.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/SettingsSaveData.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/progress/GameCompletionMgr.h"

namespace {

// interim(game/audio): the title's music ("MS_Gobble.vkx") is not among the
// disc's streams yet; the title plays none and leaves the street's music be.
void PrepareTitle() { EffectManager::KillAllEffects(); }

}  // namespace

void InstallFrontEndHooks() {
    FrontEndHooks& h = FrontEnd::ms_Hooks;
    h.systemReady = [] { return CGame::ms_bSystemReady; };
    h.loadingIconShown = [] { return g_RenderLoadIconOn; };
    h.completionPct = [] { return CGameCompletionMgr::GetCompletedPct(); };
    h.prepareTitle = &PrepareTitle;
    h.radarFullMap = [] { return HUDRadar::GetMapState() == HUDRadar::BIGMAP; };
    settingssave::InstallSettingsSaveData();
}
