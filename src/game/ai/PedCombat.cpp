/*
 * Rations who may attack a ped and how near they may stand, so that a crowd does not strike at
 * once. The same object serves both sides of a fight: as victim a ped holds the tokens, zone
 * slots, attack rights and semaphore that others compete for, and as attacker it reaches into its
 * target's PedCombat to claim or give them up. Update runs the upkeep: it expires the semaphore,
 * takes back an idle token, offers free ones and times out rights. Zones must be joined through
 * DetermineCombatZone or JoinCombatZone first, because melee and distance tokens go to zone
 * members.
 */
#include "game/ai/PedCombat.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/PedCombatLinks.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PedTether.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/tuning/PedButes.h"

namespace {

// The tuning, or its defaults when the tree lacks the record.
struct CombatTuning {
    // Indexed by zone, nearest first: how many attackers a victim accepts in each ring.
    int capacity[PedCombat::kNumZones] = {2, 2, 3};
    // Outer edge of each ring, measured flat from the victim. DetermineCombatZone tries them in
    // index order, so they need to rise for the nearest ring to be tried first.
    float range[PedCombat::kNumZones] = {1.0f, 2.0f, 3.5f};
    // Indexed by eTokens, so the order here must match that enum.
    int tokens[PedCombat::kNumTokenKinds] = {1, 2, 1, 1};
    float idleLimit = 2.0f;
    float vehicleIdleLimit = 20.0f;
    float coneRange = 2.0f;
    // Cosine of the half angle: 0.866 is about 30 degrees to either side of the victim's facing.
    float coneCosine = 0.866f;
};

// Builds a fresh copy on each call, so changed ranges, limits and cone values take effect at the
// next query. Zone capacities and token counts are different: they are copied into the ped by Init
// and Clear and stay until one of those runs again.
CombatTuning CombatTuningNow() {
    CombatTuning t;
    const AIButes* ai = AIButes::s_pAIButes;
    if (ai == nullptr) return t;
    t.capacity[0] = ai->m_nCombatants0;
    t.capacity[1] = ai->m_nCombatants1;
    t.capacity[2] = ai->m_nCombatants2;
    t.range[0] = ai->m_fCombatZoneRange0;
    t.range[1] = ai->m_fCombatZoneRange1;
    t.range[2] = ai->m_fCombatZoneRange2;
    t.tokens[0] = ai->m_nFightTokens0;
    t.tokens[1] = ai->m_nFightTokens1;
    t.tokens[2] = ai->m_nFightTokens2;
    t.tokens[3] = ai->m_nFightTokens3;
    t.idleLimit = ai->m_fTokenIdleLimit;
    t.vehicleIdleLimit = ai->m_fTokenIdleLimit3;
    t.coneRange = ai->m_fAttackCone;
    t.coneCosine = ai->m_fAttackConeCosine;
    return t;
}

// Height is ignored, so an attacker on a ledge straight above counts as close. IsOutOfReachTest is
// where height matters.
float CombatFlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

CPed* CombatTargetPed(const CPed& ped) { return ped.m_PedMemory.ValidateTarget(); }

bool IsCombatZoneIndex(int zone) { return zone >= 0 && zone < PedCombat::kNumZones; }

}  // namespace

// Overwrites whoever held the token and restarts the idle clock that TakeTokenIdleness reads. The
// disabled flag is left alone, so a token handed out while tokens are disabled stays unusable
// until EnableAllTokens.
void FightToken::Register(CPed* ped) {
    m_pHolder = ped;
    m_pLastHolder = ped;
    m_nTimeRegistered = CTimer::m_snTimeInMilliseconds;
}

// Forgets the last holder too, so the same ped may be given the token at the next offer. Taking a
// token for idleness clears just the holder instead.
void FightToken::DeRegister() {
    m_pHolder = nullptr;
    m_pLastHolder = nullptr;
    m_nReservedClass = 0;
    m_nTimeRegistered = 0;
}

void FightToken::Clear() {
    DeRegister();
    m_bDisabled = false;
}

PedCombat::PedCombat(CPed* owner) : m_pOwner(owner) {
    for (int kind = 0; kind < kNumTokenKinds; ++kind) {
        for (FightToken& token : m_aTokens[kind]) token.m_eKind = static_cast<eTokens>(kind);
    }
    Init();
}

PedCombat::~PedCombat() = default;

void PedCombat::Init() {
    Clear();
    m_eMyZone = kCombatZoneNone;
    const CombatTuning t = CombatTuningNow();
    for (int zone = 0; zone < kNumZones; ++zone) {
        SetZoneCapacity(zone, t.capacity[zone]);
        m_abZoneMask[zone] = true;
    }
    m_pSemaphoreHolder = nullptr;
    m_SemaphoreTimer.Clear();
    m_bAllTokensDisabled = false;
    m_nTokensDisabledUntil = 0;
}

// Drops the holders of all tokens and reads the token counts from the tuning again. Zone members
// and the semaphore are not touched.
void PedCombat::Clear() {
    const CombatTuning t = CombatTuningNow();
    for (int kind = 0; kind < kNumTokenKinds; ++kind) SetNumTokens(static_cast<eTokens>(kind), t.tokens[kind]);
    m_TempToken.Clear();
    ReleaseAttackRights();
}

// Order matters: an idle token is taken back before free ones are offered, and the stat bonus is
// worked out last, from the token state that results.
void PedCombat::Update() {
    if (m_pOwner == nullptr || CombatLinks().IsCheap(*m_pOwner)) return;
    UpdateTargetSemaphore();
    DistributeFightTokens();
    AgeReachCache();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_bAllTokensDisabled && m_nTokensDisabledUntil <= now) EnableAllTokens();
    // Rights also end when the holder no longer exists, otherwise a removed attacker would block
    // the others until the expiry time.
    if (m_bAttackRightsTaken && (m_nAttackRightsExpiry <= now || m_pAttackRightsHolder.Get() == nullptr)) {
        ReleaseAttackRights();
    }
    if (const CPedStatProfile* profile = m_pOwner->m_pStatProfile) {
        const int bonus = HaveTempToken() ? 20 : 0;
        // Computed from the profile's base value each time, so the bonus does not pile up and ends
        // with the temporary token. A base of 50 becomes 70, and 90 is capped at 100. Other
        // changes made to this stat are overwritten here.
        m_pOwner->SetStat(8, std::clamp(profile->m_stats[8] + bonus, 0, 100));
    }
}

// Attack rights.

void PedCombat::AcquireAttackRights(CPed* attacker) {
    m_bAttackRightsTaken = true;
    m_pAttackRightsHolder = attacker;
    m_nAttackRightsExpiry = CTimer::m_snTimeInMilliseconds + kAttackRightsMs;
}

// Called on the victim, whoever the holder is. An attacker giving up its own rights goes through
// the overload below.
void PedCombat::ReleaseAttackRights() {
    if (!m_bAttackRightsTaken) return;
    m_bAttackRightsTaken = false;
    m_pAttackRightsHolder = nullptr;
    m_nAttackRightsExpiry = 0;
}

// Does nothing when the rights have already passed to someone else, so a late release cannot take
// them from the new holder.
void PedCombat::ReleaseAttackRights(CPed* attacker) {
    if (m_bAttackRightsTaken && m_pAttackRightsHolder.Get() == attacker) ReleaseAttackRights();
}

// Called on the attacker: the rights are stored in the target's PedCombat, so that is where they
// are given back.
void PedCombat::ReleaseAttackRightsForTarget() {
    if (m_pOwner == nullptr) return;
    CEntity* target = m_pOwner->GetTarget();
    if (target == nullptr || target->GetType() != ENTITY_TYPE_PED) return;
    static_cast<CPed*>(target)->m_PedCombat.ReleaseAttackRights(m_pOwner);
}

// Breaks the link on the helper's side; m_pHelper here keeps its value.
void PedCombat::PedReleaseHelper() {
    if (CPed* helper = m_pHelper.Get()) helper->m_PedCombat.m_pHelping = nullptr;
}

// Tokens.

void PedCombat::SetNumTokens(eTokens kind, int n) {
    if (kind < 0 || kind >= kNumTokenKinds) return;
    m_anTokens[kind] = std::clamp(n, 0, kMaxTokens);
    for (FightToken& token : m_aTokens[kind]) {
        token.Clear();
        token.m_eKind = kind;
    }
}

int PedCombat::GetNumTokens(eTokens kind) const {
    return kind >= 0 && kind < kNumTokenKinds ? m_anTokens[kind] : 0;
}

// Searches the tokens this ped gives out to its attackers, not those it holds itself. Disabled
// tokens are found as well; HaveValidToken is the test for permission to strike.
FightToken* PedCombat::GetToken(CPed* ped) {
    if (ped == nullptr) return nullptr;
    for (int kind = 0; kind < kNumTokenKinds; ++kind) {
        for (int i = 0; i < m_anTokens[kind]; ++i) {
            if (m_aTokens[kind][i].m_pHolder.Get() == ped) return &m_aTokens[kind][i];
        }
    }
    return m_TempToken.m_pHolder.Get() == ped ? &m_TempToken : nullptr;
}

bool PedCombat::HaveValidToken(CPed* ped) {
    const FightToken* token = GetToken(ped);
    return token != nullptr && !token->m_bDisabled;
}

FightToken* PedCombat::GetEmptyToken(eTokens kind) {
    if (kind < 0 || kind >= kNumTokenKinds) return nullptr;
    for (int i = 0; i < m_anTokens[kind]; ++i) {
        if (m_aTokens[kind][i].IsFree()) return &m_aTokens[kind][i];
    }
    // Melee has one extra place: when its own tokens are used up, the temporary token can stand
    // in.
    if (kind == kTokenMelee && m_TempToken.IsFree()) return &m_TempToken;
    return nullptr;
}

// Walks the full arrays rather than the active counts, and does not stop at the first match, so
// the ped is left with no token of any kind.
void PedCombat::ClearTokens(CPed* ped) {
    if (ped == nullptr) return;
    for (int kind = 0; kind < kNumTokenKinds; ++kind) {
        for (FightToken& token : m_aTokens[kind]) {
            if (token.m_pHolder.Get() == ped) token.DeRegister();
        }
    }
    if (m_TempToken.m_pHolder.Get() == ped) m_TempToken.DeRegister();
}

// Holders keep their tokens but HaveValidToken fails for them until the time is up. Zero asks for
// the default, the idle limit: 2.0 seconds gives 2000 ms, and a limit of zero or less gives 5000
// ms. A second call replaces the earlier deadline, even with a sooner one.
void PedCombat::DisableAllTokens(unsigned int ms) {
    if (ms == 0) {
        const float limit = CombatTuningNow().idleLimit;
        ms = limit > 0.0f ? static_cast<unsigned int>(limit * 1000.0f) : 5000u;
    }
    m_bAllTokensDisabled = true;
    m_nTokensDisabledUntil = CTimer::m_snTimeInMilliseconds + ms;
    for (auto& kind : m_aTokens) {
        for (FightToken& token : kind) token.m_bDisabled = true;
    }
    m_TempToken.m_bDisabled = true;
}

void PedCombat::EnableAllTokens() {
    m_bAllTokensDisabled = false;
    m_nTokensDisabledUntil = 0;
    for (auto& kind : m_aTokens) {
        for (FightToken& token : kind) token.m_bDisabled = false;
    }
    m_TempToken.m_bDisabled = false;
}

// Asks from the attacker's side: the token looked at belongs to this ped's target.
bool PedCombat::HaveTempToken() {
    CPed* target = m_pOwner != nullptr ? CombatTargetPed(*m_pOwner) : nullptr;
    return target != nullptr && target->m_PedCombat.m_TempToken.m_pHolder.Get() == m_pOwner;
}

// An empty hand or a model without weapon data counts as not carrying one, which leaves the ped
// eligible for melee tokens.
bool PedCombat::IsDistanceWeaponCarrier(const CPed& ped) const {
    const int model = CombatLinks().WeaponInHand(ped);
    CombatWeaponInfo info;
    return model > 0 && CombatLinks().WeaponInfo(model, info) && info.distance;
}

// Here the owner is the attacker: it gives up the token it holds on its own target once it has
// gone too long without attacking. The owner must not be null; DistributeFightTokens checks that
// first.
void PedCombat::TakeTokenIdleness() {
    CPed* target = CombatTargetPed(*m_pOwner);
    if (target == nullptr) return;
    FightToken* token = target->m_PedCombat.GetToken(m_pOwner);
    if (token == nullptr) return;
    const CombatTuning t = CombatTuningNow();
    const float limit = token->m_eKind == kTokenVehicle ? t.vehicleIdleLimit : t.idleLimit;
    // A limit of zero or less turns idleness off, and tokens are then kept without attacking.
    if (limit <= 0.0f) return;
    const uint32_t lastAttack = m_pOwner->m_PedMemory.m_nLastAttackTime;
    uint32_t since = token->m_nTimeRegistered;
    // The clock runs from the later of receiving the token and the last attack. Registered at
    // 10000 with an attack at 11500 and a limit of 2 seconds, the token is kept at 13500 and lost
    // at 13501. The kNeverAttacked marker is not a time, so it must stay out of the maximum.
    if (lastAttack != PedMemory::kNeverAttacked) since = std::max(since, lastAttack);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // The last holder stays, so the next distribution passes it over once.
    if (now > since && static_cast<float>(now - since) > limit * 1000.0f) token->m_pHolder = nullptr;
}

// Lets an attacker standing right in front of the owner strike even when the regular tokens are
// with others. Needs a non-null owner.
void PedCombat::OfferTemporaryToken() {
    PedMemory& memory = m_pOwner->m_PedMemory;
    const int count = std::clamp(memory.m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
    bool coneOccupied = false;
    CPed* nearest = nullptr;
    float nearestDistance = 0.0f;
    bool taken = false;
    for (int i = 0; i < count && !taken; ++i) {
        CPed* ped = memory.m_apKnownPeds[i].Get();
        if (ped == nullptr || ped == m_pOwner) continue;
        if (!ped->m_PedCombat.InAttackCone(m_pOwner)) continue;
        // Set before the target and weapon tests, so a bystander in the cone is enough to keep the
        // present holder's token from being withdrawn below.
        coneOccupied = true;
        if (ped->GetTarget() != m_pOwner || IsDistanceWeaponCarrier(*ped)) continue;
        const float d = CombatFlatDistance(ped->GetPosition(), m_pOwner->GetPosition());
        if (nearest == nullptr || d < nearestDistance) {
            nearest = ped;
            nearestDistance = d;
        }
        // The first suitable attacker without a token takes the temporary one, replacing its
        // present holder, and the search ends.
        if (!CarryingToken(ped)) {
            m_TempToken.Register(ped);
            taken = true;
        }
    }
    if (!coneOccupied && !m_TempToken.IsFree()) {
        m_TempToken.DeRegister();
    } else if (coneOccupied && m_TempToken.IsFree() && nearest != nullptr) {
        // Reached when the suitable attackers in the cone already carry tokens. The nearest swaps
        // its regular token for the temporary one, which frees the regular one for the offers that
        // follow. Clearing must come first, or it would hold both.
        ClearTokens(nearest);
        m_TempToken.Register(nearest);
    }
}

// Gives out at most one token per call, to the first known ped that targets the owner and suits
// the kind. The kind is used as an index unchecked, so callers must pass a valid one.
void PedCombat::OfferToken(eTokens kind) {
    FightToken* token = nullptr;
    for (int i = 0; i < m_anTokens[kind] && token == nullptr; ++i) {
        if (m_aTokens[kind][i].IsFree()) token = &m_aTokens[kind][i];
    }
    if (token == nullptr) return;
    PedMemory& memory = m_pOwner->m_PedMemory;
    const int count = std::clamp(memory.m_nKnownPeds, 0, PedMemory::kMaxKnownPeds);
    // Scales the random number to a start of 0 or 1: a draw of 1073741824 or more gives 1, a
    // smaller one 0. This varies who is asked first, and on some rounds the first known ped is
    // passed over altogether.
    const int start = static_cast<int>(static_cast<int64_t>(base::Random()) * 2 / 2147483648LL);
    for (int i = start; i < count; ++i) {
        CPed* ped = memory.m_apKnownPeds[i].Get();
        if (ped == nullptr || ped == m_pOwner || CarryingToken(ped) || ped->GetTarget() != m_pOwner) continue;
        // The ped who last lost this token to idleness is skipped once and then forgotten, so
        // others get a turn, yet it can have the token back at a later offer if nobody else took
        // it.
        if (token->m_pLastHolder.Get() == ped) {
            token->m_pLastHolder = nullptr;
            continue;
        }
        // A reserved class of zero means the token is open to all classes.
        if (token->m_nReservedClass != 0 && ped->m_nFightClass != token->m_nReservedClass) continue;
        bool fits = false;
        switch (kind) {
            case kTokenAuthority: fits = ped->IsAuthority(); break;
            case kTokenVehicle: fits = ped->IsInVehicle(); break;
            case kTokenMelee:
                fits = (IsZoneMember(0, ped) || IsZoneMember(1, ped)) && !IsDistanceWeaponCarrier(*ped);
                break;
            case kTokenDistance:
                fits = (IsZoneMember(0, ped) || IsZoneMember(1, ped) || IsZoneMember(2, ped)) &&
                       IsDistanceWeaponCarrier(*ped);
                break;
        }
        if (!fits) continue;
        token->Register(ped);
        break;
    }
    // A reservation lasts for one offer, whether or not a ped of that class took the token.
    token->m_nReservedClass = 0;
}

void PedCombat::DistributeFightTokens() {
    if (m_pOwner == nullptr) return;
    TakeTokenIdleness();
    OfferTemporaryToken();
    // A ped that suits several kinds is considered for the earlier one first, for example an
    // authority ped in a vehicle for the authority token.
    for (eTokens kind : {kTokenAuthority, kTokenVehicle, kTokenMelee, kTokenDistance}) OfferToken(kind);
}

// Attack cone and semaphore.

bool PedCombat::InAttackCone(CPed* victim) {
    if (victim == nullptr || m_pOwner == nullptr) return false;
    if (CombatLinks().IgnoresAttackCones(*m_pOwner) || CombatLinks().ExcludedFromAttackCones(*victim)) return false;
    const CombatTuning t = CombatTuningNow();
    CVector offset = m_pOwner->GetPosition() - victim->GetPosition();
    offset.z = 0.0f;
    const float d = offset.Magnitude2D();
    if (d > t.coneRange) return false;
    CVector forward = victim->GetForwardVector();
    forward.z = 0.0f;
    const float f = forward.Magnitude2D();
    // Standing on the victim, the direction is undefined: count it as inside.
    if (d > 0.0f && f > 0.0f) {
        // Cosine of the angle between the victim's facing and the direction to the attacker. With
        // the victim facing (1, 0) and the attacker at offset (1, 1), it is 0.707, below 0.866, so
        // the attacker is outside although 1.41 is within the range of 2.
        const float dot = (offset.x * forward.x + offset.y * forward.y) / (d * f);
        if (dot < t.coneCosine) return false;
    }
    // Sight in one direction is enough; a wall that hides both from each other rules the attacker
    // out.
    return victim->m_PedSense.CanSee(m_pOwner) || m_pOwner->m_PedSense.CanSee(victim);
}

// Replaces the present holder without asking, so call CheckTargetSemaphore first. The hold lapses
// in UpdateTargetSemaphore when the timer fires.
void PedCombat::SetTargetSemaphore(const CPed* ped, float seconds) {
    m_pSemaphoreHolder = const_cast<CPed*>(ped);
    m_SemaphoreTimer.SetSeconds(seconds);
}

void PedCombat::ClearTargetSemaphore(const CPed* ped) {
    if (ped == nullptr || m_pSemaphoreHolder.Get() != ped) return;
    m_pSemaphoreHolder = nullptr;
    m_SemaphoreTimer.Clear();
}

// A free semaphore lets any ped through, and so does one whose holder no longer exists.
bool PedCombat::CheckTargetSemaphore(const CPed* ped) const {
    if (ped == nullptr) return false;
    const CPed* holder = m_pSemaphoreHolder.Get();
    return holder == nullptr || holder == ped;
}

void PedCombat::UpdateTargetSemaphore() {
    if (m_SemaphoreTimer.HasFired()) {
        m_pSemaphoreHolder = nullptr;
        m_SemaphoreTimer.Clear();
    }
}

// Zones.

bool PedCombat::IsZoneMember(int zone, const CPed* ped) const {
    if (!IsCombatZoneIndex(zone) || ped == nullptr) return false;
    for (int i = 0; i < m_anZoneMembers[zone]; ++i) {
        if (m_aZoneMembers[zone][i].Get() == ped) return true;
    }
    return false;
}

// Counts living entries, not used slots: m_anZoneMembers is how far the array has been filled, and
// slots below it may be empty.
int PedCombat::CountZoneMembers(int zone) const {
    if (!IsCombatZoneIndex(zone)) return 0;
    int n = 0;
    for (int i = 0; i < m_anZoneMembers[zone]; ++i) n += m_aZoneMembers[zone][i].Get() != nullptr ? 1 : 0;
    return n;
}

void PedCombat::SetZoneCapacity(int zone, int n) {
    if (IsCombatZoneIndex(zone)) m_anZoneCapacity[zone] = std::clamp(n, 0, kMaxZoneMembers);
}

// Empties the slot without closing the gap, so other members keep their index. JoinCombatZone
// fills such gaps again.
void PedCombat::LeaveZone(int zone, const CPed* ped) {
    for (int i = 0; i < m_anZoneMembers[zone]; ++i) {
        if (m_aZoneMembers[zone][i].Get() == ped) m_aZoneMembers[zone][i] = nullptr;
    }
}

// Tries the nearest ring that covers the distance and falls outward when it is full. With the
// default ranges, an attacker at 1.5 skips zone 0, tries zone 1, then zone 2. Beyond 3.5 it gets
// nothing and keeps whatever zone it had.
bool PedCombat::DetermineCombatZone() {
    CPed* target = m_pOwner != nullptr ? CombatTargetPed(*m_pOwner) : nullptr;
    if (target == nullptr) return false;
    const CombatTuning t = CombatTuningNow();
    const float d = CombatFlatDistance(m_pOwner->GetPosition(), target->GetPosition());
    for (int zone = 0; zone < kNumZones; ++zone) {
        if (d <= t.range[zone] && JoinCombatZone(target, static_cast<CombatZoneEnum>(zone), 0)) return true;
    }
    return false;
}

// The mask is the joining ped's own, set through SetCombatZoneMask, not the victim's.
bool PedCombat::CanJoinCombatZone(CPed*, CombatZoneEnum zone) const {
    return !IsCombatZoneIndex(zone) || m_abZoneMask[zone];
}

// Called on the attacker to take a slot around the victim. With bit 0 of the flags set it just
// reports whether a place could be had and changes nothing.
bool PedCombat::JoinCombatZone(CPed* victim, CombatZoneEnum zone, unsigned int flags) {
    if (victim == nullptr || m_pOwner == nullptr || victim == m_pOwner || !IsCombatZoneIndex(zone)) return false;
    if (!CanJoinCombatZone(victim, zone)) return false;
    // A ped with a loaded distance weapon in hand is kept out of the inner zones, leaving those to
    // melee attackers.
    if (zone != kCombatZone2 && HasRangedWeaponEquipped()) return false;
    const bool reportOnly = (flags & 1u) != 0;
    // Happens before the capacity test, so the victim stays the target even when the join then
    // fails.
    if (!reportOnly && m_pOwner->GetTarget() != victim) m_pOwner->m_PedMemory.SetTarget(victim);
    PedCombat& theirs = victim->m_PedCombat;
    if (theirs.IsZoneMember(zone, m_pOwner)) return true;
    CPed* bumped = nullptr;
    if (theirs.CountZoneMembers(zone) >= theirs.m_anZoneCapacity[zone]) {
        for (int i = 0; i < theirs.m_anZoneMembers[zone] && bumped == nullptr; ++i) {
            CPed* member = theirs.m_aZoneMembers[zone][i].Get();
            if (member != nullptr && CanBumpCombatZone(victim, zone, member)) bumped = member;
        }
        if (bumped == nullptr) return false;
    }
    if (reportOnly) return true;
    if (bumped != nullptr) {
        // Both sides must be updated: the victim's lists and the bumped ped's own m_eMyZone.
        // Otherwise that ped would go on reporting itself in a fight through IsInFight.
        for (int other = 0; other < kNumZones; ++other) theirs.LeaveZone(other, bumped);
        bumped->m_PedCombat.m_eMyZone = kCombatZoneNone;
    }
    // An attacker may stand in one zone of a victim at a time, so moving inward frees the outer
    // slot for others.
    for (int other = 0; other < kNumZones; ++other) {
        if (other != zone) theirs.LeaveZone(other, m_pOwner);
    }
    int slot = -1;
    // Gaps are reused before the array grows, which keeps it from filling up as attackers come and
    // go.
    for (int i = 0; i < theirs.m_anZoneMembers[zone] && slot < 0; ++i) {
        if (theirs.m_aZoneMembers[zone][i].Get() == nullptr) slot = i;
    }
    if (slot < 0) {
        if (theirs.m_anZoneMembers[zone] >= kMaxZoneMembers) return false;
        slot = theirs.m_anZoneMembers[zone]++;
    }
    theirs.m_aZoneMembers[zone][slot] = m_pOwner;
    m_eMyZone = zone;
    return true;
}

bool PedCombat::CanBumpCombatZone(CPed* victim, CombatZoneEnum zone, CPed* member) {
    if (victim == nullptr || member == nullptr || m_pOwner == nullptr) return false;
    PedCombat& theirs = victim->m_PedCombat;
    // The ped that holds the attack rights keeps its place whatever the distances.
    if (theirs.m_bAttackRightsTaken && theirs.m_pAttackRightsHolder.Get() == member) return false;
    if (m_pOwner->IsAuthority() && !member->IsAuthority()) return true;
    const float r = IsCombatZoneIndex(zone) ? CombatTuningNow().range[zone] : 0.0f;
    const float memberDistance = CombatFlatDistance(member->GetPosition(), victim->GetPosition());
    const float myDistance = CombatFlatDistance(m_pOwner->GetPosition(), victim->GetPosition());
    if (memberDistance <= r) return false;
    if (myDistance <= r) return true;
    // With both outside the range, the newcomer must be more than 1 unit closer, so that two peds
    // at nearly equal distance do not keep trading the slot. For a range of 2 and a member at 4.0,
    // a newcomer at 2.5 gets in and one at 3.2 does not.
    return myDistance + 1.0f < memberDistance;
}

// The attacker's tokens on this victim go even when a zone is kept. The owner's own zone is
// updated before the null test, so it is reset even if the victim is gone.
void PedCombat::CleanupCombatZone(CPed* victim, CombatZoneEnum keep) {
    if (m_eMyZone != keep) m_eMyZone = kCombatZoneNone;
    if (victim == nullptr || m_pOwner == nullptr) return;
    PedCombat& theirs = victim->m_PedCombat;
    theirs.ClearTokens(m_pOwner);
    for (int zone = 0; zone < kNumZones; ++zone) {
        if (zone != keep) theirs.LeaveZone(zone, m_pOwner);
    }
}

// Works from the present target, so call it before switching targets, or the old victim keeps this
// ped in its lists.
void PedCombat::CleanupCombatZone() {
    CEntity* target = m_pOwner != nullptr ? m_pOwner->GetTarget() : nullptr;
    CPed* victim = target != nullptr && target->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(target) : nullptr;
    CleanupCombatZone(victim, kCombatZoneNone);
}

void PedCombat::SetCombatZoneMask(int zone, bool allowed) {
    if (IsCombatZoneIndex(zone)) m_abZoneMask[zone] = allowed;
}

// True for both sides: a ped placed around a victim, and a ped with attackers placed around it.
bool PedCombat::IsInFight() const {
    if (m_eMyZone != kCombatZoneNone) return true;
    for (int zone = 0; zone < kNumZones; ++zone) {
        if (CountZoneMembers(zone) > 0) return true;
    }
    return false;
}

// Reach.

void PedCombat::AgeReachCache() {
    for (ReachEntry& entry : m_aReachCache) {
        if (entry.frames > 0) --entry.frames;
    }
    // The sticky answer is about one particular target and must not outlive it.
    if (m_bOutOfReachSticky && m_pOutOfReachTarget.Get() == nullptr) m_bOutOfReachSticky = false;
}

// Answers from a small cache because the full test is asked often with the same values. While an
// entry lives, a change in the target's position is not noticed, so an answer can be up to 15
// updates old.
bool PedCombat::IsOutOfReach(CPed* target, float a, float maxHeight) {
    const OutOfReachCacheKey key{target, a, maxHeight};
    for (const ReachEntry& entry : m_aReachCache) {
        if (entry.frames > 0 && entry.key == key) return entry.answer;
    }
    const bool answer = IsOutOfReachTest(target, a, maxHeight);
    for (ReachEntry& entry : m_aReachCache) {
        // When all entries are live the answer is returned without being stored, and the next call
        // tests again.
        if (entry.frames <= 0 || entry.key == key) {
            entry.key = key;
            entry.answer = answer;
            // Lives for 8 updates plus a random share of 8, so that entries do not all expire
            // together. A draw of 1073741824 adds 4, giving 12.
            entry.frames = 8 + static_cast<int>(static_cast<int64_t>(base::Random()) * 8 / 2147483648LL);
            break;
        }
    }
    return answer;
}

// Not a pure query: it remembers the target and a sticky flag between calls, so the answer depends
// on what earlier calls saw.
bool PedCombat::IsOutOfReachTest(CPed* target, float, float maxHeight) {
    if (target == nullptr || m_pOwner == nullptr) return false;
    if (m_pOutOfReachTarget.Get() != target) {
        m_pOutOfReachTarget = target;
        m_bOutOfReachSticky = false;
    }
    const CVehicle* vehicle = target->m_pMyVehicle;
    if (vehicle != nullptr && vehicle->m_vehicleType == 0) return true;
    PedCombatLinks& links = CombatLinks();
    const PedTether& tether = m_pOwner->m_PedTether;
    // A target beyond the owner's tether cannot be followed. The test is skipped when the tether
    // is fixed to the target itself, since it then moves along with it.
    if (tether.IsTethered() && tether.m_Tether.GetTetherEntity() != target && !tether.IsInsideTether(target, 0.0f))
        return true;
    bool answer = false;
    // For a dog, any liquid the target stands in is enough; for others the target must be
    // swimming.
    if (target->IsInLiquid() && (target->IsActionPlaying("Swimming") || m_pOwner->IsDog())) {
        answer = true;
        m_bOutOfReachSticky = false;
    }
    const float height = std::fabs(target->GetPosition().z - m_pOwner->GetPosition().z);
    if (height > maxHeight) {
        if (target->IsActionPlaying("Climbing") || links.HighStateSet(*target)) {
            answer = true;
            // Keeps the answer after the climb ends. With maxHeight 2, a target climbing at 3 is
            // out of reach and stays so while it stands on the ledge at 3; once the difference is
            // 2 or less the flag is dropped. A target that is merely higher up, without a climb,
            // does not set it.
            m_bOutOfReachSticky = true;
        }
    } else {
        m_bOutOfReachSticky = false;
    }
    if (links.UnreachableOffMesh(*m_pOwner, *target, 0.4f)) answer = true;
    return answer || m_bOutOfReachSticky;
}

// Weapons.

int PedCombat::GetWeaponAmmo(int model) {
    if (model <= 0 || m_pOwner == nullptr) return 0;
    PedCombatLinks& links = CombatLinks();
    CombatWeaponInfo info;
    if (!links.WeaponInfo(model, info)) return 0;
    if (info.ammoModel >= 0) return links.InventoryCount(*m_pOwner, info.ammoModel);
    const int count = links.InventoryCount(*m_pOwner, model);
    // A weapon in hand may not be counted in the inventory, so it is taken as one use rather than
    // as empty.
    if (count == 0 && links.WeaponInHand(*m_pOwner) == model) return 1;
    return count;
}

bool PedCombat::HasRangedWeaponEquipped() {
    if (m_pOwner == nullptr) return false;
    return IsDistanceWeaponCarrier(*m_pOwner) && GetWeaponAmmo(CombatLinks().WeaponInHand(*m_pOwner)) > 0;
}

// The weapon in hand is tried first, then the inventory up to the first index that InventoryModel
// rejects. A weapon without ammunition does not count.
bool PedCombat::HasRangedWeapon() {
    if (HasRangedWeaponEquipped()) return true;
    if (m_pOwner == nullptr) return false;
    PedCombatLinks& links = CombatLinks();
    int model = -1;
    for (int i = 0; links.InventoryModel(*m_pOwner, i, model); ++i) {
        CombatWeaponInfo info;
        if (links.WeaponInfo(model, info) && info.ranged && !info.notForRanged && GetWeaponAmmo(model) > 0) return true;
    }
    return false;
}

// Picks the first loaded ranged weapon in inventory order, without comparing them. True means the
// draw was requested, not that the weapon is already in hand.
bool PedCombat::EquipRangedWeapon() {
    if (m_pOwner == nullptr) return false;
    PedCombatLinks& links = CombatLinks();
    int model = -1;
    for (int i = 0; links.InventoryModel(*m_pOwner, i, model); ++i) {
        CombatWeaponInfo info;
        if (links.WeaponInfo(model, info) && info.ranged && GetWeaponAmmo(model) > 0) {
            links.SetWeaponToDraw(*m_pOwner, model);
            return true;
        }
    }
    return false;
}
