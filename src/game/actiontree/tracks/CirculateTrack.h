#pragma once
// Ambient circulation over a path graph: the track keeps a current and a
// previous node, steers for a point on the segment between them a little
// ahead of the ped, and draws a random next node on arrival. Wandering
// walks the pavement graph; riding around keeps to the road graph's bike
// lane.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPathNode;
class CPed;

class CirculateTrack : public Track {
    AT_CLASS_ID(CirculateTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    virtual bool SwitchNodes();
    virtual bool DoMovement(CVector target) = 0;
    // 0 the road graph, 1 the pavement graph.
    virtual int GetGraphType() const = 0;
    virtual bool GetTarget(CVector& out);
    virtual CVector GetVectorFromNode(CPathNode* node) = 0;
    virtual void SetCurrentNode(CPathNode* node);
    virtual float GetSpeed() const = 0;

    // Finds the node to start from; false when the chosen node cannot be
    // reached (the ped then turns away from it and retries later).
    bool InitCurrentNode();

    ActionContext* m_pContext = nullptr;   // 24
    CPathNode* m_pPreviousNode = nullptr;  // 28
    CPathNode* m_pCurrentNode = nullptr;   // 32
    float m_fReachDistance = 3.0f;         // 36
    uint8_t m_nFailures = 0;               // 40: failed node choices

protected:
    CPed* OwnerPed() const;
};

class WanderTrack : public CirculateTrack {
    AT_CLASS_ID(WanderTrack, CirculateTrack)
public:
    bool Begin(ActionContext* context) override;
    bool DoMovement(CVector target) override;
    int GetGraphType() const override { return 1; }
    // The node's position moved across the pavement's width by the ped's
    // seed, so walkers spread over it.
    CVector GetVectorFromNode(CPathNode* node) override;
    float GetSpeed() const override { return m_fSpeed; }

    float m_fSpeed = 0.3f;  // 44

    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
