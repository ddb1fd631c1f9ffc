/*
 * Connects the service interfaces of game/core and a few function hooks to the managers that do
 * the work. Each small class turns an interface's calls into calls on a manager and declares no
 * data of its own, so the state stays with the managers. A Game... function holds the single
 * object of its class, and InstallGameServices hands the addresses to the setters, after which
 * callers reach the managers through the interfaces alone. The two script call functions do more
 * than forward: they choose a script, fall back to script 0 in some cases and then run a function
 * in it.
 */
#include "game/flow/GameServices.h"

#include <cstdio>
#include <cstring>

#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/actiontree/tracks/FirstPersonTracks.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/areas/LiquidManager.h"
#include "game/areas/TriggerManager.h"
#include "game/core/AiPaths.h"
#include "game/core/AiStimuli.h"
#include "game/core/BulletinBoard.h"
#include "game/core/CameraZoom.h"
#include "game/core/FrontEndScreens.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/MinigameService.h"
#include "game/core/PhotoGalleryService.h"
#include "game/core/MissionLookups.h"
#include "game/core/Navigation.h"
#include "game/core/HudMenus.h"
#include "game/core/PlayerDefeat.h"
#include "game/core/PrankService.h"
#include "game/core/ProjectileTable.h"
#include "game/core/ProjectileTriggers.h"
#include "game/core/TagServices.h"
#include "game/core/PunishmentService.h"
#include "game/core/RenderVisibility.h"
#include "game/core/ScriptAnswers.h"
#include "game/core/StatsSink.h"
#include "game/core/WorldPlacement.h"
#include "game/core/WorldWeapons.h"
#include "game/core/Yearbook.h"
#include "game/flow/GameLogic.h"
#include "game/flow/GameOptionsAnswer.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Settings.h"
#include "game/flow/DoorLinkAnswers.h"
#include "game/flow/RailLinkAnswers.h"
#include "game/flow/TargetingPedAnswers.h"
#include "game/flow/TrafficPedAnswers.h"
#include "game/flow/TrafficPopulationAnswers.h"
#include "engine/script/LuaParam.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FEUpgrades.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/YearBookPhotos.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/hud/SubtitleMgr.h"
#include "game/progress/PlayerInfo.h"
#include "game/world/World.h"
#include "game/frontend/SaveLocationRegistry.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/physics/Object.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/race/Race.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/MissionMgr.h"
#include "game/placement/IplStore.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/progress/PrankSystemService.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/script/LuaScript.h"
#include "game/script/Punish.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/ScriptManager.h"
#include "game/visuals/Occlusion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingPeds.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/RailLinks.h"
#include "game/weapons/WorldWeaponsImpl.h"

namespace {

class StageLoadingDisplay final : public ILoadingDisplay {
public:
    // The methods share their names with the free functions they call. Without the leading :: a
    // call would find the method itself and recurse without end.
    void LoadingScreen(const char* text1, const char* text2, const char* image) override {
        ::LoadingScreen(text1, text2, image);
    }
    void LoadIconStart(bool immediate, bool unused1, bool unused2) override {
        ::LoadIconStart(immediate, unused1, unused2);
    }
    void LoadIconStop() override { ::LoadIconStop(); }
    void LoadIconFade() override { ::LoadIconFade(); }
    void LoadIconRender() override { ::LoadIconRender(); }
    // The order is the layering: the fade is drawn first and the 2D items after it, so those lie
    // on top of the fade instead of being covered by it.
    void DrawFadeLayers() override {
        DoFade();
        Render2dStuffAfterFade();
    }
};

// Puts three managers behind one interface: the walkable meshes, the exclusion manager and the
// obstacles. PointOnWalkableMesh and PointExcluded ask different managers, and neither answer is
// combined with the other here.
class AiNavigation final : public INavigation {
    using Mesh = NPathFinding::CWalkableMeshQueryService;

public:
    void AddWalkableMesh(CColModel* model) override { Mesh::AddMesh(model); }
    void RemoveWalkableMesh(CColModel* model) override { Mesh::RemoveMesh(model); }
    CColModel* LinkedWalkableMesh(int linkId) override { return Mesh::GetLinkedColModel(linkId); }
    bool PointOnWalkableMesh(const CVector& point, bool roads) override {
        return Mesh::IsPointOnWalkableMesh(point, roads);
    }
    bool PointExcluded(CPed* ped, const CVector& point, bool roads) override {
        return gExclusionManager.IsPointExcluded(ped, point, roads);
    }
    void RegisterObstacle(CEntity* entity) override { CObstacleManager::RegisterEntity(entity); }
    void DeregisterAllObstacles() override { CObstacleManager::DeregisterAllEntities(); }
    void DeregisterObstacle(CEntity* entity) override { CObstacleManager::DeregisterEntity(entity); }
    void DeferObstacleRegistration(CEntity* entity) override { CObstacleManager::DeferRegistration(entity); }
    void DoorPathableChanged(CEntity* door, bool passable) override { Mesh::OnDoorPathableChanged(door, passable); }
    // Searches into the path finder's default path and copies out the position of its current
    // node, so the caller holds nothing of that path afterwards. The point is written only when
    // the result is true; on failure the caller's value stays as it was.
    bool FirstMeshPathPoint(const CVector& from, const CVector& to, CVector& point) override {
        using NPathFinding::CNavigablePathFinder;
        NPathFinding::CNavigablePath* path = CNavigablePathFinder::GetDefaultPath();
        if (!CNavigablePathFinder::FindPath(path, from, to, 0, nullptr, 50, 0, true, nullptr)) return false;
        const NPathFinding::CMeshPathNode* node = path->GetCurrentNode();
        // A search can succeed and still leave no current node; that counts as a failure too,
        // since there is no position to copy.
        if (node == nullptr) return false;
        point = node->m_Point;
        return true;
    }
};

// The AI data placement files carry, and the paths' frame.
class AiAuthoredPaths final : public IAiPaths {
public:
    Path* NewPlacedPath(int slot, uint32_t nameHash, int kind) override {
        return PathManager::NewPlaced(slot, nameHash, kind);
    }
    // The path is used without a test, so it must not be null.
    void AddPathPoint(Path* path, const WorldPathPoint& point) override { path->PushPointBack(point); }
    void RemoveSlotAiData(int slot) override {
        // The points of interest and the paths of a slot go together. The cast narrows the slot to
        // a signed byte, so it has to lie within -128 to 127 for both calls to mean the same slot;
        // 200 would arrive here as -56.
        POIManager::Remove(static_cast<int8_t>(slot));
        PathManager::Remove(slot);
    }
    void UpdateEntityPaths() override { g_EntityPathWrappers.Update(); }
    void PatrolPedDeleted(CPed* ped) override { CPatrolManager::OnPatrolPedDeletion(ped); }
    int RoutePointCount(int route) override {
        const Path* path = PathManager::GetPath(route);
        // A route without a path counts as empty, so a loop over its points simply does not run.
        return path != nullptr ? path->Size() : 0;
    }
    CVector RoutePointPosition(int route, int point) override {
        const Path* path = PathManager::GetPath(route);
        // A negative index is turned away here, while one past the end is left to GetPoint, whose
        // null is handled below. A missing route or point gives the origin, which looks like a
        // real position, so compare the index with RoutePointCount first.
        const WorldPathPoint* p = path != nullptr && point >= 0 ? path->GetPoint(point) : nullptr;
        return p != nullptr ? p->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
    }
};

class AiStimulusBuffer final : public IAiStimuli {
public:
    void AddStimulus(int stimulus, CEntity* source, CEntity* target) override {
        // The interface has no parameters for the last three values, so a stimulus added through
        // it carries null and -1.0f twice.
        CStimulusBuffer::AddStimulus(stimulus, source, target, nullptr, -1.0f, -1.0f);
    }
    void FlushStimuli() override { CStimulusBuffer::Flush(); }
};

class ScriptPunishment final : public IPunishmentService {
public:
    int ClassSkipCount() override { return Punish::GetClassSkipCount(); }
    int LastPunishmentType() override { return Punish::GetLastPunishmentType(); }
    void SetLastPunishmentType(int type) override { Punish::SetLastPunishmentType(type); }
    void StimulusCreated(CStimulus* stimulus) override { Punish::OnStimulusCreation(stimulus); }
    void StimulusSeen(CStimulus* stimulus) override { Punish::OnStimulusRegistered(stimulus); }
    // Sets both switches to the same value and keeps no count: after two calls with true, a single
    // call with false lifts the hold.
    void HoldForConversation(bool on) override {
        Punish::ms_bDisabled = on;
        Punish::ms_bRespondToPlayerOnly = on;
    }
    // The points are passed on by reference, so Punish works on the caller's own number and not on
    // a copy.
    void ProcessPunishmentPoints(CPed* ped, int& points, const PunishmentButes* butes, bool showMessage,
                                 bool force) override {
        Punish::ProcessPunishmentPoints(ped, points, butes, showMessage, force);
    }
};

class MissionManagerLookups final : public IMissionLookups {
public:
    int FindMission(const char* name) override { return g_MissionMgr.FindMission(name); }
    bool IsCharacterTrigger(const CPed* ped) override { return CharacterTriggers::IsPedTriggerHook(ped); }

protected:
    int MissionByKey(uint32_t key) override { return g_MissionMgr.FindMissionByKey(key); }
};

// A mission condition's script call: the script is found once and then
// followed by its id, so a script unloaded since is looked up again rather
// than called through a stale pointer.
bool MissionConditionScriptCall(const char* script, const char* function, int* scriptId) {
    // The caller owns *scriptId and starts it at -1, which means no script found yet. While the
    // kept id still resolves, the script name is not looked at again, so a caller that changes the
    // name must set the id back to -1.
    LuaScript* found = *scriptId >= 0 ? ScriptManager::GetScriptByID(*scriptId) : nullptr;
    if (found == nullptr) {
        *scriptId = -1;
        // The word "mission" stands for the script of the mission on top of the manager's stack.
        // With no mission running, an invalid mission number or no script name the condition is
        // false, and the id stays -1 so that the next call looks again.
        if (std::strcmp(script, "mission") == 0) {
            const CMissionRunInst& top = g_MissionMgr.TopInst();
            if (!top.IsOnMission() || !g_MissionMgr.IsValidMission(top.m_nMission)) return false;
            const char* name = g_MissionMgr.Data(top.m_nMission).m_ScriptName.GetString();
            if (name == nullptr) return false;
            found = ScriptManager::GetScriptByName(name);
        } else {
            found = ScriptManager::GetScriptByName(script);
        }
        // A name that matches no script falls back to script 0. The id of that script is then kept
        // like any other, and the function is looked for there.
        if (found == nullptr) found = ScriptManager::GetScript(0);
        if (found == nullptr) return false;
        *scriptId = found->GetID();
    }
    // Only a positive result meets the condition: 1 gives true, while 0 and -1 both give false.
    return found->ExecuteFunctionCall(function, 0, false) > 0;
}

// A scene track's call: the script is picked as the track asks, its name
// resolved only among the game's archives, and the arguments pushed.
bool SceneTrackScriptCall(const ScriptTrackCall& call, int* result) {
    LuaScript* found = nullptr;
    const char* script = call.script;
    // The script name may be null here, which means the track names none, so it is tested before
    // the comparison.
    if (script != nullptr && std::strcmp(script, "mission") == 0) {
        const CMissionRunInst& top = g_MissionMgr.TopInst();
        if (!top.IsOnMission() || !g_MissionMgr.IsValidMission(top.m_nMission)) return false;
        const char* name = g_MissionMgr.Data(top.m_nMission).m_ScriptName.GetString();
        found = name != nullptr ? ScriptManager::GetScriptByName(name) : nullptr;
        // A mission script that cannot be found ends the call. There is no fallback to script 0 in
        // this branch, unlike in MissionConditionScriptCall.
        if (found == nullptr) return false;
    } else {
        if (script != nullptr && script[0] != '\0') {
            // The name comes from the track's data and goes on to LoadScript, so it is checked
            // first. A refused name is printed with at most kNameLength characters, which bounds
            // the output however long the name is.
            if (IsArchiveEntryName(script, LuaScript::kNameLength - 1)) {
                found = ScriptManager::LoadScript(script, true);
            } else {
                std::printf("Scripts: a scene track refuses \"%.*s\": not a name inside the game's archives\n",
                            int(LuaScript::kNameLength), script);
            }
        }
        // Three cases meet here: the track named no script, its name was refused, or the script
        // did not load. All of them use script 0.
        if (found == nullptr) found = ScriptManager::GetScript(0);
        if (found == nullptr) return false;
    }
    // A track may name a script and no function. Having the script is then enough: the answer is
    // true and *result is left untouched.
    if (call.function == nullptr || call.function[0] == '\0') return true;
    lua_State* root = ScriptManager::GetRoot();
    // Tested before anything is pushed, so this way out leaves no arguments behind on the stack.
    if (root == nullptr) return false;
    int arguments = 0;
    // The function receives the ped id or the trigger first and the number last. The ped id wins
    // when both are asked for, and with neither the number is the only argument. The count has to
    // match the pushes, because Lua finds the arguments by counting back from the top of the
    // stack. With passPedId set it ends at 2, with neither flag at 1.
    if (call.passArguments) {
        if (call.passPedId) {
            LuaParam::PushInt(root, int(GetPedID(call.ped)));
            ++arguments;
        } else if (call.passTrigger) {
            LuaParam::PushInt(root, call.trigger);
            ++arguments;
        }
        LuaParam::PushFloat(root, call.number);
        ++arguments;
    }
    const int value = found->ExecuteFunctionCall(call.function, arguments, false);
    // The return value only says that the call was made. What the function answered, negative
    // values included, is found in *result, which a caller may decline by passing null.
    if (result != nullptr) *result = value;
    return true;
}

class RuntimeScriptAnswers final : public IScriptAnswers {
public:
    bool ScriptCondition(const char* script, const char* function, int* scriptId) override {
        return MissionConditionScriptCall(script, function, scriptId);
    }
    bool ScriptHoldsActionFile(const char* file) override { return ScriptManager::ActionNodeLoaded(file); }
    bool CallForTrack(const ScriptTrackCall& call, int* result) override { return SceneTrackScriptCall(call, result); }
};

class FrontEndScreenAnswers final : public IFrontEndScreens {
public:
    void SetLastSaveLocation(uint32_t nameHash) override {
        NSaveLoad::CSaveLocationRegistry::m_sSaveLocationRegistry.SetLastLocation(nameHash);
    }
    void RegisterSaveLocation(uint32_t nameHash, const CVector& position, float heading, int area,
                              const CVector& camera) override {
        NSaveLoad::CSaveLocationRegistry::RegisterSaveLocation(nameHash, position, heading, area, camera);
    }
    void EnterSaveScreen() override { FrontEnd::EnterSaveScreen(); }
    // The front end's message screen (FrontEnd's screen 7) with a key's text.
    void ShowMessageScreen(const char* key) override {
        // A bare number, so it has to be changed along with the order of FrontEnd's screens.
        constexpr int kMessageScreen = 7;
        FrontEnd::m_eCurrentScreen = kMessageScreen;
        FEMessage::SetMessage(key, false);
    }
};

class PlayerStats final : public IStatsSink {
public:
    void AddToStat(int stat, int amount) override { CStats::AddToInt(stat, amount); }
};

class GameLogicDefeat final : public IPlayerDefeat {
public:
    void KillPlayer(bool arrested, bool knockedOut, bool asleep) override {
        // The game logic is fetched at each call and not held, so installing this answer does not
        // build it; getInstance does that on first use.
        GameLogic::getInstance()->KillPlayer(arrested, knockedOut, asleep);
    }
};

class MinigameAnswers final : public IMinigameService {
public:
    bool ShowingCompletion() override { return Minigame::IsShowingCompletion(); }
    bool PlayerHoldsTopScore(int table) override {
        // The score table is asked by initials alone, so the player's are fetched first. The
        // buffer has to have the kInitials entries that Minigame works with.
        uint16_t mine[Minigame::kInitials];
        Minigame::PlayerInitials(mine);
        return Minigame::HasTopScore(table, mine);
    }
    bool CompletionLessGarish() override { return Minigame::ms_bLessGarish; }
    // This comes from CMiniGameSystem, while the number and running queries read Minigame's
    // current object. Do not swap one source for the other.
    bool MinigameActive() override { return CMiniGameSystem::IsActive(); }
    int CurrentMinigameNumber() override {
        return Minigame::ms_pCurMinigame != nullptr ? Minigame::ms_pCurMinigame->GetName() : 0;
    }
    bool CurrentMinigameRunning() override {
        return Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_bRunning;
    }
    bool MinigamePedDucking(const CEntity* ped) override { return CMiniGameSystem::IsPedDucking(ped); }
    bool DrivenByMinigameAI(const CEntity* ped) override { return CMiniGameSystem::IsDrivenByDodgeballAI(ped); }
    bool MinigameProcessCollision(CObject* object) override { return CMiniGameSystem::ProcessCollision(object); }
    void DartStuck(const CVector& at, const CVector& normal) override {
        MGDartsPlaySound(at);
        MGDartsAddShadow(at, normal);
    }
    bool GetRaceStanding(RaceStanding& out) override { return CRace::GetStanding(out); }
    bool RacerInsideRect(const CRect& rect) override { return CRace::RacerInsideRunningRect(rect); }
    bool RacerBoostTime(const CEntity* racer, uint32_t& out) override { return CRace::RacerBoostTime(racer, out); }
    bool RacePlayerPosOverride(CVector& out) override { return CRace::PlayerPosOverride(out); }
    bool ArcadeRaceVolPan(const CVector& at, int volumeTable, int& volume, int& pan) override {
        return CRace::ArcadeVolPan(at, volumeTable, volume, pan);
    }
    // Gives a number only while the game runs, where CurrentMinigameNumber gives it as soon as a
    // current game is set. For a game numbered 4 that is set but not running, this returns 0 and
    // the other returns 4. In both, 0 also stands for no game.
    int ActiveMinigame() override {
        const Minigame* minigame = Minigame::ms_pCurMinigame;
        return minigame != nullptr && minigame->m_bRunning ? minigame->GetName() : 0;
    }
};

class RenderListVisibility final : public IRenderVisibility {
public:
    void AddOccluder(const CVector& centre, float width, float length, float height, float rotation,
                     int area) override {
        COcclusion::AddOne(centre.x, centre.y, centre.z, width, length, height, rotation, area, 0);
    }
    bool WantsStreamingForView(CEntity* entity) override {
        // This runs the renderer's visibility set-up for the entity and does more than read a
        // flag. Every result other than the request for streaming comes back as false.
        return CRenderer::SetupEntityVisibility(entity) == CRenderer::kVisibilityStreamMe;
    }
    // The squared ped detail distance, a multiple of the camera's default.
    void ScalePedLodDistance(float factor) override {
        // The default is restored before the multiplication so that factors do not pile up: two
        // calls with 2 leave twice the default, not four times. As the value is a squared
        // distance, a factor of 4 doubles the distance itself.
        CVisibilityPlugins::SetPedDefaultLodDist();
        CVisibilityPlugins::ms_pedLodDist *= factor;
    }
};

class ZoomTrackCamera final : public ICameraZoom {
public:
    bool CameraZoomed() override {
        // Either kind of zoom is enough: an analog level above 0, or an automatic level that is
        // not 0, negative ones included.
        return CameraZoomControlTrack::ms_fAnalogZoomLevel > 0.0f || CameraZoomControlTrack::ms_iAutoZoomLevel != 0;
    }
};

// The placement store and the triggers, for the folders of their rank
// below them.
class IplStoreWorldPlacement final : public IWorldPlacement {
public:
    void InitialisePlacements() override { CIplStore::Initialise(); }
    void RemoveAllStreamedDats() override { CIplStore::RemoveAllStreamedDATs(); }
};

class TriggerManagerProjectiles final : public IProjectileTriggers {
public:
    void ProjectileTriggerEvents(CProjectile* projectile) override { g_TriggerManager.GenerateEvents(projectile); }
    void ClearProjectileTriggerEvents(CProjectile* projectile) override { g_TriggerManager.ClearEvents(projectile); }
};

}  // namespace

// The pattern of the functions below: a function static is built on the first call and lives until
// the program ends, so the pointer given to a setter stays valid. Returning the interface lets the
// class remain private to its namespace.
ILoadingDisplay& GameLoadingDisplay() {
    static StageLoadingDisplay answer;
    return answer;
}
INavigation& GameNavigation() {
    static AiNavigation answer;
    return answer;
}
IAiPaths& GameAiPaths() {
    static AiAuthoredPaths answer;
    return answer;
}
IAiStimuli& GameAiStimuli() {
    static AiStimulusBuffer answer;
    return answer;
}
IPunishmentService& GamePunishmentService() {
    static ScriptPunishment answer;
    return answer;
}
IMissionLookups& GameMissionLookups() {
    static MissionManagerLookups answer;
    return answer;
}
IScriptAnswers& GameScriptAnswers() {
    static RuntimeScriptAnswers answer;
    return answer;
}
IFrontEndScreens& GameFrontEndScreens() {
    static FrontEndScreenAnswers answer;
    return answer;
}
IStatsSink& GameStatsSink() {
    static PlayerStats answer;
    return answer;
}
IPlayerDefeat& GamePlayerDefeat() {
    static GameLogicDefeat answer;
    return answer;
}
IMinigameService& GameMinigameService() {
    static MinigameAnswers answer;
    return answer;
}
IPrankService& GamePrankService() {
    static PrankSystemService answer;
    return answer;
}
IRenderVisibility& GameRenderVisibility() {
    static RenderListVisibility answer;
    return answer;
}
ICameraZoom& GameCameraZoom() {
    static ZoomTrackCamera answer;
    return answer;
}
IWorldPlacement& GameWorldPlacement() {
    static IplStoreWorldPlacement answer;
    return answer;
}
// What the HUD reads of the settings and the menus. The menus keep no input
// pacing of their own yet: the big map's legend is always ready.
class SettingsAndMenus final : public IHudMenus {
public:
    bool HudSwitchedOn() const override { return g_Settings.m_ShowHud != 0; }
    bool MenuUp() const override {
        // Any one of the three menus is enough, and the title menu counts as well as the two
        // opened in play.
        return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive;
    }
    bool TwoPlayerGame() const override { return FrontEnd::ms_bIsIn2PGame; }
};

IHudMenus& GameHudMenus() {
    static SettingsAndMenus answer;
    return answer;
}
IProjectileTriggers& GameProjectileTriggers() {
    static TriggerManagerProjectiles answer;
    return answer;
}

// A new service needs its class, a function that holds the object, and a line here that installs
// it. For the objects held in this file a second call installs the same addresses again, since
// each exists once.
void InstallGameServices() {
    SetLoadingDisplay(&GameLoadingDisplay());
    SetNavigation(&GameNavigation());
    SetAiPaths(&GameAiPaths());
    SetAiStimuli(&GameAiStimuli());
    SetPunishmentService(&GamePunishmentService());
    SetMissionLookups(&GameMissionLookups());
    SetScriptAnswers(&GameScriptAnswers());
    SetFrontEndScreens(&GameFrontEndScreens());
    SetStatsSink(&GameStatsSink());
    SetPlayerDefeat(&GamePlayerDefeat());
    SetMinigameService(&GameMinigameService());
    SetPhotoGallery(&PhotoGalleryFile::Instance());
    // The player record is read each time the hook is called, so an upgrade earned later shows
    // without installing again. The three values fill Upgrades by position, so their order must
    // follow its fields.
    HUDPhoto::ms_pfnUpgrades = [] {
        const CPlayerInfo& player = CWorld::Player;
        return HUDPhoto::Upgrades{player.m_bPhotoColour, player.m_bPhotoSaveLevel1, player.m_bPhotoSaveLevel2};
    };
    // Hands out the renderer's own list without copying it. Only the first *count entries belong
    // to it, and both change when the renderer fills the list anew, so fetch them again for each
    // use and do not store them.
    HUDPhoto::ms_pfnVisibleEntities = [](int* count) -> CEntity* const* {
        *count = CRenderer::ms_nNoOfVisibleEntities;
        return CRenderer::ms_aVisibleEntityPtrs;
    };
    RenderFirstPersonTrack::ms_pfnMenuShowing = IsMenuShowing;
    SetPrankService(&GamePrankService());
    // Speech at volume 0 brings up the subtitles even when their option is off: option 0 with
    // volume 0 gives true, option 0 with volume 4 gives false. The volume is the recorded one,
    // which the options screen's SetVolume writes whether or not the audio exists.
    SubtitleMgr::ms_pfnSubtitlesWanted = [] { return g_Settings.m_Subtitles != 0 || g_Settings.m_SpeechVolume == 0; };
    SetRenderVisibility(&GameRenderVisibility());
    SetCameraZoom(&GameCameraZoom());
    SetWorldPlacement(&GameWorldPlacement());
    SetProjectileTriggers(&GameProjectileTriggers());
    SetHudMenus(&GameHudMenus());
    SetGameOptions(&GameOptionsAnswer());
    // The percentage is a variable, so a small function reads it afresh at each call. The count of
    // fighting moves already is a function, and its address is enough.
    StatsFrontEndAnswers::cachedCompletionPct = [] { return FrontEnd::ms_fCachedGameCompletionPct; };
    StatsFrontEndAnswers::fightingMovesUnlocked = &FEUpgrades::GetNumFightingMovesUnlocked;
    SetBulletinBoard(&CBulletinBoardMgr::Answer());
    SetLiquids(&LiquidManagerAnswer());
    // The weapons answer for their own projectile table and the world's
    // doors and explosions.
    SetProjectileTable(&TheProjectileTable());
    SetWorldWeapons(&TheWorldWeapons());
    SetTargetingPeds(&GameTargetingPeds());
    SetTrafficPeds(&GameTrafficPeds());
    SetTrafficPopulation(&GameTrafficPopulation());
    SetDoorLinks(&GameDoorLinks());
    SetTagServices(&GameTagServices());
    SetRailLinks(&GameRailLinks());
    // The front end's photo list answers for the yearbook (a double
    // installed before goes).
    SetYearbook(&YearBookAnswer());
}
