#pragma once
// Tracks that move a ped's meters: the fight's combo counter, the special
// and sprint meters and their charge rates, and punishment points. The two
// charge tracks set a rate while they run and put the old one back when
// they end, however they end.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// The combo counter is paid into the special meter and cleared.
class TransferComboToSpecialTrack : public Track {
    AT_CLASS_ID(TransferComboToSpecialTrack, Track)
public:
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;  // 0x18, run time

    static constexpr uint32_t kStoredSize = 0x1C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ComboCounterSetTrack : public Track {
    AT_CLASS_ID(ComboCounterSetTrack, Track)
public:
    void Reset() { m_fValue = 0.0f; }
    bool Begin(ActionContext* context) override;

    float m_fValue = 0.0f;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class ComboCounterAddTrack : public Track {
    AT_CLASS_ID(ComboCounterAddTrack, Track)
public:
    void Reset() { m_fValue = 0.0f; }
    bool Begin(ActionContext* context) override;

    float m_fValue = 0.0f;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SpecialPointsAddTrack : public Track {
    AT_CLASS_ID(SpecialPointsAddTrack, Track)
public:
    void Reset() { m_nPoints = 0; }
    bool Begin(ActionContext* context) override;

    int32_t m_nPoints = 0;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SpecialIncreaseTrack : public Track {
    AT_CLASS_ID(SpecialIncreaseTrack, Track)
public:
    void Reset() { m_nAmount = 0; }
    bool Begin(ActionContext* context) override;

    int32_t m_nAmount = 0;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// At once, or spread as so much per second of game time.
class SprintIncreaseTrack : public Track {
    AT_CLASS_ID(SprintIncreaseTrack, Track)
public:
    void Reset() {
        m_nAmount = 0;
        m_bSpread = 0;
    }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_nAmount = 0;                // 0x18
    int32_t m_bSpread = 0;                // 0x1C
    ActionContext* m_pContext = nullptr;  // 0x20, run time

    static constexpr uint32_t kStoredSize = 0x24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// A meter's charge rate held while the track runs.
class IncrementChargeTrack : public Track {
    AT_CLASS_ID(IncrementChargeTrack, Track)
public:
    void Reset() { m_fRate = 0.0f; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    float m_fRate = 0.0f;                 // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time
    float m_fSavedRate = 0.0f;            // 0x20, run time

    static constexpr uint32_t kStoredSize = 0x24;
    static const StoredLayout s_StoredLayout;

protected:
    // The rate this track holds, of that ped.
    virtual float& Rate(CPed& ped) const = 0;

private:
    bool m_bSaved = false;  // a rate was taken and must go back
};

class SprintIncrementChargeTrack : public IncrementChargeTrack {
    AT_CLASS_ID(SprintIncrementChargeTrack, IncrementChargeTrack)
public:
    static ActionTreeName m_MembersClassName;

protected:
    float& Rate(CPed& ped) const override;
};

class SpecialIncrementChargeTrack : public IncrementChargeTrack {
    AT_CLASS_ID(SpecialIncrementChargeTrack, IncrementChargeTrack)
public:
    static ActionTreeName m_MembersClassName;

protected:
    float& Rate(CPed& ped) const override;
};

class SetPunishmentPointsTrack : public Track {
    AT_CLASS_ID(SetPunishmentPointsTrack, Track)
public:
    void Reset() { m_nPoints = 0; }
    bool Begin(ActionContext* context) override;

    int32_t m_nPoints = 0;                // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
