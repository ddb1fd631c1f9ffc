/*
 * Answers the statistics' questions about missions, the player, collectibles, clothing and travel
 * by asking the game's systems at the moment of each call. One class implements IStatsSources and
 * keeps no copies of what it reads, so an answer is as current as the system behind it. Its single
 * instance is used whenever no other source is installed. What belongs to the front end comes
 * through function pointers in StatsFrontEndAnswers, so this code needs no front-end header.
 */
#include "game/progress/StatsSources.h"

#include <iterator>

#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/ModelIndices.h"
#include "game/core/GameTime.h"
#include "game/core/MinigameService.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// The ped type whose respect stands for each faction, in faction order.
constexpr int kFactionRespectPedType[] = {PedTypeEnum::NERD,    PedTypeEnum::JOCK,   PedTypeEnum::DROPOUT,
                                          PedTypeEnum::GREASER, PedTypeEnum::PREPPY, PedTypeEnum::GRISP};
// RespectPct checks its index against kCount and then reads this table, so a faction added without
// an entry would be read past the end; this stops the build instead. It checks the length only:
// the order must still be kept by hand.
static_assert(std::size(kFactionRespectPedType) == FactionEnum::kCount);

// The game's answer, from the systems as they stand.
class GameStatsSources final : public IStatsSources {
public:
    // The mission manager's table; it bumps the generations when it
    // rebuilds the table and when a mission's counts change.
    int MissionsNum() const override { return g_MissionMgr.GetMissionsNum(); }
    void MissionsOfGroup(uint32_t groupHash, std::vector<int>& out) const override {
        // The hash is turned back into a name, because the manager searches its tree by name, here
        // from the root down.
        g_MissionMgr.CollectGroupMissions(ActionTreeName(int(groupHash)), g_MissionMgr.GetRoot(), out);
    }
    void SumGroupCounts(const int* missions, int count, int& attempts, int& successes) const override {
        g_MissionMgr.SumMissionCounts(missions, count, attempts, successes);
    }
    int MissionsShownInLog() const override {
        // Walks the whole mission table at each call and keeps nothing, so the cost grows with the
        // number of missions.
        int shown = 0;
        for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i)
            if (g_MissionMgr.IsShownInMissionLog(i)) ++shown;
        return shown;
    }
    // The validity test must stay on the left: it keeps State from being called with an index that
    // names no mission. MissionUpgrade guards Data in the same way.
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
    // The one override that is not const, as it writes to the player's record. It passes true at
    // all times, so an objective can be completed through this interface but not reopened.
    void CompleteMiniObjective(int objective) override { CWorld::Player.SetIsMiniObjectiveComplete(objective, true); }
    int ErrandAttempts(int errand) const override { return CWorld::Player.GetErrandAttempts(errand); }
    int ErrandCompletions(int errand) const override { return CWorld::Player.GetErrandCompletions(errand); }
    float RespectPct(int faction) const override {
        // An unknown faction counts as no respect, and the table is not read.
        if (faction < 0 || faction >= FactionEnum::kCount) return 0.0f;
        return static_cast<float>(CWorld::Player.GetRespectPct(kFactionRespectPedType[faction]));
    }
    int ClassGrade(int subject) const override { return CWorld::Player.GetClassGrade(subject); }

    // Period 3 of the class schedule is curfew.
    bool AfterCurfew() const override { return GameTime().TimePeriodType() == 3; }

    int CollectedOfType(int type) const override { return g_CollectiblesMgr.GetNumCollected(type); }
    int MaxCollectable(int type) const override { return g_CollectiblesMgr.GetMaxCollectable(type); }

    // Clothing, from the wardrobe: what the player owns, less what he had
    // from the start and the initial items the catalogue does not count.
    int ClothingStatCount() const override {
        const ClothingCounts c = ClothingCompletion();
        // With 30 items owned, 4 of them excluded and 6 held from the start, the count is 20. With
        // no wardrobe all three are 0, and so is the result.
        return c.owned - c.ownedExcluded - c.ownedAtStart;
    }
    ClothingCounts ClothingCompletion() const override {
        ClothingCounts c;
        const CClothingManager* wardrobe = CClothingManager::getInstance();
        // Before the wardrobe exists every count stays at its initial 0.
        if (wardrobe == nullptr) return c;
        c.owned = wardrobe->ownedCount;
        c.ownedAtStart = wardrobe->defaultItemCount;
        c.countable = wardrobe->catalogueGiveableCount;
        c.excluded = wardrobe->catalogueInitialCount;
        // Which owned items are initial ones only the loaded catalogue says.
        if (const ClothingManagerImpl* catalogue = CClothingManager::GetImpl()) {
            // Bounded by the capacity as well as the count, so the loop stays inside ownedItems
            // even if the count is larger. With no catalogue the loop is skipped and ownedExcluded
            // stays 0, while the other four counts are still filled in.
            for (int i = 0; i < wardrobe->ownedCount && i < CClothingManager::kOwnedCapacity; ++i) {
                const CClothingItem item = catalogue->GetClothingItemFromKey(wardrobe->ownedItems[i]);
                const bool initial = (item.flags & kClothInitialClothing) != 0;
                // An initial item that is also marked ungiveable is not added here, so it stays in
                // the figure ClothingStatCount returns.
                if (initial && (item.flags & kClothUngiveable) == 0) ++c.ownedExcluded;
            }
        }
        return c;
    }

    bool HasArcadeTopScore(int table) const override { return MinigameService().PlayerHoldsTopScore(table); }

    float CachedCompletionPct() const override {
        // The pointer is tested at each call, so the front end may install its function at any
        // time; until then the answer is 0.
        return StatsFrontEndAnswers::cachedCompletionPct != nullptr ? StatsFrontEndAnswers::cachedCompletionPct() : 0.0f;
    }
    int FightingMovesUnlocked() const override {
        return StatsFrontEndAnswers::fightingMovesUnlocked != nullptr ? StatsFrontEndAnswers::fightingMovesUnlocked()
                                                                      : 0;
    }

    bool TravelCounted() const override {
        // Both conditions must hold, so travel is not counted during an area load even when the
        // fade status is not 1.
        return g_CameraManager.GetScreenFadeStatus() != 1 && !theAreaTransitionManager().IsLoading();
    }
    // The distance is the last physics shift of what carries the player:
    // his vehicle, else the ped.
    StatsTravel PlayerTravel() const override {
        StatsTravel travel;
        const CPed* ped = CWorld::Player.m_pPed;
        // With no player ped the result keeps its defaults: way NONE and distance 0.
        if (ped == nullptr) return travel;
        // The vehicle is looked at first and returns early, so swimming and skateboarding are not
        // considered while the ped has one. The distance is then the vehicle's and the ped's own
        // is not added, so a frame's movement is counted once.
        if (const CVehicle* vehicle = ped->m_pMyVehicle) {
            travel.distance = vehicle->m_fDistanceMoved;
            travel.vehicleClass = vehicle->GetVehicleClass();
            switch (vehicle->m_vehicleType) {
            case 0: travel.way = StatsTravel::CAR; break;
            case 1:
                travel.way = StatsTravel::BIKE;
                // A position counted from the first bike model: the model two after MI_FIRSTBIKE
                // gives 2. For every other way of moving it stays at -1.
                travel.bikeSlot = vehicle->m_nModelIndex - MI_FIRSTBIKE;
                break;
            default: travel.way = StatsTravel::OTHER_VEHICLE; break;
            }
            return travel;
        }
        travel.distance = ped->m_fDistanceMoved;
        // Swimming is tested before the skateboard flag, so it wins when both are set.
        if (CPed::gPlayerIsSwimming) {
            travel.way = StatsTravel::SWIMMING;
        } else if (ped->m_PedFlags.Get(kPedFlagSkateboarding)) {
            travel.way = StatsTravel::SKATEBOARD;
        } else {
            travel.way = StatsTravel::FOOT;
        }
        return travel;
    }
};

GameStatsSources gGameStatsSources;

}  // namespace

// Stores the pointer and takes no ownership. An installed object must outlive its use, until
// another or null is set here. StatsSources reads the pointer at each call, so a change counts
// from the next question on, though a reference obtained earlier still leads to the old object.
void SetStatsSources(IStatsSources* sources) { g_pStatsSources = sources; }

IStatsSources& GameStatsSourcesInstance() { return gGameStatsSources; }
