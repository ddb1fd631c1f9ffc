/*
 * Plays an action branch on a cutscene object. Begin gives the track its own context and
 * controller, points the context at the object's render object and starts the referenced branch;
 * Update steps that controller until no node is left, and End shuts it down.
 */
#include "game/actiontree/tracks/NISobjectTrack.h"

#include <cstdio>

#include "base/Hash.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/GameTime.h"
#include "game/anim/CutsceneObject.h"

namespace {
// Starts at 40, not 24, because the NodeReferenceTrack base has stored fields of its own before
// it.
const StoredField kFields[] = {
    AT_STORED_FIELD(NISobjectTrack, m_ObjectName, 40, String),
};
constexpr float kCleanupStep = 0.0001f;

// The render object of the first cutscene object whose model is named by
// either key.
AM_RenObj* FindObjectRenderObject(uint32_t key, uint32_t winterKey) {
    for (CCutsceneObject* object : CCutsceneMgr::ms_pCutsceneObjects) {
        if (object == nullptr) continue;
        AM_RenObj* renObj = object->m_pAnimInstance;
        if (renObj == nullptr || renObj->m_pModel == nullptr) continue;
        const uint32_t modelKey = renObj->m_pModel->m_nNameKey;
        // A winter key of 0 means none, so it must not match a model whose key is 0.
        if (modelKey == key || (winterKey != 0 && modelKey == winterKey)) return renObj;
    }
    return nullptr;
}
}  // namespace

ActionTreeName NISobjectTrack::m_MembersClassName("NISobjectTrack");
AT_DERIVED_TRACK_LAYOUT(NISobjectTrack, NodeReferenceTrack, kFields);

void NISobjectTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_ObjectName.SetString(nullptr);
}

bool NISobjectTrack::Begin(ActionContext* context) {
    // Must come before the wiring below, or the copy would overwrite the controller pointer. The
    // caller's context stays unchanged.
    if (context) m_Context = *context;
    m_Context.m_pController = &m_Controller;
    m_Controller.m_pContext = &m_Context;

    const char* name = m_ObjectName.GetString();
    if (name != nullptr) {
        const uint32_t key = HashUCstring(name);
        uint32_t winterKey = 0;
        if (GameTime().CurrentSeason() == kSeasonWinter) {
            // Winter scenes may use the object's winter model.
            char winterName[256];
            const int n = std::snprintf(winterName, sizeof(winterName), "%s_W", name);
            // snprintf returns the full length wanted: 253 characters plus "_W" fit, while 254
            // would be cut, so the winter key stays 0.
            if (n > 0 && static_cast<size_t>(n) < sizeof(winterName)) winterKey = HashUCstring(winterName);
        }
        // If nothing matches, the copied render object stays.
        if (AM_RenObj* renObj = FindObjectRenderObject(key, winterKey)) m_Context.m_pRenderObject = renObj;
    }

    m_Context.SetOpeningBranchRoot(m_Reference.GetActionNode(-1));
    m_Context.PlayOpeningBranch();
    return true;
}

bool NISobjectTrack::Update(float dt) {
    // The branch has run out, so the track ends.
    if (m_Controller.m_pCurrentNode == nullptr) return false;
    m_Controller.Update(dt);
    return true;
}

bool NISobjectTrack::End() {
    m_Controller.Cleanup(kCleanupStep);
    m_Controller.Stop();
    return true;
}
