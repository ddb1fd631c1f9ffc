#pragma once
// A ped's social part: the social action it plays and with whom, how the
// exchange stands, who last dismissed, harassed or assaulted it, its mood,
// and the per-action overrides scripts set.
#include <cstdint>

#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class CPed;

// The social actions 0 to 24; 25 is none.
using SocialAnimEnum = int32_t;
constexpr SocialAnimEnum kSocialAnimNone = 25;
constexpr int kNumSocialAnimSlots = 26;  // every stored action, none included
using SocialEmotionEnum = int32_t;

// interim(game/ai): the social exchanges are not run yet. The part keeps
// the values the social code will write and answers every query from them;
// whoever starts an exchange sets them. The script callback and the start
// of an action only name themselves and answer false.
class CPedSocial {
public:
    // The social animation sets, as the per-set queries read them.
    enum AnimType : int32_t {
        kAnimTypeNone = -1, kAnimTypeNerdGirl, kAnimTypeOld, kAnimTypeGen, kAnimTypeAuth,
        kAnimTypeNerd, kAnimTypeGrisp, kAnimTypeGirl, kAnimTypeFat
    };

    explicit CPedSocial(CPed* owner) : m_pOwner(owner) {}
    CPedSocial(const CPedSocial&) = delete;
    CPedSocial& operator=(const CPedSocial&) = delete;

    // An action under way with a partner.
    bool IsSocializing() const { return m_nSocialAction != kSocialAnimNone && m_pSocialPartner != nullptr; }
    CPed* GetSocialPartner() const { return m_pSocialPartner.Get(); }

    bool IsInitialAction() const { return m_bInterimInitialAction; }
    bool IsSocialStateAct() const { return m_nInterimState == kStateAct; }
    bool IsSocialStateWait() const { return m_nInterimState == kStateWait; }
    bool GetWantsToSocialize() const { return m_bWantsToSocialize; }
    SocialAnimEnum GetSocialAnim() const { return m_nSocialAction; }
    bool IsSocialTarget() const { return m_bInterimSocialTarget; }
    bool ReadyToBeKissed() const { return m_bInterimReadyToBeKissed; }
    bool ShouldAllowApology() const { return m_bInterimAllowApology; }
    bool ShouldSocialize() const { return m_bInterimShouldSocialize; }
    bool SocialScriptCallback(bool starting, SocialAnimEnum action);
    bool SocializeActionStarting();
    // The mood held, whoever the other ped is.
    SocialEmotionEnum GetSocialEmotionTowardsPed(const CPed* other) const {
        (void)other;
        return m_nSocialEmotion;
    }

    bool IsSocialAnimTypeNerdGirl() const { return m_nInterimAnimType == kAnimTypeNerdGirl; }
    bool IsSocialAnimTypeOld() const { return m_nInterimAnimType == kAnimTypeOld; }
    bool IsSocialAnimTypeGen() const { return m_nInterimAnimType == kAnimTypeGen; }
    bool IsSocialAnimTypeAuth() const { return m_nInterimAnimType == kAnimTypeAuth; }
    bool IsSocialAnimTypeNerd() const { return m_nInterimAnimType == kAnimTypeNerd; }
    bool IsSocialAnimTypeGrisp() const { return m_nInterimAnimType == kAnimTypeGrisp; }
    bool IsSocialAnimTypeGirl() const { return m_nInterimAnimType == kAnimTypeGirl; }
    bool IsSocialAnimTypeFat() const { return m_nInterimAnimType == kAnimTypeFat; }

    // The override byte of an action; 0 outside the table.
    uint8_t GetSocialOverride(int action) const { return InTable(action) ? m_aSocialOverrides[action] : 0; }
    uint8_t GetPlayerOverride(int action) const { return InTable(action) ? m_aPlayerOverrides[action] : 0; }
    static bool InTable(int action) { return action >= 0 && action < kNumSocialAnimSlots; }

    enum : int32_t { kStateNone, kStateAct, kStateWait };

    CPed* m_pOwner;
    SocialAnimEnum m_nSocialAction = kSocialAnimNone;
    RefPtr<CPed> m_pSocialPartner;
    int8_t m_nExchangeState = -1;  // 0 or more while an exchange runs
    uint8_t m_nFlags = 0;          // bit 0: the initial reaction
    RefPtr<CPed> m_pDismissedBy;
    RefPtr<CPed> m_pHarassedBy;
    RefPtr<CPed> m_pAssaultedBy;
    uint32_t m_nLastSocialActionTime = 0;  // ms
    SocialEmotionEnum m_nSocialEmotion = 0;
    int32_t m_nHumiliationGroup = -1;
    bool m_bWantsToSocialize = false;
    uint8_t m_aSocialOverrides[kNumSocialAnimSlots] = {};
    uint8_t m_aPlayerOverrides[kNumSocialAnimSlots] = {};

    int32_t m_nInterimState = kStateNone;
    int32_t m_nInterimAnimType = kAnimTypeNone;
    bool m_bInterimInitialAction = false;
    bool m_bInterimSocialTarget = false;
    bool m_bInterimReadyToBeKissed = false;
    bool m_bInterimAllowApology = false;
    bool m_bInterimShouldSocialize = false;

    // The player's social actions and the animation groups
    static constexpr int kPlayerActionSlots = 14;  // 13 actions and an empty row
    static constexpr int kHudSocialFirst = 23;     // "Social_Apologize"
    static constexpr int kHudSocialLast = 36;      // "Social_Burn", which has no node
    bool PlayerSocializing(CPed* target);
    void PlayerTargetSelected(CPed* target);
    void PlayerBumpedIntoPed(CPed* ped);
    void PlayerSocialScriptCallback(bool afterAction, int hudAction);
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
    uint8_t m_aPlayerActionDisabled[kPlayerActionSlots] = {};
    ScriptFunction m_aPlayerActionCallbacks[kPlayerActionSlots];
    uint8_t m_aPlayerCallbackRegistered[kPlayerActionSlots] = {};
    int32_t m_nSocialAnimGroup = -1;
    int32_t m_nKissingAnimGroup = -1;
    RefPtr<CPed> m_pLastSelectedPed;
    uint32_t m_nSelectionTime = 0;  // ms
    uint32_t m_nReactionTime = 0;   // ms: the player addressed this ped
    uint32_t m_nUninterruptibleUntil = 0;
    uint32_t m_nWaitTime = 1900;  // ms
};
