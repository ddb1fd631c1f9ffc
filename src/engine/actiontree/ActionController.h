#pragma once
// The per-owner player of action nodes: it plays one node at a time, builds
// the node's tracks, begins them by node time, updates and ends them, ends
// the node when nothing keeps it alive and plays the node that follows.
// Requests made from inside its own update (play, sequence, stop) are
// deferred to a fixed point at the end of that update.
#include <cstdint>

#include "base/containers/ListSL.h"
#include "engine/actiontree/ActionTreeName.h"

class ActionContext;
class ActionNode;
class ActionNodePlayable;
class Track;
struct CompressedTrack;

class ActionController {
public:
    ActionController() = default;
    ActionController(const ActionController&) = delete;
    ActionController& operator=(const ActionController&) = delete;
    // Deletes every track without ending it.
    ~ActionController();

    // Plays a node at once, or at the end of the running update.
    void Play(ActionNodePlayable* node);
    void Play(ActionNode* node);
    // Asks for node to follow the current one; the highest priority wins,
    // the first of equal ones. forceEnd ends the current node at the end of
    // this update.
    void Sequence(ActionNode* node, int priority, bool forceEnd);
    // Adds a node's tracks to the current node's waiting tracks.
    void PlayTracks(ActionNodePlayable* node);
    void PlayTracks(ActionNode* node);
    // The same, skipping records of which a track is running.
    void PlayTracksUnique(ActionNodePlayable* node);
    void PlayTracksUnique(ActionNode* node);
    void PlayTrack(int index, ActionNode* node);
    // Ends the first running track built from the record.
    void EndTrack(CompressedTrack* record);

    // Ends the current node, ending its running tracks.
    void Stop();
    // Drops the current node and every track without ending them.
    void Kill();

    void Update(float dt);
    void StartSequencedTracks(float dt, bool includeExitTracks);
    void Cleanup(float dt);

    bool IsPlaying(ActionNode* node, bool includeDescendants, bool searchSpawned);
    bool IsPlaying(const ActionTreeName& name, bool includeDescendants, bool searchSpawned);
    bool IsPlaying(const char* name, bool includeDescendants, bool searchSpawned);
    bool IsPlayingFullPath(const char* path, bool includeDescendants) const;
    // The index-th running track (0 began first), or null.
    Track* GetRunningTrack(int index);

    ActionNode* GetCurrentNode() const { return m_pCurrentNode; }
    ActionContext* GetContext() const { return m_pContext; }
    void SetContext(ActionContext* context) { m_pContext = context; }

    bool m_bUpdating = false;
    bool m_bCleanupRequested = false;
    bool m_bStopRequested = false;
    int16_t m_PendingPriority = -1;
    // Play time of the current node in seconds.
    float m_fNodeTime = 0.0f;
    bool m_bInNodeCleanUp = false;
    ActionNode* m_pCurrentNode = nullptr;
    ActionNode* m_pPendingNode = nullptr;
    ActionContext* m_pContext = nullptr;
    bool m_bStartingTracks = false;
    ListSL<Track> m_SequencedTracks;
    ListSL<Track> m_RunningTracks;

private:
    // A play asked for inside the controller's own update waits for its end.
    void DeferPlay(ActionNode* node);
    // A walk over one of the lists in progress: it resumes after m_pAfter
    // (null: at the head). Removing a link from a list moves the position
    // of every walk over it that stood on that link, so that a track's
    // Begin, Update or End may end other tracks safely.
    struct Walk {
        _ListSL* m_pList;
        NodeSL* m_pAfter;
        Walk* m_pOuter;
    };

    void UpdateTracksTimeEnd(float dt);
    // Some running track has reached its end time.
    bool AnyTrackDue();
    bool UpDateTracks(float dt);
    void NodeCleanUp(float dt);
    void EndTracks();
    void clearRunningTracks();
    void clearSequencedTracks();
    // Builds a track of node and gives its node reference the parent.
    Track* BuildTrack(ActionNode* node, int index, bool setVirtualId);
    void Unlink(_ListSL& list, NodeSL* link);
    bool IsRunningRecord(CompressedTrack* record) const;
    bool SearchSpawned(ActionNode* node, bool includeDescendants);
    bool SearchSpawned(const ActionTreeName& name, bool includeDescendants);

    Walk* m_pWalks = nullptr;
    // The running tracks in list order while the list is unchanged (count
    // -1 when the copy is not valid).
    static constexpr int32_t kRunningCopySize = 8;
    Track* m_RunningCopy[kRunningCopySize] = {};
    int32_t m_nRunningCopy = -1;
};
