/*
 * Sets up and clears the global service pointers that the game code reaches through its accessor
 * functions, so that one test's services don't answer in the next. A test either pairs Install
 * with Remove, which ends at the resting answers whatever stood before, or holds a KeptServices in
 * its scope, which ends at the services found when it was made. RemoveServices is the narrower
 * half of Remove, for a test that wants the manager interfaces to go on answering. All state lives
 * in the globals behind the setters; only KeptServices holds any of its own, as borrowed pointers.
 */
#pragma once
// The stages' services and manager interfaces around one test of a folder
// below the stages: installed as start-up installs them, and taken down
// again so the next test sees the do-nothing answers.
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/HudMenus.h"
#include "game/core/HudService.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/Progress.h"
#include "game/core/ProjectileTable.h"
#include "game/core/ScriptEvents.h"
#include "game/core/WorldWeapons.h"
#include "game/flow/EngineHooks.h"
#include "game/weapons/TargetingPeds.h"
#include "support/ServiceDoubles.h"

namespace stage_hooks {

// Saves nothing of what was installed before. A test that must give back earlier services makes
// its KeptServices ahead of this call; made afterwards, it would capture the stages' services and
// put those back.
inline void Install() { InstallGameHooks(); }

// The services the stages answer (game/flow's GameServices.h and
// StreamingServices.h) back to their resting answers; the manager
// interfaces stay.
inline void RemoveServices() {
    // Null is how each setter is told to go back to its resting answer, so callers of the
    // accessors still get an object to ask. A service the stages newly answer needs its own line
    // in this list, or it stays installed into the next test.
    SetLoadingDisplay(nullptr);
    SetMemoryCleanUp(nullptr);
    SetNavigation(nullptr);
    SetAiPaths(nullptr);
    SetAiStimuli(nullptr);
    SetPunishmentService(nullptr);
    SetMissionLookups(nullptr);
    SetScriptAnswers(nullptr);
    SetFrontEndScreens(nullptr);
    SetYearbook(nullptr);
    SetStatsSink(nullptr);
    SetPlayerDefeat(nullptr);
    SetMinigameService(nullptr);
    SetPrankService(nullptr);
    SetVehicleStyling(nullptr);
    SetStreamingFocus(nullptr);
    SetRenderVisibility(nullptr);
    SetCameraZoom(nullptr);
    SetPropEffects(nullptr);
    SetPopulationRefresh(nullptr);
    SetWorldPlacement(nullptr);
    SetProjectileTriggers(nullptr);
    SetHudMenus(nullptr);
    SetAreaTransitionStreaming(nullptr);
    SetPlacementStreaming(nullptr);
    SetCollisionStreaming(nullptr);
    SetModelFileReaders(nullptr);
    SetAnimModelRegistry(nullptr);
    SetColModelMaker(nullptr);
    SetModelDrawCallbacks(nullptr);
    SetRenderListStreaming(nullptr);
    SetModelObjects(nullptr);
    SetProjectileTable(nullptr);
    SetWorldWeapons(nullptr);
    SetTargetingPeds(nullptr);
}

// The services the stages answer as they stand when it is made, put back
// when it goes: a test that installs the stages' services leaves the next
// one what it found.
class KeptServices {
public:
    // The capture happens here although the body is empty: the member initialisers below run at
    // construction and read the accessors at that moment.
    KeptServices() = default;
    // A copy would run the destructor's restore a second time, at the end of its own life, and
    // could overwrite services installed since.
    KeptServices(const KeptServices&) = delete;
    KeptServices& operator=(const KeptServices&) = delete;
    ~KeptServices() {
        // Overwrites whatever is installed by now, without checking who put it there. If
        // navigation A stood at construction and the test installed B, this sets A again. With
        // nested keepers the inner one must go first, as scopes ensure, so that the outermost
        // capture has the last word.
        SetLoadingDisplay(m_loadingDisplay);
        SetMemoryCleanUp(m_memoryCleanUp);
        SetNavigation(m_navigation);
        SetAiPaths(m_aiPaths);
        SetAiStimuli(m_aiStimuli);
        SetPunishmentService(m_punishmentService);
        SetMissionLookups(m_missionLookups);
        SetScriptAnswers(m_scriptAnswers);
        SetFrontEndScreens(m_frontEndScreens);
        SetYearbook(m_yearbook);
        SetStatsSink(m_statsSink);
        SetPlayerDefeat(m_playerDefeat);
        SetMinigameService(m_minigameService);
        SetPrankService(m_prankService);
        SetVehicleStyling(m_vehicleStyling);
        SetStreamingFocus(m_streamingFocus);
        SetRenderVisibility(m_renderVisibility);
        SetCameraZoom(m_cameraZoom);
        SetPropEffects(m_propEffects);
        SetPopulationRefresh(m_populationRefresh);
        SetWorldPlacement(m_worldPlacement);
        SetProjectileTriggers(m_projectileTriggers);
        SetHudMenus(m_hudMenus);
        SetAreaTransitionStreaming(m_areaTransitionStreaming);
        SetPlacementStreaming(m_placementStreaming);
        SetCollisionStreaming(m_collisionStreaming);
        SetModelFileReaders(m_modelFileReaders);
        SetAnimModelRegistry(m_animModelRegistry);
        SetColModelMaker(m_colModelMaker);
        SetModelDrawCallbacks(m_modelDrawCallbacks);
        SetRenderListStreaming(m_renderListStreaming);
        SetModelObjects(m_modelObjects);
        SetProjectileTable(m_projectileTable);
        SetWorldWeapons(m_worldWeapons);
    }

private:
    // The accessor returns a reference, so its address is kept even when only the resting answer
    // stands, and that same object is later set by address rather than by null. The pointers own
    // nothing: a service captured here must outlive this object. Each field needs its matching
    // setter call in the destructor, or its capture is never put back.
    ILoadingDisplay* m_loadingDisplay = &LoadingDisplay();
    IMemoryCleanUp* m_memoryCleanUp = &MemoryCleanUp();
    INavigation* m_navigation = &Navigation();
    IAiPaths* m_aiPaths = &AiPaths();
    IAiStimuli* m_aiStimuli = &AiStimuli();
    IPunishmentService* m_punishmentService = &PunishmentService();
    IMissionLookups* m_missionLookups = &MissionLookups();
    IScriptAnswers* m_scriptAnswers = &ScriptAnswers();
    IFrontEndScreens* m_frontEndScreens = &FrontEndScreens();
    IYearbook* m_yearbook = &Yearbook();
    IStatsSink* m_statsSink = &StatsSink();
    IPlayerDefeat* m_playerDefeat = &PlayerDefeat();
    IMinigameService* m_minigameService = &MinigameService();
    IPrankService* m_prankService = &PrankService();
    IVehicleStyling* m_vehicleStyling = &VehicleStyling();
    IStreamingFocus* m_streamingFocus = &StreamingFocus();
    IRenderVisibility* m_renderVisibility = &RenderVisibility();
    ICameraZoom* m_cameraZoom = &CameraZoom();
    IPropEffects* m_propEffects = &PropEffects();
    IPopulationRefresh* m_populationRefresh = &PopulationRefresh();
    IWorldPlacement* m_worldPlacement = &WorldPlacement();
    IProjectileTriggers* m_projectileTriggers = &ProjectileTriggers();
    IHudMenus* m_hudMenus = &HudMenus();
    IAreaTransitionStreaming* m_areaTransitionStreaming = &AreaTransitionStreaming();
    IPlacementStreaming* m_placementStreaming = &PlacementStreaming();
    ICollisionStreaming* m_collisionStreaming = &CollisionStreaming();
    IModelFileReaders* m_modelFileReaders = &ModelFileReaders();
    IAnimModelRegistry* m_animModelRegistry = &AnimModelRegistry();
    IColModelMaker* m_colModelMaker = &ColModelMaker();
    IModelDrawCallbacks* m_modelDrawCallbacks = &ModelDrawCallbacks();
    IRenderListStreaming* m_renderListStreaming = &RenderListStreaming();
    IModelObjects* m_modelObjects = &ModelObjects();
    IProjectileTable* m_projectileTable = &ProjectileTable();
    IWorldWeapons* m_worldWeapons = &WorldWeapons();
};

// Clears to the resting answers and doesn't restore. Called while a KeptServices is alive, its
// effect on the kept services lasts only until that object goes; called after, it wipes out what
// was just put back.
inline void Remove() {
    RemoveServices();
    // These seven are the manager interfaces that RemoveServices leaves alone. KeptServices
    // doesn't capture them either, so a test that changes one has to reset it through here or by
    // its own call.
    SetScriptEvents(nullptr);
    SetProgress(nullptr);
    SetPointsOfInterest(nullptr);
    SetGameAudio(nullptr);
    SetGameEffects(nullptr);
    SetCameraService(nullptr);
    SetHudService(nullptr);
}

}  // namespace stage_hooks
