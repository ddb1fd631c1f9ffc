// Kissing, the player's class skills and the courtesy checks of the social
// rules: which English skills are open, whether a ped is ready to be kissed
// and what a kiss is worth, whether an apology can mend violence, and
// whether the player's clothes are laughable.
#include "base/Timer.h"
#include "engine/actiontree/GlobalName.h"
#include "game/ai/PedSocial.h"
#include "game/core/MissionLookups.h"
#include "game/core/MissionProgress.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/World.h"

namespace {

// The order is fixed: class n sits at index n - 1, and the cached mission indexes use the same
// positions.
const ActionTreeName* const kEnglishClasses[5] = {&GlobalName::EnglishCompletion, &GlobalName::EnglishCompletion2,
                                                  &GlobalName::EnglishCompletion3, &GlobalName::EnglishCompletion4,
                                                  &GlobalName::EnglishCompletion5};
const ActionTreeName* const kArtClasses[5] = {&GlobalName::ArtClassCompletion, &GlobalName::ArtClassCompletion2,
                                              &GlobalName::ArtClassCompletion3, &GlobalName::ArtClassCompletion4,
                                              &GlobalName::ArtClassCompletion5};

// The mission's index is looked up once; a name that names no mission is
// never reached.
bool Reached(int32_t& cached, const ActionTreeName& name) {
    // The value -1 stands both for a name not yet looked up and for one not found, so a search
    // without result is repeated on the next call.
    if (cached == -1) cached = MissionLookups().FindMissionByKey(name.GetValue());
    return cached != -1 && MissionProgress().MissionReached(cached, true);
}

bool ClassReached(int32_t* cache, const ActionTreeName* const* names, int number) {
    // Class numbers start at 1. Anything outside 1 to 5 is refused before it can index the two
    // arrays.
    if (number < 1 || number > 5) return false;
    return Reached(cache[number - 1], *names[number - 1]);
}

}  // namespace

// Sets all ten entries to -1, so the next query looks its mission up again. Needed whenever the
// mission indexes may have changed.
void CPedSocial::ResetClassMissionCache() {
    for (int i = 0; i < 5; ++i) ms_nEnglishClassIdx[i] = ms_nArtClassIdx[i] = -1;
}

bool CPedSocial::IsPlayerEnglish1SkillUnlocked() { return ClassReached(ms_nEnglishClassIdx, kEnglishClasses, 1); }
bool CPedSocial::IsPlayerEnglish2SkillUnlocked() { return ClassReached(ms_nEnglishClassIdx, kEnglishClasses, 2); }
bool CPedSocial::IsPlayerEnglish3SkillUnlocked() { return ClassReached(ms_nEnglishClassIdx, kEnglishClasses, 3); }
bool CPedSocial::IsPlayerEnglish4SkillUnlocked() { return ClassReached(ms_nEnglishClassIdx, kEnglishClasses, 4); }
bool CPedSocial::IsPlayerEnglish5SkillUnlocked() { return ClassReached(ms_nEnglishClassIdx, kEnglishClasses, 5); }
bool CPedSocial::IsArtClassReached(int number) { return ClassReached(ms_nArtClassIdx, kArtClasses, number); }

bool CPedSocial::ReadyToBeKissed() {
    const CPed* player = FindPlayerPed();
    if (m_pOwner == nullptr || player == nullptr) return false;
    const CPed& me = *m_pOwner;
    // Harassment by the player stops counting once the same player has made amends; an assault is
    // kept apart because amends do not cancel it.
    const bool forgiven = m_pHarassedBy.Get() != player || m_pAmendsBy.Get() == player;
    const bool assaulted = m_pAssaultedBy.Get() == player;
    bool ready = false;
    if (me.m_PedFlags.Get(84)) {
        // Once forgiven, a ped that is not ambient is ready here regardless of assault or clothes.
        ready = forgiven && (!me.IsAmbient() || (!assaulted && !IsPlayerWearingClothingILaughAt()));
    } else {
        const CPedModelInfo* info = me.GetPedModelInfo();
        const int size = info != nullptr ? info->GetPedSize() : 0;
        const bool candidate = info != nullptr && info->IsFemale() && (size == 1 || size == 3) && me.IsAmbient() &&
                               IsInExchange() && m_pSocialPartner.Get() == player && forgiven && !assaulted &&
                               !IsPlayerWearingClothingILaughAt() &&
                               (m_nSocialEmotion == kEmotionFriendly || m_nSocialEmotion == kEmotionAdmiring) &&
                               (m_nFlags2 & kF2PraisedForArt);
        // A candidate must also need no gift, or the player must have reached the fifth art class.
        ready = candidate && (me.IsNoGiftRequired() || IsArtClassReached(5));
    }
    // Only the first moment of readiness is stamped. Later calls keep it, and losing readiness
    // does not reset it here.
    if (ready && m_nKissReadyTime == 0) m_nKissReadyTime = CTimer::m_snTimeInMilliseconds;
    return ready;
}

float CPedSocial::GetKissHealthAward() const {
    if (m_pOwner == nullptr) return 0.0f;
    // The highest class is tested first, since a player with class 4 would otherwise stop at a
    // lower factor. With a maximum health of 100 the award is 100 without classes, 150 with class
    // 2 and 200 with class 4.
    float factor = 1.0f;
    if (IsArtClassReached(4))
        factor = 2.0f;
    else if (IsArtClassReached(3))
        factor = 1.75f;
    else if (IsArtClassReached(2))
        factor = 1.5f;
    else if (IsArtClassReached(1))
        factor = 1.25f;
    return m_pOwner->m_fMaxHealth * factor;
}

bool CPedSocial::IsApologyPossibleForViolence() const {
    const CPedModelInfo* info = m_pOwner != nullptr ? m_pOwner->GetPedModelInfo() : nullptr;
    // Female peds, peds of size 0 and peds without model information cannot be appeased this way.
    return info != nullptr && !info->IsFemale() && info->GetPedSize() != 0;
}

bool CPedSocial::IsPlayerWearingClothingILaughAt() const {
    // One model can be exempt from laughing at clothes; -1 means that no model is.
    if (m_pOwner != nullptr && ms_nClothingExemptModel != -1 &&
        static_cast<int32_t>(m_pOwner->m_nModelIndex) == ms_nClothingExemptModel) {
        return false;
    }
    const CClothingManager* clothing = CClothingManager::getInstance();
    // Without a clothing manager nothing is laughable, so the courtesy checks do not count clothes
    // against the player.
    return clothing != nullptr && clothing->IsWearingGimmickClothing();
}
