#pragma once
// Hit reactions without an attacker ("HitReact": the owner reacts as if
// struck from the front or from behind) and the prank move a node hands to
// the prank system ("PrankSystem").
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class HitReactTrack : public Track {
    AT_CLASS_ID(HitReactTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // Holds the running hit time at 0 while the node plays.
    bool Update(float dt) override;

    // 1: struck from the front, 2: from behind, other: no direction.
    enum Direction : int32_t { kFromFront = 1, kFromBehind = 2 };

    ActionTreeString m_ReactionName;  // 0x18, the hit-tree node
    float m_fDamage = 0.0f;           // 0x1C
    float m_fOptionA = -1.0f;         // 0x20
    float m_fOptionB = 0.0f;          // 0x24
    float m_fPushTime = -1.0f;        // 0x28
    float m_fPushDistance = -1.0f;    // 0x2C
    int32_t m_bOption = 0;            // 0x30
    int32_t m_Direction = 0;          // 0x34
    ActionContext* m_pContext = nullptr;  // 0x3C, run time

    static constexpr uint32_t kStoredSize = 0x40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* OwnerPed() const;
};

class PrankSystemTrack : public Track {
    AT_CLASS_ID(PrankSystemTrack, Track)
public:
    enum PrankMoveEnum : int32_t {};
    enum PrankControllerEnum : int32_t {};

    void Reset() {
        m_PrankMove = 0;
        m_PrankController = 0;
    }
    // Ends the current prank, whichever track started it.
    ~PrankSystemTrack() override;
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_PrankMove = 0;        // 0x18
    int32_t m_PrankController = 0;  // 0x1C

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
