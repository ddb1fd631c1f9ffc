#pragma once
// Tracks that act like a controller on their ped: an action request (a
// virtual button with its activation) or a node request posted into the
// ped's intention, one that first waits for the dialogue line and may
// address another ped of the conversation, and one that adds an icon to
// the HUD's button history.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// "ActionRequest": posts a request every update while it keeps running; a
// charge is released when the node ends, however it ends.
class ActionRequestTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_Request = 0;                // 24, ActionIntention::ActionRequest
    int32_t m_Activation = 1;             // 28, 1 one-shot, 2 charge, 3 release
    int32_t m_bKeepRunning = 0;           // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    int32_t m_Cleared = 0;                // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ActionNodeRequest": asks the ped's tree for a node, optionally again
// until it plays, while it plays, and afterwards.
class ActionNodeRequestTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return UpdatePed(Owner()); }
    ActionTreeName m_Node;                  // 24
    int32_t m_bKeepUntilPlaying = 0;        // 28
    int32_t m_bKeepWhilePlaying = 0;        // 32
    int32_t m_bKeepAfterwards = 0;          // 36
    ActionContext* m_pContext = nullptr;    // 40, run time
    bool m_bNodePlaying = false;            // 44, run time
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    CPed* Owner() const;
    // False when there is no ped, or once the request is done with.
    bool UpdatePed(CPed* ped);
};

// "DialogActionNodeRequest": waits until the current dialogue line has
// started, then asks the node of the owner (8), its grapple target (9) or
// the conversation's ped of that index.
class DialogActionNodeRequestTrack : public ActionNodeRequestTrack {
public:
    static constexpr int32_t kOwner = 8, kGrappleTarget = 9;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    int32_t m_PedSelector = 0;     // 48
    bool m_bLineStarted = false;   // 52, run time
    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ActionRegisterButtonHistory": tells the button history what the tree
// recognised, and once adds the button's icon to one of its lines.
class ActionRegisterButtonHistoryTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    int32_t m_bHeld = 0;                  // 24, the icon's option
    int32_t m_Line = 1;                   // 28
    int32_t m_Button = 7;                 // 32
    int32_t m_InputState = 1;             // 36, 0 to 3
    ActionContext* m_pContext = nullptr;  // 40, run time
    int32_t m_Cleared = 0;                // 44, run time
    bool m_bAdded = false;                // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
