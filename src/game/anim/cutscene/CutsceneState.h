#pragma once
// The cutscene manager's file-level state and helpers its files share.
#include <cstdint>
#include <string>
#include <vector>

class ActionController;
class ActionContext;
class ActionNode;

namespace cutscene {

constexpr const char* kActionTreePath = "/Global/CutScenes";
constexpr const char* kActionTreeFile = "/Act/Globals/CutScene.act";
// Room kept for subtitle records.
constexpr int kMaxSubtitles = 256;
// Bytes the drastic memory tidy-up makes room for.
constexpr unsigned long kCutsceneMemory = 1800000;
// Radius around the player emptied of peds for a cutscene, and around the
// world's origin of everything exciting.
constexpr float kPedClearRadius = 120.0f;
constexpr float kExcitingClearRadius = 4000.0f;
// Passes of loading the requested character models.
constexpr int kModelLoadPasses = 11;

ActionController& Controller();
ActionContext& Context();
inline ActionNode* g_pCutSceneActionTree = nullptr;
inline bool bBigCutscene = false;
inline bool bCameraAvailable = false;
inline bool bEverythingRemoved = false;
inline bool s_bCutscenePaused = false;
inline float s_fOldTimeScale = 1.0f;

// A member of the cutscene image: its bytes (size sectors of 2,048), read
// whole; false when the directory has no such name or the image does not
// give its bytes (said once per call, naming the member).
bool ReadImageMember(const char* name, std::vector<uint8_t>& out);
bool ImageHas(const char* name);

}  // namespace cutscene
