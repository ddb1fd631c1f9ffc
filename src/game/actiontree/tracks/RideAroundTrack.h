#pragma once
// A bike rider circulating the road graph in the bike lane.
#include "game/actiontree/tracks/CirculateTrack.h"

class RideAroundTrack : public CirculateTrack {
    AT_CLASS_ID(RideAroundTrack, CirculateTrack)
public:
    // Starts from a fresh search: the ped's remembered node is forgotten.
    bool Begin(ActionContext* context) override;
    bool DoMovement(CVector target) override;
    int GetGraphType() const override { return 0; }
    // The node moved into the bike lane of the segment it is part of.
    CVector GetVectorFromNode(CPathNode* node) override;
    void SetCurrentNode(CPathNode* node) override;
    float GetSpeed() const override { return m_fSpeed; }

    CPathNode* m_pThirdNode = nullptr;  // 44: the node before the previous one
    float m_fSpeed = 0.0f;              // 48: 0.01 x the ped's stat 24

    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
