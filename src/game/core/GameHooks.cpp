/*
 * Forwards calls from lower folders to function pointers held in one table shared by the whole
 * program. SetGameHooks fills the table, and each function in gamehooks tests its own pointer,
 * then either calls through or gives a fixed fallback. The fallbacks are chosen so that a caller
 * carries on sensibly: mostly nothing, false, 0, -1 or null, but a few differ because zero would
 * mean something else there. Nothing is queued, so a call made before its hook is installed is
 * lost and not replayed later.
 */
#include "game/core/GameHooks.h"

#include <cstdio>

namespace {
// Each pointer starts null through the struct's member initialisers, so calls made before
// installation take their fallbacks.
GameHooks sHooks;
}  // namespace

// Copies the whole table, so the caller's struct may go away afterwards. It replaces and does not
// merge: a hook left null in the new table is uninstalled even if it was set before. To change one
// hook, copy GetGameHooks(), alter that member and install the copy.
void SetGameHooks(const GameHooks& hooks) { sHooks = hooks; }
// Returns the live table, so a held reference sees later installs. Hooks with no wrapper below,
// such as renderPedCB or pointOnWalkableMesh, are reached through here, and their null test falls
// to the reader.
const GameHooks& GetGameHooks() { return sHooks; }

namespace gamehooks {
// The 0 given without a hook looks the same as a real count of 0, so callers cannot tell the two
// apart.
int ClassSkipCount() { return sHooks.classSkipCount != nullptr ? sHooks.classSkipCount() : 0; }
int LastPunishmentType() { return sHooks.lastPunishmentType != nullptr ? sHooks.lastPunishmentType() : 0; }
void PunishStimulusCreated(CStimulus* stimulus) {
    if (sHooks.punishStimulusCreated != nullptr) sHooks.punishStimulusCreated(stimulus);
}
void PunishStimulusSeen(CStimulus* stimulus) {
    if (sHooks.punishStimulusSeen != nullptr) sHooks.punishStimulusSeen(stimulus);
}
void SetLastSaveLocation(uint32_t nameHash) {
    if (sHooks.setLastSaveLocation != nullptr) sHooks.setLastSaveLocation(nameHash);
}
void EnterSaveScreen() {
    if (sHooks.enterSaveScreen != nullptr) sHooks.enterSaveScreen();
}
// The && stops before the call when no hook is set, so *scriptId keeps its value: an id of -1
// stays -1 and is still looked up once a hook exists.
bool ScriptCondition(const char* script, const char* function, int* scriptId) {
    return sHooks.scriptCondition != nullptr && sHooks.scriptCondition(script, function, scriptId);
}
void TidyUpMemory(bool moveTextures, bool waitForGpu) {
    if (sHooks.tidyUpMemory != nullptr) sHooks.tidyUpMemory(moveTextures, waitForGpu);
}
void LoadingScreen(const char* text1, const char* text2, const char* image) {
    if (sHooks.loadingScreen != nullptr) sHooks.loadingScreen(text1, text2, image);
}
void LoadIconStart(bool immediate, bool unused1, bool unused2) {
    if (sHooks.loadIconStart != nullptr) sHooks.loadIconStart(immediate, unused1, unused2);
}
// No count of starts is kept here, so pairing them with stops is up to the callers. If the hooks
// are installed between a start and its stop, the stop arrives without the start having been seen.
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
// False means that no mission claims the ped, so without the hook this test keeps no ped back when
// the streets are cleared.
bool IsCharacterTrigger(const CPed* ped) {
    return sHooks.isCharacterTrigger != nullptr && sHooks.isCharacterTrigger(ped);
}
void AddWalkableMesh(CColModel* model) {
    if (sHooks.addWalkableMesh != nullptr) sHooks.addWalkableMesh(model);
}
void RemoveWalkableMesh(CColModel* model) {
    if (sHooks.removeWalkableMesh != nullptr) sHooks.removeWalkableMesh(model);
}
// Callers need a null check, since null is the answer for any link id while no hook is set.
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
// Falls back to -1, the same answer the hook gives for an unknown name, so one test in the caller
// covers both cases.
int FindMission(const char* name) { return sHooks.findMission != nullptr ? sHooks.findMission(name) : -1; }
// Key 0 stands for no name and is turned away before the hook, which therefore never receives it:
// FindMissionByKey(0) is -1 whatever is installed.
int FindMissionByKey(uint32_t key) {
    return key != 0 && sHooks.findMissionByKey != nullptr ? sHooks.findMissionByKey(key) : -1;
}
bool IsPedValidForYearBookPhoto(int model) {
    return sHooks.isPedValidForYearBookPhoto != nullptr && sHooks.isPedValidForYearBookPhoto(model);
}
// The masks are cleared before the call, so they are defined without a hook, and one that the hook
// leaves unwritten reads 0. The references become pointers because the hook's signature takes
// pointers.
void GetYearBookPhotoMask(int model, int& a, int& b, int& c) {
    a = b = c = 0;
    if (sHooks.getYearBookPhotoMask != nullptr) sHooks.getYearBookPhotoMask(model, &a, &b, &c);
}
bool ScriptHoldsActionFile(const char* file) {
    return sHooks.scriptHoldsActionFile != nullptr && sHooks.scriptHoldsActionFile(file);
}
// Both outputs are written when no hook is set, so neither pointer may be null. The early return
// keeps the default view from overwriting the hook's answer. The default direction has length 1,
// so it can be used as a direction without normalising.
void CameraView(CVector* position, CVector* forward) {
    if (sHooks.cameraView != nullptr) {
        sHooks.cameraView(position, forward);
        return;
    }
    *position = CVector(0.0f, 0.0f, 0.0f);
    *forward = CVector(0.0f, 1.0f, 0.0f);
}
// The fallback is 1 because this is a factor: a distance of 80 stays 80, where a fallback of 0
// would shrink it to nothing.
float LodDistanceMultiplier() {
    return sHooks.lodDistanceMultiplier != nullptr ? sHooks.lodDistanceMultiplier() : 1.0f;
}
// Without a hook *position is left untouched, so read it only after a true result.
bool PlayerPosition(CVector* position) {
    return sHooks.playerPosition != nullptr && sHooks.playerPosition(position);
}
// As with PlayerPosition, the three outputs are not written without a hook and count only when the
// result is true.
bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) {
    return sHooks.playerVehicleColours != nullptr && sHooks.playerVehicleColours(model, primary, secondary);
}
void DestroyUnheldPedsAndVehicles() {
    if (sHooks.destroyUnheldPedsAndVehicles != nullptr) sHooks.destroyUnheldPedsAndVehicles();
}
void PopulationOnAreaTransition() {
    if (sHooks.populationOnAreaTransition != nullptr) sHooks.populationOnAreaTransition();
}
// The fallback is 0xFFFF, not 0, because that is the id for no effect, as in
// IGameEffects::EffectId.
uint16_t EffectIdFromHash(uint32_t hash) {
    return sHooks.effectIdFromHash != nullptr ? sHooks.effectIdFromHash(hash) : uint16_t(0xFFFF);
}
void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) {
    if (sHooks.playEffect != nullptr) sHooks.playEffect(id, socket, position, seconds);
}
// The fallback 0 lies inside the hook's range of [0, 1), so code scaling it stays within bounds,
// but each draw then gives the same number.
float EffectRandomFloat() { return sHooks.effectRandomFloat != nullptr ? sHooks.effectRandomFloat() : 0.0f; }
void KillPlayer(bool arrested, bool knockedOut, bool asleep) {
    if (sHooks.killPlayer != nullptr) sHooks.killPlayer(arrested, knockedOut, asleep);
}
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
// False leaves the collision to the caller, so without a hook objects collide as they do outside a
// minigame.
bool MinigameProcessCollision(CObject* object) {
    return sHooks.minigameProcessCollision != nullptr && sHooks.minigameProcessCollision(object);
}
void DartStuck(const CVector& at, const CVector& normal) {
    if (sHooks.dartStuck != nullptr) sHooks.dartStuck(at, normal);
}
bool StartPrank(int controller, int move, CPed* ped) {
    return sHooks.startPrank != nullptr && sHooks.startPrank(controller, move, ped);
}
// False means no prank is running, so a caller that waits for the prank to finish stops waiting at
// once when there is no hook.
bool UpdatePrank() { return sHooks.updatePrank != nullptr && sHooks.updatePrank(); }
void EndCurrentPrank() {
    if (sHooks.endCurrentPrank != nullptr) sHooks.endCurrentPrank();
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

// What streaming asks of the folders above it.
bool AreaTransitionLoading() { return sHooks.areaTransitionLoading != nullptr && sHooks.areaTransitionLoading(); }
void AreaTransitionHandleProps() {
    if (sHooks.areaTransitionHandleProps != nullptr) sHooks.areaTransitionHandleProps();
}
void AreaTransitionHandlePropActionTrees() {
    if (sHooks.areaTransitionHandlePropActionTrees != nullptr) sHooks.areaTransitionHandlePropActionTrees();
}
// A caller should test for -1 before using the slot, because IplRemove and IplLoad pass on
// whatever number they are given.
int IplSlot(const char* name) { return sHooks.iplSlot != nullptr ? sHooks.iplSlot(name) : -1; }
void IplRemove(int slot) {
    if (sHooks.iplRemove != nullptr) sHooks.iplRemove(slot);
}
// Without a store there is nothing to read in steps: the file counts as read.
bool IplLoad(int slot, uint8_t* data, int bytes, bool wait) {
    // The test is reversed from the other yes-or-no wrappers: a missing hook gives true. False
    // would ask the caller to come back with wait set, and without a store that load would never
    // finish.
    return sHooks.iplLoad == nullptr || sHooks.iplLoad(slot, data, bytes, wait);
}
void LoadIpls(const CVector& position, bool wait) {
    if (sHooks.loadIpls != nullptr) sHooks.loadIpls(position, wait);
}
void EnsureIplsInMemory(const CVector& position, bool wait) {
    if (sHooks.ensureIplsInMemory != nullptr) sHooks.ensureIplsInMemory(position, wait);
}
void RemoveAllIpls() {
    if (sHooks.removeAllIpls != nullptr) sHooks.removeAllIpls();
}
void MeasureUnboundedIpls() {
    if (sHooks.measureUnboundedIpls != nullptr) sHooks.measureUnboundedIpls();
}
// Reading the request does not reset it; it stands until ClearRenderLoadingPriority is called, so
// the two belong together.
bool RenderLoadingPriority() { return sHooks.renderLoadingPriority != nullptr && sHooks.renderLoadingPriority(); }
void ClearRenderLoadingPriority() {
    if (sHooks.clearRenderLoadingPriority != nullptr) sHooks.clearRenderLoadingPriority();
}
bool ShouldModelBeStreamed(CEntity* entity, const CVector& point) {
    return sHooks.shouldModelBeStreamed != nullptr && sHooks.shouldModelBeStreamed(entity, point);
}
void DeleteObjectsOfModel(int model) {
    if (sHooks.deleteObjectsOfModel != nullptr) sHooks.deleteObjectsOfModel(model);
}
void GeneratePickup(const CVector& position, int model) {
    if (sHooks.generatePickup != nullptr) sHooks.generatePickup(position, model);
}
void RemoveAllPickups() {
    if (sHooks.removeAllPickups != nullptr) sHooks.removeAllPickups();
}
// Null is possible even with the hook installed, when the collision pool is full, so callers must
// check the result in both cases.
CColModel* MakeSphereColModel(const ColSphereSpec* spheres, int count, float boundRadius, const CVector& boxMin,
                              const CVector& boxMax) {
    return sHooks.makeSphereColModel != nullptr ? sHooks.makeSphereColModel(spheres, count, boundRadius, boxMin, boxMax)
                                                : nullptr;
}
// Null is accepted, so the result of a failed MakeSphereColModel can be passed straight in.
void DeleteColModel(CColModel* model) {
    if (model != nullptr && sHooks.deleteColModel != nullptr) sHooks.deleteColModel(model);
}
// Without the animation manager nothing registers: any answer but 0.
int RegisterAnimModel(const char* path, AM_Model** model) {
    // Here 0 is success, so the fallback is 1; a fallback of 0 would claim a registration that
    // never happened. *model is not written in that case.
    return sHooks.registerAnimModel != nullptr ? sHooks.registerAnimModel(path, model) : 1;
}
// A null model answers false before the hook is reached, so the hook can rely on a real model.
// *index is then left as it was.
bool AnimModelSocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) {
    return model != nullptr && sHooks.animModelSocketIndex != nullptr &&
           sHooks.animModelSocketIndex(model, hash, index);
}
// The same null guard as AnimModelSocketIndex; joint, rotation and translation hold a pose only
// after a true result.
bool AnimModelSocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                         CVector* translation) {
    return model != nullptr && sHooks.animModelSocketPose != nullptr &&
           sHooks.animModelSocketPose(model, hash, joint, rotation, translation);
}
// The array is filled with -1 before the hook runs, so without one a count of 3 gives -1, -1, -1,
// and entries a hook skips also read as not found. indices needs room for count entries. Unlike
// the socket calls, a null model is passed on to the hook.
void AnimModelAnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) {
    for (unsigned i = 0; i < count; ++i) indices[i] = -1;
    if (sHooks.animModelAnimIndices != nullptr) sHooks.animModelAnimIndices(model, hashes, indices, count);
}
void SetAnimModelClump(AM_Model* model, CClump* clump) {
    if (model != nullptr && sHooks.setAnimModelClump != nullptr) sHooks.setAnimModelClump(model, clump);
}
int ColSlot(const char* name) { return sHooks.colSlot != nullptr ? sHooks.colSlot(name) : -1; }
void ColRemove(int slot) {
    if (sHooks.colRemove != nullptr) sHooks.colRemove(slot);
}
// Unlike IplLoad, a missing hook counts as refused here, so a collision file is not taken as
// loaded when nothing could read it.
bool ColLoad(int slot, uint8_t* data, int bytes) {
    return sHooks.colLoad != nullptr && sHooks.colLoad(slot, data, bytes);
}
void LoadCollision(const CVector2D& position) {
    if (sHooks.loadCollision != nullptr) sHooks.loadCollision(position);
}
void EnsureCollisionInMemory(const CVector2D& position) {
    if (sHooks.ensureCollisionInMemory != nullptr) sHooks.ensureCollisionInMemory(position);
}
void LoadColAreaCodes() {
    if (sHooks.loadColAreaCodes != nullptr) sHooks.loadColAreaCodes();
}
bool LoadAtomicFile(BufferedStream* stream, unsigned index, const char* name) {
    return sHooks.loadAtomicFile != nullptr && sHooks.loadAtomicFile(stream, index, name);
}
bool LoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
    return sHooks.loadClumpFile != nullptr && sHooks.loadClumpFile(stream, index, name);
}
// False without a hook also tells the caller that no second stage follows, so FinishLoadClumpFile
// is not due.
bool StartLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
    return sHooks.startLoadClumpFile != nullptr && sHooks.startLoadClumpFile(stream, index, name);
}
bool FinishLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
    return sHooks.finishLoadClumpFile != nullptr && sHooks.finishLoadClumpFile(stream, index, name);
}

Path* NewPlacedPath(int slot, uint32_t nameHash, int kind) {
    return sHooks.newPlacedPath != nullptr ? sHooks.newPlacedPath(slot, nameHash, kind) : nullptr;
}
// The path goes on unchecked, so test the result of NewPlacedPath for null before adding points to
// it.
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
void PatrolPedDeleted(CPed* ped) {
    if (sHooks.patrolPedDeleted != nullptr) sHooks.patrolPedDeleted(ped);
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
// Separate from ProjectileTriggerEvents, so code that removes a projectile has to make this call
// itself.
void ClearProjectileTriggerEvents(CProjectile* projectile) {
    if (sHooks.clearProjectileTriggerEvents != nullptr) sHooks.clearProjectileTriggerEvents(projectile);
}
}  // namespace gamehooks
