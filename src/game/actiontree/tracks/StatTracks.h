#pragma once
// Tracks that change the player's standing once when they begin:
// statistics, money, inventory items and weapons, gifts and shop purchases.
// AttributesForCash alone keeps running, to show its "not enough money"
// message.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// The base of the statistic tracks: two gates and the statistic's number.
// Not registered itself.
class StatSetTrack : public Track {
    AT_CLASS_ID(StatSetTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_bPlayerOnly = 0;          // 0x18: only when the ped is the player
    int32_t m_bTargetIsPlayerOnly = 0;  // 0x1C: only when its target is the player
    ActionContext* m_pContext = nullptr;  // 0x20, run time
    int32_t m_StatId = 0;               // 0x24

    static constexpr uint32_t kStoredSize = 0x28;
    static const StoredLayout s_StoredLayout;

protected:
    // The change itself, once both gates passed.
    virtual void Apply() {}
};

class StatAddToFloatTrack : public StatSetTrack {
    AT_CLASS_ID(StatAddToFloatTrack, StatSetTrack)
public:
    void Reset();
    float m_fAmount = 1.0f;  // 0x28
    static constexpr uint32_t kStoredSize = 0x2C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply() override;
};

class StatAddToIntTrack : public StatSetTrack {
    AT_CLASS_ID(StatAddToIntTrack, StatSetTrack)
public:
    void Reset();
    int32_t m_nAmount = 1;  // 0x28
    static constexpr uint32_t kStoredSize = 0x2C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply() override;
};

class StatSetAsFloatTrack : public StatSetTrack {
    AT_CLASS_ID(StatSetAsFloatTrack, StatSetTrack)
public:
    void Reset();
    float m_fValue = 0.0f;  // 0x28
    static constexpr uint32_t kStoredSize = 0x2C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply() override;
};

class StatSetAsIntTrack : public StatSetTrack {
    AT_CLASS_ID(StatSetAsIntTrack, StatSetTrack)
public:
    void Reset();
    int32_t m_nValue = 0;  // 0x28
    static constexpr uint32_t kStoredSize = 0x2C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply() override;
};

class AddMoneyTrack : public Track {
    AT_CLASS_ID(AddMoneyTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    float m_fAmount = 1.0f;               // 0x18, in currency units
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Buys health or special meter for money, or says the ped cannot pay.
class AttributesForCashTrack : public Track {
    AT_CLASS_ID(AttributesForCashTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    enum Attribute : int32_t { kHealth = 0, kSpecial = 1 };
    static constexpr uint32_t kMessageMs = 2000;

    float m_fPrice = 1.5f;                // 0x18
    int32_t m_nAmount = 100;              // 0x1C
    int32_t m_Attribute = kHealth;        // 0x20
    ActionContext* m_pContext = nullptr;  // 0x24, run time
    uint8_t m_bShowMessage = 0;           // 0x28, run time
    uint32_t m_nMessageEndTime = 0;       // 0x2C, run time (ms)

    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class GiveItemToPlayerTrack : public Track {
    AT_CLASS_ID(GiveItemToPlayerTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    ActionTreeName m_ModelName;           // 0x18
    int32_t m_nCount = 1;                 // 0x1C
    ActionContext* m_pContext = nullptr;  // 0x20, run time

    static constexpr uint32_t kStoredSize = 0x24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class RemoveItemTrack : public Track {
    AT_CLASS_ID(RemoveItemTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_GiftId = 0;                 // 0x18
    ActionContext* m_pContext = nullptr;  // 0x1C, run time

    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AcceptGiftTrack : public Track {
    AT_CLASS_ID(AcceptGiftTrack, Track)
public:
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;  // 0x18, run time

    static constexpr uint32_t kStoredSize = 0x1C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SetCanAcceptGiftTrack : public Track {
    AT_CLASS_ID(SetCanAcceptGiftTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_bCanAccept = 1;             // 0x18
    int32_t m_GiftId = 0;                 // 0x1C
    ActionContext* m_pContext = nullptr;  // 0x20, run time

    static constexpr uint32_t kStoredSize = 0x24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Ends at once without doing anything; its record keeps one word of its
// own, which nothing reads.
class CreateGiftRewardPickupTrack : public Track {
    AT_CLASS_ID(CreateGiftRewardPickupTrack, Track)
public:
    static constexpr uint32_t kStoredSize = 0x1C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PurchaseItemTrack : public Track {
    AT_CLASS_ID(PurchaseItemTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;

    ActionContext* m_pContext = nullptr;  // 0x18, run time

    static constexpr uint32_t kStoredSize = 0x1C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
