#pragma once
// The crowd's reactions to what a node shows: a cheer (a random "oh" or
// "yeah" that also excites the crowd), a boo, and a push of the crowd's
// excitement up or down. Each acts once in Begin and ends on its first
// update.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// The family's base: no fields but the context. Not registered itself.
class CrowdTrackBase : public Track {
    AT_CLASS_ID(CrowdTrackBase, Track)
public:
    void Reset() { m_bKeepNodeAlive = 0; }

    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 28;
};

class CrowdCheerTrack : public CrowdTrackBase {
    AT_CLASS_ID(CrowdCheerTrack, CrowdTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CrowdBooTrack : public CrowdTrackBase {
    AT_CLASS_ID(CrowdBooTrack, CrowdTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CrowdExciteTrack : public CrowdTrackBase {
    AT_CLASS_ID(CrowdExciteTrack, CrowdTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CrowdRelaxTrack : public CrowdTrackBase {
    AT_CLASS_ID(CrowdRelaxTrack, CrowdTrackBase)
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
