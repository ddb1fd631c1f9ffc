#pragma once
// What the game's stages (game/flow) lend the folders below them, installed
// once at start-up with the engine hooks: the loading screen and its icon,
// the frame's fade layer and the memory tidy-up. Without a hook installed
// each call does nothing, which is what the lower folders' own tests see
// unless they install the stages' hooks.
#include <cstdint>

#include "base/Vector.h"

class BufferedStream;
class CAtomic;
class CClump;
class CColModel;
class CQuaternion;
struct AM_Model;
class CMatrix;
class CObject;
class CVector;
class CEntity;
class CPed;
class CProjectile;
class CStimulus;
class CRect;
class Path;
class WorldPathPoint;

// One sphere of a collision model made of spheres alone: its centre in the
// model's space, its radius, surface and piece.
struct ColSphereSpec {
    CVector centre;
    float radius = 0.0f;
    uint8_t surface = 0;
    uint8_t piece = 0;
};

struct GameHooks {
    // Compacts the main heap (CGame::TidyUpMemory).
    void (*tidyUpMemory)(bool moveTextures, bool waitForGpu) = nullptr;
    // Draws one loading-screen frame while the main thread loads.
    void (*loadingScreen)(const char* text1, const char* text2, const char* image) = nullptr;
    // The loading icon: starts nest, each stop undoes one (game/flow/LoadIcon.h).
    void (*loadIconStart)(bool immediate, bool unused1, bool unused2) = nullptr;
    void (*loadIconStop)() = nullptr;
    void (*loadIconFade)() = nullptr;
    void (*loadIconRender)() = nullptr;
    // The frame's fade and the 2D layer drawn over it.
    void (*drawFadeLayers)() = nullptr;
    // Whether a ped stands for a mission's character trigger (and so stays
    // when the streets are cleared); none without the hook.
    bool (*isCharacterTrigger)(const CPed* ped) = nullptr;
    // The walkable meshes of the AI's navigation: a walkable collision model
    // given an entity joins them and leaves them when it goes; a link id
    // names one (null without the hook).
    void (*addWalkableMesh)(CColModel* model) = nullptr;
    void (*removeWalkableMesh)(CColModel* model) = nullptr;
    CColModel* (*linkedWalkableMesh)(int linkId) = nullptr;
    // Whether a point lies on the walkable mesh (every point does without
    // the hook), and whether it lies in an exclusion zone for the ped (none
    // does without it); the path graphs ask both for their nodes.
    bool (*pointOnWalkableMesh)(const CVector& point, bool roads) = nullptr;
    bool (*pointExcluded)(CPed* ped, const CVector& point, bool roads) = nullptr;
    // The AI's obstacles: an entity streamed in that peds avoid joins them;
    // a level's removal drops them all.
    void (*registerObstacle)(CEntity* entity) = nullptr;
    void (*deregisterAllObstacles)() = nullptr;
    // Takes one entity out of the obstacles (a broken object no longer
    // blocks the way).
    void (*deregisterObstacle)(CEntity* entity) = nullptr;
    // A stimulus the AI's senses pick up: its kind, the entity causing it
    // and the one it happened to (nothing is sensed without the hook).
    void (*addStimulus)(int stimulus, CEntity* source, CEntity* target) = nullptr;
    // The weather now (0 without the hook).
    int (*weatherType)() = nullptr;
    // The number of the mission of that name, -1 for none (and without the
    // hook).
    int (*findMission)(const char* name) = nullptr;
    // The same by the name's key (0 and no hook: -1).
    int (*findMissionByKey)(uint32_t key) = nullptr;
    // The punishment system's count of skipped classes (0 without the hook).
    int (*classSkipCount)() = nullptr;
    // The punishment system's last punishment type (0 without the hook).
    int (*lastPunishmentType)() = nullptr;
    // The punishment system weighs a stimulus just raised, and one an
    // authority registered (nothing is punished without the hooks).
    void (*punishStimulusCreated)(CStimulus* stimulus) = nullptr;
    void (*punishStimulusSeen)(CStimulus* stimulus) = nullptr;
    // The save screen: the save location it offers becomes the one of that
    // name hash, and the screen opens (nothing without the hooks).
    void (*setLastSaveLocation)(uint32_t nameHash) = nullptr;
    void (*enterSaveScreen)() = nullptr;
    // A mission condition's script call: the function of the script of that
    // name ("mission": the top running mission's; none found: the main
    // script), whose id *script remembers between calls (-1: look it up),
    // returns a number above 0. False without the hook.
    bool (*scriptCondition)(const char* script, const char* function, int* scriptId) = nullptr;
    // interim(game/frontend): the yearbook is not built; without these
    // hooks no model may be photographed for it and every mask is 0.
    bool (*isPedValidForYearBookPhoto)(int model) = nullptr;
    void (*getYearBookPhotoMask)(int model, int* a, int* b, int* c) = nullptr;

    // What streaming reads of the folders above it.
    // The camera it streams around: where it stands and where it looks.
    void (*cameraView)(CVector* position, CVector* forward) = nullptr;
    // The factor of the models' LOD distances.
    float (*lodDistanceMultiplier)() = nullptr;
    // Where the player is; false without a player.
    bool (*playerPosition)(CVector* position) = nullptr;
    // The model and colours of the player's vehicle; false without one.
    bool (*playerVehicleColours)(int* model, uint8_t* primary, uint8_t* secondary) = nullptr;
    // Deletes the peds and vehicles nothing holds on to (streaming's
    // clean-up when memory runs out).
    void (*destroyUnheldPedsAndVehicles)() = nullptr;
    // The population's step after an area transition.
    void (*populationOnAreaTransition)() = nullptr;
    // The animated props' effects: an effect's id by the hash of its name,
    // and playing one for some seconds at a socket's matrix (when given)
    // or at a position.
    uint16_t (*effectIdFromHash)(uint32_t hash) = nullptr;
    void (*playEffect)(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) = nullptr;
    // The effects' random number generator: the next number in [0, 1).
    float (*effectRandomFloat)() = nullptr;
    // Adds to one of the player's integer statistics (none counted without
    // the hook).
    void (*addToStat)(int stat, int amount) = nullptr;
    // The game logic learns that the player is down: arrested, knocked out,
    // asleep (nothing follows without the hook).
    void (*killPlayer)(bool arrested, bool knockedOut, bool asleep) = nullptr;
    // Whether a running race has a racer inside the rectangle (no race
    // without the hook).
    bool (*racerInsideRect)(const CRect& rect) = nullptr;
    // The front end's message screen with the text of that key, over the
    // picture (nothing without the hook).
    void (*showMessageScreen)(const char* key) = nullptr;
    // The minigames: whether one runs (none without the hook), whether it
    // takes an object's collision as its own (not without the hook), and a
    // dart stuck where it struck (its sound and shadow).
    bool (*minigameActive)() = nullptr;
    bool (*minigameProcessCollision)(CObject* object) = nullptr;
    void (*dartStuck)(const CVector& at, const CVector& normal) = nullptr;
    // The prank system: a prank move handed over by a ped's track, whether
    // it still runs, and ending whichever prank runs.
    bool (*startPrank)(int controller, int move, CPed* ped) = nullptr;
    bool (*updatePrank)() = nullptr;
    void (*endCurrentPrank)() = nullptr;
    // The distance to which peds keep their detail, as a multiple of the
    // default one (1 puts the default back); nothing without the hook.
    void (*scalePedLodDistance)(float factor) = nullptr;
    // Whether the render lists' visibility test would have an entity's
    // model streamed in (no without the hook).
    bool (*wantsStreamingForView)(CEntity* entity) = nullptr;
    // An occluding box placed in an area (its centre, size and rotation);
    // kept nowhere without the hook.
    // Whether the camera is zoomed in, by the stick or automatically (not
    // without the hook).
    bool (*cameraZoomed)() = nullptr;
    void (*addOccluder)(const CVector& centre, float width, float length, float height, float rotation,
                        int area) = nullptr;

    // ----- What streaming asks of the folders above it: the area
    // transition, the placement store, the render lists, the objects, the
    // pickups, the collision and the animation models. Without a hook: no
    // transition loading, no placement files, no priority loading, no big
    // building near enough, nothing deleted or placed, no draw callback on
    // the atomics and no animation model.
    // Whether an area transition is loading (the streaming window widens);
    // the transition's props and then their action trees, put back after a
    // scene load.
    bool (*areaTransitionLoading)() = nullptr;
    void (*areaTransitionHandleProps)() = nullptr;
    void (*areaTransitionHandlePropActionTrees)() = nullptr;
    // The placement store: a file's slot by name (found, else added; -1
    // for none), its removal and its load (false: it loads in steps and is
    // called again with wait); the files around a position requested (and
    // waited for), all of them removed; and the slots whose rectangle the
    // slot file did not give measured once the directory is read.
    int (*iplSlot)(const char* name) = nullptr;
    void (*iplRemove)(int slot) = nullptr;
    bool (*iplLoad)(int slot, uint8_t* data, int bytes, bool wait) = nullptr;
    void (*loadIpls)(const CVector& position, bool wait) = nullptr;
    void (*ensureIplsInMemory)(const CVector& position, bool wait) = nullptr;
    void (*removeAllIpls)() = nullptr;
    void (*measureUnboundedIpls)() = nullptr;
    // The render lists: whether the last scan asked for priority loading
    // (and clearing it), and whether a big building near the point is to
    // be streamed.
    bool (*renderLoadingPriority)() = nullptr;
    void (*clearRenderLoadingPriority)() = nullptr;
    bool (*shouldModelBeStreamed)(CEntity* entity, const CVector& point) = nullptr;
    // The draw callbacks the model descriptions give their atomics: a ped's
    // (and what it wears or holds), a vehicle's body (solid or with alpha)
    // and its wheels.
    CAtomic* (*renderPedCB)(CAtomic* atomic) = nullptr;
    CAtomic* (*renderVehicleHiDetailCB)(CAtomic* atomic) = nullptr;
    CAtomic* (*renderVehicleHiDetailAlphaCB)(CAtomic* atomic) = nullptr;
    CAtomic* (*renderWheelAtomicCB)(CAtomic* atomic) = nullptr;
    // Deletes the objects made from a model that may go, until nothing
    // holds the model any more.
    void (*deleteObjectsOfModel)(int model) = nullptr;
    // The pickups: one of a model placed at a position; all of them gone.
    void (*generatePickup)(const CVector& position, int model) = nullptr;
    void (*removeAllPickups)() = nullptr;
    // The collision models the model descriptions own: one of spheres
    // alone, bounded by a sphere of boundRadius round the origin and the box
    // from boxMin to boxMax (null when the collision pool is full, and
    // without the hook); and a model's deletion (none without the hook).
    CColModel* (*makeSphereColModel)(const ColSphereSpec* spheres, int count, float boundRadius,
                                     const CVector& boxMin, const CVector& boxMax) = nullptr;
    void (*deleteColModel)(CColModel* model) = nullptr;
    // The animation models the clump descriptions register: registering one
    // by path (0 when registered, as the animation manager answers; not
    // without the hook), a socket's index by name hash and its joint and
    // pose (false when the model has none), the indices of the animations
    // of name hashes in the model's hierarchy (-1 each where it has none,
    // and without the hook) and the clump a model animates.
    int (*registerAnimModel)(const char* path, AM_Model** model) = nullptr;
    bool (*animModelSocketIndex)(const AM_Model* model, uint32_t hash, unsigned* index) = nullptr;
    bool (*animModelSocketPose)(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                                CVector* translation) = nullptr;
    void (*animModelAnimIndices)(const AM_Model* model, const unsigned* hashes, int* indices,
                                 unsigned count) = nullptr;
    void (*setAnimModelClump)(AM_Model* model, CClump* clump) = nullptr;
    // The collision store: a file's slot by name (found, else added; -1 for
    // none), its removal and its load (false: refused, and without the
    // hook); the files around a point requested and, blocking, read in; and
    // the slots' area codes read once the directory is.
    int (*colSlot)(const char* name) = nullptr;
    void (*colRemove)(int slot) = nullptr;
    bool (*colLoad)(int slot, uint8_t* data, int bytes) = nullptr;
    void (*loadCollision)(const CVector2D& position) = nullptr;
    void (*ensureCollisionInMemory)(const CVector2D& position) = nullptr;
    void (*loadColAreaCodes)() = nullptr;
    // The model files' readers, given the model's index and file name: an
    // atomic's, a clump's in one go, and a clump's in two stages (the first
    // answers whether a second must follow). False: refused, and without
    // the hook.
    bool (*loadAtomicFile)(BufferedStream* stream, unsigned index, const char* name) = nullptr;
    bool (*loadClumpFile)(BufferedStream* stream, unsigned index, const char* name) = nullptr;
    bool (*startLoadClumpFile)(BufferedStream* stream, unsigned index, const char* name) = nullptr;
    bool (*finishLoadClumpFile)(BufferedStream* stream, unsigned index, const char* name) = nullptr;

    // What placement and the world's lower folders lend of the AI.
    // A path a placement file carries, by its slot, name hash and kind
    // (null without the hook), and a point appended to it.
    Path* (*newPlacedPath)(int slot, uint32_t nameHash, int kind) = nullptr;
    void (*addPathPoint)(Path* path, const WorldPathPoint& point) = nullptr;
    // The points of interest and paths a placement slot made go with it.
    void (*removeSlotAiData)(int slot) = nullptr;
    // A door opening or closing changes whether peds may walk through it.
    void (*doorPathableChanged)(CEntity* door, bool passable) = nullptr;
    // An entity joins the obstacles once the frame's registrations are
    // taken (it may still move this frame).
    void (*deferObstacleRegistration)(CEntity* entity) = nullptr;
    // The stimuli gathered so far are dropped (the world is cleared).
    void (*flushStimuli)() = nullptr;
    // The frame's step of the entities' paths.
    void (*updateEntityPaths)() = nullptr;
    // A ped is being deleted: the patrol path whose ped it was forgets it.
    void (*patrolPedDeleted)(CPed* ped) = nullptr;

    // What the world's lower folders lend of placement and areas.
    // The placement store set up with the world.
    void (*initialisePlacements)() = nullptr;
    // The world data of every streamed placement slot dropped, the kept
    // slots' aside (an area's script changes).
    void (*removeAllStreamedDats)() = nullptr;
    // A flying projectile's trigger events, raised as it moves and dropped
    // when it goes.
    void (*projectileTriggerEvents)(CProjectile* projectile) = nullptr;
    void (*clearProjectileTriggerEvents)(CProjectile* projectile) = nullptr;

    // What the peds ask of the scripts: whether a script holds that action
    // tree file already (then a ped does not load it again).
    bool (*scriptHoldsActionFile)(const char* file) = nullptr;
};

void SetGameHooks(const GameHooks& hooks);
const GameHooks& GetGameHooks();

// The calls lower folders make; each does nothing without its hook.
namespace gamehooks {
void TidyUpMemory(bool moveTextures, bool waitForGpu);
int ClassSkipCount();
int LastPunishmentType();
void PunishStimulusCreated(CStimulus* stimulus);
void PunishStimulusSeen(CStimulus* stimulus);
void SetLastSaveLocation(uint32_t nameHash);
void EnterSaveScreen();
bool ScriptCondition(const char* script, const char* function, int* scriptId);
void KillPlayer(bool arrested, bool knockedOut, bool asleep);
void LoadingScreen(const char* text1, const char* text2, const char* image);
void LoadIconStart(bool immediate, bool unused1, bool unused2);
void LoadIconStop();
void LoadIconFade();
void LoadIconRender();
void DrawFadeLayers();
bool IsCharacterTrigger(const CPed* ped);
void AddWalkableMesh(CColModel* model);
void RemoveWalkableMesh(CColModel* model);
CColModel* LinkedWalkableMesh(int linkId);
void RegisterObstacle(CEntity* entity);
void DeregisterAllObstacles();
void DeregisterObstacle(CEntity* entity);
void AddStimulus(int stimulus, CEntity* source, CEntity* target);
int WeatherType();
int FindMission(const char* name);
int FindMissionByKey(uint32_t key);
bool IsPedValidForYearBookPhoto(int model);
void GetYearBookPhotoMask(int model, int& a, int& b, int& c);
// False without the hook.
bool ScriptHoldsActionFile(const char* file);
// Without a hook: the camera at the origin looking along y, LOD distances
// as given (1), no player, no vehicle and nothing deleted.
void CameraView(CVector* position, CVector* forward);
float LodDistanceMultiplier();
bool PlayerPosition(CVector* position);
bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary);
void DestroyUnheldPedsAndVehicles();
void PopulationOnAreaTransition();
// Without a hook: no effect (0xFFFF), nothing played, and 0.
uint16_t EffectIdFromHash(uint32_t hash);
void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds);
float EffectRandomFloat();
void AddToStat(int stat, int amount);
bool RacerInsideRect(const CRect& rect);
void ShowMessageScreen(const char* key);
bool MinigameActive();
bool MinigameProcessCollision(CObject* object);
void DartStuck(const CVector& at, const CVector& normal);
// Without a hook no prank starts or runs (said once).
bool StartPrank(int controller, int move, CPed* ped);
bool UpdatePrank();
void EndCurrentPrank();
void ScalePedLodDistance(float factor);
bool WantsStreamingForView(CEntity* entity);
bool CameraZoomed();
void AddOccluder(const CVector& centre, float width, float length, float height, float rotation, int area);

// What streaming asks of the folders above it (see the hooks' block).
bool AreaTransitionLoading();
void AreaTransitionHandleProps();
void AreaTransitionHandlePropActionTrees();
int IplSlot(const char* name);
void IplRemove(int slot);
bool IplLoad(int slot, uint8_t* data, int bytes, bool wait);
void LoadIpls(const CVector& position, bool wait);
void EnsureIplsInMemory(const CVector& position, bool wait);
void RemoveAllIpls();
void MeasureUnboundedIpls();
bool RenderLoadingPriority();
void ClearRenderLoadingPriority();
bool ShouldModelBeStreamed(CEntity* entity, const CVector& point);
void DeleteObjectsOfModel(int model);
void GeneratePickup(const CVector& position, int model);
void RemoveAllPickups();
CColModel* MakeSphereColModel(const ColSphereSpec* spheres, int count, float boundRadius, const CVector& boxMin,
                              const CVector& boxMax);
void DeleteColModel(CColModel* model);
int RegisterAnimModel(const char* path, AM_Model** model);
bool AnimModelSocketIndex(const AM_Model* model, uint32_t hash, unsigned* index);
bool AnimModelSocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation, CVector* translation);
void AnimModelAnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count);
void SetAnimModelClump(AM_Model* model, CClump* clump);
int ColSlot(const char* name);
void ColRemove(int slot);
bool ColLoad(int slot, uint8_t* data, int bytes);
void LoadCollision(const CVector2D& position);
void EnsureCollisionInMemory(const CVector2D& position);
void LoadColAreaCodes();
bool LoadAtomicFile(BufferedStream* stream, unsigned index, const char* name);
bool LoadClumpFile(BufferedStream* stream, unsigned index, const char* name);
bool StartLoadClumpFile(BufferedStream* stream, unsigned index, const char* name);
bool FinishLoadClumpFile(BufferedStream* stream, unsigned index, const char* name);
Path* NewPlacedPath(int slot, uint32_t nameHash, int kind);
void AddPathPoint(Path* path, const WorldPathPoint& point);
void RemoveSlotAiData(int slot);
void DoorPathableChanged(CEntity* door, bool passable);
void DeferObstacleRegistration(CEntity* entity);
void FlushStimuli();
void UpdateEntityPaths();
void PatrolPedDeleted(CPed* ped);
void InitialisePlacements();
void RemoveAllStreamedDats();
void ProjectileTriggerEvents(CProjectile* projectile);
void ClearProjectileTriggerEvents(CProjectile* projectile);
}  // namespace gamehooks
