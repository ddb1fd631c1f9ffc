/*
 * Holds the cutscene system's class-wide state and runs its small services: start-up, the action
 * tree, the list of prop animations and the sound. Initialise comes first, since it creates the
 * subtitle array and the directory and clears the counts the others rely on. Nodes are played
 * through one shared controller and context, which CutSceneStartInitialization ties together. A
 * mini cutscene is only sound and flags here: SetMiniCutsceneSound preloads the stream,
 * StartMiniCutscene plays it and FinishMiniCutscene stops it and lowers the flags.
 */
#include "game/anim/CutsceneMgr.h"

#include <cstdio>
#include <cstring>

#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "formats/CutsceneFiles.h"
#include "game/anim/cutscene/CutsceneState.h"
#include "game/audio/CutsceneAudio.h"
#include "game/audio/SfxAudioManager.h"
#include "game/streaming/Directory.h"


// Content constants: the models the sample cutscenes name.
const char* const CCutsceneMgr::kAnimatedCameraModel = "cs_camera";
const char* const CCutsceneMgr::kCutsceneCarModel = "cs_car";
// The market crier of the opening cutscene keeps his ordinary coat in
// winter.
const char* const CCutsceneMgr::kWinterExceptCutscene = "0-01A";
const char* const CCutsceneMgr::kWinterExceptObject = "crier";

namespace cutscene {

// A static inside the function is built on first use, so the controller is ready even for a caller
// that runs during static start-up. The context below works the same way.
ActionController& Controller() {
    static ActionController controller;
    return controller;
}

ActionContext& Context() {
    static ActionContext context;
    return context;
}

}  // namespace cutscene

// Can be run again: the subtitle array is kept and the directory replaced. Objects, models and
// hierarchies only have their pointers cleared, so whatever they refer to must have been released
// by then.
void CCutsceneMgr::Initialise() {
    MARROWFEN_TRACE("CCutsceneMgr::Initialise");
    if (ms_SubtitleInfoArray == nullptr) ms_SubtitleInfoArray = new CutsceneSubtitle[cutscene::kMaxSubtitles];
    ms_loaded = ms_running = ms_MiniRunning = ms_animLoaded = ms_cutsceneProcessing = false;
    ms_soundLoaded = ms_useLodMultiplier = ms_wasCutsceneSkipped = m_MiniSoundReady = false;
    ms_loadStatus = 0;
    ms_numCutsceneObjs = 0;
    ms_numObjectNames = 0;
    ms_iNumSubtitles = 0;
    ms_iCurrentSubtitle = -1;
    ms_numPropAnimsToUpdate = 0;
    delete ms_pCutsceneDir;
    ms_pCutsceneDir = new CDirectory(formats::kCutsDirEntries);
    // An empty directory is reported but does not stop the set-up; the remaining tables must be
    // cleared in any case.
    if (ms_pCutsceneDir->ReadDirFile(formats::kCutsDirectoryName, -1) == 0) {
        std::fprintf(stderr, "%s: empty; no cutscene can be played\n", formats::kCutsDirectoryName);
    }
    std::memset(ms_pHierarchies, 0, sizeof ms_pHierarchies);
    ms_numHierarchies = 0;
    std::memset(ms_pCutsceneObjects, 0, sizeof ms_pCutsceneObjects);
    std::memset(ms_pModels, 0, sizeof ms_pModels);
    ms_uNumModels = 0;
}

// Only the cached pointer is dropped, so the next CutSceneStartInitialization searches for the
// tree again.
void CCutsceneMgr::Reset() { cutscene::g_pCutSceneActionTree = nullptr; }

// The file is loaded only if the tree cannot be found already. If it is still missing after that,
// the pointer stays null and the next call tries again.
void CCutsceneMgr::CutSceneStartInitialization() {
    ms_bInitializedScreamOldTime = false;
    if (cutscene::g_pCutSceneActionTree == nullptr) {
        ActionNode* tree = ActionNode::Find(cutscene::kActionTreePath, nullptr);
        if (tree == nullptr) {
            ActionNode::Load(cutscene::kActionTreeFile, nullptr, nullptr);
            tree = ActionNode::Find(cutscene::kActionTreePath, nullptr);
        }
        cutscene::g_pCutSceneActionTree = tree;
    }
    cutscene::Controller().SetContext(&cutscene::Context());
    cutscene::Context().m_pController = &cutscene::Controller();
}

// A null node still gets the tree and the controller ready; it just plays nothing.
void CCutsceneMgr::SetActionNode(ActionNode* node) {
    CutSceneStartInitialization();
    if (node != nullptr) cutscene::Controller().Play(node);
}

int CCutsceneMgr::SetActionNode(const char* name, const char* file) {
    if (name == nullptr) return 0;
    ActionNode* node = ActionNode::Find(name, nullptr);
    if (node == nullptr && file != nullptr) {
        ActionNode::Load(file, nullptr, nullptr);
        node = ActionNode::Find(name, nullptr);
    }
    if (node == nullptr) return 0;
    SetActionNode(node);
    return 1;
}

uint32_t CCutsceneMgr::GetCutsceneTimeInMilleseconds() { return CutsceneActivity::TimerMs(); }

// When the list is full the animation is dropped without notice. The same one added twice takes
// two places.
void CCutsceneMgr::AddPAnimToNextCutscene(CPropAnim* propAnim) {
    if (propAnim == nullptr || ms_numPropAnimsToUpdate >= kMaxPropAnims) return;
    ms_PropAnimsToUpdate[ms_numPropAnimsToUpdate++] = propAnim;
}

int CCutsceneMgr::GetNumberOfPropAnimsToUpdate() { return ms_numPropAnimsToUpdate; }

CPropAnim* CCutsceneMgr::GetNthPropAnimToUpdate(int n) {
    return n >= 0 && n < ms_numPropAnimsToUpdate ? ms_PropAnimsToUpdate[n] : nullptr;
}

void CCutsceneMgr::LoadCutsceneSound(const char* name) {
    if (name == nullptr) return;
    // Keeps what follows the last slash of either kind, so "cuts/intro" becomes "intro.vkx".
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    char file[80];
    // At most 64 characters of the name are used; with the four of the extension and the closing
    // zero that makes 69, within the 80 of the buffer.
    std::snprintf(file, sizeof file, "%.64s.vkx", base);
    cSfxAudioManager::PrepareForCutScene(file, 1.0f);
    ms_soundLoaded = true;
}

void CCutsceneMgr::SetMiniCutsceneSound(const char* name, float volume, int flag) {
    SpeechManager::ClearAllSpeech();
    // The cutscene slot streams from the kit and stops at once (a load
    // under way settles by itself), so no waiting on its mode.
    StreamManager::StopStream(StreamManager::kCutsceneStream);
    StreamManager::PreloadStream(name, volume, StreamManager::kCutsceneStream, flag);
    // The flags go up as soon as the preload has been asked for, so processing counts as begun
    // before StartMiniCutscene is called.
    m_MiniSoundReady = true;
    ms_cutsceneProcessing = true;
    ms_soundLoaded = true;
}

void CCutsceneMgr::StartMiniCutscene() {
    // ms_running is the same flag HasLoaded's neighbour IsRunning reports, so a mini cutscene will
    // not start over one already under way.
    if (ms_running) return;
    CutSceneStartInitialization();
    cSfxAudioManager::PlayCutSceneAudio();
    ms_running = true;
    ms_MiniRunning = true;
}

// Does not ask whether one was started, so it also undoes a SetMiniCutsceneSound that was never
// followed by a start. The action controller is left as it is.
void CCutsceneMgr::FinishMiniCutscene() {
    StreamManager::StopStream(StreamManager::kCutsceneStream);
    m_MiniSoundReady = false;
    ms_running = false;
    ms_cutsceneProcessing = false;
    ms_soundLoaded = false;
    ms_MiniRunning = false;
}
