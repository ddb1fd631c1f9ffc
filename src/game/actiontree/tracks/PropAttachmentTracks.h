#pragma once
// Tracks with which a prop's own tree hangs a new prop on one of its
// sockets ("PropAnimAttachToPropAnim") and drops the one hanging on a
// socket ("PropAnimRemoveAttachment"). The child belongs to the parent: it
// follows the socket, is drawn after it and is deleted with it.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

struct AM_RenObj;

// Creates a prop of the named animated-prop model and hangs it on the
// context prop's socket, by the child's own socket when it has that one.
// A model not yet streamed in is asked for and the track waits for it.
class PropAnimAttachToPropAnimTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionTreeName m_Model;                  // 24
    ActionTreeName m_ParentSocket;           // 28
    ActionTreeName m_ChildSocket;            // 32
    ActionContext* m_pContext = nullptr;     // 36, run time; null once the child hangs
    AM_RenObj* m_pRenderObject = nullptr;    // 40, run time
    int32_t m_nParentSocket = -1;            // 44, run time
    int32_t m_nChildSocket = -1;             // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // True once the child hangs, or when it never can.
    bool TryAttach();
};

// Drops (and deletes) the prop hanging on the context prop's socket; an
// unknown socket name stands for socket 0.
class PropAnimRemoveAttachmentTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionTreeName m_Socket;                 // 24
    ActionContext* m_pContext = nullptr;     // 28, run time
    AM_RenObj* m_pRenderObject = nullptr;    // 32, run time
    int32_t m_nSocket = -1;                  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
