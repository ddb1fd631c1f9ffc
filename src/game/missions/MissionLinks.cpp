/*
 * Keeps the two replaceable service objects through which missions reach the rest of the game, one
 * for world links and one for scripts, and gives the default answers of the first. Callers go
 * through the accessors at each use, so a newly installed object takes effect at the next call.
 * The defaults forward to text, input, population and attitude services where they can, and
 * otherwise trace the call or do nothing.
 */
#include "game/missions/MissionLinks.h"

#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "base/Trace.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/device/Gu.h"
#include "game/missions/MissionScripts.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Population.h"
#include "game/core/PlayerProgress.h"

namespace {
IMissionLinks sDefaultMissionLinks;
// Both pointers start at a default object and the setters turn null into it, so the accessors can
// dereference without a test. Installed objects are borrowed: each must stay alive until it is
// replaced.
IMissionLinks* sMissionLinks = &sDefaultMissionLinks;
IMissionScripts sNoMissionScripts;
IMissionScripts* sMissionScripts = &sNoMissionScripts;
}  // namespace

void SetMissionLinks(IMissionLinks* links) { sMissionLinks = links ? links : &sDefaultMissionLinks; }
IMissionLinks& MissionLinks() { return *sMissionLinks; }
void SetMissionScripts(IMissionScripts* scripts) { sMissionScripts = scripts ? scripts : &sNoMissionScripts; }
IMissionScripts& MissionScripts() { return *sMissionScripts; }

void IMissionLinks::ClearPlayerMissionFlag() { MARROWFEN_TRACE("MissionLinks::ClearPlayerMissionFlag"); }
void IMissionLinks::ShowTitle(const char* titleKey) {
    // The large text is set up while the graphics lock is held, as the
    // render thread may be drawing the previous one.
    cGu::WaitAndHold();
    MARROWFEN_TRACE("MissionLinks::ShowTitle", titleKey);
    CFont::SetUberText(titleKey, 5.0f, 2.0f);
    cGu::Release();
}
void IMissionLinks::LoadMissionText(const char* missionName, bool secondary) {
    MARROWFEN_TRACE("MissionLinks::LoadMissionText", missionName, secondary);
    if (secondary) TextManager::LoadSecondaryMissionText(missionName);
    else TextManager::LoadMissionText(missionName);
}
void IMissionLinks::PrepareWorldForMission(bool dismissAllies) {
    MARROWFEN_TRACE("MissionLinks::PrepareWorldForMission", dismissAllies);
    CAttitudes::ResetPedAttitudes();
}
void IMissionLinks::SayMissionPassed(int mission) { MARROWFEN_TRACE("MissionLinks::SayMissionPassed", mission); }
// Puts back shared switches that a mission may have left set: player safety, the script's hold on
// input, ped production and the population overrides. Both arguments are only traced here, so
// primary and secondary missions get the same steps.
void IMissionLinks::RestoreWorldAfterMission(int mission, bool primary) {
    MARROWFEN_TRACE("MissionLinks::RestoreWorldAfterMission", mission, primary);
    PlayerProgress().MakePlayerSafe(false);
    g_UserInputManager.SetInputEnabledFromScripts(true);
    CPopulation::SetStopPedProduction(false);
    CAttitudes::ResetPedAttitudes();
    CPopulation::DisableOverride();
    CPopulation::ClearDisablePedTypes();
}
// A separate switch from the script one that RestoreWorldAfterMission turns back on.
void IMissionLinks::SetInputEnabledFromAreaTransitions(bool on) {
    MARROWFEN_TRACE("MissionLinks::SetInputEnabledFromAreaTransitions", on);
    g_UserInputManager.SetInputEnabledFromAreaTransitions(on);
}
// The empty defaults leave no trace either.
void IMissionLinks::StopPlayerNode(const char*) {}
void IMissionLinks::GameLogicMissionFail(bool busted, bool knockedOut, bool extra) {
    MARROWFEN_TRACE("MissionLinks::GameLogicMissionFail", busted, knockedOut, extra);
}
void IMissionLinks::ResurrectPlayer(bool atMissionStart) {
    MARROWFEN_TRACE("MissionLinks::ResurrectPlayer", atMissionStart);
}
void IMissionLinks::UnlockPlayerUpgrade(int slot, int mission) {
    MARROWFEN_TRACE("MissionLinks::UnlockPlayerUpgrade", slot, mission);
}
void IMissionLinks::ScreenCovered() {}
void IMissionLinks::CleanupMissionAudio() {}
void IMissionLinks::DrawDialog(const DialogBoxType&) { MARROWFEN_TRACE("MissionLinks::DrawDialog"); }
void IMissionLinks::SetRadarIconsForMission(bool lockIcon9) {
    MARROWFEN_TRACE("MissionLinks::SetRadarIconsForMission", lockIcon9);
}
