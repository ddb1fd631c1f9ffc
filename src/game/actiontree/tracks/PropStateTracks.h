#pragma once
// Small tracks through which prop and ped trees change a prop's state and
// tie peds to props: entity flags, obstacles, hidden world geometry, an
// effect on a socket, the use node and the interaction that plays it, a
// node played on the prop, the prop handed to a grappled ped, a door's area
// transition and the use text. Most act once in Begin and end at their
// first update.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/NodeReferenceTrack.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/effects/EffectProxy.h"

class CPed;
class CPropAnim;
class ProjectileButes;

// "PropEntityFlagsTrack": the prop's entity flag word set when the track
// ends; turning a gate's collision on clears what stands in its swing.
class PropEntityFlagsTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_nValue = 1;
        m_nFlag = 0;
    }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float) override { return false; }
    bool End() override;

    int32_t m_nValue = 1;                 // 24
    int32_t m_nFlag = 0;                  // 28, 0 to 58
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropAlterObstacle": registers the prop as an obstacle peds walk around,
// or removes it.
class PropAlterObstacleTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bOn = 1;
    }
    bool Begin(ActionContext* context) override;

    int32_t m_bOn = 1;                    // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropGeometry": hides (or shows) a placed world model at the prop or its
// socket; with the search flag the prop itself, or the nearest entity of the
// model, stops drawing and colliding first.
class PropGeometryTrack : public NodeReferenceTrack {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    int32_t m_bHidden = 0;                // 40
    int32_t m_bSearch = 0;                // 44
    ActionTreeName m_Model;               // 48
    ActionTreeName m_Socket;              // 52
    int32_t m_bSolid = 0;                 // 56
    ActionContext* m_pContext = nullptr;  // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropEffect": an effect at the prop's socket (or the prop) for as long as
// the node plays; with the follow flag it moves with the socket.
class PropEffectTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionTreeName m_Socket;              // 24
    ActionTreeName m_Effect;              // 28
    int32_t m_bFollow = 0;                // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    EffectProxySetLocation m_Proxy;       // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // Places the effect at the socket, else (placing anew) at the prop.
    bool Place(CPropAnim* prop, bool fallBackToProp);
};

// "PropWeaponFire": a projectile of the named tuning fired from the prop's
// socket along its forward row, at a launch speed drawn between the
// record's two limits and scaled by the ped's strength.
class PropWeaponFireTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_fUnusedA = -1.0f;
        m_fUnusedB = -1.0f;
    }
    bool Begin(ActionContext* context) override;

    float m_fUnusedA = -1.0f;                     // 24, stored, not read
    float m_fUnusedB = -1.0f;                     // 28, stored, not read
    ActionTreeString m_Tuning;                    // 32
    ActionTreeString m_Socket;                    // 36
    ActionTreeString m_Model;                     // 40
    ActionContext* m_pContext = nullptr;          // 44, run time
    const ProjectileButes* m_pButes = nullptr;    // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropSetTargetSocket": the socket name of the ped's interaction target,
// when that is a prop.
class PropSetTargetSocketTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    ActionTreeName m_Socket;  // 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropUseText": does nothing when played; the player's target handling
// reads the text key of a targeted prop's stored track.
class PropUseTextTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    const char* GetUseText() const { return m_Text.GetString(); }

    ActionTreeString m_Text;  // 24
    int32_t m_nWord = 0;      // 28, stored, not read
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Shows, as the HUD's help message, the text key of the use-text track on
// the node the prop's tree answers for the player with; false when that
// node carries none (or the prop has no tree).
bool ShowPropUseText(CPropAnim* prop, CPed* player);

// "PropSetPedAction": the node a ped plays when it uses the prop.
class PropSetPedActionTrack : public NodeReferenceTrack {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PlayOnProp": plays the referred node on the prop's own controller; a tag
// location that turns unusable by it reports its tag complete.
class PlayOnPropTrack : public NodeReferenceTrack {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }

    ActionContext* m_pContext = nullptr;  // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropInteract": the ped plays the use node of the prop it targets and
// takes the prop.
class PropInteractTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropTransferOwnership": the grappled ped is given the prop the ped uses
// (set: only as its used prop; clear: the ped lets the prop go to him).
class PropTransferOwnershipTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bShare = 0;
    }
    bool Begin(ActionContext* context) override;

    int32_t m_bShare = 0;  // 24
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropAttemptDoorTransition": a door that leads into another area starts
// the transition of its trigger.
class PropAttemptDoorTransitionTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;

    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
