// Playing a loaded cutscene: the start, the audio-clocked frame, the pause,
// the subtitles, the tear-down and making room before a load.
#include <algorithm>
#include <cstring>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/input/Pads.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/anim/cutscene/CutsceneState.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/CameraService.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/anim/CutsceneObject.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

// Named, not anonymous: the unity build batches this file with others.
namespace cutscene_play {

using namespace cutscene;

// Letter case is ignored, and the cutscene's name must be the whole group name or be followed by
// an underscore: for "abc", the groups "ABC" and "abc_2" match while "abcd" does not. A shorter
// group name fails at its terminator, before anything past it is read.
bool StartsWithCutscene(const char* group, const char* cutscene) {
    const size_t n = std::strlen(cutscene);
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(group[i])) != std::toupper(static_cast<unsigned char>(cutscene[i])))
            return false;
    }
    return group[n] == '\0' || group[n] == '_';
}

// The first group of the hierarchy that is the cutscene's, -1 when none.
int CutsceneGroupOf(const AM_Hierarchy* h, const char* cutscene) {
    for (unsigned g = 0; g < h->m_numGroups; ++g) {
        char name[33] = {};
        // The 32 bytes go into a zeroed buffer of 33, so the text is terminated even when the name
        // fills its whole field.
        std::memcpy(name, h->m_pGroups[g].m_szName, 32);
        if (StartsWithCutscene(name, cutscene)) return static_cast<int>(g);
    }
    return -1;
}

// The index of the animation of that name in the group, -1 when none.
int AnimationInGroup(const AM_Hierarchy* h, int group, const char* name) {
    const uint32_t hash = HashUCstring(name);
    for (unsigned a = 0; a < h->m_numAnimations; ++a) {
        const AM_Animation& anim = h->m_pAnimations[a];
        // The hierarchy keeps the animations of its groups in one array, so the hash alone is not
        // enough: the group has to match as well.
        if (static_cast<int>(anim.m_nGroup) == group && anim.m_nNameHash == hash) return static_cast<int>(a);
    }
    return -1;
}

// Finds the object's body and optional face animation by name, plays them, and puts the object
// into the world where the body animation begins. Each early return leaves the object unplayed and
// outside the world.
void StartObject(CCutsceneObject* object, int slot) {
    AM_RenObj* ren = &object->m_animObject;
    const AM_Hierarchy* h = ren->GetHierarchy();
    if (h == nullptr) return;
    const int group = CutsceneGroupOf(h, CCutsceneMgr::ms_cutsceneName);
    if (group < 0) return;
    int body = -1, face = -1;
    bool facial = false;
    // Objects are tied to names by model index, and several names can share one model. The search
    // therefore goes on past a matching entry whose animation is not in the group, and the first
    // body and the first face found are kept.
    for (int i = 0; i < CCutsceneMgr::ms_numObjectNames && i < CCutsceneMgr::kNumCutsceneObjects; ++i) {
        if (CCutsceneMgr::ms_CutsceneObjectModelIndexes[i] != object->m_nModelIndex) continue;
        facial = CCutsceneMgr::ms_CutsceneObjectHasFacialAnim[i];
        char name[160];
        std::snprintf(name, sizeof name, "%s/%s", CCutsceneMgr::ms_cutsceneName,
                      CCutsceneMgr::ms_CutsceneObjectNames[i]);
        if (body < 0) body = AnimationInGroup(h, group, name);
        if (facial && face < 0) {
            std::snprintf(name, sizeof name, "%s/F_%s", CCutsceneMgr::ms_cutsceneName,
                          CCutsceneMgr::ms_CutsceneObjectNames[i]);
            face = AnimationInGroup(h, group, name);
        }
        // Stops once the body is found and, if the entry just looked at has a facial animation,
        // the face too. A face that is never found does not keep the body from playing.
        if (body >= 0 && (!facial || face >= 0)) break;
    }
    (void)slot;
    if (body < 0) return;
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(ren, body, nullptr, 1, 1.0f, -1.0f);
    if (face >= 0) {
        AM_AnimTrack* track = nullptr;
        // The face plays on a track of its own, limited to the "Facial" weight set, so it does not
        // replace the body's animation. Without that set, or when adding the track returns
        // anything but 0, the body plays alone.
        AM_WeightSet* set = const_cast<AM_Hierarchy*>(h)->GetWeightSet("Facial", nullptr);
        if (set != nullptr &&
            RV_AnimationManager::gAnimationManager.AddAnimTrackToRenObj(ren, set, &track, 0.0f, -1.0f, 1) == 0) {
            RV_AnimationManager::gAnimationManager.PlayAnimExclusive(ren, face, track, 1, 1.0f, -1.0f);
        }
    }
    CVector at(0.0f, 0.0f, 0.0f);
    // Reads the root joint's translation at the body animation's first keyframe. The position is
    // set before CWorld::Add, so the object enters the world at its starting place.
    h->GetTranslationFromKFOfAnim(h->GetAnimation(static_cast<unsigned>(body)), h->m_pAnimations[body].GetRootJoint(),
                                  &at, 0);
    object->SetPosition(at);
    // The scene's animations carry the figure in world space: the entity
    // follows its root joint.
    ren->m_nFlags |= AM_RenObj::kRootFollowsJoint;
    object->m_nAnimId = body;
    CWorld::Add(object);
}

// The level's special characters the cutscene may use (at most one per
// object slot); the model after the last is another's.
int SpecialChars() {
    if (MI_FIRSTSPECIALCHAR < 0) return 0;
    // A last index below the first sets no upper limit, so the full number of object slots is
    // returned. Otherwise the range counts both ends: first 100 and last 104 give 5.
    if (MI_LASTSPECIALCHAR < MI_FIRSTSPECIALCHAR) return CCutsceneMgr::kNumCutsceneObjects;
    return std::min(CCutsceneMgr::kNumCutsceneObjects, MI_LASTSPECIALCHAR - MI_FIRSTSPECIALCHAR + 1);
}

// Models are recognised by the hash of their full resource path, so the name passed in is only the
// part after "Cuts/Models/".
bool ModelNamed(const AM_Model* model, const char* name) {
    char full[96];
    std::snprintf(full, sizeof full, "Cuts/Models/%s", name);
    return model != nullptr && model->m_nNameKey == HashUCstring(full);
}

}  // namespace cutscene_play

// Switches the game over to a loaded cutscene. The objects are started first, then the camera is
// hooked up, then the audio begins, and only after that is ms_running set, because Update and
// DrawSubtitles read the audio's play time as soon as they see it.
void CCutsceneMgr::StartCutscene() {
    MARROWFEN_TRACE("CCutsceneMgr::StartCutscene");
    ms_ScreamOldTime = 0;
    LoadingDisplay().LoadIconStart(true, false, false);
    CutSceneStartInitialization();
    if (cutscene::bCameraAvailable) {
        CameraService().SetControlMode(kCameraModeCutscene);
        CameraService().SetWideScreenBorders(true, 0.0f);
    }
    // Stays set for the whole cutscene; DeleteCutsceneData clears it again.
    CWorld::bProcessCutsceneOnly = true;
    for (int i = 0; i < kNumCutsceneObjects; ++i) {
        if (ms_pCutsceneObjects[i] != nullptr) cutscene_play::StartObject(ms_pCutsceneObjects[i], i);
    }
    setupAM_AnimatedCam();
    CTimer::Update();
    CTimer::Update();
    ms_cutsceneTimer = 0.0f;
    cSfxAudioManager::PlayCutSceneAudio();
    ms_running = true;
    const CutsceneLinks& links = GetCutsceneLinks();
    if (links.clearPunishment != nullptr) links.clearPunishment();
    LoadingDisplay().LoadIconStop();
}

// Works in two passes, since the camera object may sit in a later slot than a car that needs it.
// The first pass finds the camera and the second joins it to the car models. Without a camera
// object nothing is attached.
void CCutsceneMgr::setupAM_AnimatedCam() {
    CCutsceneObject* camera = nullptr;
    for (CCutsceneObject* object : ms_pCutsceneObjects) {
        if (object == nullptr || !cutscene_play::ModelNamed(object->m_animObject.m_pModel, kAnimatedCameraModel)) continue;
        // The camera service installs its post-animation step on the object.
        CameraService().SetCutsceneCameraObject(&object->m_animObject);
        object->m_bIsCamera = 1;
        camera = object;
    }
    if (camera == nullptr) return;
    const AM_Model* cameraModel = camera->m_animObject.m_pModel;
    const AM_Socket* offset = cameraModel->GetSocket(HashUCstring("joint0"));
    for (CCutsceneObject* object : ms_pCutsceneObjects) {
        if (object == nullptr || !cutscene_play::ModelNamed(object->m_animObject.m_pModel, kCutsceneCarModel)) continue;
        unsigned socket = 0;
        // The car's "joint1" socket is paired with the camera's "joint0" socket as the offset. If
        // either is missing, that car is skipped and the loop goes on to the next object.
        if (object->m_animObject.m_pModel->GetSocket(HashUCstring("joint1"), &socket) == nullptr || offset == nullptr)
            continue;
        RV_AnimationManager::gAnimationManager.AddAttachment(&object->m_animObject, socket, nullptr, nullptr, offset,
                                                             &camera->m_animObject, nullptr);
    }
}

// Advances the cutscene by the time the audio has played since the last call, so the action tree
// keeps to the sound and not to the frame rate. An open start or select menu skips the whole step.
void CCutsceneMgr::Update() {
    MARROWFEN_TRACE("CCutsceneMgr::Update");
    const CutsceneLinks& links = GetCutsceneLinks();
    const bool menu = links.startOrSelectMenuOpen != nullptr && links.startOrSelectMenuOpen();
    if (ms_running && !menu) {
        const uint32_t now = cSfxAudioManager::GetCutscenePlayTime();
        float dt;
        if (!ms_bInitializedScreamOldTime) {
            // The first step has no earlier reading, so it covers the audio from its beginning: a
            // play time of 40 ms gives 0.04 s.
            dt = static_cast<float>(now) / 1000.0f;
            ms_bInitializedScreamOldTime = true;
        } else {
            // The difference is taken unsigned and then read as signed, so an audio clock that
            // steps back gives a small negative step instead of a huge one: from 1033 to 1000 is
            // -0.033 s.
            dt = static_cast<float>(static_cast<int32_t>(now - ms_ScreamOldTime)) / 1000.0f;
        }
        ms_ScreamOldTime = now;
        cutscene::Controller().Update(dt);
        for (CCutsceneObject* object : ms_pCutsceneObjects) {
            if (object != nullptr) object->UpdateAnim();
        }
        if (links.animateScriptVehicles != nullptr) links.animateScriptVehicles();
        // This timer grows by the game's own time step and not by the audio, so it can drift from
        // the play time used above.
        ms_cutsceneTimer += CTimer::ms_fTimeStepNonClipped / 50.0f;
    }
    // Stays outside the test above, because a pause has to be noticed and lifted also on frames
    // where a menu holds the cutscene.
    UpdateFrameInfo();
}

void CCutsceneMgr::UpdateFrameInfo() {
    // A pause already in force keeps this running even after processing has ended; otherwise the
    // time scale would stay at zero.
    if (!ms_cutsceneProcessing && !cutscene::s_bCutscenePaused) return;
    const CutsceneLinks& links = GetCutsceneLinks();
    const bool hold = links.gamePausedByMenus != nullptr && links.gamePausedByMenus();
    if (hold && !cutscene::s_bCutscenePaused) {
        Platform_PadStopAllVibration();
        CTimer::StartUserPause();
        // The scale is saved only on the change into the pause. Saving it again while paused would
        // store the zero and lose the real value.
        cutscene::s_fOldTimeScale = CTimer::ms_fTimeScale;
        CTimer::ms_fTimeScale = 0.0f;
        cutscene::s_bCutscenePaused = true;
    } else if (!hold && cutscene::s_bCutscenePaused) {
        CTimer::EndUserPause();
        // The timer is updated while the scale is still zero, and the saved scale comes back only
        // afterwards.
        CTimer::Update();
        CTimer::ms_fTimeScale = cutscene::s_fOldTimeScale;
        cutscene::s_bCutscenePaused = false;
    }
}

// Shows the current subtitle while the audio is within its span. The index only moves forward
// here, so the records have to be in order of time.
void CCutsceneMgr::DrawSubtitles() {
    const CutsceneLinks& links = GetCutsceneLinks();
    if (!ms_running || links.subtitlesOn == nullptr || !links.subtitlesOn()) return;
    if (ms_iNumSubtitles <= 0 || ms_iCurrentSubtitle < 0 || ms_iCurrentSubtitle >= ms_iNumSubtitles) return;
    // Subtitle times are in thirtieths of a second: a play time of 2500 ms gives 75.
    const int t = static_cast<int>(static_cast<float>(cSfxAudioManager::GetCutscenePlayTime()) / 1000.0f * 30.0f);
    // Moves on by at most one subtitle a call, so after a jump in the audio the index catches up
    // over several calls. An end of 75 still shows at 75 and is left at 76.
    if (ms_SubtitleInfoArray[ms_iCurrentSubtitle].end < t) ++ms_iCurrentSubtitle;
    // Past the last subtitle there is none to show.
    if (ms_iCurrentSubtitle >= ms_iNumSubtitles) return;
    const CutsceneSubtitle& s = ms_SubtitleInfoArray[ms_iCurrentSubtitle];
    if (s.start <= t && t <= s.end) HudService().SetCutsceneSubtitle(s.key);
}

// Undoes the load and the start. Objects go before the models and hierarchies they use, and the
// streaming and world switches are restored before the surroundings are loaded again.
void CCutsceneMgr::DeleteCutsceneData() {
    MARROWFEN_TRACE("CCutsceneMgr::DeleteCutsceneData");
    cutscene::bEverythingRemoved = false;
    cutscene::Controller().Stop();
    // The two steps above run even when nothing is loaded. The rest runs once per load, since
    // ms_loaded is cleared further down.
    if (!ms_loaded) return;
    const CutsceneLinks& links = GetCutsceneLinks();
    ms_cutsceneProcessing = false;
    ms_soundLoaded = false;
    ms_useLodMultiplier = false;
    CWorld::ClearExcitingStuffFromArea(CVector(0.0f, 0.0f, 0.0f), cutscene::kExcitingClearRadius, 1);
    ms_numPropAnimsToUpdate = 0;

    const int specials = cutscene_play::SpecialChars();
    for (int i = 0; i < kNumCutsceneObjects; ++i) {
        // SpecialChars never exceeds the number of object slots, so this loop reaches each special
        // character while it also clears the objects.
        if (i < specials) CStreaming::SetMissionDoesntRequireSpecialChar(i);
        if (CCutsceneObject* object = ms_pCutsceneObjects[i]) {
            CWorld::Remove(object);
            object->DeleteQvlObject();
            delete object;
            ms_pCutsceneObjects[i] = nullptr;
        }
    }
    // A separate loop, so that a special character's model is removed only after the cutscene
    // objects have been deleted.
    for (int i = 0; i < specials; ++i) {
        CStreaming::RemoveModel(MI_FIRSTSPECIALCHAR + i);
        if (auto* ped = dynamic_cast<CPedModelInfo*>(CModelInfo::GetModelInfo(MI_FIRSTSPECIALCHAR + i))) {
            ped->SetModelName(nullptr, 1);
        }
    }
    ms_numCutsceneObjs = 0;

    for (int i = 0; i < ms_numHierarchies; ++i) {
        // Entries below the count are used without a null test, so ms_numHierarchies must match
        // the filled slots exactly.
        ms_pHierarchies[i]->m_nFlags &= ~AM_Hierarchy::kRegistered;
        ms_pHierarchies[i] = nullptr;
    }
    ms_numHierarchies = 0;
    for (int i = 0; i < kNumCutsceneObjects; ++i) {
        if (AM_Model* model = ms_pModels[i]) {
            // The registered flag is cleared before CheckModel is called, so the manager looks at
            // a model the cutscene no longer holds.
            model->m_nFlags &= ~AM_Model::kRegistered;
            RV_AnimationManager::gAnimationManager.CheckModel(model);
            ms_pModels[i] = nullptr;
        }
    }
    ms_uNumModels = 0;
    // Special characters given a collision model of their own take the
    // shared one back.
    for (int i = 0; i < specials; ++i) {
        CBaseModelInfo* info = CModelInfo::GetModelInfo(MI_FIRSTSPECIALCHAR + i);
        if (info != nullptr && info->GetColModel() != nullptr &&
            info->GetColModel() != &CTempColModels::ms_colModelPed1) {
            info->DeleteCollisionModel();
            info->SetColModel(CTempColModels::ms_colModelPed1, false);
        }
    }

    ms_animLoaded = false;
    if (cutscene::bCameraAvailable) {
        CameraService().Reset();
        CameraService().UnloadCutsceneCamera();
    }
    ms_loaded = false;
    ms_running = false;
    if (links.setPlayerInCutscene != nullptr) links.setPlayerInCutscene(false);
    CStreaming::ms_disableStreaming = false;
    CWorld::bProcessCutsceneOnly = false;
    CTimer::Stop();
    // bCameraAvailable is tested here a second time, which is why it is cleared only after this
    // block.
    if (cutscene::bCameraAvailable && links.drasticTidyUpMemory != nullptr) {
        links.drasticTidyUpMemory(cutscene::kCutsceneMemory);
        if (CameraService().ScreenFadeStatus() == 1 && links.loadSceneAroundPlayer != nullptr) {
            links.loadSceneAroundPlayer();
        }
    }
    cutscene::bCameraAvailable = false;

    ms_iNumSubtitles = 0;
    ms_iCurrentSubtitle = -1;
    HudService().UnloadConversationText();
    if (links.playerWeaponModels != nullptr) links.playerWeaponModels(true);
    CTimer::Update();
    cSfxAudioManager::CleanupAfterCutScene();
    g_bAfterCutScene = true;
}

// Makes room in two stages. The first call also empties the world and drops collision, radar and
// unused models; later calls only repeat the memory tidy-up, until DeleteCutsceneData resets
// bEverythingRemoved.
void CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory() {
    MARROWFEN_TRACE("CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory");
    const CutsceneLinks& links = GetCutsceneLinks();
    if (!cutscene::bEverythingRemoved) {
        CVector player(0.0f, 0.0f, 0.0f);
        // Peds are removed around the player only if the position could be read; otherwise the
        // zero vector would be taken for the player's place.
        if (links.playerPosition != nullptr && links.playerPosition(&player) && links.removePedsInSphere != nullptr) {
            links.removePedsInSphere(player, cutscene::kPedClearRadius);
        }
        CWorld::ClearExcitingStuffFromArea(CVector(0.0f, 0.0f, 0.0f), cutscene::kExcitingClearRadius, 1);
        CColStore::RemoveAllCollision();
        HudService().RemoveRadarSections();
        cutscene::bEverythingRemoved = true;
        // Gives up the player's weapon models; DeleteCutsceneData asks for them back with true.
        if (links.playerWeaponModels != nullptr) links.playerWeaponModels(false);
        CStreaming::DeleteAllQvlObjects();
        CStreaming::RemoveUnusedModelsInLoadedList();
    }
    if (links.drasticTidyUpMemory != nullptr) links.drasticTidyUpMemory(cutscene::kCutsceneMemory);
}
