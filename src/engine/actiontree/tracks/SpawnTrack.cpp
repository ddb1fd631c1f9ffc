/*
 * Plays the referred branch on a controller of the track's own. Begin copies the owner's context,
 * ties the copy to that controller and starts the branch; Update steps the controller and, when
 * looping, replays the branch once no node is current; End detaches from the owner and shuts the
 * controller down.
 */
#include "engine/actiontree/tracks/SpawnTrack.h"

namespace {
const StoredField kFields[] = {
    AT_STORED_FIELD(SpawnTrack, m_bUpdateAtBegin, 40, S32),
    AT_STORED_FIELD(SpawnTrack, m_bLoop, 44, S32),
    AT_STORED_FIELD(SpawnTrack, m_bRecursiveSearch, 48, S32),
};
// The spawned controller's first step at Begin, and its clean-up at End.
constexpr float kSpawnStep = 0.0001f;
}  // namespace

ActionTreeName SpawnTrack::m_MembersClassName("SpawnTrack");
AT_DERIVED_TRACK_LAYOUT(SpawnTrack, NodeReferenceTrack, kFields);

void SpawnTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bUpdateAtBegin = 1;
    m_bLoop = 0;
    m_bRecursiveSearch = 0;
}

bool SpawnTrack::Begin(ActionContext* context) {
    if (m_bRecursiveSearch && context) ++context->m_RecursiveSearchCount;
    if (context) m_Context = *context;
    // Both pointers are set after the copy, which would otherwise overwrite them with the owner's.
    m_Context.m_pSpawnerContext = context;
    m_Context.m_pController = &m_Controller;
    m_Controller.m_pContext = &m_Context;
    m_Context.SetOpeningBranchRoot(m_Reference.GetActionNode(-1));
    m_Context.PlayOpeningBranch();
    if (m_bUpdateAtBegin) Update(kSpawnStep);
    return true;
}

bool SpawnTrack::Update(float dt) {
    if (m_Controller.m_pCurrentNode) {
        m_Controller.Update(dt);
        // The branch ended within this step, so a loop restarts at once, not an update later.
        if (m_Controller.m_pCurrentNode == nullptr && m_bLoop) m_Context.PlayOpeningBranch();
        m_Controller.StartSequencedTracks(0.0f, false);
        return true;
    }
    if (m_bLoop) {
        m_Context.PlayOpeningBranch();
        m_Controller.Update(dt);
        return true;
    }
    return false;
}

bool SpawnTrack::End() {
    // Balances the count raised in Begin, and must come before the spawner pointer is cleared.
    if (m_bRecursiveSearch && m_Context.m_pSpawnerContext) m_Context.m_pSpawnerContext->DecRefRecursiveSearch();
    m_Context.m_pSpawnerContext = nullptr;
    m_Controller.Cleanup(kSpawnStep);
    m_Controller.Stop();
    return true;
}
