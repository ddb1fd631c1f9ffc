#pragma once
// Sets a ped's gravity while its node begins ("Gravity").
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class GravityTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }

    int32_t m_bGravityOn = 0;              // 24, bit 0
    float m_fGravity = 0.016f;             // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
