#include "game/core/GameHooks.h"

namespace {
GameHooks sHooks;
}  // namespace

void SetGameHooks(const GameHooks& hooks) { sHooks = hooks; }
const GameHooks& GetGameHooks() { return sHooks; }

namespace gamehooks {
void TidyUpMemory(bool moveTextures, bool waitForGpu) {
    if (sHooks.tidyUpMemory != nullptr) sHooks.tidyUpMemory(moveTextures, waitForGpu);
}
void LoadingScreen(const char* text1, const char* text2, const char* image) {
    if (sHooks.loadingScreen != nullptr) sHooks.loadingScreen(text1, text2, image);
}
void LoadIconStart(bool immediate, bool unused1, bool unused2) {
    if (sHooks.loadIconStart != nullptr) sHooks.loadIconStart(immediate, unused1, unused2);
}
void LoadIconStop() {
    if (sHooks.loadIconStop != nullptr) sHooks.loadIconStop();
}
void LoadIconFade() {
    if (sHooks.loadIconFade != nullptr) sHooks.loadIconFade();
}
void LoadIconRender() {
    if (sHooks.loadIconRender != nullptr) sHooks.loadIconRender();
}
void DrawFadeLayers() {
    if (sHooks.drawFadeLayers != nullptr) sHooks.drawFadeLayers();
}
bool IsCharacterTrigger(const CPed* ped) {
    return sHooks.isCharacterTrigger != nullptr && sHooks.isCharacterTrigger(ped);
}
void AddWalkableMesh(CColModel* model) {
    if (sHooks.addWalkableMesh != nullptr) sHooks.addWalkableMesh(model);
}
void RemoveWalkableMesh(CColModel* model) {
    if (sHooks.removeWalkableMesh != nullptr) sHooks.removeWalkableMesh(model);
}
CColModel* LinkedWalkableMesh(int linkId) {
    return sHooks.linkedWalkableMesh != nullptr ? sHooks.linkedWalkableMesh(linkId) : nullptr;
}
void RegisterObstacle(CEntity* entity) {
    if (sHooks.registerObstacle != nullptr) sHooks.registerObstacle(entity);
}
void DeregisterAllObstacles() {
    if (sHooks.deregisterAllObstacles != nullptr) sHooks.deregisterAllObstacles();
}
void DeregisterObstacle(CEntity* entity) {
    if (sHooks.deregisterObstacle != nullptr) sHooks.deregisterObstacle(entity);
}
void AddStimulus(int stimulus, CEntity* source, CEntity* target) {
    if (sHooks.addStimulus != nullptr) sHooks.addStimulus(stimulus, source, target);
}
int WeatherType() { return sHooks.weatherType != nullptr ? sHooks.weatherType() : 0; }
int FindMission(const char* name) { return sHooks.findMission != nullptr ? sHooks.findMission(name) : -1; }
void CameraView(CVector* position, CVector* forward) {
    if (sHooks.cameraView != nullptr) {
        sHooks.cameraView(position, forward);
        return;
    }
    *position = CVector(0.0f, 0.0f, 0.0f);
    *forward = CVector(0.0f, 1.0f, 0.0f);
}
float LodDistanceMultiplier() {
    return sHooks.lodDistanceMultiplier != nullptr ? sHooks.lodDistanceMultiplier() : 1.0f;
}
bool PlayerPosition(CVector* position) {
    return sHooks.playerPosition != nullptr && sHooks.playerPosition(position);
}
bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) {
    return sHooks.playerVehicleColours != nullptr && sHooks.playerVehicleColours(model, primary, secondary);
}
void DestroyUnheldPedsAndVehicles() {
    if (sHooks.destroyUnheldPedsAndVehicles != nullptr) sHooks.destroyUnheldPedsAndVehicles();
}
void PopulationOnAreaTransition() {
    if (sHooks.populationOnAreaTransition != nullptr) sHooks.populationOnAreaTransition();
}
uint16_t EffectIdFromHash(uint32_t hash) {
    return sHooks.effectIdFromHash != nullptr ? sHooks.effectIdFromHash(hash) : uint16_t(0xFFFF);
}
void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) {
    if (sHooks.playEffect != nullptr) sHooks.playEffect(id, socket, position, seconds);
}
float EffectRandomFloat() { return sHooks.effectRandomFloat != nullptr ? sHooks.effectRandomFloat() : 0.0f; }
void AddToStat(int stat, int amount) {
    if (sHooks.addToStat != nullptr) sHooks.addToStat(stat, amount);
}
bool RacerInsideRect(const CRect& rect) {
    return sHooks.racerInsideRect != nullptr && sHooks.racerInsideRect(rect);
}
void ShowMessageScreen(const char* key) {
    if (sHooks.showMessageScreen != nullptr) sHooks.showMessageScreen(key);
}
bool MinigameActive() { return sHooks.minigameActive != nullptr && sHooks.minigameActive(); }
bool MinigameProcessCollision(CObject* object) {
    return sHooks.minigameProcessCollision != nullptr && sHooks.minigameProcessCollision(object);
}
void DartStuck(const CVector& at, const CVector& normal) {
    if (sHooks.dartStuck != nullptr) sHooks.dartStuck(at, normal);
}
bool CameraZoomed() { return sHooks.cameraZoomed != nullptr && sHooks.cameraZoomed(); }
void AddOccluder(const CVector& centre, float width, float length, float height, float rotation, int area) {
    if (sHooks.addOccluder != nullptr) sHooks.addOccluder(centre, width, length, height, rotation, area);
}
bool WantsStreamingForView(CEntity* entity) {
    return sHooks.wantsStreamingForView != nullptr && sHooks.wantsStreamingForView(entity);
}
void ScalePedLodDistance(float factor) {
    if (sHooks.scalePedLodDistance != nullptr) sHooks.scalePedLodDistance(factor);
}

Path* NewPlacedPath(int slot, uint32_t nameHash, int kind) {
    return sHooks.newPlacedPath != nullptr ? sHooks.newPlacedPath(slot, nameHash, kind) : nullptr;
}
void AddPathPoint(Path* path, const WorldPathPoint& point) {
    if (sHooks.addPathPoint != nullptr) sHooks.addPathPoint(path, point);
}
void RemoveSlotAiData(int slot) {
    if (sHooks.removeSlotAiData != nullptr) sHooks.removeSlotAiData(slot);
}
void DoorPathableChanged(CEntity* door, bool passable) {
    if (sHooks.doorPathableChanged != nullptr) sHooks.doorPathableChanged(door, passable);
}
void DeferObstacleRegistration(CEntity* entity) {
    if (sHooks.deferObstacleRegistration != nullptr) sHooks.deferObstacleRegistration(entity);
}
void FlushStimuli() {
    if (sHooks.flushStimuli != nullptr) sHooks.flushStimuli();
}
void UpdateEntityPaths() {
    if (sHooks.updateEntityPaths != nullptr) sHooks.updateEntityPaths();
}
void InitialisePlacements() {
    if (sHooks.initialisePlacements != nullptr) sHooks.initialisePlacements();
}
void RemoveAllStreamedDats() {
    if (sHooks.removeAllStreamedDats != nullptr) sHooks.removeAllStreamedDats();
}
void ProjectileTriggerEvents(CProjectile* projectile) {
    if (sHooks.projectileTriggerEvents != nullptr) sHooks.projectileTriggerEvents(projectile);
}
void ClearProjectileTriggerEvents(CProjectile* projectile) {
    if (sHooks.clearProjectileTriggerEvents != nullptr) sHooks.clearProjectileTriggerEvents(projectile);
}
}  // namespace gamehooks
