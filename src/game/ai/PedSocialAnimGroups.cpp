// The social part's animation groups: which social, humiliation and
// kissing group a ped takes, and its references on them.
#include <cstdint>

#include "base/Random.h"
#include "engine/actiontree/GlobalName.h"
#include "game/ai/PedSocial.h"
#include "game/ai/SocialAnimGroups.h"
#include "game/core/Pools.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

using socialanim::GroupKind;
using socialanim::SizeOf;

// Without a clothing manager the answer is false, so the kissing group is then chosen without the
// special item.
bool WearsKissingClothes() {
    const CClothingManager* clothing = CClothingManager::getInstance();
    return clothing != nullptr && clothing->WearsSpecialKissItem();
}

// Takes the group into the slot when the ped can preload it.
void Preload(CPed* owner, GroupKind kind, int group, int32_t* slot, bool referenceOnly = false) {
    // A group with no name or a refused preload leaves the slot as it was, so a slot at -1 stays
    // open for a later try.
    const char* name = socialanim::GroupName(kind, group);
    if (owner != nullptr && name != nullptr && socialanim::PreloadGroup(*owner, name, referenceOnly)) *slot = group;
}

// Works on the group already in the slot and leaves the slot itself unchanged.
void Keep(CPed* owner, GroupKind kind, int32_t slot) {
    const char* name = socialanim::GroupName(kind, slot);
    if (owner != nullptr && name != nullptr) socialanim::KeepGroup(*owner, name);
}

// The slot goes back to -1 even when there is no owner or no name to release, so the selection
// methods can fill it again.
void Release(CPed* owner, GroupKind kind, int32_t* slot) {
    const char* name = socialanim::GroupName(kind, *slot);
    if (owner != nullptr && name != nullptr) socialanim::ReleaseGroup(*owner, name);
    *slot = -1;
}

}  // namespace

// Each use defines a const member that forwards to the socialanim function of the same name and
// answers false for a social part without an owner.
#define MF_SOCIAL_ANIM_TYPE(query) \
    bool CPedSocial::query() const { return m_pOwner != nullptr && socialanim::query(*m_pOwner); }
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeNerdGirl)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeOld)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeGen)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeAuth)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeNerd)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeGrisp)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeGirl)
MF_SOCIAL_ANIM_TYPE(IsSocialAnimTypeFat)
#undef MF_SOCIAL_ANIM_TYPE

void CPedSocial::SelectPreloadSocialAnimGroup(int emotion, CPed* other) {
    // The caller's ped wins; the current partner is only the fallback. A group already held is
    // kept, whatever the new emotion, until UnloadSocialAnimGroup empties the slot.
    if (other == nullptr) other = m_pSocialPartner.Get();
    // Only exchanges with the player play social groups.
    if (other == nullptr || !other->IsPlayer() || m_nSocialGroup != -1 || m_pOwner == nullptr) return;
    PreloadSocialAnimGroup(socialanim::SocialGroupFor(socialanim::SocialAnimTypeOf(*m_pOwner), emotion));
}

// On success the slot is overwritten without releasing what it held. The selection above gets here
// only with the slot at -1.
void CPedSocial::PreloadSocialAnimGroup(int group) { Preload(m_pOwner, GroupKind::Social, group, &m_nSocialGroup); }
void CPedSocial::LoadSocialAnimGroup() { Keep(m_pOwner, GroupKind::Social, m_nSocialGroup); }
void CPedSocial::UnloadSocialAnimGroup() { Release(m_pOwner, GroupKind::Social, &m_nSocialGroup); }

void CPedSocial::SelectPreloadHumiliationAnimGroup(bool asVictim, CPed* other) {
    // The partner stands in only while no group is held. A caller that names the other ped can
    // therefore replace a held group, while a call without one leaves it alone.
    if (other == nullptr && m_nHumiliationGroup == -1) other = m_pSocialPartner.Get();
    if (other == nullptr || m_pOwner == nullptr) return;
    // Drawn before the cases are told apart, though only a victim with no group to share uses it.
    // Moving it would change how many random numbers a call takes.
    const float r = base::RandomReal();
    const int size = SizeOf(*m_pOwner);
    int group = -1;
    if (other->IsPlayer()) {
        int first = 0, last = 0;
        if (!asVictim) {
            group = socialanim::HumiliatorGroupAgainstPlayer(size);
        } else if (socialanim::VictimGroupRange(size, &first, &last)) {
            // A group another victim of the size already holds is shared.
            group = CheckForExistingLoadedHumilGroup(first, last);
            if (group == -1) group = socialanim::DrawFromRange(first, last, r);
        }
    } else if (!asVictim) {
        // A victim facing anyone but the player matches no case, so group stays -1 and nothing is
        // preloaded.
        group = socialanim::HumiliatorGroupAgainstPed(size, SizeOf(*other));
    }
    if (group != -1) PreloadHumiliationAnimGroup(group);
}

void CPedSocial::PreloadHumiliationAnimGroup(int group) {
    if (group < 0 || group >= socialanim::kHumiliationGroupCount || m_pOwner == nullptr) return;
    if (socialanim::HierarchyOfPed(*m_pOwner) == nullptr) return;
    // A different group is released before the new one is requested, so if the preload then fails
    // the slot is left at -1, not at the old group.
    if (m_nHumiliationGroup != group) UnloadHumiliationAnimGroup();
    // The request itself is left to the per-frame keeping.
    Preload(m_pOwner, GroupKind::Humiliation, group, &m_nHumiliationGroup, true);
}

void CPedSocial::LoadHumiliationAnimGroup() { Keep(m_pOwner, GroupKind::Humiliation, m_nHumiliationGroup); }
void CPedSocial::UnloadHumiliationAnimGroup() { Release(m_pOwner, GroupKind::Humiliation, &m_nHumiliationGroup); }

int CPedSocial::CheckForExistingLoadedHumilGroup(int first, int last) {
    if (CPools::ms_pPedPool == nullptr) return -1;
    // Runs from the highest pool slot down and returns the first group inside the range, both ends
    // included. The owner is not skipped, so its own group can be the one found.
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        const CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        if (ped == nullptr) continue;
        const int group = ped->m_PedSocial.m_nHumiliationGroup;
        if (group >= first && group <= last) return group;
    }
    return -1;
}

void CPedSocial::LowHealthHumiliationPreload() {
    if (m_pOwner == nullptr) return;
    // Group numbers from 0 up to kFirstHumiliatorGroup are the victim ones. A humiliator group
    // does not count here and may be replaced.
    const bool victimHeld = m_nHumiliationGroup >= 0 && m_nHumiliationGroup < socialanim::kFirstHumiliatorGroup;
    // With a maximum of 100, health 49 goes on to the preload and health 50 does not.
    if (victimHeld || m_pOwner->m_fHealth >= m_pOwner->m_fMaxHealth * 0.5f) return;
    if (CPed* player = FindPlayerPed()) SelectPreloadHumiliationAnimGroup(true, player);
}

void CPedSocial::SelectPreloadKissingAnimGroup() {
    if (m_nKissingGroup != -1 || m_pOwner == nullptr) return;
    socialanim::KissingFacts facts;
    facts.specialKiss = WearsKissingClothes();
    facts.size = SizeOf(*m_pOwner);
    facts.female = socialanim::FemaleOf(*m_pOwner);
    // Entry i stands for class i + 1, so the four entries cover classes 1 to 4.
    for (int i = 0; i < 4; ++i) facts.artReached[i] = IsArtClassReached(i + 1);
    PreloadKissingAnimGroup(socialanim::KissingGroupFor(facts));
}

void CPedSocial::PreloadKissingAnimGroup(int group) { Preload(m_pOwner, GroupKind::Kissing, group, &m_nKissingGroup); }
void CPedSocial::LoadKissingAnimGroup() { Keep(m_pOwner, GroupKind::Kissing, m_nKissingGroup); }
void CPedSocial::UnloadKissingAnimGroup() { Release(m_pOwner, GroupKind::Kissing, &m_nKissingGroup); }

// Acts only on groups already chosen; the SelectPreload methods have to fill the slots first.
void CPedSocial::LoadPendingAnimGroups() {
    LoadHumiliationAnimGroup();
    LoadSocialAnimGroup();
    LoadKissingAnimGroup();
}
