/*
 * Plays one action node at a time by moving its tracks through two lists. Play cleans up after the
 * old node and puts the new node's tracks in the waiting list; Update begins those that are due,
 * moves them to the running list, updates them and ends them. When no running track keeps the node
 * alive, or an end was requested, Update cleans up and plays the pending node. Track callbacks may
 * call back into the controller, so m_bUpdating defers plays and stops, and the chain of walks
 * keeps list positions valid.
 */
#include "engine/actiontree/ActionController.h"

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/actiontree/tracks/SpawnTrack.h"

namespace {

inline Track* AsTrack(NodeSL* link) { return static_cast<Track*>(link); }

// A playable node is taken as it is, without calling Match; another kind of node is matched, and
// an answer that is not playable counts as none.
ActionNodePlayable* ResolvePlayable(ActionNode* node, ActionContext* context) {
    if (node == nullptr) return nullptr;
    if (node->IsType(ActionNodePlayable::GetActionNodePlayable())) return static_cast<ActionNodePlayable*>(node);
    ActionNode* answer = node->Match(context);
    if (answer == nullptr || !answer->IsType(ActionNodePlayable::GetActionNodePlayable())) return nullptr;
    return static_cast<ActionNodePlayable*>(answer);
}

}  // namespace

ActionController::~ActionController() {
    m_pPendingNode = nullptr;
    m_PendingPriority = -1;
    clearSequencedTracks();
    clearRunningTracks();
}

// Lists

void ActionController::Unlink(_ListSL& list, NodeSL* link) {
    // The copy is tested by count alone, so it must be dropped here: one track removed and another
    // added would give the same count and leave a deleted pointer in it.
    if (&list == &m_RunningTracks) m_nRunningCopy = -1;
    NodeSL* previous = nullptr;
    // The link must be in the list. For the head, previous stays null, which makes a walk standing
    // on it resume at the new head.
    for (NodeSL* l = list.GetHead(); l && l != link; l = l->m_pNext) previous = l;
    for (Walk* w = m_pWalks; w; w = w->m_pOuter)
        if (w->m_pList == &list && w->m_pAfter == link) w->m_pAfter = previous;
    list.Pop(_IteratorSL{link, previous});
}

void ActionController::clearRunningTracks() {
    while (NodeSL* link = m_RunningTracks.GetHead()) {
        Unlink(m_RunningTracks, link);
        delete AsTrack(link);
    }
}

void ActionController::clearSequencedTracks() {
    while (NodeSL* link = m_SequencedTracks.GetHead()) {
        Unlink(m_SequencedTracks, link);
        delete AsTrack(link);
    }
}

void ActionController::EndTracks() {
    // The head is read afresh each time and unlinked before End, so End may end other tracks, and
    // tracks that it adds to the running list are ended too.
    while (NodeSL* link = m_RunningTracks.GetHead()) {
        Unlink(m_RunningTracks, link);
        Track* track = AsTrack(link);
        track->End();
        delete track;
    }
}

bool ActionController::IsRunningRecord(CompressedTrack* record) const {
    for (NodeSL* l = m_RunningTracks.GetHead(); l; l = l->m_pNext)
        if (AsTrack(l)->m_pCompressedTrack == record) return true;
    return false;
}

Track* ActionController::GetRunningTrack(int index) {
    if (index < 0 || index >= m_RunningTracks.GetCount()) return nullptr;
    NodeSL* l = m_RunningTracks.GetHead();
    for (int i = 0; i < index && l; ++i) l = l->m_pNext;
    return l ? AsTrack(l) : nullptr;
}

// Playing

void ActionController::DeferPlay(ActionNode* node) {
    // At the end of the running update, over every earlier request.
    m_pPendingNode = nullptr;
    // With the priority back at -1, the request of priority 0 below is sure to be taken. A later
    // Sequence in the same update replaces it only with priority 1 or more.
    m_PendingPriority = -1;
    Sequence(node, 0, true);
}

void ActionController::Play(ActionNodePlayable* node) {
    if (node == nullptr) return;
    if (m_bUpdating) {
        DeferPlay(node);
        return;
    }
    // Also when idle, so that every play redraws the context's random values
    // after the match that chose the node.
    NodeCleanUp(0.0f);
    // The old node's ending tracks may have sequenced a node or forced an end. Those requests are
    // dropped here, or they would cut short the node being played.
    m_bCleanupRequested = false;
    m_fNodeTime = 0.0f;
    m_pPendingNode = nullptr;
    m_PendingPriority = -1;
    clearSequencedTracks();
    clearRunningTracks();
    m_pCurrentNode = node;
    PlayTracks(node);
}

void ActionController::Play(ActionNode* node) {
    if (node == nullptr) return;
    if (m_bUpdating) {
        // Deferred unresolved, so that Match runs at the end of the update, against the context as
        // it is then.
        DeferPlay(node);
        return;
    }
    ActionNodePlayable* playable = ResolvePlayable(node, m_pContext);
    if (playable) Play(playable);
}

void ActionController::Sequence(ActionNode* node, int priority, bool forceEnd) {
    if (forceEnd) m_bCleanupRequested = true;
    // The comparison is strict, so the first of equal requests stays, and against the idle value
    // of -1 a negative priority is not stored. forceEnd takes effect even when the node loses.
    if (priority > m_PendingPriority) {
        m_pPendingNode = node;
        m_PendingPriority = static_cast<int16_t>(priority);
    }
}

// Expands one stored track; null means that there is none to queue. For a node reference, the
// virtual id and the parent are put in place before IsActionNodeResolved is called. Without
// setVirtualId the shared current id stays as it was.
Track* ActionController::BuildTrack(ActionNode* node, int index, bool setVirtualId) {
    Track* track = node->DecompressTrack(index);
    if (track && track->IsType(INodeReferenceTrack::GetINodeReferenceTrack())) {
        if (setVirtualId && m_pContext) ActionNode::m_CurrentVirtualID = m_pContext->GetCurrentVirtualID();
        auto* reference = static_cast<INodeReferenceTrack*>(track);
        reference->SetActionNodeParent(node);
        reference->IsActionNodeResolved();
    }
    return track;
}

// Nothing begins here: the tracks wait for StartSequencedTracks. Node time is not reset, so a
// track starting at 0.5 that is added at node time 2 is due at once.
void ActionController::PlayTracks(ActionNodePlayable* node) {
    if (node == nullptr) return;
    const int count = node->GetTrackCount();
    for (int i = 0; i < count; ++i)
        if (Track* track = BuildTrack(node, i, true)) m_SequencedTracks.PushBack(track);
}

void ActionController::PlayTracks(ActionNode* node) { PlayTracks(ResolvePlayable(node, m_pContext)); }

void ActionController::PlayTrack(int index, ActionNode* node) {
    if (node == nullptr) return;
    if (IsRunningRecord(node->GetCompressedTrack(index))) return;
    if (Track* track = BuildTrack(node, index, false)) m_SequencedTracks.PushBack(track);
}

void ActionController::PlayTracksUnique(ActionNodePlayable* node) {
    if (node == nullptr) return;
    const int count = node->GetTrackCount();
    for (int i = 0; i < count; ++i) PlayTrack(i, node);
}

void ActionController::PlayTracksUnique(ActionNode* node) { PlayTracksUnique(ResolvePlayable(node, m_pContext)); }

void ActionController::EndTrack(CompressedTrack* record) {
    for (NodeSL* l = m_RunningTracks.GetHead(); l; l = l->m_pNext) {
        Track* track = AsTrack(l);
        if (track->m_pCompressedTrack != record) continue;
        // Unlinked before End so that a nested call cannot find and delete the same track again.
        // The link is gone after the delete, hence the immediate return.
        Unlink(m_RunningTracks, l);
        track->End();
        delete track;
        return;
    }
}

// Stopping

void ActionController::Stop() {
    if (m_bUpdating) {
        m_bStopRequested = true;
        return;
    }
    // While the flag is set, a play asked for by a track's End is only stored as pending, and Kill
    // then drops it.
    m_bUpdating = true;
    EndTracks();
    m_bUpdating = false;
    Kill();
}

// Unlike Stop, this does not wait for a running update; the tracks are deleted at once.
void ActionController::Kill() {
    m_pPendingNode = nullptr;
    m_PendingPriority = -1;
    clearSequencedTracks();
    clearRunningTracks();
    m_pCurrentNode = nullptr;
    m_fNodeTime = 0.0f;
    m_bInNodeCleanUp = false;
}

// Per frame

void ActionController::Update(float dt) {
    // Node time advances only at the end of an update that keeps the node. Ends are tested against
    // the time before dt, starts against the time after it. With dt 0.02, a track from 0 to 0.02
    // begins and updates in the first update, then gets its last Update and its End in the second.
    if (m_pCurrentNode == nullptr) return;
    m_bUpdating = true;
    // The common frame ends no track by time and starts none; both tests
    // are made here so that the steps' own set-up is skipped then.
    if (AnyTrackDue()) UpdateTracksTimeEnd(dt);
    if (!m_SequencedTracks.IsEmpty()) StartSequencedTracks(dt, false);
    const bool keepAlive = UpDateTracks(dt);
    m_bUpdating = false;
    if (!keepAlive || m_bCleanupRequested || m_bStopRequested) {
        Cleanup(dt);
        // Tested after Cleanup so that a stop requested by an ending track counts as well. Stop
        // also clears the pending node, so it wins over a play from the same update.
        if (m_bStopRequested) {
            Stop();
            // Cleared after the call, because a track ending inside Stop may set the flag again.
            m_bStopRequested = false;
        }
        if (m_pPendingNode) Play(m_pPendingNode);
    } else {
        m_fNodeTime += dt;
    }
}

bool ActionController::AnyTrackDue() {
    // The running tracks are copied into a small array whenever the list
    // changes, so that this test, made every frame before any track runs,
    // reads their end times side by side instead of along the links.
    const int32_t count = m_RunningTracks.GetCount();
    if (m_nRunningCopy != count) {
        m_nRunningCopy = -1;
        if (count <= kRunningCopySize) {
            int32_t n = 0;
            for (NodeSL* l = m_RunningTracks.GetHead(); l && n < kRunningCopySize; l = l->m_pNext)
                m_RunningCopy[n++] = AsTrack(l);
            if (n == count) m_nRunningCopy = count;
        }
        // With more than eight running tracks there is no valid copy, and the links are walked on
        // every call. A negative end time means that the track does not end by time.
        if (m_nRunningCopy < 0) {
            for (NodeSL* l = m_RunningTracks.GetHead(); l; l = l->m_pNext) {
                const float end = AsTrack(l)->m_fTimeEnd;
                if (end >= 0.0f && end <= m_fNodeTime) return true;
            }
            return false;
        }
    }
    bool due = false;
    for (int32_t i = 0; i < m_nRunningCopy; ++i) {
        const float end = m_RunningCopy[i]->m_fTimeEnd;
        due |= end >= 0.0f && end <= m_fNodeTime;
    }
    return due;
}

void ActionController::UpdateTracksTimeEnd(float dt) {
    // The walk lives on the stack and is chained so that Unlink can correct it; it must be taken
    // off the chain before the function returns.
    Walk walk{&m_RunningTracks, nullptr, m_pWalks};
    m_pWalks = &walk;
    for (;;) {
        NodeSL* link = walk.m_pAfter ? walk.m_pAfter->m_pNext : m_RunningTracks.GetHead();
        if (link == nullptr) break;
        Track* track = AsTrack(link);
        if (track->m_fTimeEnd >= 0.0f && track->m_fTimeEnd <= m_fNodeTime) {
            // A due track gets one last Update before End. It leaves the list first, so ending its
            // own record from there cannot delete it twice.
            Unlink(m_RunningTracks, link);
            track->Update(dt);
            track->End();
            delete track;
        } else {
            walk.m_pAfter = link;
        }
    }
    m_pWalks = walk.m_pOuter;
}

void ActionController::StartSequencedTracks(float dt, bool includeExitTracks) {
    // A Begin may lead back here. The nested call returns, and the outer loop reaches the newly
    // queued tracks itself, since they join at the back.
    if (m_bStartingTracks || m_SequencedTracks.IsEmpty()) return;
    m_bStartingTracks = true;
    const bool savedUpdating = m_bUpdating;
    m_bUpdating = true;
    const float due = m_fNodeTime + dt;
    Walk walk{&m_SequencedTracks, nullptr, m_pWalks};
    m_pWalks = &walk;
    for (;;) {
        NodeSL* link = walk.m_pAfter ? walk.m_pAfter->m_pNext : m_SequencedTracks.GetHead();
        if (link == nullptr) break;
        Track* track = AsTrack(link);
        const float start = track->m_fTimeStart;
        // At node time 1 with dt 0.5, starts of 0 to 1.5 are due and 1.6 waits. A negative start
        // marks an exit track, begun only during node clean-up.
        if ((includeExitTracks && start < 0.0f) || (start >= 0.0f && start <= due)) {
            Unlink(m_SequencedTracks, link);
            m_RunningTracks.PushBack(track);
            // PushBack does not go through Unlink, so the copy has to be dropped by hand.
            m_nRunningCopy = -1;
            // Begin may end its own track, as it is already in the running list, so the track must
            // not be touched afterwards.
            track->Begin(m_pContext);
        } else {
            walk.m_pAfter = link;
        }
    }
    m_pWalks = walk.m_pOuter;
    m_bUpdating = savedUpdating;
    m_bStartingTracks = false;
}

bool ActionController::UpDateTracks(float dt) {
    // Waiting tracks do not keep a node alive: if none is running yet, the node ends.
    if (m_RunningTracks.IsEmpty()) return false;
    bool keepAlive = false;
    Walk walk{&m_RunningTracks, nullptr, m_pWalks};
    m_pWalks = &walk;
    for (;;) {
        NodeSL* link = walk.m_pAfter ? walk.m_pAfter->m_pNext : m_RunningTracks.GetHead();
        if (link == nullptr) break;
        Track* track = AsTrack(link);
        const float timeEnd = track->m_fTimeEnd;
        // The walk stands on the track while it runs, so that it notices
        // when the track's own Update ends it.
        walk.m_pAfter = link;
        const bool goOn = track->Update(dt);
        if (walk.m_pAfter != link) continue;  // already ended and deleted
        // Tracks due earlier were removed by UpdateTracksTimeEnd. This catches one begun since
        // then with its end already past, such as an end of 2 added at node time 3; it still gets
        // one Update.
        if (!goOn || (timeEnd >= 0.0f && timeEnd <= m_fNodeTime)) {
            Unlink(m_RunningTracks, link);
            track->End();
            delete track;
        } else if (track->m_bKeepNodeAlive != 0) {
            keepAlive = true;
        }
    }
    m_pWalks = walk.m_pOuter;
    return keepAlive;
}

void ActionController::Cleanup(float dt) {
    m_bCleanupRequested = false;
    // Must precede the reset of node time, which decides the waiting tracks that may still begin.
    // The pending node is left for Update to play.
    NodeCleanUp(dt);
    clearRunningTracks();
    clearSequencedTracks();
    m_fNodeTime = 0.0f;
    m_pCurrentNode = nullptr;
    m_bInNodeCleanUp = false;
}

void ActionController::NodeCleanUp(float dt) {
    if (m_pContext) {
        m_pContext->m_fWeightedRandom = base::RandomReal();
        for (float& slot : m_pContext->m_RandomSlots) slot = base::RandomReal();
    }
    const bool savedUpdating = m_bUpdating;
    m_bInNodeCleanUp = true;
    m_bUpdating = true;
    // Running tracks end first, then exit tracks and those due by now begin, get one update and
    // end as well. Waiting tracks that are not due are left for the caller to delete without Begin
    // or End.
    EndTracks();
    StartSequencedTracks(dt, true);
    UpDateTracks(dt);
    EndTracks();
    m_bInNodeCleanUp = false;
    m_bUpdating = savedUpdating;
}

// Queries

bool ActionController::SearchSpawned(ActionNode* node, bool includeDescendants) {
    for (NodeSL* l = m_RunningTracks.GetHead(); l; l = l->m_pNext) {
        Track* track = AsTrack(l);
        if (!track->IsType(SpawnTrack::GetSpawnTrack())) continue;
        // Passing true carries the search on through controllers spawned at deeper levels.
        if (static_cast<SpawnTrack*>(track)->m_Controller.IsPlaying(node, includeDescendants, true)) return true;
    }
    return false;
}

bool ActionController::SearchSpawned(const ActionTreeName& name, bool includeDescendants) {
    for (NodeSL* l = m_RunningTracks.GetHead(); l; l = l->m_pNext) {
        Track* track = AsTrack(l);
        if (!track->IsType(SpawnTrack::GetSpawnTrack())) continue;
        if (static_cast<SpawnTrack*>(track)->m_Controller.IsPlaying(name, includeDescendants, true)) return true;
    }
    return false;
}

bool ActionController::IsPlaying(ActionNode* node, bool includeDescendants, bool searchSpawned) {
    if (m_pCurrentNode == nullptr) return false;
    if (m_pCurrentNode == node) return true;
    const int virtualId = m_pContext ? m_pContext->GetCurrentVirtualID() : -1;
    if (includeDescendants && m_pCurrentNode->IsDescendantOf(node, virtualId)) return true;
    // Spawn tracks can switch this search on through the context's count, even when the caller did
    // not ask for it. The query by name follows its argument alone.
    if (!searchSpawned && (m_pContext == nullptr || m_pContext->m_RecursiveSearchCount <= 0)) return false;
    return SearchSpawned(node, includeDescendants);
}

bool ActionController::IsPlaying(const ActionTreeName& name, bool includeDescendants, bool searchSpawned) {
    if (m_pCurrentNode == nullptr) return false;
    if (m_pCurrentNode->GetName() == name) return true;
    const int virtualId = m_pContext ? m_pContext->GetCurrentVirtualID() : -1;
    if (includeDescendants && m_pCurrentNode->IsDescendantOf(name, virtualId)) return true;
    if (!searchSpawned) return false;
    return SearchSpawned(name, includeDescendants);
}

bool ActionController::IsPlaying(const char* name, bool includeDescendants, bool searchSpawned) {
    return IsPlaying(ActionTreeName(name), includeDescendants, searchSpawned);
}

bool ActionController::IsPlayingFullPath(const char* path, bool includeDescendants) const {
    // The path is looked up on every call, and spawned controllers are not searched.
    ActionNode* node = ActionNode::Find(path, nullptr);
    if (node == nullptr || m_pCurrentNode == nullptr) return false;
    if (m_pCurrentNode == node) return true;
    const int virtualId = m_pContext ? m_pContext->GetCurrentVirtualID() : -1;
    return includeDescendants && m_pCurrentNode->IsDescendantOf(node, virtualId);
}
