#include "game/progress/StatsSources.h"

#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/Progress.h"
#include "game/missions/MissionMgr.h"
#include "game/world/World.h"

namespace {

// The game's answer, from the systems as they stand.
class GameStatsSources final : public IStatsSources {
public:
    // The mission manager's table; it bumps the generations when it
    // rebuilds the table and when a mission's counts change.
    int MissionsNum() const override { return g_MissionMgr.GetMissionsNum(); }
    void MissionsOfGroup(uint32_t groupHash, std::vector<int>& out) const override {
        g_MissionMgr.CollectGroupMissions(ActionTreeName(int(groupHash)), g_MissionMgr.GetRoot(), out);
    }
    void SumGroupCounts(const int* missions, int count, int& attempts, int& successes) const override {
        g_MissionMgr.SumMissionCounts(missions, count, attempts, successes);
    }
    int MissionsShownInLog() const override {
        int shown = 0;
        for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i)
            if (g_MissionMgr.IsShownInMissionLog(i)) ++shown;
        return shown;
    }
    bool MissionPassed(int i) const override { return g_MissionMgr.IsValidMission(i) && g_MissionMgr.State(i).Passed(); }
    bool MissionUpgrade(int i) const override {
        return g_MissionMgr.IsValidMission(i) && g_MissionMgr.Data(i).m_bUpgrade != 0;
    }
    bool MissionUnderNode(int i, uint32_t hash) const override {
        return g_MissionMgr.DoesMissionHaveParentNodeNamed(i, hash);
    }

    bool MiniObjectiveComplete(int objective) const override {
        return CWorld::Player.GetIsMiniObjectiveComplete(objective);
    }
    void CompleteMiniObjective(int objective) override { CWorld::Player.SetIsMiniObjectiveComplete(objective, true); }
    // interim(game/progress): the player record keeps no errands, grades or
    // respect yet; they read 0.

    // Period 3 of the class schedule is curfew.
    bool AfterCurfew() const override { return Progress().TimePeriodType() == 3; }

    // interim(game/progress): collectibles are not counted yet.
    // interim(game/peds): the clothing manager does not name the counts of
    // statistic 270 and of the completion yet; they read 0.
    // interim(game/minigames): the arcade tables keep no top scores yet.
    // interim(game/frontend): the front end keeps no completion or upgrade
    // list yet.

    bool TravelCounted() const override {
        return g_CameraManager.GetScreenFadeStatus() != 1 && !theAreaTransitionManager().IsLoading();
    }
    // interim(game/progress): the player's per-frame distance is not kept
    // yet; he is taken to stand still.
};

GameStatsSources gGameStatsSources;

}  // namespace

void SetStatsSources(IStatsSources* sources) { g_pStatsSources = sources; }

IStatsSources& GameStatsSourcesInstance() { return gGameStatsSources; }
