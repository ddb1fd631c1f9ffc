#pragma once
// What the game's stages (game/flow) lend the folders below them, installed
// once at start-up with the engine hooks: the loading screen and its icon,
// the frame's fade layer and the memory tidy-up. Without a hook installed
// each call does nothing, which is what the lower folders' own tests see
// unless they install the stages' hooks.
#include <cstdint>

#include "base/Vector.h"

class CColModel;
class CMatrix;
class CObject;
class CVector;
class CEntity;
class CPed;
class CProjectile;
class CRect;
class Path;
class WorldPathPoint;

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
};

void SetGameHooks(const GameHooks& hooks);
const GameHooks& GetGameHooks();

// The calls lower folders make; each does nothing without its hook.
namespace gamehooks {
void TidyUpMemory(bool moveTextures, bool waitForGpu);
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
void ScalePedLodDistance(float factor);
bool WantsStreamingForView(CEntity* entity);
bool CameraZoomed();
void AddOccluder(const CVector& centre, float width, float length, float height, float rotation, int area);
Path* NewPlacedPath(int slot, uint32_t nameHash, int kind);
void AddPathPoint(Path* path, const WorldPathPoint& point);
void RemoveSlotAiData(int slot);
void DoorPathableChanged(CEntity* door, bool passable);
void DeferObstacleRegistration(CEntity* entity);
void FlushStimuli();
void UpdateEntityPaths();
void InitialisePlacements();
void RemoveAllStreamedDats();
void ProjectileTriggerEvents(CProjectile* projectile);
void ClearProjectileTriggerEvents(CProjectile* projectile);
}  // namespace gamehooks
