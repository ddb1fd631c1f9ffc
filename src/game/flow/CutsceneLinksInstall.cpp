#include "game/flow/CutsceneLinksInstall.h"

#include "engine/input/UserInputManager.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/audio/SfxAudioManager.h"
#include "game/flow/Game.h"
#include "game/flow/Resets.h"
#include "game/flow/Settings.h"
#include "game/frontend/FrontEnd.h"
#include "game/core/Pools.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/anim/CutsceneObject.h"
#include "game/peds/Population.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

bool IsWinter() { return g_SeasonManager.GetCurrentSeason() == SeasonManager::WINTER; }
void DrasticTidyUp(unsigned long bytes) { CGame::DrasticTidyUpMemory(true, bytes); }

bool PlayerAt(CVector* position) {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return false;
    *position = player->GetPosition();
    return true;
}

void LoadSceneAroundPlayer() {
    CVector at;
    if (PlayerAt(&at)) CStreaming::LoadScene(at);
}

// The player's cutscene word, input and safety follow the cutscene.
void PlayerInCutscene(bool inCutscene) {
    if (CPed* player = FindPlayerPed()) player->m_nCutsceneWord = inCutscene ? 0 : 1;
    g_UserInputManager.SetInputEnabledFromCutscene(!inCutscene);
    CWorld::Player.MakePlayerSafe(inCutscene);
}

void ClearPunishment() {
    if (CPed* player = FindPlayerPed()) player->SetPunishmentPoints(0);
}

// The collision store's "LOADCOL" message screen is no pause: the front end
// clears it on its next update, which waits while a cutscene plays, so a
// cutscene held for it would never go on.
bool PausedByMenus() {
    return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
           FrontEnd::m_bTitleScreenFlag || g_bIsErrorMessageOnScreen || (gpScreamer && gpScreamer->m_bPaused);
}

bool StartOrSelectMenu() { return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive; }
bool SubtitlesOn() { return g_Settings.m_Subtitles != 0; }

// The vehicles a script made (created-by 1) are animated with the cutscene,
// from the highest pool slot down.
void AnimateScriptVehicles() {
    if (CPools::ms_pVehiclePool == nullptr) return;
    for (int i = CPools::ms_pVehiclePool->GetSize() - 1; i >= 0; --i) {
        CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(i);
        if (vehicle == nullptr || vehicle->m_createdBy != 1) continue;
        vehicle->UpdateAnim();
        vehicle->UpdateAnimPreRender();
    }
}

// The clothing catalogue is loaded for the build when no screen has it.
void DressPlayerObject(CCutsceneObject* object) {
    const bool loaded = CClothingManager::GetImpl() != nullptr;
    if (!loaded) CClothingManager::LoadClothingOverlay();
    if (ClothingManagerImpl* impl = CClothingManager::GetImpl()) impl->BuildPlayer(object);
    if (!loaded) CClothingManager::UnloadClothingOverlay();
}

const CutsceneLinks kLinks = [] {
    CutsceneLinks l;
    l.isWinter = &IsWinter;
    l.drasticTidyUpMemory = &DrasticTidyUp;
    l.loadSceneAroundPlayer = &LoadSceneAroundPlayer;
    l.playerPosition = &PlayerAt;
    l.setPlayerInCutscene = &PlayerInCutscene;
    l.clearPunishment = &ClearPunishment;
    l.removePedsInSphere = &CPopulation::RemovePedsInSphere;
    l.gamePausedByMenus = &PausedByMenus;
    l.startOrSelectMenuOpen = &StartOrSelectMenu;
    l.subtitlesOn = &SubtitlesOn;
    l.animateScriptVehicles = &AnimateScriptVehicles;
    l.dressPlayerObject = &DressPlayerObject;
    return l;
}();

}  // namespace

void InstallCutsceneLinks() { SetCutsceneLinks(&kLinks); }
