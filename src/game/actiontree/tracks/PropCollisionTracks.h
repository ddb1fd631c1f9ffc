#pragma once
// Tracks through which a prop acts on what is around it: a moving part
// marked by a socket (a swinging gate, a beam, a machine's arm) striking
// the peds and objects it sweeps through ("PropCollision"), and a proxy
// prop turned towards its user, or for the player clear of the camera's
// view with room beside it ("PropRotateProxy").
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/CollisionTrack.h"

class CEntity;
class CPropAnim;

// True when a sphere at the position touches nothing of the lists in mask.
bool IsPositionClearForPlayer(const CVector& position, float radius, int unused, CEntity** unusedEntity, int mask);

class PropCollisionTrack : public BaseCollisionTrack {
    AT_CLASS_ID(PropCollisionTrack, BaseCollisionTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The socket's name is the prop's own (m_PrevPosition, at 580, is where
    // the socket was at the previous update).
    ActionContext* m_pContext = nullptr;   // 596, run time
    ActionTreeName m_Socket;               // 600
    int32_t m_bPushAlongFacing = 0;        // 604
    int32_t m_Unused608 = 0;               // 608, stored, not read
    int32_t m_ReactionFlag = 0;            // 612

    static constexpr uint32_t kStoredSize = 616;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPropAnim* Prop() const;
    // The socket's position; the prop's when it cannot be read.
    CVector SocketPosition(const CPropAnim* prop) const;
    // False: stop processing this update.
    bool ProcessSlot(CollisionHitRecord& slot, CPropAnim* prop, const CVector& at);
};

class PropRotateProxyTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    float m_fHeadingOffset = 3.1415927f;   // 24, radians
    int32_t m_bCameraAware = 0;            // 28
    ActionContext* m_pContext = nullptr;   // 32, run time

    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The heading that keeps the prop clear of the player's view, with room
    // beside it.
    static float HeadingForPlayer(const CPropAnim* prop);
};
