#include "game/flow/FrontEndHooksInstall.h"

#include "engine/render/Sprite2d.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/flow/Game.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/RenderGame.h"
#include "game/flow/SaveCheckScreen.h"
#include "game/flow/SettingsSaveData.h"
#include "game/frontend/FEExitGameToMenu.h"
#include "game/frontend/FELoad.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/progress/GameCompletionMgr.h"
#include "game/world/World.h"

namespace {

constexpr const char* kTitleMusic = "MS_Gobble.vkx";

// The title is a menu: the street's music gives way to the title's tune on
// the second music player, except once a tournament is won (its winner's
// screen plays the tune itself).
void PrepareTitle() {
    EffectManager::KillAllEffects();
    InteractiveMusic::SetDisabledByScript(true);
    if (!FrontEnd::m_Tournament.IsOver()) MusicPlayer::Player(1).PlayMusic(kTitleMusic, 0.4f, 1, MUSIC_PRIORITY_SCRIPT);
}

// Into the game from the title: the tune stops and the street's music comes
// back; the area's own effects, killed with the rest as the title came up,
// start again. The tune is stopped at the priority it plays at: stopping at
// any other would leave it looping through the game.
void LeaveTitle() {
    MusicPlayer::Player(1).StopMusic(MUSIC_PRIORITY_SCRIPT);
    InteractiveMusic::SetDisabledByScript(false);
    ScriptEffectManager::CreateAreaEffects(CGame::currArea);
}

// The quit question's "YES": the restart goes back to the title.
void QuitToTitle() {
    CGame::m_sbReturnToFE = true;
    if (CPed* player = CWorld::Player.m_pPed) player->SetEffectedByGravity(true, false);
    CGame::m_sbLoadedGame = false;
}

// A two-player game is a mission of the table, started as the game-type
// screen asks; none of this runs in a one-player game.
bool StartTwoPlayerGame(const char* name) {
    const int mission = g_MissionMgr.FindMission(name);
    if (!g_MissionMgr.IsValidMission(mission)) return false;
    g_MissionMgr.State(mission).Set(0x40, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(mission, false);
    if (CWorld::Player.m_pPed != nullptr) CWorld::Player.m_pPed->SetEffectedByGravity(false, false);
    return true;
}

// A game left from the pause menu ends its minigame with its mission, the
// world put back as before the game.
void PassTwoPlayerGame(bool endMinigame) {
    if (endMinigame && Minigame::ms_pCurMinigame != nullptr) Minigame::Destroy(true);
    g_MissionMgr.SecInst().MissionSucceed(false, true, true);
}

// The tournament's music: the winner's stinger on the music player and
// the winner screen's tune on the second. Stopping the music player fades
// it out; stopping the second ends the tune and gives the interactive
// music back to the game.
void TournamentMusic(const char* name, bool second) {
    MusicPlayer& player = MusicPlayer::Player(second ? 1 : 0);
    if (name == nullptr) {
        if (!second) {
            player.StopMusicWithFade(MUSIC_PRIORITY_NONE, -1);
            return;
        }
        player.StopMusic(MUSIC_PRIORITY_WINNER);
        InteractiveMusic::DisabledByScript = false;
        return;
    }
    if (second)
        player.PlayMusic(name, 0.4f, 1, MUSIC_PRIORITY_SCRIPT);
    else
        player.PlayMusic(name, 1.0f, 0, MUSIC_PRIORITY_WINNER);
}

void RestartTwoPlayerGame() {
    g_MissionMgr.SecInst().MissionEndMain();
    g_MissionMgr.SecInst().MissionRun();
}

}  // namespace

void InstallFrontEndHooks() {
    FrontEndHooks& h = FrontEnd::ms_Hooks;
    h.systemReady = [] { return CGame::ms_bSystemReady; };
    h.loadingIconShown = [] { return g_RenderLoadIconOn; };
    h.completionPct = [] { return CGameCompletionMgr::GetCompletedPct(); };
    h.prepareTitle = &PrepareTitle;
    h.leaveTitle = &LeaveTitle;
    FEExitGameToMenu::ms_pfnQuitToTitle = &QuitToTitle;
    // A loaded game restarts into play, not the title, even after a quit to
    // the title earlier in the run.
    FELoad::ms_pfnLoadChosen = [] {
        CGame::m_sbLoadedGame = true;
        CGame::m_sbReturnToFE = false;
    };
    savecheck::InstallSaveCheckScreen();
    FEMessage::ms_Frame.start = [](bool background) {
        return DoQvlStuffStartOfFrame(0, 0, 0, 0, 0, 0, background ? 255 : 0, false, 0, 0, int16_t(SCREEN_WIDTH),
                                      int16_t(SCREEN_HEIGHT), true);
    };
    FEMessage::ms_Frame.end = [] { DoQvlStuffEndOfFrame(false); };
    h.radarFullMap = [] { return HUDRadar::GetMapState() == HUDRadar::BIGMAP; };
    // The pause menu lists the photo album once the player may keep photos.
    h.photoAlbumAvailable = [] { return CWorld::Player.m_bPhotoSaveLevel1; };
    // And the yearbook once the photography class is passed, the class
    // whose pass lets the camera count yearbook photos.
    h.yearBookAvailable = [] {
        const int photography = g_MissionMgr.FindMission("C_Photography_1");
        return g_MissionMgr.IsValidMission(photography) && g_MissionMgr.State(photography).Passed();
    };
    settingssave::InstallSettingsSaveData();
    h.startTwoPlayerGame = &StartTwoPlayerGame;
    h.passTwoPlayerGame = &PassTwoPlayerGame;
    h.restartTwoPlayerGame = &RestartTwoPlayerGame;
    h.twoPlayerGameRunning = [] { return g_MissionMgr.IsOnMission(); };
    h.tournamentMusic = &TournamentMusic;
}
