#pragma once
// A ped's social part: whether it opens a short exchange of social actions
// with another ped or the player, the state of that exchange, the emotion
// that colours it, what it remembers of earlier exchanges, and the
// per-action overrides and callbacks scripts set.
#include <cstdint>

#include "game/ai/Stimulus.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class CPed;

// The social actions; the value also indexes the per-action tables.
using SocialAnimEnum = int32_t;
enum : SocialAnimEnum {
    kSocialAngryShove, kSocialBringItOn, kSocialShakeHead, kSocialDismissShrug, kSocialFollow, kSocialGive,
    kSocialHumiliateAttack, kSocialInsult1, kSocialInsultBird, kSocialLaugh, kSocialReactCower,
    kSocialReactDontHurt, kSocialReactAngry, kSocialStopHand, kSocialWave, kSocialPraise, kSocialChitChat,
    kSocialExtort, kSocialGreeting, kSocialFlee, kSocialTattle, kSocialLostTemper, kSocialApology,
    kSocialAcceptApology, kSocialWantGift, kSocialAnimNone
};
constexpr int kNumSocialAnimSlots = 26;  // every stored action, none included
constexpr int kNumPlayerSocialActions = 14;

using SocialEmotionEnum = int32_t;
enum : SocialEmotionEnum {
    kEmotionHostile, kEmotionAntagonistic, kEmotionMocking, kEmotionIndifferent, kEmotionTerrified,
    kEmotionAfraid, kEmotionWary, kEmotionFriendly, kEmotionAdmiring
};
inline bool IsFearfulEmotion(SocialEmotionEnum e) { return e >= kEmotionTerrified && e <= kEmotionWary; }

// The action groups the exchange rules read.
namespace socialgroups {
bool IsAggressive(SocialAnimEnum a);
// The partner's recorded action: the aggressive set without Extort.
bool IsPartnerAggressive(SocialAnimEnum a);
bool IsDismissive(SocialAnimEnum a);
bool IsAssault(SocialAnimEnum a);
bool IsInterruptible(SocialAnimEnum a);
}  // namespace socialgroups

class CPedSocial {
public:
    // The exchange's states: acting in 1, 3 and 5, waiting in 2, 4 and 6;
    // the ped is the exchange's target in 3 and 4.
    enum State : int32_t {
        kStateIdle, kStateInitiate, kStateAwaitReply, kStateReply, kStateAwaitInitiation, kStateRespond,
        kStateAwaitResponse
    };
    // First flag byte.
    enum : uint8_t {
        kF1LostTemper = 0x01, kF1AwaitingPayment = 0x02, kF1EmotionTowardsTargetSet = 0x04,
        kF1WantsToSocialize = 0x08, kF1EndedWell = 0x10, kF1ExchangeRunning = 0x20, kF1AddressedByPlayer = 0x40,
        kF1IgnoreSight = 0x80
    };
    // Second flag byte.
    enum : uint8_t {
        kF2InitialAction = 0x01, kF2PraisedForArt = 0x02, kF2NeverAggressiveToPlayer = 0x04,
        kF2CharmFloorZero = 0x08, kF2AuthorityNearby = 0x10, kF2AuthorityClose = 0x20, kF2AskedForGift = 0x40,
        kF2ClosingAction = 0x80
    };
    // Third flag byte.
    enum : uint8_t {
        kF3ForceAggressiveReply = 0x08, kF3GrispMode = 0x10, kF3LockEmotion = 0x20, kF3ApologyPending = 0x40,
        kF3NewExchange = 0x80
    };
    static constexpr uint32_t kDefaultWaitMs = 1900;
    static constexpr uint32_t kIdleAfterExchangeMs = 10000;

    explicit CPedSocial(CPed* owner);
    ~CPedSocial();
    CPedSocial(const CPedSocial&) = delete;
    CPedSocial& operator=(const CPedSocial&) = delete;
    // The starting values; memories of earlier exchanges are cleared too.
    void Init(CPed* owner);

    // Accessors.
    bool IsSocializing() const { return m_nState != kStateIdle && m_pSocialPartner != nullptr; }
    CPed* GetSocialPartner() const { return m_pSocialPartner.Get(); }
    bool IsInExchange() const { return m_nState != kStateIdle; }
    bool IsInitialAction() const { return (m_nFlags2 & kF2InitialAction) || (m_nFlags3 & kF3NewExchange); }
    bool IsSocialStateAct() const {
        return m_nState == kStateInitiate || m_nState == kStateReply || m_nState == kStateRespond;
    }
    bool IsSocialStateWait() const {
        return m_nState == kStateAwaitReply || m_nState == kStateAwaitInitiation || m_nState == kStateAwaitResponse;
    }
    bool GetWantsToSocialize() const { return (m_nFlags1 & kF1WantsToSocialize) && m_pWantedTarget != nullptr; }
    SocialAnimEnum GetSocialAnim() const {
        return m_nState == kStateInitiate || m_nState == kStateReply ? m_nSocialAction : kSocialAnimNone;
    }
    bool IsSocialTarget() const { return m_nState == kStateReply || m_nState == kStateAwaitInitiation; }
    bool IsReacting() const;
    bool IsMyActionInterruptable() const { return socialgroups::IsInterruptible(m_nSocialAction); }
    bool IsLastActionDismissive() const { return socialgroups::IsDismissive(m_nLastAction); }
    bool IsLastActionAggro() const { return socialgroups::IsAggressive(m_nLastAction); }
    bool IsLastActionAssault() const { return socialgroups::IsAssault(m_nLastAction); }
    bool IsPlayersLastActionDismissive() const { return socialgroups::IsDismissive(m_nPartnerAction); }
    bool IsPlayersLastActionAggro() const { return socialgroups::IsPartnerAggressive(m_nPartnerAction); }

    // Requests and the exchange's life.
    void SetWantsToSocializeWithPed(CPed* target, bool ignoreSight, SocialAnimEnum action, bool forceAggressiveReply);
    void StopSocializing();
    bool ShouldSocialize();
    void Update();
    void DoEnding();
    void ClearAnyStimulusFromTarget();

    // Emotion.
    SocialEmotionEnum GetSocialEmotionTowardsPed(CPed* other, bool recompute = false, int* intimidationOut = nullptr,
                                                 int* charmOut = nullptr);
    void SetSocialEmotionTowardsPed(CPed* other, SocialEmotionEnum emotion, bool lock, bool keepLock);
    int CalculateAggroTendency(int intimidation) const;
    void AdjustMoodMemory();
    // The emotion for (intimidation, charm), each clamped to -5..5.
    static SocialEmotionEnum EmotionFor(int intimidation, int charm);
    // The model's intimidation and charm ranges; -5..5 for a model without a pair.
    static void ModelIntimidationRange(int model, int* lo, int* hi);
    static void ModelCharmRange(int model, int* lo, int* hi);
    static int IntimidationFactor(int ownType, int otherType);
    static int CharmFactor(int ownType, int otherType);
    static int ActionEffectOnIntimidation(SocialAnimEnum action, int column);
    static int ActionEffectOnCharm(SocialAnimEnum action, int column);
    static int FuseLength(int pedType);

    // Class skills, kissing and courtesy.
    static bool IsPlayerEnglish1SkillUnlocked();
    static bool IsPlayerEnglish2SkillUnlocked();
    static bool IsPlayerEnglish3SkillUnlocked();
    static bool IsPlayerEnglish4SkillUnlocked();
    static bool IsPlayerEnglish5SkillUnlocked();
    // Whether the art class mission of that number (1 to 5) is reached.
    static bool IsArtClassReached(int number);
    // Forgets the cached class mission indices (a new mission table).
    static void ResetClassMissionCache();
    bool ReadyToBeKissed();
    float GetKissHealthAward() const;
    void IncKissCount() { ++m_nKissCount; }
    bool IsApologyPossibleForViolence() const;
    bool IsPlayerWearingClothingILaughAt() const;

    // The animation set the ped's body plays its social actions from.
    bool IsSocialAnimTypeNerdGirl() const;
    bool IsSocialAnimTypeOld() const;
    bool IsSocialAnimTypeGen() const;
    bool IsSocialAnimTypeAuth() const;
    bool IsSocialAnimTypeNerd() const;
    bool IsSocialAnimTypeGrisp() const;
    bool IsSocialAnimTypeGirl() const;
    bool IsSocialAnimTypeFat() const;

    // The override byte of an action; 0 outside the table.
    uint8_t GetSocialOverride(int action) const { return InTable(action) ? m_aSocialOverrides[action] : 0; }
    uint8_t GetPlayerOverride(int action) const { return InTable(action) ? m_aPlayerOverrides[action] : 0; }
    static bool InTable(int action) { return action >= 0 && action < kNumSocialAnimSlots; }

    // The action the ped plays next in its exchange.
    void SetMyAction(bool initial, bool aggressiveReply, bool dismissiveReply);

    // Models the social rules single out; -1 until the model tables name them.
    static inline int32_t ms_aBigGrispModels[2] = {-1, -1};
    static inline int32_t ms_nClothingExemptModel = -1;
    // The class missions, -1 until first looked up.
    static inline int32_t ms_nEnglishClassIdx[5] = {-1, -1, -1, -1, -1};
    static inline int32_t ms_nArtClassIdx[5] = {-1, -1, -1, -1, -1};

    CPed* m_pOwner;
    uint8_t m_aPlayerActionDisabled[kNumPlayerSocialActions] = {};
    uint8_t m_aPlayerOverrides[kNumSocialAnimSlots] = {};  // the player's 14 actions use the first slots
    ScriptFunction m_aPlayerCallbacks[kNumPlayerSocialActions];
    uint8_t m_aPlayerCallbackSet[kNumPlayerSocialActions] = {};
    int32_t m_nState = kStateIdle;
    RefPtr<CPed> m_pSocialPartner;
    RefPtr<CPed> m_pWantedTarget;
    int32_t m_aReceivedCounts[kNumSocialAnimSlots] = {};
    SocialAnimEnum m_nSocialAction = kSocialAnimNone;  // my action
    SocialAnimEnum m_nLastAction = kSocialAnimNone;
    SocialAnimEnum m_nPartnerAction = kSocialAnimNone;
    SocialEmotionEnum m_nSocialEmotion = kEmotionIndifferent;
    uint32_t m_nExchangeStartTime = 0;
    uint32_t m_nKeepAliveTime = 0;
    uint32_t m_nReactionTime = 0;
    uint32_t m_nWishTime = 0;
    int32_t m_nIntimidationRandom = 0;
    int32_t m_nCharmRandom = 0;
    int32_t m_nIntimidationToPlayer = 0;
    int32_t m_nCharmToPlayer = 0;
    int32_t m_nIntimidationToTarget = 0;
    int32_t m_nCharmToTarget = 0;
    int32_t m_nSizeDifference = 0;
    RefPtr<CPed> m_pDismissedBy;
    RefPtr<CPed> m_pHarassedBy;  // the aggressor
    RefPtr<CPed> m_pAssaultedBy;
    RefPtr<CPed> m_pAmendsBy;
    SocialEmotionEnum m_nLockedEmotion = -1;
    SocialEmotionEnum m_nEmotionToPlayer = -1;
    int32_t m_nProvocationCount = 0;
    RefPtr<CPed> m_pFleeFrom;
    uint8_t m_aSocialOverrides[kNumSocialAnimSlots] = {};
    int8_t m_aResponseStimuli[kNumSocialAnimSlots] = {};
    ScriptFunction m_aActionCallbacks[kNumSocialAnimSlots];
    uint8_t m_aCallbackPhases[kNumSocialAnimSlots] = {};
    SocialAnimEnum m_nRequestedAction = kSocialAnimNone;
    uint8_t m_nRequestStimulus = 0;
    SocialEmotionEnum m_nTrueEmotion = kEmotionIndifferent;
    int32_t m_nHumiliationGroup = -1;
    int32_t m_nSocialGroup = -1;
    int32_t m_nKissingGroup = -1;
    uint32_t m_nWaitTime = kDefaultWaitMs;
    RefPtr<CPed> m_pLastSelected;
    uint32_t m_nLastSelectedTime = 0;
    uint32_t m_nKissReadyTime = 0;
    int32_t m_nKissCount = 0;
    uint32_t m_nUninterruptibleUntil = 0;
    uint8_t m_nFlags1 = kF1ExchangeRunning;
    uint8_t m_nFlags2 = 0;
    uint8_t m_nFlags3 = 0;

private:
    bool ShouldSocializeWithPlayer(CPed* candidate, bool isNew);
    bool ShouldSocializeWithPed(CPed* candidate, bool isNew);
    bool OpenExchange(CPed* candidate, bool isNew);
    // The exchange emotions ShouldSocialize computes.
    SocialEmotionEnum ExchangeEmotionTowardsPlayer(CPed* player);
    SocialEmotionEnum ExchangeEmotionTowardsPed(CPed* other, int* finalIntimidation, int* aSign);
    SocialEmotionEnum PartnerEmotionAfterMyAction(CPed* initiator, int initiatorIntimidation);
    void RememberPartnerAct(CPed* actor, SocialAnimEnum action);
    bool LockedEmotionApplies(const CPed* candidate) const {
        return m_nLockedEmotion != -1 && candidate != nullptr && candidate == m_pWantedTarget.Get();
    }
    // Kept from the mutual computation for the partner's reply.
    int32_t m_nScratchPartnerI = 0;
    int32_t m_nScratchPartnerCh = 0;
    int32_t m_nScratchPartnerSign = 1;
    // Choosing, reading and running an exchange
public:
    enum ReactionTable : int32_t { kReactionNormal, kReactionToAggro, kReactionToDismissive };
    // The reaction table's action for the emotion and column; None outside.
    static SocialAnimEnum ReactionAt(ReactionTable table, SocialEmotionEnum emotion, int column);
    // A column from restraint up to (not including) upper; restraint when equal.
    static int DrawColumn(int restraint, int upper);
    // The two personalities SetMyAction hands a player exchange to.
    void SetMyActionForBigGrisp(bool beginning, bool replyToAggro, bool replyToDismissive);
    void SetMyActionForFondPed(bool beginning, bool replyToAggro, bool replyToDismissive);
    // Whether *io, or a live stimulus of that kind from the partner to this
    // ped (then written to *io), was received.
    bool PedReceivedStimulusFromTarget(StimulusEnum kind, CStimulus** io);
    // Reads the player's next act; true when nothing was read.
    bool ReadPlayerStimulus(bool hostileOnly);
    bool IsGrisping() const;
    bool IsBeingGrisped() const;
    // The action tree's entry points of a running exchange.
    bool SocializeActionStarting();
    bool SocialScriptCallback(bool afterAction, SocialAnimEnum action);
    bool SocializeWait();
    bool SocializeActionComplete();
    void TestForExitCondition();
    bool ShouldAllowApology();
    static bool IsTargetBusy(CPed* ped);
    void ApproachingCar();
    void NotifyOnCritical();
    // The override node of an ambient social action and the file loaded
    // there by default; null outside 0 to 24.
    static const char* AmbientOverrideNode(SocialAnimEnum action);
    static const char* AmbientDefaultFile(SocialAnimEnum action);

private:
    bool PlayerHasDisrespected() const;
    void RestoreTrueEmotion(bool keepLock);
    void RestoreTrueEmotionWhenNeeded(bool keepLock);
    void DemandPayment();
    void WithdrawPaymentDemand();
    bool IsGiftFollowUp() const;
    bool WantsGiftFromPlayer(bool replyToDismissive) const;
    void NoteAuthoritiesAround();
    // The shared outcomes of an exchange.
    void StopSelf();
    void EndExchange();
    void StopBoth();
    void Close();
    void LoseTemper();
    // The wait for an apology ends: a fearful ped closes, any other loses its temper.
    void EndApologyWait();
    void AnswerWhileAwaitingApology();
    bool ReactToPlayerAct(int act);
    bool CompleteWithPed(CPed* partner);

public:
    // The player's social actions and the animation groups
    static constexpr int kHudSocialFirst = 23;  // "Social_Apologize"
    static constexpr int kHudSocialLast = 36;   // "Social_Burn", which has no node
    bool PlayerSocializing(CPed* target);
    void PlayerTargetSelected(CPed* target);
    void PlayerBumpedIntoPed(CPed* ped);
    // True when the partner's callback for the action ran.
    bool PlayerSocialScriptCallback(bool afterAction, int hudAction);
    bool IsDoingUninterruptableSocialAction();
    void SelectPreloadSocialAnimGroup(int emotion, CPed* other = nullptr);
    void PreloadSocialAnimGroup(int group);
    void LoadSocialAnimGroup();
    void UnloadSocialAnimGroup();
    void SelectPreloadHumiliationAnimGroup(bool asVictim, CPed* other = nullptr);
    void PreloadHumiliationAnimGroup(int group);
    void LoadHumiliationAnimGroup();
    void UnloadHumiliationAnimGroup();
    static int CheckForExistingLoadedHumilGroup(int first, int last);
    void LowHealthHumiliationPreload();
    void SelectPreloadKissingAnimGroup();
    void PreloadKissingAnimGroup(int group);
    void LoadKissingAnimGroup();
    void UnloadKissingAnimGroup();
    // The pending groups kept referenced, once a frame.
    void LoadPendingAnimGroups();
};
