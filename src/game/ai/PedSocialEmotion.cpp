// The emotion of a social exchange: intimidation and charm scores from the
// tables by ped type, shifted by what the two peds are and did, and the
// trace an exchange leaves in the ped's memory.
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/ai/PedSocial.h"
#include "game/core/GameTime.h"
#include "game/core/GiftRequirementTable.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

namespace {

// Turns two scores, intimidation and charm, into an emotion read from an 11 by 11 grid. Base sums
// what the two peds are; the public computations add the aggression sign, stored shifts and
// received acts, apply the limits and look up the cell. ExchangeEmotionTowardsPed also leaves the
// other ped's unfinished scores in this record, and PartnerEmotionAfterMyAction finishes them, so
// the first has to run before the second. SetSocialEmotionTowardsPed and AdjustMoodMemory work
// backwards: they take a wanted emotion, find its nearest cell and store the distance as shifts
// that later computations add.
constexpr int kNumTypes = 15;
constexpr int kTypeTownPerson = 9;
constexpr int kTypeShopKeep = 10;

// [own type][other type]
constexpr int8_t kIntimidationFactor[kNumTypes][kNumTypes] = {
    {0, 2, 2, 2, 2, 2, 2, -1, -1, 0, 0, 2, 1, 2, 0},
    {-3, 1, -3, -2, -2, -1, 0, -1, -1, 0, 0, -3, -1, -2, 0},
    {-1, 4, 1, 1, 1, 1, 2, -1, 0, 0, 0, 1, 1, 2, 0},
    {0, 3, 2, 0, 1, 2, 1, 0, 1, 0, 0, 1, 1, 1, 0},
    {-1, 2, 1, 0, 0, 1, 1, -1, 0, 0, 0, 0, 1, 1, 0},
    {-1, 2, 0, 1, 1, 0, 1, -1, 0, 0, 0, 0, 1, 1, 0},
    {-2, 0, -1, -1, 0, -1, 0, -1, -1, 0, 0, -2, 0, -1, 0},
    {0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0},
    {-1, 4, -1, 0, 0, 0, 2, -1, -1, -1, 0, 0, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The row is the ped whose score is computed. The table is not symmetric, so the order of the
// types matters: type 0 towards 3 gives -3, while type 3 towards 0 gives -2.
constexpr int8_t kCharmFactor[kNumTypes][kNumTypes] = {
    {2, 0, -1, -3, -2, 0, 0, 2, 3, 0, 0, -2, 0, -2, 0},
    {0, 2, -3, -2, -2, -1, 1, 1, 2, 1, 1, -2, 1, 0, 0},
    {-1, -3, 2, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-2, -2, -2, 2, 1, -2, -1, -2, -2, 0, -1, 0, 0, 0, 0},
    {0, 0, 0, 0, 3, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0},
    {1, -2, 0, -1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0},
    {0, -1, 1, -1, 0, 2, 1, 0, 1, 0, 0, -2, 0, 0, 0},
    {1, 1, 1, -1, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0},
    {1, 0, 0, -1, 0, 1, 0, 1, 2, 1, 1, 0, 0, -1, 0},
    {0, 0, 0, -1, -1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
    {0, 0, 0, -1, -1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0},
    {-1, -1, 1, 0, 0, 0, -1, 0, -1, 0, 0, 0, -1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// [intimidation + 5][charm + 5]
constexpr int8_t kEmotions[11][11] = {
    {4, 4, 4, 4, 4, 4, 4, 4, 6, 7, 8}, {4, 4, 4, 4, 4, 4, 5, 6, 6, 7, 8}, {4, 4, 4, 4, 5, 5, 6, 6, 6, 7, 8},
    {5, 5, 5, 6, 6, 6, 6, 7, 7, 8, 8}, {6, 6, 6, 6, 6, 6, 7, 7, 7, 8, 8}, {1, 1, 2, 2, 3, 3, 3, 7, 7, 8, 8},
    {0, 0, 1, 1, 2, 3, 7, 7, 7, 8, 8}, {0, 0, 0, 1, 1, 2, 3, 7, 7, 8, 8}, {0, 0, 0, 0, 1, 1, 2, 3, 7, 7, 8},
    {0, 0, 0, 0, 0, 1, 1, 2, 3, 7, 8}, {0, 0, 0, 0, 0, 0, 1, 2, 3, 7, 8},
};

// [action][count - 1, the fifth column for later counts]
constexpr int8_t kEffectOnIntimidation[kNumSocialAnimSlots][5] = {
    {1, 2, 3, 3, 4}, {1, 1, 2, 2, 2}, {0, 0, 0, 0, 0}, {1, 1, 2, 2, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    {1, 2, 3, 4, 5}, {1, 1, 2, 2, 2}, {5, 5, 5, 5, 5}, {1, 2, 2, 2, 3}, {-1, -1, -1, -1, -1}, {0, -1, -1, -1, -1},
    {1, 1, 1, 1, 1}, {-1, -1, -2, -2, -2}, {-1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 2, 2, 2, 3},
    {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}, {1, 1, 2, 2, 3}, {2, 2, 2, 2, 2}, {-1, -2, -2, -2, -2},
    {-1, -1, -1, -1, -1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
};
// Laid out like the intimidation effects. A column holds the whole effect of that many acts, not
// the step added by the last one: the first row reads -2 after one act and -3 after two, so the
// second act by itself moves charm by -1.
constexpr int8_t kEffectOnCharm[kNumSocialAnimSlots][5] = {
    {-2, -3, -3, -3, -3}, {-2, -2, -2, -2, -2}, {4, 4, 4, 4, 4}, {-1, -1, -2, -2, -2}, {1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1}, {-2, -3, -3, -3, -3}, {-1, -2, -2, -2, -2}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1},
    {1, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {-1, -1, -2, -2, -2}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 1, 1, 1},
    {1, 1, 1, 1, 1}, {-1, -1, -2, -2, -2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {-1, -1, -2, -2, -3},
    {-2, -2, -2, -2, -2}, {1, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
};

// PREFECT to PLAYER2.
constexpr int8_t kFuseLength[kNumTypes] = {3, 7, 3, 3, 3, 4, 5, 3, 3, 3, 3, 3, 4, 3, 0};

struct ModelRange {
    int16_t model;
    int8_t lo, hi;
};
#include "game/ai/detail/SocialModelRanges.inc"

// Indices from 0 to 261 have a slot. A row with an index outside that would stop the constexpr
// tables below from compiling, while a lookup outside it falls back to the default range.
constexpr int kNumModelRanges = 262;
using RangeTable = std::array<std::array<int8_t, 2>, kNumModelRanges>;
// Spreads the sparse rows into a table indexed by model, so a lookup needs no search. Models
// without a row keep -5..5, the full width of the emotion grid. If a model has two rows, the later
// one stands.
template <size_t N>
constexpr RangeTable BuildRanges(const ModelRange (&rows)[N]) {
    RangeTable table{};
    for (auto& pair : table) pair = {-5, 5};
    for (const ModelRange& row : rows) table[size_t(row.model)] = {row.lo, row.hi};
    return table;
}
constexpr RangeTable kIntimidationRanges = BuildRanges(kModelIntimidationRanges);
constexpr RangeTable kCharmRanges = BuildRanges(kModelCharmRanges);

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
// Halves a negative score, rounding towards zero, and turns any other into 0: -3 gives -1, -1
// gives 0, 4 gives 0. The callers subtract the result, so a cowed opponent raises this ped's own
// intimidation.
int HalfIfNegative(int v) { return v < 0 ? v / 2 : 0; }
bool ValidType(int type) { return type >= 0 && type < kNumTypes; }
// Types 0 and 14 belong neither here nor to the adult group below, so the authority rule passes
// them by.
bool IsSchoolKidType(int type) { return (type >= 1 && type <= 6) || (type >= 11 && type <= 13); }
bool IsAdultAuthorityType(int type) { return type >= 7 && type <= 10; }
bool IsFemale(const CPed& ped) {
    const CPedModelInfo* info = ped.GetPedModelInfo();
    return info != nullptr && info->IsFemale();
}
// A ped without model info counts as size 0, which leaves the other ped's size as the whole
// difference in Base.
int PedSize(const CPed& ped) {
    const CPedModelInfo* info = ped.GetPedModelInfo();
    return info != nullptr ? info->GetPedSize() : 0;
}
// Maps a count to its column: 1 gives 0, 5 gives 4, and 9 also gives 4. The count must be at least
// 1, since 0 would give -1; the loops skip lower counts before they index with it.
int Column(int count) { return count - 1 < 4 ? count - 1 : 4; }

// The scores of A towards B before the per-ped shifts.
struct BaseScores {
    // i and ch are A's intimidation and charm towards B, j is B's intimidation towards A, k is the
    // attitude shift and d is A's size minus B's. k is kept apart because the callers apply it
    // with opposite signs to the two scores.
    int i = 0, ch = 0, j = 0, k = 0, d = 0;
};

// Reads the type factors in both directions, then shifts them by sex, weapons and size. The
// halving by sex comes first, so the weapon and size shifts after it count in full.
BaseScores Base(const CPed& a, const CPed& b) {
    BaseScores s;
    const int ta = a.GetPedType(), tb = b.GetPedType();
    s.i = CPedSocial::IntimidationFactor(ta, tb);
    s.ch = CPedSocial::CharmFactor(ta, tb);
    s.j = CPedSocial::IntimidationFactor(tb, ta);
    // Attitude 2 is the neutral point. An attitude of 3 gives 3 and 0 gives -6; callers add this
    // to charm and subtract it from intimidation, so one step of attitude moves the ped three
    // cells along both axes.
    s.k = 3 * (a.GetAttitudeTo(tb) - 2);
    const bool fa = IsFemale(a), fb = IsFemale(b);
    if (b.IsPlayer()) {
        // Integer halving rounds towards zero, so 3 and -3 become 1 and -1. The player's own score
        // j gets no shift by sex.
        if (fa) s.i /= 2;
    } else if (fb && !fa) {
        s.j /= 2;
        s.ch += 2;
        s.i -= 1;
    } else if (!fb && fa) {
        s.i /= 2;
        s.j -= 1;
    }
    // For an ambient ped, being the one with a weapon lowers the other's score, and facing a
    // weapon without one lowers its own. If both or neither are armed, nothing changes.
    if (a.IsAmbient()) {
        const bool wa = a.m_pWeapon != nullptr, wb = b.m_pWeapon != nullptr;
        if (wa && !wb) s.j -= 1;
        if (wb && !wa) s.i -= 1;
    }
    s.d = PedSize(a) - PedSize(b);
    // Size counts twice, in opposite directions: with sizes 3 and 1, A gains 2 and B loses 2.
    s.i += s.d;
    s.j -= s.d;
    return s;
}

// Gives the direction in which acts push a ped's intimidation. An effect of 2 raises the score of
// a ped with a tendency of zero or more by 2 and lowers that of the others by 2.
int Sign(const CPedSocial& social, int x) { return social.CalculateAggroTendency(x) >= 0 ? 1 : -1; }

// The cell holding the emotion nearest to (i, ch); false when none holds it.
bool NearestCell(SocialEmotionEnum emotion, int i, int ch, int* row, int* col) {
    int best = -1;
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 11; ++c) {
            if (kEmotions[r][c] != emotion) continue;
            const int dr = r - (i + 5), dc = c - (ch + 5);
            const int dist = dr * dr + dc * dc;
            // The strict comparison keeps the first of several equally near cells, in row order.
            // From (0, 0), the value 7 lies at squared distance 2 both in row 4, column 6 and in
            // row 6, column 6; row 4 wins, which means one step less intimidation and one step
            // more charm.
            if (best < 0 || dist < best) {
                best = dist;
                *row = r;
                *col = c;
            }
        }
    }
    return best >= 0;
}

}  // namespace

// A type outside the table yields 0, so such a ped neither gains nor loses by its type.
// CharmFactor follows the same rule.
int CPedSocial::IntimidationFactor(int ownType, int otherType) {
    return ValidType(ownType) && ValidType(otherType) ? kIntimidationFactor[ownType][otherType] : 0;
}
int CPedSocial::CharmFactor(int ownType, int otherType) {
    return ValidType(ownType) && ValidType(otherType) ? kCharmFactor[ownType][otherType] : 0;
}
// Takes a column, not a count, so a caller has to convert first. An action or column outside the
// table has no effect.
int CPedSocial::ActionEffectOnIntimidation(SocialAnimEnum action, int column) {
    return InTable(action) && column >= 0 && column < 5 ? kEffectOnIntimidation[action][column] : 0;
}
int CPedSocial::ActionEffectOnCharm(SocialAnimEnum action, int column) {
    return InTable(action) && column >= 0 && column < 5 ? kEffectOnCharm[action][column] : 0;
}
int CPedSocial::FuseLength(int pedType) { return ValidType(pedType) ? kFuseLength[pedType] : 0; }

// Clamps before the lookup, so callers may pass scores that a late shift has pushed off the grid:
// a charm of -7 reads the column for -5.
SocialEmotionEnum CPedSocial::EmotionFor(int intimidation, int charm) {
    return kEmotions[Clamp(intimidation, -5, 5) + 5][Clamp(charm, -5, 5) + 5];
}

// A model without a pair (negative, or past the table) takes -5..5.
void CPedSocial::ModelIntimidationRange(int model, int* lo, int* hi) {
    const bool known = model >= 0 && model < kNumModelRanges;
    *lo = known ? kIntimidationRanges[size_t(model)][0] : -5;
    *hi = known ? kIntimidationRanges[size_t(model)][1] : 5;
}
void CPedSocial::ModelCharmRange(int model, int* lo, int* hi) {
    const bool known = model >= 0 && model < kNumModelRanges;
    *lo = known ? kCharmRanges[size_t(model)][0] : -5;
    *hi = known ? kCharmRanges[size_t(model)][1] : 5;
}

// Scores clamped to the model's ranges.
static void ClampToModel(int model, int& i, int& ch) {
    int lo, hi;
    CPedSocial::ModelIntimidationRange(model, &lo, &hi);
    i = Clamp(i, lo, hi);
    CPedSocial::ModelCharmRange(model, &lo, &hi);
    ch = Clamp(ch, lo, hi);
}

// Weighs ten times the intimidation plus this ped's stat 14 less its stat 6 against the same
// difference for the current social partner. With intimidation 1, own stats 40 and 30, and the
// partner's 50 and 20, the result is 10 + 10 - 30 = -10. Without a partner, its share drops out.
int CPedSocial::CalculateAggroTendency(int intimidation) const {
    int tendency = 10 * intimidation;
    if (m_pOwner != nullptr) tendency += m_pOwner->GetStat(14) - m_pOwner->GetStat(6);
    if (const CPed* partner = m_pSocialPartner.Get()) tendency -= partner->GetStat(14) - partner->GetStat(6);
    return tendency;
}

// Steps shared by every computation towards the player once the scores are
// summed: the gift and class-skill floors and the model's limits.
static void ClampTowardsPlayer(const CPedSocial& me, int& i, int& ch) {
    const CPed& a = *me.m_pOwner;
    int ilo, ihi, clo, chi;
    CPedSocial::ModelIntimidationRange(a.m_nModelIndex, &ilo, &ihi);
    CPedSocial::ModelCharmRange(a.m_nModelIndex, &clo, &chi);
    // With the skill unlocked, the model's lower limit no longer holds intimidation up, and it may
    // fall to -5.
    const int floorI = CPedSocial::IsPlayerEnglish4SkillUnlocked() ? -5 : ilo;
    const bool never = (me.m_nFlags2 & CPedSocial::kF2NeverAggressiveToPlayer) != 0;
    // The zero floor for charm gives way to the model's own lower limit when the ped is marked as
    // never aggressive to the player.
    const int floorCh = (me.m_nFlags2 & CPedSocial::kF2CharmFloorZero) && !never ? 0 : clo;
    const bool paying = (me.m_nFlags1 & CPedSocial::kF1AwaitingPayment) != 0;
    // Unless payment is awaited, a ped whose gift question is settled or can be settled does not
    // go above zero intimidation, barring a higher model floor, and has charm of 2 to 5. The
    // model's upper charm limit is not applied on this path, as it could undo the minimum of 2.
    if (!paying && (a.WillAcceptGift() || a.IsNoGiftRequired() || a.m_bAcceptedGift)) {
        i = Clamp(i < 0 ? i : 0, floorI, ihi);
        ch = ch < 2 ? 2 : ch;
        ch = ch > 5 ? 5 : ch;
        if (ch < floorCh) ch = floorCh;
        return;
    }
    if (a.IsAmbient()) {
        const int future = GiftRequirementTable().FutureGiftRequirementForPed(&a);
        const int kind = future != -1 ? GiftRequirementTable().GiftRequirementType(future) : -1;
        // A gift requirement of kind 0 to 2 still to come costs an ambient ped 3 charm. This is
        // done before the clamp, so the charm floor still holds.
        if (kind >= 0 && kind <= 2) ch -= 3;
    }
    i = Clamp(i, floorI, ihi);
    ch = Clamp(ch, floorCh, chi);
}

// Steps 9 to 12 of the emotion towards B: the authority rule, the offsets
// towards the wanted target, the table and the aggressor shift.
static SocialEmotionEnum Conclude(const CPedSocial& me, const CPed* b, int i, int ch, int sign, int* iOut,
                                  int* chOut) {
    const CPed& a = *me.m_pOwner;
    // The stored offsets belong to one ped and count once the flag says they were set. They also
    // switch off the authority rule, which would otherwise overwrite the scores they were measured
    // from.
    const bool targetSet = b == me.m_pWantedTarget.Get() && (me.m_nFlags1 & CPedSocial::kF1EmotionTowardsTargetSet);
    if (!targetSet && IsAdultAuthorityType(a.GetPedType()) && IsSchoolKidType(b->GetPedType())) {
        i = 0;
        ch = Clamp(ch, 0, 3);
    }
    if (targetSet) {
        i += me.m_nIntimidationToTarget;
        ch += me.m_nCharmToTarget;
    }
    i = Clamp(i, -5, 5);
    ch = Clamp(ch, -5, 5);
    // The scores are handed out after clamping but before the aggressor shift below, so they name
    // a real cell from which NearestCell can measure.
    if (iOut != nullptr) *iOut = i;
    if (chOut != nullptr) *chOut = ch;
    SocialEmotionEnum e = CPedSocial::EmotionFor(i, ch);
    // Indifference does not last towards the ped that harassed this one: charm drops by 2 and
    // intimidation moves 2 in the direction of the sign. From (0, 0) with sign 1, the lookup is
    // repeated at (2, -2).
    if (e == kEmotionIndifferent && b == me.m_pHarassedBy.Get()) e = CPedSocial::EmotionFor(i + 2 * sign, ch - 2);
    return e;
}

// Answers from the stored or locked emotion where it can and computes otherwise. The score outputs
// are written just when the scores are computed, so a caller that needs them passes recompute and
// sets them beforehand, as a null ped leaves them untouched. With recompute, a locked emotion is
// ignored.
SocialEmotionEnum CPedSocial::GetSocialEmotionTowardsPed(CPed* b, bool recompute, int* iOut, int* chOut) {
    if (!recompute && m_nState != kStateIdle && b != nullptr && m_pSocialPartner.Get() == b) {
        return LockedEmotionApplies(b) ? m_nLockedEmotion : m_nSocialEmotion;
    }
    if (b == nullptr || m_pOwner == nullptr) return kEmotionIndifferent;
    if (!recompute && iOut == nullptr && chOut == nullptr && LockedEmotionApplies(b)) return m_nLockedEmotion;

    const CPed& a = *m_pOwner;
    BaseScores s = Base(a, *b);
    const bool towardsPlayer = b->IsPlayer();
    // The sign is taken before the chapter and random shifts, so these do not change the direction
    // in which the ped reacts.
    const int sign = towardsPlayer && (m_nFlags2 & kF2NeverAggressiveToPlayer) ? -1 : Sign(*this, s.i);
    const int other = towardsPlayer ? 1 : Sign(b->m_PedSocial, s.j);
    if (towardsPlayer) {
        if (a.GetPedType() == kTypeTownPerson)
            s.ch += m_nCharmRandom;
        else
            s.i += 1 - GameTime().CurrentChapter() / 3;
    } else {
        s.i += m_nIntimidationRandom;
        s.ch += m_nCharmRandom;
        s.j += b->m_PedSocial.m_nIntimidationRandom;
    }
    s.i += sign;
    if (!towardsPlayer) s.j += other;
    // With i at 2, k at 3 and j at -4, this gives 2 - 3 + 2 = 1, while charm gains the 3.
    int i = s.i - s.k - HalfIfNegative(s.j);
    int ch = s.ch + s.k;
    if (towardsPlayer) {
        i += m_nIntimidationToPlayer;
        ch += m_nCharmToPlayer;
        ClampTowardsPlayer(*this, i, ch);
    } else if (b->GetPedType() != a.GetPedType()) {
        ClampToModel(a.m_nModelIndex, i, ch);
    }
    return Conclude(*this, b, i, ch, sign, iOut, chOut);
}

// Works like the computation towards the player above, but adds the effects of the acts received
// so far and does not consult the lock. The owner and the player must both exist.
SocialEmotionEnum CPedSocial::ExchangeEmotionTowardsPlayer(CPed* player) {
    const CPed& a = *m_pOwner;
    BaseScores s = Base(a, *player);
    m_nSizeDifference = s.d;
    const int sign = (m_nFlags2 & kF2NeverAggressiveToPlayer) ? -1 : Sign(*this, s.i);
    int iExtra = 0, chExtra = 0;
    if (a.GetPedType() == kTypeTownPerson)
        chExtra = m_nCharmRandom;
    else
        iExtra = 1 - GameTime().CurrentChapter() / 3;
    const bool shoveCountsAhead = IsPlayerEnglish2SkillUnlocked();
    for (int action = 0; action < kNumSocialAnimSlots; ++action) {
        const int n = m_aReceivedCounts[action];
        if (n < 1) continue;
        // With the skill unlocked, the first angry shove is read from the column of the second
        // one, the second from that of the third, up to the last column. Charm keeps the ordinary
        // column.
        const int iCol = action == kSocialAngryShove && shoveCountsAhead ? (n < 4 ? n : 4) : Column(n);
        iExtra += sign * kEffectOnIntimidation[action][iCol];
        chExtra += kEffectOnCharm[action][Column(n)];
    }
    int i = sign + s.i + iExtra - s.k - HalfIfNegative(s.j);
    int ch = s.k + s.ch + chExtra;
    i += m_nIntimidationToPlayer;
    ch += m_nCharmToPlayer;
    ClampTowardsPlayer(*this, i, ch);
    return Conclude(*this, player, i, ch, sign, nullptr, nullptr);
}

// Scores both peds in one pass, since each one's received acts also move the other's charm. The
// result is this ped's emotion; the partner's scores are kept without attitude or limits for
// PartnerEmotionAfterMyAction.
SocialEmotionEnum CPedSocial::ExchangeEmotionTowardsPed(CPed* other, int* finalIntimidation, int* aSign) {
    const CPed& a = *m_pOwner;
    CPedSocial& theirs = other->m_PedSocial;
    BaseScores s = Base(a, *other);
    int ib = s.j;
    int chb = CharmFactor(other->GetPedType(), a.GetPedType());
    // Mirrors the charm shift in Base, which covers just this ped's view. The partner's
    // intimidation needs no such step, because s.j already contains its shifts.
    if (!IsFemale(*other) && IsFemale(a)) chb += 2;
    m_nSizeDifference = s.d;
    theirs.m_nSizeDifference = -s.d;

    int iA = m_nIntimidationRandom, cA = m_nCharmRandom;
    int iB = theirs.m_nIntimidationRandom, cB = theirs.m_nCharmRandom;
    const int sign = Sign(*this, s.i);
    const int t = Sign(theirs, ib);
    for (int action = 0; action < kNumSocialAnimSlots; ++action) {
        if (const int n = m_aReceivedCounts[action]; n >= 1) {
            iA += sign * kEffectOnIntimidation[action][Column(n)];
            cA += kEffectOnCharm[action][Column(n)];
            // Half of an act's charm effect rubs off on the other ped, rounded towards zero: -3
            // passes on -1, and 1 passes on nothing.
            cB += kEffectOnCharm[action][Column(n)] / 2;
        }
        if (const int n = theirs.m_aReceivedCounts[action]; n >= 1) {
            iB += t * kEffectOnIntimidation[action][Column(n)];
            cB += kEffectOnCharm[action][Column(n)];
            cA += kEffectOnCharm[action][Column(n)] / 2;
        }
    }
    // The partner's total has to be complete here, as its negative half feeds this ped's
    // intimidation two lines down.
    ib = t + ib + iB;
    chb += cB;
    int i = sign + s.i + iA - s.k - HalfIfNegative(ib);
    int ch = s.ch + cA + s.k;
    if (other->GetPedType() != a.GetPedType()) ClampToModel(a.m_nModelIndex, i, ch);
    // Here the authority rule applies even with target offsets set; they are added on top of it,
    // unlike in Conclude.
    if (IsAdultAuthorityType(a.GetPedType()) && IsSchoolKidType(other->GetPedType())) {
        i = 0;
        ch = Clamp(ch, 0, 3);
    }
    if (other == m_pWantedTarget.Get() && (m_nFlags1 & kF1EmotionTowardsTargetSet)) {
        i += m_nIntimidationToTarget;
        ch += m_nCharmToTarget;
    }
    i = Clamp(i, -5, 5);
    ch = Clamp(ch, -5, 5);
    SocialEmotionEnum e = EmotionFor(i, ch);
    if (e == kEmotionIndifferent && other == m_pHarassedBy.Get()) e = EmotionFor(i + 2 * sign, ch - 2);
    // A lock replaces the emotion but not the scores, so the intimidation handed out is still the
    // computed one.
    if (LockedEmotionApplies(other)) e = m_nLockedEmotion;
    m_nScratchPartnerI = ib;
    m_nScratchPartnerCh = chb;
    m_nScratchPartnerSign = t;
    if (finalIntimidation != nullptr) *finalIntimidation = i;
    if (aSign != nullptr) *aSign = sign;
    return e;
}

SocialEmotionEnum CPedSocial::PartnerEmotionAfterMyAction(CPed* initiator, int initiatorIntimidation) {
    // Runs on the partner's record, with the scores its initiator kept.
    const CPedSocial& init = initiator->m_PedSocial;
    // A lock on the initiator settles the answer before any score is read.
    if (m_pWantedTarget.Get() == initiator && m_nLockedEmotion != -1) return m_nLockedEmotion;
    const CPed& b = *m_pOwner;
    int ib = init.m_nScratchPartnerI, chb = init.m_nScratchPartnerCh;
    const int t = init.m_nScratchPartnerSign;
    const SocialAnimEnum action = init.m_nLastAction;
    const int n = InTable(action) ? m_aReceivedCounts[action] : 0;
    // The kept scores cover the acts before this one, so just the step made by the latest act is
    // added. For an effect row of 1, 2, 3, 3, 4, the third act adds 3 - 2 = 1. From the sixth on,
    // the column no longer changes and nothing is added.
    if (n == 1) {
        ib += t * kEffectOnIntimidation[action][0];
        chb += kEffectOnCharm[action][0];
    } else if (n >= 2 && n <= 5) {
        ib += t * (kEffectOnIntimidation[action][n - 1] - kEffectOnIntimidation[action][n - 2]);
        chb += kEffectOnCharm[action][n - 1] - kEffectOnCharm[action][n - 2];
    }
    const int kb = 3 * (b.GetAttitudeTo(initiator->GetPedType()) - 2);
    ib = ib - kb - HalfIfNegative(initiatorIntimidation);
    chb += kb;
    const int tb = b.GetPedType();
    // These cases exclude one another: target offsets replace the authority rule, and either one
    // replaces the model's range.
    if (m_pWantedTarget.Get() == initiator && (m_nFlags1 & kF1EmotionTowardsTargetSet)) {
        ib += m_nIntimidationToTarget;
        chb += m_nCharmToTarget;
    } else if ((tb == kTypeTownPerson || tb == kTypeShopKeep) && IsSchoolKidType(initiator->GetPedType())) {
        ib = 0;
        chb = Clamp(chb, 0, 3);
    } else if (tb != initiator->GetPedType()) {
        ClampToModel(b.m_nModelIndex, ib, chb);
    }
    ib = Clamp(ib, -5, 5);
    chb = Clamp(chb, -5, 5);
    SocialEmotionEnum e = EmotionFor(ib, chb);
    const bool aggressor = initiator == m_pHarassedBy.Get();
    if (e == kEmotionIndifferent && aggressor) e = EmotionFor(ib + 2 * t, chb - 2);
    // Fear is reserved for the ped that harassed this one; towards another initiator it is turned
    // into friendliness.
    if (IsFearfulEmotion(e) && !aggressor) e = kEmotionFriendly;
    return e;
}

void CPedSocial::SetSocialEmotionTowardsPed(CPed* b, SocialEmotionEnum emotion, bool lock, bool keepLock) {
    if (b == nullptr) return;
    if (b->IsPlayer()) m_nEmotionToPlayer = emotion;
    int i = 0, ch = 0;
    // Has to run before the flag and target are changed: it must see the offsets as they were, or
    // offsets belonging to another ped could enter the scores for this one.
    const SocialEmotionEnum current = GetSocialEmotionTowardsPed(b, true, &i, &ch);
    m_nFlags1 |= kF1EmotionTowardsTargetSet;
    const bool wasTarget = m_pWantedTarget.Get() == b;
    if (current == emotion) {
        if (!wasTarget) m_nIntimidationToTarget = m_nCharmToTarget = 0;
        m_pWantedTarget = b;
    } else {
        int row = 0, col = 0;
        if (NearestCell(emotion, i, ch, &row, &col)) {
            const int di = row - (i + 5), dc = col - (ch + 5);
            // For the ped that is already the target, the step is added to the offsets in force;
            // for a new target it replaces those of the old one.
            if (wasTarget) {
                m_nIntimidationToTarget += di;
                m_nCharmToTarget += dc;
            } else {
                m_nIntimidationToTarget = di;
                m_nCharmToTarget = dc;
            }
        }
        m_pWantedTarget = b;
    }
    // With lock false, an existing lock survives just if keepLock is set, and then it takes the
    // new emotion. Otherwise the call removes the lock.
    m_nLockedEmotion = lock || (keepLock && m_nLockedEmotion != -1) ? emotion : -1;
}

// Turns a finished exchange into lasting shifts. It needs the partner and the received counts, so
// it has to run while these still stand.
void CPedSocial::AdjustMoodMemory() {
    CPed* partner = m_pSocialPartner.Get();
    if (partner == nullptr) {
        int sumI = 0, sumCh = 0;
        for (int action = 0; action < kNumSocialAnimSlots; ++action) {
            const int n = m_aReceivedCounts[action];
            if (n < 1) continue;
            sumI += kEffectOnIntimidation[action][Column(n)];
            sumCh += kEffectOnCharm[action][Column(n)];
        }
        // Keeps the sign and takes the truncated root, so that long exchanges do not swamp the
        // memory: a sum of 7 adds 2, and -7 takes 2 away.
        const auto grow = [](int sum) {
            const int root = static_cast<int>(std::sqrt(static_cast<double>(std::abs(sum))));
            return sum < 0 ? -root : root;
        };
        m_nIntimidationRandom += grow(sumI);
        m_nCharmRandom += grow(sumCh);
        return;
    }
    m_nEmotionToPlayer = -1;
    int i = 0, ch = 0;
    const SocialEmotionEnum now = GetSocialEmotionTowardsPed(partner, true, &i, &ch);
    const bool aggressor = partner == m_pHarassedBy.Get();
    SocialEmotionEnum exchange = m_nSocialEmotion;
    // In these cases the true emotion is remembered in place of the one shown in the exchange.
    if ((partner->IsPlayer() && !aggressor) || m_pOwner->m_nCreatedBy == 2 ||
        m_pOwner->m_PedFlags.Get(kPedFlagMissionCritical)) {
        exchange = m_nTrueEmotion;
    }
    // Nothing is stored if the computed emotion already matches, or if the ped now fears someone
    // who did not harass it.
    if (exchange == now || (IsFearfulEmotion(now) && !aggressor)) return;
    int row = 0, col = 0;
    if (!NearestCell(exchange, i, ch, &row, &col)) return;
    const int di = row - (i + 5), dc = col - (ch + 5);
    if (partner->IsPlayer()) {
        m_nIntimidationToPlayer += di;
        m_nCharmToPlayer += dc;
    } else {
        // Towards other peds half the distance is kept, rounded towards zero, so a single step is
        // lost and three steps become one. These shifts enter the scores for every non-player ped,
        // not just for this partner.
        m_nIntimidationRandom += di / 2;
        m_nCharmRandom += dc / 2;
    }
}
