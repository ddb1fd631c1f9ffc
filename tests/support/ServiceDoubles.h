/*
 * Passes service calls on to whichever implementation was current before, so a test's subclass can
 * override one method and leave the others working. The constructor keeps the current answer in
 * m_before and then installs the new object; the destructor installs m_before again. Several
 * doubles of one service thus form a chain, newest first, and a call travels down it until an
 * override does not pass it on. Doubles of one service must go in the reverse of the order they
 * came, as nested scopes do. Doubles of different services use separate setters and do not disturb
 * each other's chain.
 */
#pragma once
// One double per service of game/core that the stages answer: made, it
// installs itself in place of the answer installed before it, and gone, it
// puts that answer back. What a test's double does not override goes on to
// the answer it replaced, so a test changes only the calls it means to.

#include "game/core/AiPaths.h"
#include "game/core/AiStimuli.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/CameraZoom.h"
#include "game/core/ColModelMaker.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/FrontEndScreens.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/MemoryCleanUp.h"
#include "game/core/MinigameService.h"
#include "game/core/MissionLookups.h"
#include "game/core/ModelDrawCallbacks.h"
#include "game/core/ModelFileReaders.h"
#include "game/core/ModelObjects.h"
#include "game/core/Navigation.h"
#include "game/core/PlacementStreaming.h"
#include "game/core/PlayerDefeat.h"
#include "game/core/PopulationRefresh.h"
#include "game/core/PrankService.h"
#include "game/core/ProjectileTriggers.h"
#include "game/core/PropEffects.h"
#include "game/core/PunishmentService.h"
#include "game/core/RenderListStreaming.h"
#include "game/core/RenderVisibility.h"
#include "game/core/ScriptAnswers.h"
#include "game/core/StatsSink.h"
#include "game/core/StreamingFocus.h"
#include "game/core/VehicleStyling.h"
#include "game/core/WorldPlacement.h"
#include "game/core/Yearbook.h"

// The other doubles below are built in the same way as this one, and the notes on its constructor,
// destructor, copying and m_before hold for them too. Its calls return nothing, so a subclass can
// silence one with an empty override.
class LoadingDisplayDouble : public ILoadingDisplay {
public:
    // m_before is bound before SetLoadingDisplay(this) runs. Bound afterwards it would refer to
    // this very object, and a forwarded call would recurse without end. A subclass is installed
    // here before its own members exist, so a call arriving that early gets the plain forwarding.
    LoadingDisplayDouble() : m_before(LoadingDisplay()) { SetLoadingDisplay(this); }
    // Puts back the remembered answer, not null, so that an outer double comes into use again. If
    // A is made before B, B's m_before is A; were A destroyed first, B's destructor would install
    // an object that is gone.
    ~LoadingDisplayDouble() override { SetLoadingDisplay(&m_before); }
    // A copy would share m_before without being installed, and its destructor would put the old
    // answer back while the first double is still meant to be in use.
    LoadingDisplayDouble(const LoadingDisplayDouble&) = delete;
    LoadingDisplayDouble& operator=(const LoadingDisplayDouble&) = delete;
    // The text pointers go on as they came. An override that records them for later should copy
    // the characters, as nothing here keeps the buffers alive.
    void LoadingScreen(const char* text1, const char* text2, const char* image) override {
        m_before.LoadingScreen(text1, text2, image);
    }
    void LoadIconStart(bool immediate, bool unused1, bool unused2) override {
        m_before.LoadIconStart(immediate, unused1, unused2);
    }
    void LoadIconStop() override { m_before.LoadIconStop(); }
    void LoadIconFade() override { m_before.LoadIconFade(); }
    void LoadIconRender() override { m_before.LoadIconRender(); }
    void DrawFadeLayers() override { m_before.DrawFadeLayers(); }

protected:
    // Not owned: the answer before must outlive this double. It is protected so that an override
    // can note or change a call and still pass it on.
    ILoadingDisplay& m_before;
};

// To count a call and still have it carried out, an override calls the version in this class after
// counting. An override that leaves that out swallows the call, and the answer behind never hears
// of it.
class MemoryCleanUpDouble : public IMemoryCleanUp {
public:
    MemoryCleanUpDouble() : m_before(MemoryCleanUp()) { SetMemoryCleanUp(this); }
    ~MemoryCleanUpDouble() override { SetMemoryCleanUp(&m_before); }
    MemoryCleanUpDouble(const MemoryCleanUpDouble&) = delete;
    MemoryCleanUpDouble& operator=(const MemoryCleanUpDouble&) = delete;
    void TidyUpMemory(bool moveTextures, bool waitForGpu) override { m_before.TidyUpMemory(moveTextures, waitForGpu); }
    void DestroyUnheldPedsAndVehicles() override { m_before.DestroyUnheldPedsAndVehicles(); }

protected:
    IMemoryCleanUp& m_before;
};

// Adding and removing are forwarded separately. A subclass that holds back AddWalkableMesh or
// RegisterObstacle should hold back the matching removal too, or the answer behind is asked to
// remove something it was never given.
class NavigationDouble : public INavigation {
public:
    NavigationDouble() : m_before(Navigation()) { SetNavigation(this); }
    ~NavigationDouble() override { SetNavigation(&m_before); }
    NavigationDouble(const NavigationDouble&) = delete;
    NavigationDouble& operator=(const NavigationDouble&) = delete;
    void AddWalkableMesh(CColModel* model) override { m_before.AddWalkableMesh(model); }
    void RemoveWalkableMesh(CColModel* model) override { m_before.RemoveWalkableMesh(model); }
    CColModel* LinkedWalkableMesh(int linkId) override { return m_before.LinkedWalkableMesh(linkId); }
    // The two point questions are independent: an override that puts a point on the mesh does not
    // change what PointExcluded says about the same point.
    bool PointOnWalkableMesh(const CVector& point, bool roads) override {
        return m_before.PointOnWalkableMesh(point, roads);
    }
    bool PointExcluded(CPed* ped, const CVector& point, bool roads) override {
        return m_before.PointExcluded(ped, point, roads);
    }
    void RegisterObstacle(CEntity* entity) override { m_before.RegisterObstacle(entity); }
    void DeregisterAllObstacles() override { m_before.DeregisterAllObstacles(); }
    void DeregisterObstacle(CEntity* entity) override { m_before.DeregisterObstacle(entity); }
    void DeferObstacleRegistration(CEntity* entity) override { m_before.DeferObstacleRegistration(entity); }
    void DoorPathableChanged(CEntity* door, bool passable) override { m_before.DoorPathableChanged(door, passable); }

protected:
    INavigation& m_before;
};

// A path travels through several calls: NewPlacedPath returns it and AddPathPoint takes it back. A
// subclass that returns a Path of its own has to override AddPathPoint as well, or its path ends
// up with an answer that did not make it.
class AiPathsDouble : public IAiPaths {
public:
    AiPathsDouble() : m_before(AiPaths()) { SetAiPaths(this); }
    ~AiPathsDouble() override { SetAiPaths(&m_before); }
    AiPathsDouble(const AiPathsDouble&) = delete;
    AiPathsDouble& operator=(const AiPathsDouble&) = delete;
    Path* NewPlacedPath(int slot, uint32_t nameHash, int kind) override {
        return m_before.NewPlacedPath(slot, nameHash, kind);
    }
    void AddPathPoint(Path* path, const WorldPathPoint& point) override { m_before.AddPathPoint(path, point); }
    void RemoveSlotAiData(int slot) override { m_before.RemoveSlotAiData(slot); }
    void UpdateEntityPaths() override { m_before.UpdateEntityPaths(); }
    void PatrolPedDeleted(CPed* ped) override { m_before.PatrolPedDeleted(ped); }

protected:
    IAiPaths& m_before;
};

// If AddStimulus is held back, FlushStimuli still reaches the answer behind, which then flushes
// just what was let through. The entities are passed as plain pointers, and a subclass that
// records them does not keep them alive.
class AiStimuliDouble : public IAiStimuli {
public:
    AiStimuliDouble() : m_before(AiStimuli()) { SetAiStimuli(this); }
    ~AiStimuliDouble() override { SetAiStimuli(&m_before); }
    AiStimuliDouble(const AiStimuliDouble&) = delete;
    AiStimuliDouble& operator=(const AiStimuliDouble&) = delete;
    void AddStimulus(int stimulus, CEntity* source, CEntity* target) override {
        m_before.AddStimulus(stimulus, source, target);
    }
    void FlushStimuli() override { m_before.FlushStimuli(); }

protected:
    IAiStimuli& m_before;
};

// Overriding ClassSkipCount or LastPunishmentType changes what callers read through the service,
// not what the answer behind has stored. The two stimulus notices still reach it unless they are
// overridden as well.
class PunishmentServiceDouble : public IPunishmentService {
public:
    PunishmentServiceDouble() : m_before(PunishmentService()) { SetPunishmentService(this); }
    ~PunishmentServiceDouble() override { SetPunishmentService(&m_before); }
    PunishmentServiceDouble(const PunishmentServiceDouble&) = delete;
    PunishmentServiceDouble& operator=(const PunishmentServiceDouble&) = delete;
    int ClassSkipCount() override { return m_before.ClassSkipCount(); }
    int LastPunishmentType() override { return m_before.LastPunishmentType(); }
    void StimulusCreated(CStimulus* stimulus) override { m_before.StimulusCreated(stimulus); }
    void StimulusSeen(CStimulus* stimulus) override { m_before.StimulusSeen(stimulus); }

protected:
    IPunishmentService& m_before;
};

// A mission can be looked up by name or by key, and the two ways are forwarded separately. A test
// that invents a mission for code that may use either has to override both FindMission and
// MissionByKey, with the same number in each.
class MissionLookupsDouble : public IMissionLookups {
public:
    MissionLookupsDouble() : m_before(MissionLookups()) { SetMissionLookups(this); }
    ~MissionLookupsDouble() override { SetMissionLookups(&m_before); }
    MissionLookupsDouble(const MissionLookupsDouble&) = delete;
    MissionLookupsDouble& operator=(const MissionLookupsDouble&) = delete;
    int FindMission(const char* name) override { return m_before.FindMission(name); }
    bool IsCharacterTrigger(const CPed* ped) override { return m_before.IsCharacterTrigger(ped); }

protected:
    // Forwards through the public FindMissionByKey of the answer before, not through MissionByKey
    // itself, so the interface's own entry point is run again for that object.
    int MissionByKey(uint32_t key) override { return m_before.FindMissionByKey(key); }

    IMissionLookups& m_before;
};

// The two questions do not depend on each other here: a subclass can fake the result of a
// condition while the check for held action files still comes from the answer before.
class ScriptAnswersDouble : public IScriptAnswers {
public:
    ScriptAnswersDouble() : m_before(ScriptAnswers()) { SetScriptAnswers(this); }
    ~ScriptAnswersDouble() override { SetScriptAnswers(&m_before); }
    ScriptAnswersDouble(const ScriptAnswersDouble&) = delete;
    ScriptAnswersDouble& operator=(const ScriptAnswersDouble&) = delete;
    // scriptId is handed on untouched, null or not. An override that answers by itself also takes
    // over whatever the caller expects to find written there.
    bool ScriptCondition(const char* script, const char* function, int* scriptId) override {
        return m_before.ScriptCondition(script, function, scriptId);
    }
    bool ScriptHoldsActionFile(const char* file) override { return m_before.ScriptHoldsActionFile(file); }

protected:
    IScriptAnswers& m_before;
};

// These calls return nothing, so an empty override is enough to keep a screen from being entered,
// and one that stores the hash or key shows what the tested code asked for. The key is a plain
// pointer and needs copying if it is kept.
class FrontEndScreensDouble : public IFrontEndScreens {
public:
    FrontEndScreensDouble() : m_before(FrontEndScreens()) { SetFrontEndScreens(this); }
    ~FrontEndScreensDouble() override { SetFrontEndScreens(&m_before); }
    FrontEndScreensDouble(const FrontEndScreensDouble&) = delete;
    FrontEndScreensDouble& operator=(const FrontEndScreensDouble&) = delete;
    void SetLastSaveLocation(uint32_t nameHash) override { m_before.SetLastSaveLocation(nameHash); }
    void EnterSaveScreen() override { m_before.EnterSaveScreen(); }
    void ShowMessageScreen(const char* key) override { m_before.ShowMessageScreen(key); }

protected:
    IFrontEndScreens& m_before;
};

// The public question whether a model is valid and the protected PhotoMask are overridden apart
// from each other, so a test that adds a model of its own may need to supply both.
class YearbookDouble : public IYearbook {
public:
    YearbookDouble() : m_before(Yearbook()) { SetYearbook(this); }
    ~YearbookDouble() override { SetYearbook(&m_before); }
    YearbookDouble(const YearbookDouble&) = delete;
    YearbookDouble& operator=(const YearbookDouble&) = delete;
    bool IsPedValidForYearBookPhoto(int model) override { return m_before.IsPedValidForYearBookPhoto(model); }

protected:
    // Callers of the interface use GetYearBookPhotoMask, and this hook passes the request to the
    // same method of the answer before. The three pointers are dereferenced on the way, so none of
    // them may be null.
    void PhotoMask(int model, int* a, int* b, int* c) override { m_before.GetYearBookPhotoMask(model, *a, *b, *c); }

    IYearbook& m_before;
};

// A subclass that sums the amounts by stat without passing them on keeps the test's changes out of
// the statistics behind; passing them on as well lets both see the same amounts.
class StatsSinkDouble : public IStatsSink {
public:
    StatsSinkDouble() : m_before(StatsSink()) { SetStatsSink(this); }
    ~StatsSinkDouble() override { SetStatsSink(&m_before); }
    StatsSinkDouble(const StatsSinkDouble&) = delete;
    StatsSinkDouble& operator=(const StatsSinkDouble&) = delete;
    void AddToStat(int stat, int amount) override { m_before.AddToStat(stat, amount); }

protected:
    IStatsSink& m_before;
};

// Overriding KillPlayer lets a test see that a defeat was asked for without the answer behind
// carrying it out.
class PlayerDefeatDouble : public IPlayerDefeat {
public:
    PlayerDefeatDouble() : m_before(PlayerDefeat()) { SetPlayerDefeat(this); }
    ~PlayerDefeatDouble() override { SetPlayerDefeat(&m_before); }
    PlayerDefeatDouble(const PlayerDefeatDouble&) = delete;
    PlayerDefeatDouble& operator=(const PlayerDefeatDouble&) = delete;
    // Three flags of the same type stand side by side, so a swapped pair would still compile; the
    // order is arrested, knocked out, asleep.
    void KillPlayer(bool arrested, bool knockedOut, bool asleep) override {
        m_before.KillPlayer(arrested, knockedOut, asleep);
    }

protected:
    IPlayerDefeat& m_before;
};

// The questions about the current minigame are forwarded one by one. A test that makes
// MinigameActive true still gets the number and the running state from the answer before, so it
// should override these together when the tested code reads more than one.
class MinigameServiceDouble : public IMinigameService {
public:
    MinigameServiceDouble() : m_before(MinigameService()) { SetMinigameService(this); }
    ~MinigameServiceDouble() override { SetMinigameService(&m_before); }
    MinigameServiceDouble(const MinigameServiceDouble&) = delete;
    MinigameServiceDouble& operator=(const MinigameServiceDouble&) = delete;
    bool MinigameActive() override { return m_before.MinigameActive(); }
    int CurrentMinigameNumber() override { return m_before.CurrentMinigameNumber(); }
    bool CurrentMinigameRunning() override { return m_before.CurrentMinigameRunning(); }
    // The result comes straight from the answer before. An override that wants just to watch
    // collisions must return that result too, not a fixed value.
    bool MinigameProcessCollision(CObject* object) override { return m_before.MinigameProcessCollision(object); }
    void DartStuck(const CVector& at, const CVector& normal) override { m_before.DartStuck(at, normal); }
    bool RacerInsideRect(const CRect& rect) override { return m_before.RacerInsideRect(rect); }

protected:
    IMinigameService& m_before;
};

// Start, update and end are steps of one course of events. If a subclass answers StartPrank
// itself, UpdatePrank and EndCurrentPrank still go to an answer that never saw the start, so the
// three are best overridden together.
class PrankServiceDouble : public IPrankService {
public:
    PrankServiceDouble() : m_before(PrankService()) { SetPrankService(this); }
    ~PrankServiceDouble() override { SetPrankService(&m_before); }
    PrankServiceDouble(const PrankServiceDouble&) = delete;
    PrankServiceDouble& operator=(const PrankServiceDouble&) = delete;
    bool StartPrank(int controller, int move, CPed* ped) override { return m_before.StartPrank(controller, move, ped); }
    bool UpdatePrank() override { return m_before.UpdatePrank(); }
    void EndCurrentPrank() override { m_before.EndCurrentPrank(); }

protected:
    IPrankService& m_before;
};

// A fixed WeatherType gives a test the weather it needs at this service without changing the
// weather anywhere else.
class VehicleStylingDouble : public IVehicleStyling {
public:
    VehicleStylingDouble() : m_before(VehicleStyling()) { SetVehicleStyling(this); }
    ~VehicleStylingDouble() override { SetVehicleStyling(&m_before); }
    VehicleStylingDouble(const VehicleStylingDouble&) = delete;
    VehicleStylingDouble& operator=(const VehicleStylingDouble&) = delete;
    int WeatherType() override { return m_before.WeatherType(); }
    // The answer before fills the three outputs and gives the result. An override that does not
    // forward is responsible for both, or the caller may read values that nobody wrote.
    bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) override {
        return m_before.PlayerVehicleColours(model, primary, secondary);
    }

protected:
    IVehicleStyling& m_before;
};

// Lets a test name a viewpoint or a player position without moving a camera or a player. The two
// are separate: overriding CameraView leaves PlayerPosition as the answer before gives it, which
// can put the two far apart.
class StreamingFocusDouble : public IStreamingFocus {
public:
    StreamingFocusDouble() : m_before(StreamingFocus()) { SetStreamingFocus(this); }
    ~StreamingFocusDouble() override { SetStreamingFocus(&m_before); }
    StreamingFocusDouble(const StreamingFocusDouble&) = delete;
    StreamingFocusDouble& operator=(const StreamingFocusDouble&) = delete;
    void CameraView(CVector* position, CVector* forward) override { m_before.CameraView(position, forward); }
    float LodDistanceMultiplier() override { return m_before.LodDistanceMultiplier(); }
    // Besides filling position this returns a flag, so an override has to set both: writing a
    // place and returning false are two different messages to the caller.
    bool PlayerPosition(CVector* position) override { return m_before.PlayerPosition(position); }

protected:
    IStreamingFocus& m_before;
};

// A subclass can collect occluders or decide which entities want streaming while the scaling of
// the ped distance goes on as before.
class RenderVisibilityDouble : public IRenderVisibility {
public:
    RenderVisibilityDouble() : m_before(RenderVisibility()) { SetRenderVisibility(this); }
    ~RenderVisibilityDouble() override { SetRenderVisibility(&m_before); }
    RenderVisibilityDouble(const RenderVisibilityDouble&) = delete;
    RenderVisibilityDouble& operator=(const RenderVisibilityDouble&) = delete;
    // Width, length, height and rotation are four floats in a row, and a swapped pair would
    // compile; the override keeps the interface's order when it passes them on.
    void AddOccluder(const CVector& centre, float width, float length, float height, float rotation,
                     int area) override {
        m_before.AddOccluder(centre, width, length, height, rotation, area);
    }
    bool WantsStreamingForView(CEntity* entity) override { return m_before.WantsStreamingForView(entity); }
    void ScalePedLodDistance(float factor) override { m_before.ScalePedLodDistance(factor); }

protected:
    IRenderVisibility& m_before;
};

// With a single question to answer, a subclass needs one override returning a fixed value to put
// tested code into its zoomed or unzoomed branch.
class CameraZoomDouble : public ICameraZoom {
public:
    CameraZoomDouble() : m_before(CameraZoom()) { SetCameraZoom(this); }
    ~CameraZoomDouble() override { SetCameraZoom(&m_before); }
    CameraZoomDouble(const CameraZoomDouble&) = delete;
    CameraZoomDouble& operator=(const CameraZoomDouble&) = delete;
    bool CameraZoomed() override { return m_before.CameraZoomed(); }

protected:
    ICameraZoom& m_before;
};

// An id from EffectIdFromHash is later given to PlayEffect. A subclass that makes up ids should
// catch PlayEffect too, so that they do not reach an answer that never issued them.
class PropEffectsDouble : public IPropEffects {
public:
    PropEffectsDouble() : m_before(PropEffects()) { SetPropEffects(this); }
    ~PropEffectsDouble() override { SetPropEffects(&m_before); }
    PropEffectsDouble(const PropEffectsDouble&) = delete;
    PropEffectsDouble& operator=(const PropEffectsDouble&) = delete;
    uint16_t EffectIdFromHash(uint32_t hash) override { return m_before.EffectIdFromHash(hash); }
    void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) override {
        m_before.PlayEffect(id, socket, position, seconds);
    }
    // Overriding this with a fixed or listed sequence of values makes code that draws its random
    // numbers here repeatable.
    float EffectRandomFloat() override { return m_before.EffectRandomFloat(); }

protected:
    IPropEffects& m_before;
};

// A counting override shows how often the tested code announced an area transition; if it does not
// forward, the population behind stays as it was.
class PopulationRefreshDouble : public IPopulationRefresh {
public:
    PopulationRefreshDouble() : m_before(PopulationRefresh()) { SetPopulationRefresh(this); }
    ~PopulationRefreshDouble() override { SetPopulationRefresh(&m_before); }
    PopulationRefreshDouble(const PopulationRefreshDouble&) = delete;
    PopulationRefreshDouble& operator=(const PopulationRefreshDouble&) = delete;
    void PopulationOnAreaTransition() override { m_before.PopulationOnAreaTransition(); }

protected:
    IPopulationRefresh& m_before;
};

// Setting up the placements and removing the streamed ones are forwarded independently, so a test
// can stop one and leave the other at work. Stopping just the removal leaves in place whatever the
// answer behind had loaded.
class WorldPlacementDouble : public IWorldPlacement {
public:
    WorldPlacementDouble() : m_before(WorldPlacement()) { SetWorldPlacement(this); }
    ~WorldPlacementDouble() override { SetWorldPlacement(&m_before); }
    WorldPlacementDouble(const WorldPlacementDouble&) = delete;
    WorldPlacementDouble& operator=(const WorldPlacementDouble&) = delete;
    void InitialisePlacements() override { m_before.InitialisePlacements(); }
    void RemoveAllStreamedDats() override { m_before.RemoveAllStreamedDats(); }

protected:
    IWorldPlacement& m_before;
};

// The projectile is passed as a plain pointer that the double neither owns nor keeps. A subclass
// that stores it should drop it when ClearProjectileTriggerEvents comes for the same projectile.
class ProjectileTriggersDouble : public IProjectileTriggers {
public:
    ProjectileTriggersDouble() : m_before(ProjectileTriggers()) { SetProjectileTriggers(this); }
    ~ProjectileTriggersDouble() override { SetProjectileTriggers(&m_before); }
    ProjectileTriggersDouble(const ProjectileTriggersDouble&) = delete;
    ProjectileTriggersDouble& operator=(const ProjectileTriggersDouble&) = delete;
    void ProjectileTriggerEvents(CProjectile* projectile) override { m_before.ProjectileTriggerEvents(projectile); }
    void ClearProjectileTriggerEvents(CProjectile* projectile) override {
        m_before.ClearProjectileTriggerEvents(projectile);
    }

protected:
    IProjectileTriggers& m_before;
};

// Making AreaTransitionLoading return true changes the reply alone; no transition starts in the
// answer behind, and the two handling calls reach it in whatever state it really is.
class AreaTransitionStreamingDouble : public IAreaTransitionStreaming {
public:
    AreaTransitionStreamingDouble() : m_before(AreaTransitionStreaming()) { SetAreaTransitionStreaming(this); }
    ~AreaTransitionStreamingDouble() override { SetAreaTransitionStreaming(&m_before); }
    AreaTransitionStreamingDouble(const AreaTransitionStreamingDouble&) = delete;
    AreaTransitionStreamingDouble& operator=(const AreaTransitionStreamingDouble&) = delete;
    bool AreaTransitionLoading() override { return m_before.AreaTransitionLoading(); }
    void AreaTransitionHandleProps() override { m_before.AreaTransitionHandleProps(); }
    void AreaTransitionHandlePropActionTrees() override { m_before.AreaTransitionHandlePropActionTrees(); }

protected:
    IAreaTransitionStreaming& m_before;
};

// The slot number ties these calls together: IplSlot gives it, IplLoad and IplRemove take it. A
// subclass that hands out its own slots has to override all three, or its numbers reach a store
// that knows nothing of them.
class PlacementStreamingDouble : public IPlacementStreaming {
public:
    PlacementStreamingDouble() : m_before(PlacementStreaming()) { SetPlacementStreaming(this); }
    ~PlacementStreamingDouble() override { SetPlacementStreaming(&m_before); }
    PlacementStreamingDouble(const PlacementStreamingDouble&) = delete;
    PlacementStreamingDouble& operator=(const PlacementStreamingDouble&) = delete;
    int IplSlot(const char* name) override { return m_before.IplSlot(name); }
    void IplRemove(int slot) override { m_before.IplRemove(slot); }
    // The data pointer and its length are passed on without a copy, so the buffer stays the
    // caller's. An override that looks at it later than this call needs its own copy of the bytes.
    bool IplLoad(int slot, uint8_t* data, int bytes, bool wait) override {
        return m_before.IplLoad(slot, data, bytes, wait);
    }
    // LoadIpls and EnsureIplsInMemory take the same arguments but are separate calls; a test that
    // counts or blocks loading by position has to override both.
    void LoadIpls(const CVector& position, bool wait) override { m_before.LoadIpls(position, wait); }
    void EnsureIplsInMemory(const CVector& position, bool wait) override {
        m_before.EnsureIplsInMemory(position, wait);
    }
    void RemoveAllIpls() override { m_before.RemoveAllIpls(); }
    void MeasureUnboundedIpls() override { m_before.MeasureUnboundedIpls(); }

protected:
    IPlacementStreaming& m_before;
};

// Slots work as they do for placements: numbers from ColSlot come back in ColLoad and ColRemove,
// so the three belong together in a subclass. Positions here are two-dimensional, and loading
// takes no wait flag.
class CollisionStreamingDouble : public ICollisionStreaming {
public:
    CollisionStreamingDouble() : m_before(CollisionStreaming()) { SetCollisionStreaming(this); }
    ~CollisionStreamingDouble() override { SetCollisionStreaming(&m_before); }
    CollisionStreamingDouble(const CollisionStreamingDouble&) = delete;
    CollisionStreamingDouble& operator=(const CollisionStreamingDouble&) = delete;
    int ColSlot(const char* name) override { return m_before.ColSlot(name); }
    void ColRemove(int slot) override { m_before.ColRemove(slot); }
    bool ColLoad(int slot, uint8_t* data, int bytes) override { return m_before.ColLoad(slot, data, bytes); }
    void LoadCollision(const CVector2D& position) override { m_before.LoadCollision(position); }
    void EnsureCollisionInMemory(const CVector2D& position) override { m_before.EnsureCollisionInMemory(position); }
    void LoadColAreaCodes() override { m_before.LoadColAreaCodes(); }

protected:
    ICollisionStreaming& m_before;
};

// A clump can be read in one call or in two, by StartLoadClumpFile and then FinishLoadClumpFile. A
// subclass that fakes the reading of clumps has to cover both ways, and should not override just
// one half of the pair.
class ModelFileReadersDouble : public IModelFileReaders {
public:
    ModelFileReadersDouble() : m_before(ModelFileReaders()) { SetModelFileReaders(this); }
    ~ModelFileReadersDouble() override { SetModelFileReaders(&m_before); }
    ModelFileReadersDouble(const ModelFileReadersDouble&) = delete;
    ModelFileReadersDouble& operator=(const ModelFileReadersDouble&) = delete;
    // The stream is shared with the answer before, not copied. An override that reads from it and
    // then forwards passes on a stream that has already been partly read.
    bool LoadAtomicFile(BufferedStream* stream, unsigned index, const char* name) override {
        return m_before.LoadAtomicFile(stream, index, name);
    }
    bool LoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return m_before.LoadClumpFile(stream, index, name);
    }
    bool StartLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return m_before.StartLoadClumpFile(stream, index, name);
    }
    bool FinishLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return m_before.FinishLoadClumpFile(stream, index, name);
    }

protected:
    IModelFileReaders& m_before;
};

// Models are registered through a public method, while the questions about sockets and animations
// are protected hooks. Those hooks forward to the interface's public methods of longer names, so a
// request runs through the entry point of the answer before.
class AnimModelRegistryDouble : public IAnimModelRegistry {
public:
    AnimModelRegistryDouble() : m_before(AnimModelRegistry()) { SetAnimModelRegistry(this); }
    ~AnimModelRegistryDouble() override { SetAnimModelRegistry(&m_before); }
    AnimModelRegistryDouble(const AnimModelRegistryDouble&) = delete;
    AnimModelRegistryDouble& operator=(const AnimModelRegistryDouble&) = delete;
    // The model comes back through the pointer and the number as the result. An override that
    // supplies a model of its own also has to answer the hooks below for it, since otherwise they
    // go to an answer that did not register it.
    int RegisterAnimModel(const char* path, AM_Model** model) override {
        return m_before.RegisterAnimModel(path, model);
    }

protected:
    bool SocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) override {
        return m_before.AnimModelSocketIndex(model, hash, index);
    }
    bool SocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                    CVector* translation) override {
        return m_before.AnimModelSocketPose(model, hash, joint, rotation, translation);
    }
    // One count serves both arrays: hashes must hold at least count entries to read and indices
    // must have room for as many results.
    void AnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) override {
        m_before.AnimModelAnimIndices(model, hashes, indices, count);
    }
    void SetClump(AM_Model* model, CClump* clump) override { m_before.SetAnimModelClump(model, clump); }

    IAnimModelRegistry& m_before;
};

// Making and deleting form a pair. A subclass that makes the collision models itself has to
// override DeleteModel too, so that a model goes back to the maker it came from.
class ColModelMakerDouble : public IColModelMaker {
public:
    ColModelMakerDouble() : m_before(ColModelMaker()) { SetColModelMaker(this); }
    ~ColModelMakerDouble() override { SetColModelMaker(&m_before); }
    ColModelMakerDouble(const ColModelMakerDouble&) = delete;
    ColModelMakerDouble& operator=(const ColModelMakerDouble&) = delete;
    CColModel* MakeSphereColModel(const ColSphereSpec* spheres, int count, float boundRadius, const CVector& boxMin,
                                  const CVector& boxMax) override {
        return m_before.MakeSphereColModel(spheres, count, boundRadius, boxMin, boxMax);
    }

protected:
    // Deleting is passed on through the public DeleteColModel, so a model made by the answer
    // before is deleted by that same answer.
    void DeleteModel(CColModel* model) override { m_before.DeleteColModel(model); }

    IColModelMaker& m_before;
};

// These methods return callbacks and do not run them. An override changes what a caller gets from
// then on; a callback fetched before the double was made, or kept after it is gone, is not
// affected.
class ModelDrawCallbacksDouble : public IModelDrawCallbacks {
public:
    ModelDrawCallbacksDouble() : m_before(ModelDrawCallbacks()) { SetModelDrawCallbacks(this); }
    ~ModelDrawCallbacksDouble() override { SetModelDrawCallbacks(&m_before); }
    ModelDrawCallbacksDouble(const ModelDrawCallbacksDouble&) = delete;
    ModelDrawCallbacksDouble& operator=(const ModelDrawCallbacksDouble&) = delete;
    Callback PedCallback() override { return m_before.PedCallback(); }
    Callback VehicleHiDetailCallback() override { return m_before.VehicleHiDetailCallback(); }
    Callback VehicleHiDetailAlphaCallback() override { return m_before.VehicleHiDetailAlphaCallback(); }
    Callback WheelCallback() override { return m_before.WheelCallback(); }

protected:
    IModelDrawCallbacks& m_before;
};

// If a subclass returns a fixed true from RenderLoadingPriority, ClearRenderLoadingPriority clears
// the flag behind but not the faked one. Code that clears and asks again would still see true
// unless both are overridden.
class RenderListStreamingDouble : public IRenderListStreaming {
public:
    RenderListStreamingDouble() : m_before(RenderListStreaming()) { SetRenderListStreaming(this); }
    ~RenderListStreamingDouble() override { SetRenderListStreaming(&m_before); }
    RenderListStreamingDouble(const RenderListStreamingDouble&) = delete;
    RenderListStreamingDouble& operator=(const RenderListStreamingDouble&) = delete;
    bool RenderLoadingPriority() override { return m_before.RenderLoadingPriority(); }
    void ClearRenderLoadingPriority() override { m_before.ClearRenderLoadingPriority(); }
    // An override can decide for one entity and forward the others, so a test holds back a single
    // model while the rest are judged as before.
    bool ShouldModelBeStreamed(CEntity* entity, const CVector& point) override {
        return m_before.ShouldModelBeStreamed(entity, point);
    }

protected:
    IRenderListStreaming& m_before;
};

// Pickups made by a subclass that does not forward are unknown to the answer behind, so
// RemoveAllPickups will not take them away; such a subclass should override the two together.
class ModelObjectsDouble : public IModelObjects {
public:
    ModelObjectsDouble() : m_before(ModelObjects()) { SetModelObjects(this); }
    ~ModelObjectsDouble() override { SetModelObjects(&m_before); }
    ModelObjectsDouble(const ModelObjectsDouble&) = delete;
    ModelObjectsDouble& operator=(const ModelObjectsDouble&) = delete;
    void DeleteObjectsOfModel(int model) override { m_before.DeleteObjectsOfModel(model); }
    // The number returned is the answer's own. An override that just records the position and
    // model should pass the call on and return what it gets.
    int GeneratePickup(const CVector& position, int model) override { return m_before.GeneratePickup(position, model); }
    void RemoveAllPickups() override { m_before.RemoveAllPickups(); }

protected:
    IModelObjects& m_before;
};
