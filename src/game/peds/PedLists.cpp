// The ped's nearby list, fading and leaving the world.
#include <algorithm>
#include <utility>

#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"

namespace {

// The pool scan stops at this many candidates; they are sorted before the list takes the nearest
// of them.
constexpr int kMaxListedPeds = 50;
constexpr float kNearbyRangeSq = CPed::kNearbyPedRange * CPed::kNearbyPedRange;
constexpr uint32_t kDeadPedKeptMs = 60000;
constexpr uint32_t kDeadPedUnseenMs = 3000;

float FlatDistanceSq(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float DistanceSq(const CVector& a, const CVector& b) { return (a - b).MagnitudeSqr(); }

}  // namespace

int CPed::GetNumNearbyPeds() const {
    return std::clamp(m_PedMemory.m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
}

CPed* CPed::GetNearbyPed(int i) const {
    return i >= 0 && i < GetNumNearbyPeds() ? m_PedMemory.m_apKnownPeds[i].Get() : nullptr;
}

// Refills the list from the ped pool when forced or when the interval check passes; calls in
// between only tidy the entries already there, so a newcomer waits for the next rebuild.
void CPed::BuildPedLists(bool force) {
    const CVector& here = GetPosition();
    // The list lives in the memory, so every reader (senses, combat,
    // avoidance, steering, the swing's sweep) sees the same close peds.
    auto& list = m_PedMemory.m_apKnownPeds;
    int& listed = m_PedMemory.m_nKnownPeds;
    if (force || CheckInterval(16)) {
        CPed* found[kMaxListedPeds + 1] = {};
        int count = 0;
        auto* pool = CPools::ms_pPedPool;
        // A null pool starts i at -1, so the scan is skipped and the list ends up empty.
        for (int i = pool != nullptr ? pool->GetSize() - 1 : -1; i >= 0 && count < kMaxListedPeds; --i) {
            CPed* other = pool->GetSlot(i);
            if (other == nullptr || other == this || other->m_bIsDead) continue;
            if (FlatDistanceSq(other->GetPosition(), here) <= kNearbyRangeSq) found[count++] = other;
        }
        SortPeds(found, 0, count - 1);
        // Every slot is cleared first, so those past the new count hold null and not peds of the
        // previous list.
        for (CPedPtr& slot : list) slot = nullptr;
        listed = std::min(count, kMaxNearbyPeds);
        for (int i = 0; i < listed; ++i) list[i] = found[i];
        return;
    }
    // Between rebuilds: drop what went away or out of range, then one
    // bubble pass keeps the order roughly right.
    const int before = GetNumNearbyPeds();
    // Compacts in place: kept never runs ahead of i, so a write cannot overwrite an entry still to
    // be read.
    int kept = 0;
    for (int i = 0; i < before; ++i) {
        CPed* other = list[i].Get();
        if (other == nullptr || FlatDistanceSq(other->GetPosition(), here) > kNearbyRangeSq) continue;
        list[kept++] = other;
    }
    for (int i = kept; i < before; ++i) list[i] = nullptr;
    listed = kept;
    // One pass carries the farthest ped to the end: squared distances 9, 4, 1 become 4, 1, 9. Both
    // pointers are non-null because the loop above kept only live peds.
    for (int i = 0; i + 1 < kept; ++i) {
        CPed* a = list[i].Get();
        CPed* b = list[i + 1].Get();
        if (DistanceSq(a->GetPosition(), here) > DistanceSq(b->GetPosition(), here)) {
            list[i] = b;
            list[i + 1] = a;
        }
    }
}

// Quicksort by distance to this ped, nearest first. Both bounds are inclusive and every entry
// between them must be non-null; an empty range (hi = -1) returns at once.
void CPed::SortPeds(CPed** list, int lo, int hi) const {
    if (list == nullptr || lo >= hi) return;
    const CVector& here = GetPosition();
    const float pivot = DistanceSq(list[(lo + hi) / 2]->GetPosition(), here);
    int i = lo, j = hi;
    while (i <= j) {
        while (DistanceSq(list[i]->GetPosition(), here) < pivot) ++i;
        while (DistanceSq(list[j]->GetPosition(), here) > pivot) --j;
        // Equal distances are swapped too, which moves both indexes on and lets the loop end.
        if (i <= j) std::swap(list[i++], list[j--]);
    }
    if (j >= lo && j < hi) SortPeds(list, lo, j);
    if (i > lo && i < hi) SortPeds(list, i, hi);
}

void CPed::SetAlpha(int alpha, bool fixed) {
    const int a = std::clamp(alpha, 0, 255);
    // The clump's own: the model's peds share its materials.
    SetClumpAlpha(a);
    m_PedFlags.Set(kPedFlagAlphaFixed, fixed);
    m_nAlpha = static_cast<uint8_t>(a);
}

void CPed::UpdateFadeOut() {
    if (m_PedFlags.Get(kPedFlagAlphaFixed) || m_pQvlObject == nullptr) return;
    if (m_bIsDead && !IsPlayer() && !m_PedFlags.Get(kPedFlagFadingOut)) {
        // Unsigned subtraction gives the right age even when the millisecond clock has wrapped
        // since the death.
        const uint32_t dead = CTimer::m_snTimeInMilliseconds - static_cast<uint32_t>(m_nTimeOfDeath);
        bool fade = dead > kDeadPedKeptMs;
        // Off screen, a body may go after 3 s and not 60 s, but one last attacked by the player
        // waits the full time unless removal is forced.
        if (!fade && dead > kDeadPedUnseenMs && !GetIsOnScreen()) {
            const CPed* attacker = m_PedMemory.m_pLastAttacker.Get();
            fade = CPopulation::ms_bForceRemoval || attacker == nullptr || !attacker->IsPlayer();
        }
        if (fade) m_PedFlags.Set(kPedFlagFadingOut, true);
    }
    int alpha = m_nAlpha;
    if (m_PedFlags.Get(kPedFlagFadingOut)) {
        // From 255, a dead ped is invisible after 128 calls and a living one after 64.
        alpha = std::max(alpha - (m_bIsDead ? 2 : 4), 0);
    } else if (!(IsPlayer() && CameraService().IsOffsetCameraActive())) {
        alpha = std::min(alpha + 2, 255);
    }
    if (alpha == m_nAlpha) return;
    SetClumpAlpha(alpha);
    m_nAlpha = static_cast<uint8_t>(alpha);
}

void CPed::Remove() {
    if (m_pEffectKeeper != nullptr) m_pEffectKeeper->KillAllEffectsInstant();
    CPhysical::Remove();
}
