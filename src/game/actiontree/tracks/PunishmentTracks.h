#pragma once
// Tracks of authority and ambient nodes that punish the player or their
// target, warn peds, hand a target to the ped they focus on and sour an
// attitude towards a player who attacked. Each keeps its node alive, does
// its work once in its first Update and then ends; without the ped or
// target it needs, it does nothing.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class PunishmentButes;

// The base of the seven: Reset keeps the node alive, Begin keeps the
// context. Not registered itself.
class PunishmentTrackBase : public Track {
    AT_CLASS_ID(PunishmentTrackBase, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    // The punishment record of a name under "Punishment", null for none.
    static const PunishmentButes* FindRecord(const ActionTreeString& name);

protected:
    ActionContext* m_pContext = nullptr;
};

class GivePunishmentPointsToPlayerTrack : public PunishmentTrackBase {
    AT_CLASS_ID(GivePunishmentPointsToPlayerTrack, PunishmentTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    int32_t m_nPoints = 0;           // 24
    ActionTreeString m_RecordName;   // 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GivePunishmentPointsToTargetTrack : public PunishmentTrackBase {
    AT_CLASS_ID(GivePunishmentPointsToTargetTrack, PunishmentTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    int32_t m_nPoints = 0;           // 24
    ActionTreeString m_RecordName;   // 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GiveTargetToFocusTrack : public PunishmentTrackBase {
    AT_CLASS_ID(GiveTargetToFocusTrack, PunishmentTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PunishableTargetThreatenedTrack : public PunishmentTrackBase {
    AT_CLASS_ID(PunishableTargetThreatenedTrack, PunishmentTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class WarnTarget2Track : public PunishmentTrackBase {
    AT_CLASS_ID(WarnTarget2Track, PunishmentTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class WarnTargetTrack : public PunishmentTrackBase {
    AT_CLASS_ID(WarnTargetTrack, PunishmentTrackBase)
public:
    void Reset();
    bool Update(float dt) override;
    int32_t m_bWarnAround = 0;  // 24
    float m_fRadius = 1.0f;     // 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class DeteriorateAttitudeToAttackerTrack : public PunishmentTrackBase {
    AT_CLASS_ID(DeteriorateAttitudeToAttackerTrack, PunishmentTrackBase)
public:
    bool Update(float dt) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
