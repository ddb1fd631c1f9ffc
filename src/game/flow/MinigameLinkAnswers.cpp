/*
 * Connects the minigames to the game's managers through the IMinigameLinks interface. Requests are
 * passed straight on to the punishment, objective, population, progress and front-end code, and
 * values asked for are read from there at the time of the call. The object has no fields, so it
 * never holds a stale copy. InstallMinigameLinks registers it and has to run before a minigame can
 * reach these systems through the links.
 */
#include "game/flow/MinigameLinkAnswers.h"

#include "game/ai/POIManager.h"
#include "game/flow/RenderGame.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FrontEnd.h"
#include "game/minigames/MinigameLinks.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/peds/Population.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/script/Punish.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/world/World.h"

namespace {

class FlowMinigameLinks : public IMinigameLinks {
public:
    void SuspendPunishment(bool on) override { Punish::ms_bMinigameSuspended = on; }
    void ResetObjectives() override { g_MissionObjectiveMgr.Reset(); }
    void SetObjectiveReminderTime(float seconds) override { g_MissionObjectiveMgr.SetObjectiveReminderTime(seconds); }
    void SetObjectiveTimePaused(bool paused) override { g_ObjectiveSystem.SetObjectiveTimePaused(paused); }
    // Lifts the overrides on people and traffic and allows all ped types again. The points of
    // interest are switched on outright, whatever their setting was before.
    void RestoreWorld() override {
        CPopulation::DisableOverride();
        CAmbientVehicles::DisableOverride();
        POIManager::SetSystemEnabled(true);
        CPopulation::ClearDisablePedTypes();
    }
    int ClassGrade(int classId) override { return CWorld::Player.GetClassGrade(classId); }
    void SetClassFailed(int classId, bool failed) override { CWorld::Player.SetClassFailed(classId, failed); }
    bool MiniObjectiveComplete(int objective) override { return CWorld::Player.GetIsMiniObjectiveComplete(objective); }
    void SetMiniObjectiveComplete(int objective) override {
        // The value is fixed to true, so a mini objective cannot be reopened through this link.
        CWorld::Player.SetIsMiniObjectiveComplete(objective, true);
    }
    int StatAsInt(int stat) override { return CStats::GetAsInt(stat); }
    void SetStatAsInt(int stat, int value) override { CStats::SetAsInt(stat, value); }
    bool MenuShowing() override { return IsMenuShowing(); }
    void SetMiniGameInfoActive(bool on) override { FrontEnd::ms_bMiniGameInfoActive = on; }
    void MatchWon(int player) override {
        // Players count from 0 here, and any number other than 0 is taken as the second player.
        if (player == 0) {
            FrontEnd::SetPlayer1WonMatch();
        } else {
            FrontEnd::SetPlayer2WonMatch();
        }
    }
    void MatchWonByBoth() override { FrontEnd::SetBothPlayersWonMatch(); }
    void SetGameTypeSubGame(int value) override {
        // The cast gives null when the entry is empty or holds another kind of screen, and the
        // value is then dropped.
        if (auto* screen = dynamic_cast<FEGameType*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::GAME_TYPE]))
            screen->SetSubType(value);
    }
};

}  // namespace

void InstallMinigameLinks() {
    // Built on the first call; later calls register the same object again.
    static FlowMinigameLinks s_Links;
    SetMinigameLinks(&s_Links);
}
