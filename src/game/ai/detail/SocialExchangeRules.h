#pragma once
// Small rules shared by the choice, the reading of the player's acts and the
// running of a social exchange.
#include <cstdint>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/PedSocial.h"
#include "game/ai/Stimulus.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

namespace socialrules {

constexpr int kTypePrefect = 0, kTypeNerd = 1, kTypeGreaser = 4, kTypePreppy = 5, kTypeStudent = 6, kTypeCop = 7,
              kTypeTeacher = 8, kTypeTownPerson = 9, kTypeShopKeep = 10;
// The ped flag words the exchange reads.
constexpr int kFlagNoApology = 15, kFlagTurfResetA = 59, kFlagTurfResetB = 82, kFlagGiftRequired = 71,
              kFlagCallbackHold = 76, kFlagFollowsPlayer = 84, kFlagSocialHold = 96;

// The stimulus kinds the player's social acts and blows raise.
constexpr StimulusEnum kStimulusPlayerInsult = 9, kStimulusPlayerGreet = 10, kStimulusPlayerStrike = 12,
                       kStimulusPlayerGift = 28, kStimulusPlayerChallenge = 31, kStimulusPlayerApology = 32,
                       kStimulusPlayerExtort = 34, kStimulusPlayerPraise = 35, kStimulusPlayerTaunt = 49,
                       kStimulusPlayerSnub = 53, kStimulusPlayerShove = 55, kStimulusPlayerDismiss = 56,
                       kStimulusPlayerChat = 57;

inline uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }
// A uniform integer below n from the game's one sequence.
inline int Below(int n) { return static_cast<int>((static_cast<int64_t>(base::Random()) * n) >> 31); }
inline bool IsMissionCritical(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagMissionCritical); }
inline bool IsMissionPed(const CPed& ped) { return ped.m_nCreatedBy == 2; }
inline bool IsFemale(const CPed& ped) {
    const CPedModelInfo* info = ped.GetPedModelInfo();
    return info != nullptr && info->IsFemale();
}
inline bool IsFearful(SocialEmotionEnum e) { return e >= kEmotionTerrified && e <= kEmotionWary; }
inline int Column(int count) { return count - 1 < 4 ? count - 1 : 4; }
// Marks the stimulus finished and drops it from the ped.
inline void FinishAndDrop(CPed& ped, CStimulus* stimulus) {
    if (stimulus == nullptr) return;
    stimulus->m_bFinished = true;
    ped.ClearStimulus(stimulus);
}

}  // namespace socialrules
