/*
 * Passes calls from the rest of the game to the one dodgeball match held in g_pDodgeballGame.
 * InitDodgeball makes the match, Start and Update forward to it, and Term runs End before deleting
 * it, so calls that need a match test the pointer first. The camera, HUD and projectile calls do
 * their work even when there is none. The two darts functions at the bottom go to the current
 * Minigame instead and have nothing to do with the match.
 */
#include "game/minigames/MiniGameSystem.h"

#include "base/Trace.h"
#include "base/Vector.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDComponent.h"
#include "game/minigames/MGDarts.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballPhysics.h"
#include "game/physics/Object.h"

namespace {

constexpr int kHudDodgeball = 22;
constexpr int kHudWeapons = 20;

// An empty slot in the HUD array is skipped, so this may be called before a component has been
// made.
void ShowHud(int component, bool visible) {
    if (HUDComponent* hud = CHud::m_HUDComponentPtrArray[component]) hud->SetVisibility(visible);
}

}  // namespace

bool CMiniGameSystem::InitDodgeball() {
    if (g_pDodgeballGame != nullptr) return false;
    MARROWFEN_TRACE("CMiniGameSystem::InitDodgeball");
    g_pDodgeballGame = new CDodgeballGame();
    return true;
}

void CMiniGameSystem::Term() {
    if (g_pDodgeballGame == nullptr) return;
    // End has to run while the match still exists: it reads the winner for the trace, restores the
    // HUD and camera and ends the match itself. A second Term finds a null pointer and returns.
    End();
    delete g_pDodgeballGame;
    g_pDodgeballGame = nullptr;
}

void CMiniGameSystem::Start(const char* name, bool useAIOpponent) {
    MARROWFEN_TRACE("CMiniGameSystem::Start", name, useAIOpponent);
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->Start(name, useAIOpponent);
}

void CMiniGameSystem::End() {
    if (g_pDodgeballGame == nullptr) return;
    MARROWFEN_TRACE("CMiniGameSystem::End", g_pDodgeballGame->GetWinningTeam());
    ShowHud(kHudDodgeball, false);
    ShowHud(kHudWeapons, true);
    g_pDodgeballGame->End();
    // Handing the camera back comes last, after the match has ended.
    SetEnableCamera(false);
}

void CMiniGameSystem::Update() {
    MARROWFEN_TRACE("CMiniGameSystem::Update");
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->Update();
}

bool CMiniGameSystem::IsActive() { return g_pDodgeballGame != nullptr && g_pDodgeballGame->IsActive(); }

bool CMiniGameSystem::IsPedDucking(const CEntity* entity) {
    return g_pDodgeballGame != nullptr && g_pDodgeballGame->IsPedDucking(entity);
}

// The order of the tests matters: entity is checked for null before IsPlayerPed is called on it. A
// negative GetPedIndex means the ped takes no part in the match.
bool CMiniGameSystem::IsDrivenByDodgeballAI(const CEntity* entity) {
    const CDodgeballGame* game = g_pDodgeballGame;
    return game != nullptr && game->IsActive() && entity != nullptr && !entity->IsPlayerPed() &&
           game->GetPedIndex(entity) >= 0;
}

// Only the target is handed on; the start point and the entity are ignored.
void CMiniGameSystem::AdjustWeaponFirePos(CVector&, CVector& target, CEntity*) {
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->AdjustWeaponFirePos(target);
}

// Every moving projectile object moves by the ball physics, match or not.
bool CMiniGameSystem::ProcessCollision(CObject* object) { return CDodgeballGame_ProcessCollision(object); }

void CMiniGameSystem::SetPaused(bool paused) {
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->SetPaused(paused);
}

void CMiniGameSystem::SetEnableCamera(bool on) {
    // While the match is shown the camera is locked to it; afterwards the
    // lock stays lifted.
    g_CameraManager.m_bEnabled = true;
    // The desired change is cleared before the mode switch and again after it when turning on, so
    // the locked camera is left with no change waiting.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    g_CameraManager.SetControlMode(on ? CAMERA_MINIGAME : CAMERA_FOLLOW, 0, true,
                                   nullptr, 0);
    if (!on) return;
    g_CameraManager.m_bEnabled = false;
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
}

void CMiniGameSystem::SetEnableHud(bool on) {
    ShowHud(kHudDodgeball, on);
    ShowHud(kHudWeapons, !on);
}

void CMiniGameSystem::SetPed(const CMiniGamePedInfo& info) {
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->SetPed(info);
}

void CMiniGameSystem::SetHelp(bool on) {
    if (g_pDodgeballGame != nullptr) g_pDodgeballGame->SetHelp(on);
}

// 0 is the answer both for team 0 and for no match at all, so a caller that must tell them apart
// has to check for a match first.
int CMiniGameSystem::GetWinningTeam() { return g_pDodgeballGame != nullptr ? g_pDodgeballGame->GetWinningTeam() : 0; }

namespace {

// The cast is unchecked and rests on the stored name: a game that answers DARTS (10) must really
// be an MGDarts. With no current game CurrentName gives 0, so the result is null.
MGDarts* CurrentDarts() {
    return Minigame::CurrentName() == Minigame::DARTS ? static_cast<MGDarts*>(Minigame::ms_pCurMinigame) : nullptr;
}

}  // namespace

void MGDartsPlaySound(const CVector& at) {
    if (MGDarts* darts = CurrentDarts()) darts->PlaySound(at);
}

void MGDartsAddShadow(const CVector& at, const CVector& normal) {
    if (MGDarts* darts = CurrentDarts()) darts->AddShadow(at, normal);
}
