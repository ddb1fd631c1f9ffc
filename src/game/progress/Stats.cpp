/*
 * Counts what the player does and answers reads by statistic number. Numbers below 260 are raw
 * 32-bit cells written by the Set and Add methods; higher ones are worked out on reading from
 * other statistics, from IStatsSources or from mission groups. Group reads go through
 * CountsOfSlot, which keeps a mission list and totals for each slot and refreshes them when a
 * generation number in IStatsSources moves. Initialise has to run first, since it names the
 * groups. Within a frame, UpdatePlayerInfo has to run before UpdateUnpausedTimers, which moves the
 * shared previous time that bike time is measured from.
 */
#include "game/progress/Stats.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/progress/StatsSources.h"

namespace {

// Mini-objectives completed when a counter reaches its mark through AddToInt.
struct StatThreshold {
    int stat;
    int mark;
    int objective;
};
// The row {40, 500, 2} completes objective 2 once an addition leaves statistic 40 at 500 or more.
// SetAsInt does not consult this table.
constexpr StatThreshold kStatThresholds[] = {
    {40, 500, 2}, {194, 100, 1}, {31, 20, 7}, {66, 263, 16}, {108, 1000, 19},
};

// This list and the five below give statistics their display kind; a number in none of them stays
// a COUNT. Initialise uses the entries as indexes without a range check, so they must lie within 0
// to 381.
constexpr int kStatRatioStats[] = {1, 267, 268, 269, 279, 280};
constexpr int kStatPctStats[] = {261, 263, 274, 275, 276, 277, 278, 281, 282, 283, 284, 285, 286, 287, 288, 289,
                                 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 303, 309, 312, 315, 318, 321,
                                 324, 327, 330, 333, 336, 339, 340, 342, 344, 348, 350, 355, 356, 361, 368, 372,
                                 376, 377, 381};
constexpr int kStatDistanceStats[] = {5, 6, 7, 8, 9, 10, 11};
constexpr int kStatMoneyStats[] = {0, 58, 59, 60, 61, 62, 63, 171, 175, 179, 182, 216, 219, 222, 225, 227, 229};
constexpr int kStatTimeStats[] = {2, 156, 174, 178, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253};
constexpr int kStatTextStats[] = {271, 300, 301, 304, 305};

// The success-rate statistics 287-299 read pct(s(n + 1), s(n)) for these n.
constexpr int kStatHitRateBase[] = {99, 101, 103, 105, 107, 110, 113, 116, 119, 121, 123, 125, 127};


// The index of the strictly largest (or smallest) value, plus one; 0 when
// another value equals the final one.
template <typename T, typename Better>
int UniqueBestIndex(const T* values, int count, Better better) {
    // The first pass finds the best value, and the second looks for a tie with it. They are
    // separate because a tie seen early may still be beaten: {4, 4, 9} gives 3, while {4, 9, 9}
    // gives 0. If all of several values are equal, as when nothing has been counted yet, the
    // result is 0.
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (better(values[i], values[best])) best = i;
    }
    for (int i = 0; i < count; ++i) {
        if (i != best && values[i] == values[best]) return 0;
    }
    return best + 1;
}

}  // namespace

CStats::GroupList CStats::ms_GroupLists[CStats::kNumStatGroups];

const int CStats::ms_ClassesStatIndex[kNumClassSlots] = {307, 310, 313, 0, 0, 0, 322, 316, 319, 0};
// Bike slot n keeps its time in the n-th entry, and its name is entry n + 1 of g_StatBikeNames.
// Both orders have to change together.
const int CStats::ms_BikeTimeStatIndex[kNumBikeSlots] = {242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253};
// In the order of g_StatFactionNames without its leading "NONE": the first entry belongs to
// "FAC_NERDS".
const int CStats::ms_TauntByFactionStatIndex[kNumFactions] = {135, 143, 145, 141, 139, 137};

ActionTreeName CStats::ms_ClassDodgeball, CStats::ms_ClassWrestling, CStats::ms_WrestlingDummy,
    CStats::ms_ClassPhotography, CStats::ms_ClassEnglish, CStats::ms_ClassShop, CStats::ms_ClassArt,
    CStats::ms_ClassChem, CStats::ms_ClassBiology, CStats::ms_ClassMath, CStats::ms_ClassMusic,
    CStats::ms_ClassGeography, CStats::ms_PaperRoute, CStats::ms_HighStriker, CStats::ms_BaseballToss,
    CStats::ms_Shooting, CStats::ms_DunkTank, CStats::ms_GymDodgeball2, CStats::ms_GymDodgeball4,
    CStats::ms_GymDodgeball5, CStats::ms_BikeRace, CStats::ms_VendettaNerds, CStats::ms_VendettaPreppies,
    CStats::ms_VendettaGreasers, CStats::ms_VendettaJocks, CStats::ms_VendettaDropouts;

// Entry 0 stands for no winner, which is why the index methods return a slot plus one. Slot 11
// gives index 12, the last name here.
const char* const g_StatBikeNames[13] = {"NONE",        "Item_88",    "Item_94",      "Item_89",     "BC_COP_BIKE",
                                         "BC_SCOOTER",  "Item_87",    "Item_90",      "BC_BAN_BIKE", "BC_MTN_BIKE",
                                         "BC_OLAD_BIKE", "BC_RACER_BIKE", "Item_107"};
const char* const g_StatFactionNames[7] = {"NONE",        "FAC_NERDS",    "FAC_JOCKS",   "FAC_TOWNIES",
                                           "FAC_GREASERS", "FAC_PREPPIES", "FAC_GRISPIES"};
const char* const g_StatClassNames[7] = {"NONE", "CN_ART", "CN_CHEM", "CN_ENG", "CN_GYM", "CN_PHOTO", "CN_SHOP"};

void CStats::Initialise() {
    MARROWFEN_TRACE("CStats::Initialise");
    // Zero bits are both integer 0 and 0.0f, so one fill suits cells of either type.
    std::fill(std::begin(ms_Stats), std::end(ms_Stats), 0u);
    std::fill(std::begin(ms_PrincipalStats), std::end(ms_PrincipalStats), 0u);
    std::fill(std::begin(ms_StatsLayout), std::end(ms_StatsLayout), CStatLayout{});
    ms_iNumLayoutItems = 0;
    // Kinds go back to COUNT before the lists are applied, so nothing is left from an earlier
    // Initialise.
    for (CStatInfo& info : ms_StatsInfo) info.m_nKind = CStatInfo::COUNT;
    // Generic because the lists are arrays of different lengths.
    auto mark = [](const auto& stats, CStatInfo::Kind kind) {
        for (int stat : stats) ms_StatsInfo[stat].m_nKind = kind;
    };
    mark(kStatRatioStats, CStatInfo::RATIO);
    mark(kStatPctStats, CStatInfo::PERCENTAGE);
    mark(kStatDistanceStats, CStatInfo::DISTANCE);
    mark(kStatMoneyStats, CStatInfo::MONEY);
    mark(kStatTimeStats, CStatInfo::TIME);
    mark(kStatTextStats, CStatInfo::TEXT);

    ms_ClassDodgeball.SetString("Class_Dodgeball");
    ms_ClassWrestling.SetString("Class_Wrestling");
    ms_WrestlingDummy.SetString("Wrestling_Dummy");
    ms_ClassPhotography.SetString("Class_Photography");
    ms_ClassEnglish.SetString("Class_English");
    ms_ClassShop.SetString("Class_Shop");
    ms_ClassArt.SetString("Class_Art");
    ms_ClassChem.SetString("Class_Chem");
    ms_ClassBiology.SetString("Class_Biology");
    ms_ClassMath.SetString("Class_Math");
    ms_ClassMusic.SetString("Class_Music");
    ms_ClassGeography.SetString("Class_Geography");
    ms_PaperRoute.SetString("2_R03_GROUP");
    ms_HighStriker.SetString("MGCarniStriker");
    ms_BaseballToss.SetString("MGBaseballToss");
    ms_Shooting.SetString("MGShooting");
    ms_DunkTank.SetString("MGDunkTank");
    ms_GymDodgeball2.SetString("C_Wrestling_2");
    ms_GymDodgeball4.SetString("C_Wrestling_4");
    ms_GymDodgeball5.SetString("C_Wrestling_5");
    ms_BikeRace.SetString("3_R08_SignUp");
    ms_VendettaNerds.SetString("3_R09_N");
    ms_VendettaPreppies.SetString("3_R09_P3");
    ms_VendettaGreasers.SetString("3_R09_G3");
    ms_VendettaJocks.SetString("3_R09_J3");
    ms_VendettaDropouts.SetString("3_R09_D3");
    // The cached mission lists were looked up by group name, so they are dropped once the names
    // are set.
    ForgetMissionTable();

    // Starts the clock at the present, so the first timer update does not count the time before
    // this call.
    ms_iPreviousTimeInMS = CTimer::m_snTimeInMilliseconds;
    // Travel, bike time and the timers stay still until this is switched on; direct calls to the
    // Set and Add methods work regardless.
    ms_bIsTrackingEnabled = false;
}

void CStats::Shutdown() {
    std::fill(std::begin(ms_Stats), std::end(ms_Stats), 0u);
    std::fill(std::begin(ms_PrincipalStats), std::end(ms_PrincipalStats), 0u);
    // The entries themselves stay in the array; a count of zero is what takes them out of use.
    // Display kinds and group names are also left as they are.
    ms_iNumLayoutItems = 0;
    ForgetMissionTable();
}

void CStats::SetAsInt(StatEnum stat, int value) {
    // Replaces the cell without looking at the mini-objective marks, so setting a counter past its
    // mark completes nothing until a later AddToInt.
    if (IsStored(stat)) ms_Stats[stat] = static_cast<uint32_t>(value);
}

void CStats::SetAsFloat(StatEnum stat, float value) {
    // Stores the float's bits, not a rounded number, so the cell must be read with GetAsFloat.
    // Setting 1.0f and reading it with GetAsInt gives 1065353216.
    if (IsStored(stat)) ms_Stats[stat] = std::bit_cast<uint32_t>(value);
}

void CStats::AddToFloat(StatEnum stat, float amount) {
    // The cell's bits are turned into a float, added to and turned back. No marks are checked
    // here; UpdatePlayerInfo checks the distance marks itself.
    if (IsStored(stat)) ms_Stats[stat] = std::bit_cast<uint32_t>(std::bit_cast<float>(ms_Stats[stat]) + amount);
}

void CStats::AddToInt(StatEnum stat, int amount) {
    if (!IsStored(stat)) return;
    // Wraps as the 32-bit cell does, without signed overflow.
    const int value = static_cast<int32_t>(ms_Stats[stat] + static_cast<uint32_t>(amount));
    for (const StatThreshold& threshold : kStatThresholds) {
        // Reaching the mark exactly is enough: statistic 194 going from 99 to 100 completes
        // objective 1.
        if (threshold.stat != stat || value < threshold.mark) continue;
        IStatsSources& sources = StatsSources();
        // The counter stays past its mark on later additions, so this test keeps the objective
        // from being completed again each time.
        if (!sources.MiniObjectiveComplete(threshold.objective)) sources.CompleteMiniObjective(threshold.objective);
    }
    // Written after the loop, so anything that reads this statistic during CompleteMiniObjective
    // still gets the old total.
    ms_Stats[stat] = static_cast<uint32_t>(value);
}

float CStats::CalculatePctSafe(float a, float b) {
    // Nothing attempted reads as 0 percent and avoids a division by zero.
    if (b == 0.0f) return 0.0f;
    // The clamp keeps odd counter pairs within range: 5 out of 4 would be 125 and becomes 100.
    return std::clamp(100.0f * a / b, 0.0f, 100.0f);
}

void CStats::ForgetMissionTable() {
    // Clearing the taken and counted flags forces a fresh lookup on the next read, even if the
    // generation numbers happen to equal the reset values.
    for (GroupList& list : ms_GroupLists) list = GroupList{};
    ms_bShownCounted = false;
}

namespace {

// The slots of the groups the statistics read; the ten class groups come
// first, in the order of statistics 307 to 336.
enum StatGroupSlot : int {
    // The first ten positions are part of the arithmetic: ComputedInt and ComputedFloat find a
    // class slot as (stat - 307) / 3. Moving one of them would give its statistics to another
    // class.
    SG_ART, SG_CHEM, SG_ENGLISH, SG_PHOTOGRAPHY, SG_SHOP, SG_WRESTLING, SG_MATH, SG_GEOGRAPHY, SG_BIOLOGY, SG_MUSIC,
    SG_DODGEBALL, SG_WRESTLING_DUMMY, SG_PAPER_ROUTE, SG_HIGH_STRIKER, SG_BASEBALL_TOSS, SG_SHOOTING, SG_DUNK_TANK,
    SG_GYM_2, SG_GYM_4, SG_GYM_5, SG_BIKE_RACE, SG_VENDETTA_N, SG_VENDETTA_P, SG_VENDETTA_G, SG_VENDETTA_J,
    SG_VENDETTA_D, SG_COUNT
};
// The header sizes ms_GroupLists with its own constant because it cannot see this enum. A new slot
// therefore needs both numbers raised.
static_assert(SG_COUNT == CStats::kNumStatGroups);

// Has to follow the order of StatGroupSlot, with an entry for each slot: a missing one would be a
// null pointer that RecountSlot dereferences. Addresses are kept, so names set later by Initialise
// are picked up.
const ActionTreeName* const kStatGroupNames[SG_COUNT] = {
    &CStats::ms_ClassArt,         &CStats::ms_ClassChem,       &CStats::ms_ClassEnglish,
    &CStats::ms_ClassPhotography, &CStats::ms_ClassShop,       &CStats::ms_ClassWrestling,
    &CStats::ms_ClassMath,        &CStats::ms_ClassGeography,  &CStats::ms_ClassBiology,
    &CStats::ms_ClassMusic,       &CStats::ms_ClassDodgeball,  &CStats::ms_WrestlingDummy,
    &CStats::ms_PaperRoute,       &CStats::ms_HighStriker,     &CStats::ms_BaseballToss,
    &CStats::ms_Shooting,         &CStats::ms_DunkTank,        &CStats::ms_GymDodgeball2,
    &CStats::ms_GymDodgeball4,    &CStats::ms_GymDodgeball5,   &CStats::ms_BikeRace,
    &CStats::ms_VendettaNerds,    &CStats::ms_VendettaPreppies, &CStats::ms_VendettaGreasers,
    &CStats::ms_VendettaJocks,    &CStats::ms_VendettaDropouts,
};

}  // namespace

CStats::GroupCounts CStats::CountsOfSlot(int slot) {
    const IStatsSources& sources = StatsSources();
    GroupList& list = ms_GroupLists[slot];
    // Both generations must match. A moved table can change which missions belong to the group,
    // and moved counts change their totals. The slot is used as an index unchecked, so it must be
    // a StatGroupSlot below SG_COUNT.
    if (list.counted && list.tableGeneration == sources.missionTableGeneration &&
        list.countsGeneration == sources.missionCountsGeneration) [[likely]] {
        return list.counts;
    }
    return RecountSlot(slot);
}

CStats::GroupCounts CStats::RecountSlot(int slot) {
    const IStatsSources& sources = StatsSources();
    GroupList& list = ms_GroupLists[slot];
    // The group is looked up again just when the table has moved or nothing was taken yet. When
    // only the counts moved, the kept list is summed again, which saves the search.
    if (!list.taken || list.tableGeneration != sources.missionTableGeneration) {
        // Removes the missions of the former table before the new ones are taken.
        list.missions.clear();
        sources.MissionsOfGroup(kStatGroupNames[slot]->GetValue(), list.missions);
        list.tableGeneration = sources.missionTableGeneration;
        list.taken = true;
    }
    sources.SumGroupCounts(list.missions.data(), static_cast<int>(list.missions.size()), list.counts.attempts,
                           list.counts.successes);
    // Together with the table generation stored above, this lets CountsOfSlot answer from
    // list.counts until either number moves.
    list.countsGeneration = sources.missionCountsGeneration;
    list.counted = true;
    return list.counts;
}

CStats::GroupCounts CStats::SumOfSlots(std::initializer_list<int> slots) {
    GroupCounts sum;
    for (int slot : slots) {
        // Each slot comes from its own cache, so a sum over four groups recounts just those that
        // are out of date. A slot listed twice would be added twice.
        const GroupCounts counts = CountsOfSlot(slot);
        sum.attempts += counts.attempts;
        sum.successes += counts.successes;
    }
    return sum;
}

CStats::GroupCounts CStats::GetGroupCounts(const ActionTreeName& group) {
    for (int slot = 0; slot < SG_COUNT; ++slot) {
        // Groups with a slot share the cached totals with the computed statistics, so both give
        // the same numbers.
        if (*kStatGroupNames[slot] == group) return CountsOfSlot(slot);
    }
    // A group the statistics do not keep: searched and summed afresh.
    const IStatsSources& sources = StatsSources();
    std::vector<int> missions;
    sources.MissionsOfGroup(group.GetValue(), missions);
    GroupCounts counts;
    sources.SumGroupCounts(missions.data(), static_cast<int>(missions.size()), counts.attempts, counts.successes);
    return counts;
}

namespace {

// The carnival groups of 365-381: first statistic of each, and its group.
struct StatCarnivalGroup {
    // Attempts are at first, successes at first + 1 and failures at first + 2.
    int first;
    // Kept apart from first because the distance varies: it is 3 for most groups but 4 for the
    // shooting group, where 376 holds another percentage.
    int pct;
    int slot;
};
constexpr StatCarnivalGroup kStatCarnivalGroups[4] = {
    {365, 368, SG_HIGH_STRIKER},
    {369, 372, SG_BASEBALL_TOSS},
    {373, 377, SG_SHOOTING},
    {378, 381, SG_DUNK_TANK},
};

// Goes through GetAsInt, so a computed statistic can build on another computed one, as 339 does on
// 337 and 338. Such references must not form a circle, or the reads would never end.
int StatS(int stat) { return CStats::GetAsInt(stat); }

float StatPct(int a, int b) { return CStats::CalculatePctSafe(static_cast<float>(a), static_cast<float>(b)); }

float StatGroupPct(const CStats::GroupCounts& counts) { return StatPct(counts.successes, counts.attempts); }

}  // namespace

int CStats::ComputedInt(StatEnum stat) {
    if (stat < kNumStored || stat >= kNumStats) return 0;
    IStatsSources& sources = StatsSources();
    // From 307 on, each class group has three numbers: attempts, failures and percentage. The
    // percentage is left to ComputedFloat. Statistic 317 is 10 past 307, so it is slot 3,
    // photography, with remainder 1: attempts minus successes.
    if (stat >= 307 && stat <= 335 && (stat - 307) % 3 != 2) {
        const GroupCounts counts = CountsOfSlot((stat - 307) / 3);
        return (stat - 307) % 3 == 0 ? counts.attempts : counts.attempts - counts.successes;
    }
    for (const StatCarnivalGroup& carnival : kStatCarnivalGroups) {
        // Covers the three counts of a group; its percentage falls outside and reads as 0 through
        // this accessor.
        if (stat >= carnival.first && stat < carnival.first + 3) {
            const GroupCounts counts = CountsOfSlot(carnival.slot);
            const int which = stat - carnival.first;
            return which == 0 ? counts.attempts : which == 1 ? counts.successes : counts.attempts - counts.successes;
        }
    }
    switch (stat) {
    case 262: {
        // Passing a mission moves the count generation; so does a new table.
        const uint32_t generation = sources.missionCountsGeneration ^ (sources.missionTableGeneration * 0x9E3779B9u);
        // The flag is needed for the first read, when the combined generation could equal the
        // initial 0.
        if (!ms_bShownCounted || generation != ms_nShownGeneration) {
            ms_nShownInLog = sources.MissionsShownInLog();
            ms_nShownGeneration = generation;
            ms_bShownCounted = true;
        }
        return ms_nShownInLog;
    }
    case 264: return sources.CollectedOfType(5);
    case 265: return sources.CollectedOfType(4);
    case 266: return sources.CollectedOfType(0);
    case 267: return sources.CollectedOfType(1);
    case 268: return sources.CollectedOfType(2);
    case 269: return sources.CollectedOfType(3);
    case 270: return sources.ClothingStatCount();
    case 272: return StatS(54) - StatS(55);
    case 273: return StatS(56) - StatS(57);
    case 279: {
        int won = 0;
        // Counts groups with at least one success, however many they have, so the result runs from
        // 0 to 5. The loop relies on the five vendetta slots being consecutive in the enum.
        for (int slot = SG_VENDETTA_N; slot <= SG_VENDETTA_D; ++slot) won += CountsOfSlot(slot).successes > 0 ? 1 : 0;
        return won;
    }
    case 280: return sources.FightingMovesUnlocked();
    case 302: return StatS(159) + StatS(165) + StatS(161) + StatS(163);
    // Adds the attempts of the first six class groups; those of slots 6 to 9, at 325, 328, 331 and
    // 334, are not included. Statistic 303 builds on this sum.
    case 306: return StatS(310) + StatS(307) + StatS(313) + StatS(316) + StatS(319) + StatS(322);
    case 337: return CountsOfSlot(SG_PAPER_ROUTE).attempts;
    case 338: return CountsOfSlot(SG_PAPER_ROUTE).successes;
    case 341: return StatS(172) - StatS(173);
    case 343: return StatS(176) - StatS(177);
    case 349: return StatS(180) - StatS(181);
    case 351: return StatS(206) - StatS(207);
    case 357: return StatS(212) - StatS(213);
    case 358: return StatS(214) - StatS(215);
    case 345: return CountsOfSlot(SG_BIKE_RACE).attempts;
    case 346: return CountsOfSlot(SG_BIKE_RACE).successes;
    case 347: {
        const GroupCounts counts = CountsOfSlot(SG_BIKE_RACE);
        return counts.attempts - counts.successes;
    }
    // The three gym groups and the dodgeball class count as one activity in 352 to 355.
    case 352: return SumOfSlots({SG_GYM_2, SG_GYM_4, SG_GYM_5, SG_DODGEBALL}).attempts;
    case 353: return SumOfSlots({SG_GYM_2, SG_GYM_4, SG_GYM_5, SG_DODGEBALL}).successes;
    case 354: {
        const GroupCounts counts = SumOfSlots({SG_GYM_2, SG_GYM_4, SG_GYM_5, SG_DODGEBALL});
        return counts.attempts - counts.successes;
    }
    case 359:
    case 360: {
        int sum = 0;
        for (int errand = 0; errand < kNumErrandTypes; ++errand) {
            // The same loop serves both numbers: attempts for 359 and completions for 360.
            sum += stat == 359 ? sources.ErrandAttempts(errand) : sources.ErrandCompletions(errand);
        }
        return sum;
    }
    case 362: return SumOfSlots({SG_BASEBALL_TOSS, SG_HIGH_STRIKER, SG_SHOOTING, SG_DUNK_TANK}).attempts;
    case 363: return SumOfSlots({SG_BASEBALL_TOSS, SG_HIGH_STRIKER, SG_SHOOTING, SG_DUNK_TANK}).successes;
    case 364: {
        const GroupCounts counts = SumOfSlots({SG_BASEBALL_TOSS, SG_HIGH_STRIKER, SG_SHOOTING, SG_DUNK_TANK});
        return counts.attempts - counts.successes;
    }
    default: return 0;
    }
}

float CStats::ComputedFloat(StatEnum stat) {
    if (stat < kNumStored || stat >= kNumStats) return 0.0f;
    // The third number of each class group, the one ComputedInt leaves out. Statistic 336 is 29
    // past 307, which gives slot 9 and remainder 2.
    if (stat >= 309 && stat <= 336 && (stat - 307) % 3 == 2) {
        const GroupCounts counts = CountsOfSlot((stat - 307) / 3);
        const int failures = counts.attempts - counts.successes;
        // Attempts less failures is the success count again: 8 attempts with 6 successes make 2
        // failures, and 6 of 8 is 75 percent.
        return StatPct(counts.attempts - failures, counts.attempts);
    }
    if (stat >= 281 && stat <= 286) {
        // Each percentage has two neighbouring cells that add up to the total. Statistic 283 gives
        // n = 88, so it reads 100 * s(88) / (s(88) + s(89)).
        const int n = 84 + 2 * (stat - 281);
        return StatPct(StatS(n), StatS(n) + StatS(n + 1));
    }
    if (stat >= 287 && stat <= 299) {
        const int n = kStatHitRateBase[stat - 287];
        // Here the first cell is already the total and the second the part of it, unlike the pairs
        // above.
        return StatPct(StatS(n + 1), StatS(n));
    }
    for (const StatCarnivalGroup& carnival : kStatCarnivalGroups) {
        if (stat == carnival.pct) return StatGroupPct(CountsOfSlot(carnival.slot));
    }
    switch (stat) {
    case 261: return StatsSources().CachedCompletionPct();
    case 263: return StatPct(StatS(16), StatS(15));
    case 274: return StatPct(StatS(71), StatS(70));
    case 275: return StatPct(StatS(73), StatS(72));
    case 276: return StatPct(StatS(75), StatS(74));
    case 277: return StatPct(StatS(78), StatS(77));
    case 278: return StatPct(StatS(83), StatS(82));
    // Statistic 306 is the part and 166 the remainder, so the total is their sum: 30 and 10 give
    // 75 percent.
    case 303: return StatPct(StatS(306), StatS(166) + StatS(306));
    case 339: return StatPct(StatS(338), StatS(337));
    case 340: return StatPct(StatS(168), StatS(167));
    case 342: return StatPct(StatS(173), StatS(172));
    case 344: return StatPct(StatS(177), StatS(176));
    case 348: return StatGroupPct(CountsOfSlot(SG_BIKE_RACE));
    case 350: return StatPct(StatS(181), StatS(180));
    case 355: return StatGroupPct(SumOfSlots({SG_GYM_2, SG_GYM_4, SG_GYM_5, SG_DODGEBALL}));
    case 356: return StatPct(StatS(211), StatS(210));
    case 361: return StatPct(StatS(360), StatS(359));
    case 376: return StatPct(StatS(238), StatS(237));
    default: return 0.0f;
    }
}

const char* CStats::GetAsString(StatEnum stat) {
    auto pick = [](const char* const* names, int count, int index) {
        // An index outside the list falls back to entry 0, so the lookup cannot run past the
        // array.
        return index >= 0 && index < count ? names[index] : names[0];
    };
    switch (stat) {
    case 271: return pick(g_StatBikeNames, 13, GetMostUsedBikeModel());
    case 300: return pick(g_StatFactionNames, 7, GetMostHostileTowardsFactionIndex());
    case 301: return pick(g_StatFactionNames, 7, GetMostHatedByIndex());
    // The class slots reach past the six named classes; those read "NONE".
    case 304: return pick(g_StatClassNames, 7, GetMostAttendedClassIndex());
    case 305: return pick(g_StatClassNames, 7, GetLeastAttendedClassIndex());
    default: return nullptr;
    }
}

int CStats::GetMostUsedBikeModel() {
    int best = 0;
    int bestTime = 0;
    for (int slot = 0; slot < kNumBikeSlots; ++slot) {
        const int time = GetAsInt(ms_BikeTimeStatIndex[slot]);
        // Starting from 0 with a strict comparison means that no riding time gives 0, the "NONE"
        // entry. On a tie the earlier slot wins, whereas UniqueBestIndex would give 0.
        if (time > bestTime) {
            bestTime = time;
            best = slot + 1;
        }
    }
    return best;
}

int CStats::GetMostHostileTowardsFactionIndex() {
    int taunts[kNumFactions];
    for (int i = 0; i < kNumFactions; ++i) taunts[i] = GetAsInt(ms_TauntByFactionStatIndex[i]);
    // The faction with the most taunts wins; a shared lead reads as "NONE".
    return UniqueBestIndex(taunts, kNumFactions, [](int a, int b) { return a > b; });
}

int CStats::GetMostHatedByIndex() {
    float respect[kNumFactions];
    for (int i = 0; i < kNumFactions; ++i) respect[i] = StatsSources().RespectPct(i);
    // The comparison is reversed: the faction with the lowest respect is the one that hates the
    // player most. Two factions sharing the lowest value give 0.
    return UniqueBestIndex(respect, kNumFactions, [](float a, float b) { return a < b; });
}

int CStats::GetMostAttendedClassIndex() {
    int attended[kNumClassSlots];
    for (int i = 0; i < kNumClassSlots; ++i) attended[i] = GetAsInt(ms_ClassesStatIndex[i]);
    return UniqueBestIndex(attended, kNumClassSlots, [](int a, int b) { return a > b; });
}

int CStats::GetLeastAttendedClassIndex() {
    int attended[kNumClassSlots];
    for (int i = 0; i < kNumClassSlots; ++i) attended[i] = GetAsInt(ms_ClassesStatIndex[i]);
    return UniqueBestIndex(attended, kNumClassSlots, [](int a, int b) { return a < b; });
}

void CStats::UpdatePlayerInfo() {
    IStatsSources& sources = StatsSources();
    if (!ms_bIsTrackingEnabled || !sources.TravelCounted()) return;
    const StatsTravel travel = sources.PlayerTravel();
    const float d = travel.distance;
    // Completes a mini-objective once a distance passes its mark.
    auto mark = [&sources](int stat, float distance, int objective) {
        // Called after the distance is added, so the new total counts at once. The distance must
        // exceed the mark, while the AddToInt marks need only be reached. The objective is tested
        // first, so a finished one skips the read.
        if (!sources.MiniObjectiveComplete(objective) && GetAsFloat(stat) > distance) {
            sources.CompleteMiniObjective(objective);
        }
    };
    switch (travel.way) {
    case StatsTravel::BIKE:
        // Class 8 has its own distance and earns neither bike time nor progress towards objective
        // 8.
        if (travel.vehicleClass == 8) {
            AddToFloat(9, d);
        } else {
            UpdatePlayerFavoriteBike(travel.bikeSlot);
            AddToFloat(7, d);
            mark(7, 100000.0f, 8);
        }
        break;
    case StatsTravel::CAR:
        // Car travel counts for vehicle classes 7 and 6; distance in other classes is dropped.
        if (travel.vehicleClass == 7) AddToFloat(8, d);
        if (travel.vehicleClass == 6) AddToFloat(10, d);
        break;
    case StatsTravel::SWIMMING: AddToFloat(11, d); break;
    case StatsTravel::SKATEBOARD: AddToFloat(6, d); break;
    case StatsTravel::FOOT:
        AddToFloat(5, d);
        mark(5, 41843.0f, 9);
        break;
    default: break;
    }
}

void CStats::UpdatePlayerFavoriteBike(int bikeSlot) {
    // Repeats the tracking test because this method is public and can be called without
    // UpdatePlayerInfo. A slot outside 0 to 11 is ignored, which protects the table lookup below.
    if (!ms_bIsTrackingEnabled || bikeSlot < 0 || bikeSlot >= kNumBikeSlots) return;
    // Adds the time since the last timer update. Once UpdateUnpausedTimers has run in a frame,
    // this difference is 0 and the bike would gain nothing.
    AddToInt(ms_BikeTimeStatIndex[bikeSlot], static_cast<int>(CTimer::m_snTimeInMilliseconds - ms_iPreviousTimeInMS));
}

void CStats::UpdateUnpausedTimers() {
    MARROWFEN_TRACE("CStats::UpdateUnpausedTimers");
    const int dt = static_cast<int>(CTimer::m_snTimeInMilliseconds - ms_iPreviousTimeInMS);
    // Moved on even while tracking is off; otherwise switching it on would add the whole untracked
    // stretch at once.
    ms_iPreviousTimeInMS = CTimer::m_snTimeInMilliseconds;
    if (!ms_bIsTrackingEnabled) return;
    AddToInt(2, dt);
    // Counted on top of the total, not instead of it: 33 ms after curfew adds 33 to both 2 and
    // 156.
    if (StatsSources().AfterCurfew()) AddToInt(156, dt);
}
