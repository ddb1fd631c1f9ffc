#pragma once
// Tracks that hang a ped's IK chains on sockets and take them off again.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

struct AM_IKEffector;
struct AM_RenObj;
struct AM_Socket;
class AttachIKTrack;

// Finds the effector that drives a named chain of the context ped's render
// object, and the socket an attach track aims at.
class SocketIkEffectorHelper {
public:
    // Null without a ped, a render object, the chain or its effector.
    static AM_IKEffector* FindEffector(ActionContext* context, const char* chainName);
    // Fills both when the track's target mode and socket name select them;
    // leaves them untouched otherwise.
    static void FindTargetSocket(ActionContext* context, const AttachIKTrack* track, AM_RenObj*& renderObject,
                                 const AM_Socket*& socket);
    // Switches an effector off at once, aimed at nothing.
    static void Release(AM_IKEffector* effector);
};

// "IkDetach": the chain's effector switched off at once.
class DetachIKTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_Chain.SetString(nullptr);
    }
    bool Begin(ActionContext* context) override;
    ActionTreeString m_Chain;             // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "IkAttach": the chain's effector aimed at a socket of the ped, its
// grapple partner or its target prop; mode 4 switches on foot IK instead.
class AttachIKTrack : public Track {
public:
    enum TargetMode : int32_t { kOwn = 0, kGrapplePartner = 1, kNone = 2, kTargetProp = 3, kFootIk = 4 };
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_TargetMode = kGrapplePartner;  // 24
    ActionTreeString m_Socket;               // 28
    ActionContext* m_pContext = nullptr;     // 32, run time
    ActionTreeString m_Chain;                // 36
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
