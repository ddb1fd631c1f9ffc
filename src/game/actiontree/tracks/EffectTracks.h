#pragma once
// Tracks that start visual effects from a playing node: impact puffs and
// decals where a hand, foot or body meets a wall or the ground, dust from
// the ceiling, decals, ripples where a socket dips into water, breath
// clouds, effects handed to a ped's sockets and their removal, and two
// variants that wait for the current dialogue line. Decals and handed-over
// effects outlive the track; the effects a track holds itself end with it.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/effects/EffectProxy.h"

class CPed;

// Keeps an effect at a socket while something lies under or over it.
class FXWeaponImpactTrack : public Track {
    AT_CLASS_ID(FXWeaponImpactTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionTreeString m_Socket;            // 0x18
    ActionTreeString m_Effect;            // 0x1C
    float m_fHalfLength = -1.0f;          // 0x20
    ActionContext* m_pContext = nullptr;  // 0x24, run time
    EffectProxySetLocation m_Proxy;       // 0x28, run time

    static constexpr uint32_t kStoredSize = 0x34;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A blow against a wall in front of the ped.
class WallImpactTrack : public Track {
    AT_CLASS_ID(WallImpactTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    // How far ahead of the socket the probe starts, and where it ends.
    static constexpr float kReachBegin = 0.7f;
    static constexpr float kReachEnd = -0.3f;
    static constexpr float kGivenReachEnd = -0.1f;

    ActionTreeString m_Socket;            // 0x18
    ActionTreeString m_Impact;            // 0x1C
    float m_fReach = -1.0f;               // 0x20: negative for the default reach
    ActionContext* m_pContext = nullptr;  // 0x24, run time

    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The same downwards, under a socket of the context's render object.
class GroundImpactTrack : public Track {
    AT_CLASS_ID(GroundImpactTrack, Track)
public:
    void Reset() {
        m_Socket = ActionTreeString();
        m_Impact = ActionTreeString();
    }
    bool Begin(ActionContext* context) override;

    ActionTreeString m_Socket;            // 0x18
    ActionTreeString m_Impact;            // 0x1C
    ActionContext* m_pContext = nullptr;  // 0x20, run time

    static constexpr uint32_t kStoredSize = 0x24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class FXWaterRipplesTrack : public Track {
    AT_CLASS_ID(FXWaterRipplesTrack, Track)
public:
    void Reset() {
        m_Effect = ActionTreeString();
        m_Socket = ActionTreeString();
    }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    static constexpr float kNotInLiquid = -1000.0f;
    static constexpr float kFadeSeconds = 1.0f;

    ActionTreeString m_Effect;            // 0x18
    ActionTreeString m_Socket;            // 0x1C
    ActionContext* m_pContext = nullptr;  // 0x20, run time
    uint32_t m_EffectId = 0xFFFF;         // 0x24, run time
    EffectProxySetLocation m_Proxy;       // 0x28, run time

    static constexpr uint32_t kStoredSize = 0x34;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A decal under the ped, under a socket, or ahead of it.
class FXDecalTrack : public Track {
    AT_CLASS_ID(FXDecalTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    ActionTreeString m_Effect;            // 0x18
    ActionTreeString m_Socket;            // 0x1C
    float m_fHeight = 0.0f;               // 0x20
    ActionContext* m_pContext = nullptr;  // 0x24, run time

    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Start(CPed* ped);
};

// fxDecal on a ped of the conversation, once the dialogue line has begun.
class DialogFXDecalTrack : public FXDecalTrack {
    AT_CLASS_ID(DialogFXDecalTrack, FXDecalTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_PedChoice = 0;  // 0x28
    uint8_t m_bStarted = 0;   // 0x2C, run time

    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Dust from whatever is above the ped.
class FXCeilingTrack : public Track {
    AT_CLASS_ID(FXCeilingTrack, Track)
public:
    void Reset() { m_Effect = ActionTreeString(); }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    ActionTreeString m_Effect;            // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A breath cloud on a socket, by season and by place.
class BreathTrack : public Track {
    AT_CLASS_ID(BreathTrack, Track)
public:
    ~BreathTrack() override { m_Proxy.DisAttachParent(); }
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    enum Place : int32_t { kAnyPlace = 0, kIndoors = 1, kOutdoors = 2 };

    ActionTreeString m_Effect;            // 0x18
    ActionTreeString m_Socket;            // 0x1C
    int32_t m_Season = 0;                 // 0x20: 0 any, 1 to 3 that season only
    int32_t m_Place = kAnyPlace;          // 0x24
    int32_t m_bRetry = 1;                 // 0x28
    EffectProxyAttach m_Proxy;            // 0x2C, run time
    ActionContext* m_pContext = nullptr;  // 0x40, run time

    static constexpr uint32_t kStoredSize = 0x44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void TryStart();
};

// Hands an effect to the ped's effect keeper, on a socket or where it was hit.
class AddAttachedEffectTrack : public Track {
    AT_CLASS_ID(AddAttachedEffectTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    ActionTreeString m_Effect;            // 0x18
    ActionTreeString m_Socket;            // 0x1C
    int32_t m_SurfaceFilter = -1;         // 0x20: above 0, only on that surface
    ActionContext* m_pContext = nullptr;  // 0x24, run time

    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Start(CPed* ped);
};

class DialogAddAttachedEffectTrack : public AddAttachedEffectTrack {
    AT_CLASS_ID(DialogAddAttachedEffectTrack, AddAttachedEffectTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_PedChoice = 0;  // 0x28
    uint8_t m_bStarted = 0;   // 0x2C, run time

    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Takes an effect off a socket of the ped, at once or fading.
class DetachEffectTrack : public Track {
    AT_CLASS_ID(DetachEffectTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }

    ActionTreeString m_Effect;    // 0x18
    ActionTreeString m_Socket;    // 0x1C
    float m_fFadeTime = 1.0f;     // 0x20, seconds
    int32_t m_bStopParticles = 1; // 0x24

    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
