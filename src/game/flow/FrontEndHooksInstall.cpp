#include "game/flow/FrontEndHooksInstall.h"

#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Game.h"
#include "game/flow/LoadIcon.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/progress/GameCompletionMgr.h"

namespace {

constexpr const char* kTitleMusic = "MS_Gobble.vkx";

void PrepareTitle() {
    EffectManager::KillAllEffects();
    InteractiveMusic::DisabledByScript = true;
    MusicPlayer::Player(0).PlayMusic(kTitleMusic, 0.4f, 1, MUSIC_PRIORITY_SCRIPT);
}

void LeaveTitle() {
    MusicPlayer::Player(0).StopMusic(MUSIC_PRIORITY_WINNER);
    InteractiveMusic::DisabledByScript = false;
}

}  // namespace

void InstallFrontEndHooks() {
    FrontEndHooks& h = FrontEnd::ms_Hooks;
    h.systemReady = [] { return CGame::ms_bSystemReady; };
    h.loadingIconShown = [] { return g_RenderLoadIconOn; };
    h.completionPct = [] { return CGameCompletionMgr::GetCompletedPct(); };
    h.prepareTitle = &PrepareTitle;
    h.leaveTitle = &LeaveTitle;
    h.radarFullMap = [] { return HUDRadar::GetMapState() == HUDRadar::BIGMAP; };
}
