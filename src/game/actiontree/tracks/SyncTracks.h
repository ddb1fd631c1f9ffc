#pragma once
// Tracks that place and turn a ped relative to something else at the start
// of a move: snap or glide to another entity's socket ("Sync"), place the
// grapple partner ("TargetSync"), turn by a fixed angle ("OrientOffSet"),
// and clear the targeting's direction override ("TargetOverrideReset").
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CEntity;
class CPed;

// The fields the two sync tracks share; no registry row of its own.
class SyncBaseTrack : public Track {
public:
    void Reset();

    float m_fOffsetX = 0.0f;       // 24
    float m_fOffsetY = 0.0f;       // 28
    float m_fOffsetZ = 0.0f;       // 32
    float m_fHeadingOffset = 0.0f; // 36, radians
    int32_t m_Kind = 0;            // 40
    ActionTreeName m_Socket;       // 44
    float m_fGlideRate = 0.0f;     // 48: 1 snap, 0 to 1 a glide, 0 no position sync

    static constexpr uint32_t kStoredSize = 52;
    static const StoredLayout s_StoredLayout;
};

class SyncTrack : public SyncBaseTrack {
public:
    // The model whose entity is the grapple hook's anchor.
    static constexpr int kGrappleAnchorModel = 10082;
    // The glide's ease: it speeds up below this progress, slows above 0.8.
    static constexpr float kEaseIn = 0.2f;
    static constexpr float kEaseOut = 0.8f;

    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return false; }
    // One step towards the entity; true while a glide is under way.
    bool SyncTo(CEntity* entity);

    ActionContext* m_pContext = nullptr;  // 52, run time
    CVector2D m_StartPosition;             // 56
    float m_fIncrement = 0.0f;             // 64

    static constexpr uint32_t kStoredSize = 68;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* Ped() const;
    // The socket frame to sync to; false when there is no socket.
    bool SocketFrame(CEntity* entity, CMatrix* frame) const;
};

class TargetSyncTrack : public SyncBaseTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return false; }

    static ActionTreeName m_MembersClassName;
};

class OrientOffSetTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }

    float m_fHeadingOffset = 3.14159265f;  // 24
    ActionContext* m_pContext = nullptr;   // 64, run time
    float m_fStartHeading = 0.0f;          // 68

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class TargetOverrideResetTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Turns a ped to face an angle: its heading, the current heading and the
// motion intention all follow.
void FaceHeading(CPed* ped, float heading);
