#pragma once
// Ambient peds at points of interest: walking to one, sitting, watching,
// hanging out in a group and chatting, joining or making a point round
// other peds, playing a scripted scene; and leaving the world through a
// dock location's door.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CDockLocation;
class CPed;
class CPOI;
class CPOIGroup;

// Lets go of the ped's point of interest.
class ClearPOITrack : public Track {
    AT_CLASS_ID(ClearPOITrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks to the ped's point and, when asked, turns to the point's heading.
class MoveToPOITrack : public Track {
    AT_CLASS_ID(MoveToPOITrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_bFaceHeading = 0;           // 24
    ActionContext* m_pContext = nullptr;  // 28
    uint8_t m_bArrived = 0;               // 32

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Sits at the ped's point for a time drawn once; an ambient ped gets up
// early to socialise.
class SitDownTrack : public Track {
    AT_CLASS_ID(SitDownTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fShortest = 10.0f;            // 24, seconds
    float m_fLongest = 20.0f;             // 28
    ActionContext* m_pContext = nullptr;  // 32
    float m_fSitTime = 0.0f;              // 36

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Whether a stay with these bounds is over after t seconds of the node: the
// limit is drawn again each time (twice the shortest when the bounds are
// the wrong way round).
bool POIStayIsOver(float t, float shortest, float longest);

// Watches from a spectator point in the point's group.
class SpectatorTrack : public Track {
    AT_CLASS_ID(SpectatorTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fShortest = 10.0f;            // 24
    float m_fLongest = 0.0f;              // 28
    ActionContext* m_pContext = nullptr;  // 32

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Stands in the hang-out's ring and keeps the group's conversation going:
// one member opens it, the others reply in turn, and it ends by chance or
// when the group is down to one.
class HangOutTrack : public Track {
    AT_CLASS_ID(HangOutTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fShortest = 10.0f;            // 24
    float m_fLongest = 0.0f;              // 28
    uint8_t m_bLeave = 0;                 // 32
    ActionContext* m_pContext = nullptr;  // 36

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // The owner says a line of the conversation: an opening or a reply.
    void Say(CPed* ped, CPOIGroup* group, int event);
};

// Joins the dynamic point round the ped's target.
class JoinDynamicPOITrack : public Track {
    AT_CLASS_ID(JoinDynamicPOITrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }

    ActionContext* m_pContext = nullptr;  // 24

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Makes a dynamic point a step ahead of the ped and joins it; when none can
// be made the track ends with nothing done.
class GenerateDynamicPOITrack : public Track {
    AT_CLASS_ID(GenerateDynamicPOITrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }

    float m_fRadius = 10.0f;              // 24
    ActionContext* m_pContext = nullptr;  // 28

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Holds the ped in a scripted scene; it keeps a scenario's point on leaving.
class ScriptedAmbientTrack : public Track {
    AT_CLASS_ID(ScriptedAmbientTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    ActionContext* m_pContext = nullptr;  // 24

    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks the ped to its dock location, steps through the door and fades it
// out of the world. A locked door, a lost location or a docker gone idle
// lets the ped go.
class DockTrack : public Track {
    AT_CLASS_ID(DockTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_bHurry = 0;                      // 24
    ActionContext* m_pContext = nullptr;       // 28
    CDockLocation* m_pLocation = nullptr;      // 32
    float m_fSpeed = 0.3f;                     // 36
    uint8_t m_bSteppingThrough = 0;            // 40

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Straight ahead at the walking speed.
    void WalkAhead(CPed* ped) const;
};
