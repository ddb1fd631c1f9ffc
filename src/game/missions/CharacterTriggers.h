#pragma once
// Peds that stand at fixed places and start a scripted conversation when
// the player walks up and presses talk. The trigger persists; its ped is
// made when the camera comes into the population's spawn ring around it and
// deleted when the camera leaves. At most 24 exist; a further one is
// refused.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"

class ActionNode;
class CPed;

struct CharacterTrigger {
    static constexpr uint32_t kNoPed = 0xFFFFFFFFu;
    static constexpr int kNameSize = 64;
    static constexpr int kTextSize = 24;
    static constexpr int kDefaultRadarIcon = 3;

    uint32_t m_nModel = 0;
    int8_t m_nAreaCode = 0;
    CVector m_vecPosition;
    float m_fHeading = 0.0f;
    float m_fRadius = 0.0f;
    char m_acStartNode[kNameSize] = {};
    char m_acConversationFile[kNameSize] = {};
    int m_eAttitude = 0;
    int m_eAttitudeOperator = 0;
    int m_nBlip = -1;
    bool m_bGiftMenu = false;
    int m_eGift = 0;
    char m_acAcceptText[kTextSize] = {};
    char m_acRefuseText[kTextSize] = {};
    bool m_bMissionDisplayFlag = false;
    int m_nMission = -1;
    int m_eRadarIcon = kDefaultRadarIcon;
    bool m_bMovePeds = false;
    int m_nWeaponModel = -1;
    ActionNode* m_pIdleAction = nullptr;
    bool m_bBlipFlag = false;
    uint32_t m_nPed = kNoPed;

    void SetupBlip();
};

class CharacterTriggers {
public:
    static constexpr uint32_t kMaxTriggers = 24;
    // Gift kinds that are sums of money rather than items.
    static constexpr int kGiftMoney100 = 22;
    static constexpr int kGiftMoney500 = 23;
    static constexpr int kGiftMoney1000 = 24;
    // The item index that stands for a gift always had.
    static constexpr int kAlwaysHeldItem = 80;

    static CharacterTriggers* getInstance();

    // Ignored for a duplicate (same model, x and y), while ped production is
    // stopped and when 24 exist. Texts longer than their fields are cut.
    void AddCharacterTrigger(unsigned int model, signed char areaCode, const CVector& position, float editorHeading,
                             float radius, const char* startNode, const char* conversationFile, int attitude,
                             int attitudeOperator, int radarIcon, bool blipFlag, bool giftMenu, int gift,
                             const char* acceptText, const char* refuseText, bool missionDisplayFlag, int mission,
                             bool movePeds, int weaponModel, ActionNode* idleAction);
    // The first trigger of the area code at that x and y.
    void RemoveCharacterTrigger(signed char areaCode, const CVector& position);
    bool IsPedTrigger(const CPed* ped) const;
    void Update();
    void RenderTriggerMenu();
    bool AcceptGift(CPed* ped, int gift, bool take);
    void ShutDown();

    uint32_t GetCount() const { return m_Triggers.GetSize(); }
    const CharacterTrigger& GetTrigger(uint32_t i) const { return m_Triggers[i]; }
    bool IsPromptShown() const { return m_bPromptShown; }
    bool IsGiftMenuShown() const { return m_bGiftMenuShown; }

    // The form the mission lookups answer with (streaming's clean-up spares
    // trigger peds).
    static bool IsPedTriggerHook(const CPed* ped) { return getInstance()->IsPedTrigger(ped); }

private:
    CPed* UpdatePed(uint32_t index);
    void DeletePed(CharacterTrigger& trigger);

    bool m_bPromptShown = false;
    bool m_bGiftMenuShown = false;
    FixedSizedVector<CharacterTrigger, kMaxTriggers> m_Triggers;
};
