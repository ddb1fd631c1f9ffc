// Wanted numbers and the population's model lists: the weighted type draw,
// the number records' loading, and the choice of the next vehicle or ped
// model by alive counts, limits, gender, size, uniqueness and rest time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/ObjectNumbersInfo.h"
#include "game/peds/PedModelsInfo.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/vehicles/VehicleModelsInfo.h"

namespace {

// Held as 64 bits because the products below, such as 9 × 2^31, do not fit in 32.
constexpr int64_t kTwo31 = int64_t{1} << 31;

// Makes the next base::Random() answer value (1 .. 2^31 - 2).
void NextRandomIs(int64_t value) {
    // The generator works modulo 2^31 - 1, which is prime, so the multiplier has an inverse: 16807
    // × 1407677000 = 11017 × (2^31 - 1) + 1.
    constexpr int64_t kModulus = 0x7FFFFFFF;
    constexpr int64_t kInverse = 1407677000;  // of the multiplier 16807
    // Steps the generator back once: the next draw multiplies this seed by 16807, which cancels
    // the inverse and leaves value. For value 1 the seed is 1407677000. Both factors are below
    // 2^31, so the product fits in 64 bits. Only the next draw is fixed; later ones run on from
    // value.
    base::sRandomSeed = static_cast<int32_t>(value * kInverse % kModulus);
}

// A record of twelve types, as the ped population keeps per area.
class TwelveNumbers : public CObjectNumbersInfo {
public:
    // The count goes to the base as an argument because a virtual call made in the base
    // constructor would not reach the override below.
    TwelveNumbers() : CObjectNumbersInfo(12) {}
    int GetNumTypes() const override { return 12; }
};

// Copies the stored numbers into a standard vector, so that one comparison checks both their count
// and their values, and a failure prints the whole list.
std::vector<int> Numbers(const CObjectNumbersInfo& info) {
    return std::vector<int>(info.m_aNumbers.begin(), info.m_aNumbers.end());
}

// The random seed and the game clock are globals that tests overwrite. Saving them before each
// test and putting them back afterwards keeps one test's values from reaching the next.
class RandomKeeper : public ::testing::Test {
protected:
    void SetUp() override {
        m_seed = base::sRandomSeed;
        m_time = CTimer::m_snTimeInMilliseconds;
    }
    void TearDown() override {
        base::sRandomSeed = m_seed;
        CTimer::m_snTimeInMilliseconds = m_time;
    }
    int32_t m_seed = 0;
    uint32_t m_time = 0;
};

using ObjectNumbers = RandomKeeper;

TEST_F(ObjectNumbers, RandomIndexWeighsNumbersAgainstTheTotal) {
    CAmbientVehicleInfo info;
    // The total comes first, then one number per type. The numbers add up to 5 of a total of 10,
    // so half of the draws fall past them and pick no type.
    const int list[] = {10, 3, 2, 0};
    info.LoadInfo(list);
    // r = Random() × 10 / 2^31: types 0 for r 0..2, 1 for 3..4, none above.
    struct Case {
        int r;
        int type;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, -1}, Case{9, -1}}) {
        // Aims just inside the lower edge of r. For r = 3 the division gives 644245094 and the
        // added 1 makes 644245095, which scales back to just over 3. For r = 0 the added 1 also
        // keeps the value off zero, which the generator cannot answer.
        NextRandomIs(c.r * kTwo31 / 10 + 1);
        EXPECT_EQ(info.GetRandomIndex(), c.type) << "low edge of r " << c.r;
        // Aims just below the next r. For r = 2 this is 644245093, which scales to 2.999999995 and
        // so still rounds down to 2.
        NextRandomIs((c.r + 1) * kTwo31 / 10 - 1);
        EXPECT_EQ(info.GetRandomIndex(), c.type) << "high edge of r " << c.r;
    }

    // Over many draws the chances are 0.3, 0.2 and 0.5 for none.
    base::sRandomSeed = 91;
    // Indexed by type + 1, so slot 0 counts the draws that gave no type (-1), and slots 1 and 2
    // count types 0 and 1.
    int counts[3] = {};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const int type = info.GetRandomIndex();
        // These two checks stop the test at once, since a type outside -1..1 would index past the
        // counters.
        ASSERT_GE(type, -1);
        ASSERT_LE(type, 1);
        ++counts[type + 1];
    }
    // The margin is 400 draws. The spread to expect for 20000 draws at a chance of one half is
    // about 71, so a right weighting stays well inside it.
    EXPECT_NEAR(counts[0], kDraws * 0.5, kDraws * 0.02);
    EXPECT_NEAR(counts[1], kDraws * 0.3, kDraws * 0.02);
    EXPECT_NEAR(counts[2], kDraws * 0.2, kDraws * 0.02);

    // A total of 0 (or a negative one) answers none without drawing.
    for (const int total : {0, -4}) {
        // Only the total is changed. The numbers 3, 2 and 0 are still there, so the answer of none
        // comes from the total alone.
        info.m_nTotal = total;
        base::sRandomSeed = 777;
        EXPECT_EQ(info.GetRandomIndex(), -1) << total;
        EXPECT_EQ(base::sRandomSeed, 777) << "no draw for total " << total;
    }
}

TEST_F(ObjectNumbers, TextLinesLoadTotalAndNumbers) {
    TwelveNumbers area;
    // Thirteen numbers: the total, then one for each of the twelve types.
    ASSERT_TRUE(area.LoadInfo("40 1 2 3 4 5 6 7 8 9 10 11 12"));
    EXPECT_EQ(area.m_nTotal, 40);
    EXPECT_EQ(Numbers(area), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // The same area again: the record is replaced, never grown past 12.
    ASSERT_TRUE(area.LoadInfo("20\t9  8 7 6 5 4 3 2 1 0 300 1"));
    // This line mixes a tab, double blanks and single blanks, and each run of them counts as one
    // separator.
    EXPECT_EQ(area.m_nTotal, 20);
    // Each number is stored in eight bits, so 300 wraps to 300 - 256 = 44. The total is a wider
    // field and is not cut this way.
    EXPECT_EQ(Numbers(area), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 44, 1})) << "300 kept as a byte";

    // A line that runs short keeps what it gave; one without a total, nothing.
    CAmbientVehicleInfo cars;
    // A car record wants a total and three numbers. Here only the total 12 and one number are
    // found, so loading reports failure but leaves the record partly filled, and the types that
    // were not given read as 0.
    EXPECT_FALSE(cars.LoadInfo("12 4"));
    EXPECT_EQ(cars.m_nTotal, 12);
    EXPECT_EQ(Numbers(cars), (std::vector<int>{4}));
    EXPECT_EQ(cars.GetNumOfType(2), 0);
    // With no leading number the load fails and also clears what the line before had stored, so
    // the old 12 and 4 do not linger.
    EXPECT_FALSE(cars.LoadInfo("many 1 2 3"));
    EXPECT_EQ(cars.m_nTotal, 0);
    EXPECT_TRUE(cars.m_aNumbers.IsEmpty());
    // Surplus numbers do not make the load fail: reading stops once all three types are filled.
    EXPECT_TRUE(cars.LoadInfo("6 1 2 3 99"));
    EXPECT_EQ(Numbers(cars), (std::vector<int>{1, 2, 3})) << "numbers past the types are not read";
    EXPECT_TRUE(cars.LoadInfo("  8 4 5 6"));
    EXPECT_EQ(cars.m_nTotal, 8);
    EXPECT_EQ(Numbers(cars), (std::vector<int>{4, 5, 6})) << "leading blanks are not a number";
}

TEST_F(ObjectNumbers, SetListAndCopyKeepTheTypeCount) {
    CAmbientVehicleInfo cars;
    // The record starts empty, so setting type 2 first has to grow it to three entries before it
    // can store the 5.
    cars.SetNumOfType(2, 5);
    EXPECT_EQ(Numbers(cars), (std::vector<int>{0, 0, 5})) << "zeros up to the type";
    cars.SetNumOfType(0, 7);
    // Types outside 0..2 are ignored when set and read as 0, so a bad type neither grows the
    // record nor disturbs its entries.
    cars.SetNumOfType(-1, 9);
    cars.SetNumOfType(12, 9);
    EXPECT_EQ(Numbers(cars), (std::vector<int>{7, 0, 5}));
    EXPECT_EQ(cars.GetNumOfType(-1), 0);
    EXPECT_EQ(cars.GetNumOfType(3), 0);

    const int list[] = {30, 1, 2, 3};
    // The record already holds 7, 0, 5. Loading must replace these and not append, or the types
    // would no longer match their positions.
    cars.LoadInfo(list);
    EXPECT_EQ(cars.m_nTotal, 30);
    EXPECT_EQ(Numbers(cars), (std::vector<int>{1, 2, 3})) << "overwritten in place";

    TwelveNumbers area;
    ASSERT_TRUE(area.LoadInfo("50 1 2 3 4 5 6 7 8 9 10 11 12"));
    CAmbientVehicleInfo copy;
    // The two records are sibling classes with no assignment between them, so the cast selects the
    // base class's assignment. The destination's own type count then decides how many of the
    // twelve numbers are taken.
    static_cast<CObjectNumbersInfo&>(copy) = area;
    EXPECT_EQ(copy.m_nTotal, 50);
    EXPECT_EQ(Numbers(copy), (std::vector<int>{1, 2, 3})) << "only the destination's three types";
    const CAmbientVehicleInfo twin(copy);
    EXPECT_EQ(Numbers(twin), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(twin.GetNumTypes(), 3);
}

// The two directions report failure differently: an unknown or null name gives type -1, while a
// type outside 0..2 gives the text INVALID and not a null pointer. Names must match in letter case
// too.
TEST(VehicleListNames, TypesByNameAndBack) {
    EXPECT_EQ(VehicleListEnum::GetType("CAR"), 0);
    EXPECT_EQ(VehicleListEnum::GetType("BIKE"), 1);
    EXPECT_EQ(VehicleListEnum::GetType("POLICECAR"), 2);
    EXPECT_EQ(VehicleListEnum::GetType("car"), -1) << "letter case counts";
    EXPECT_EQ(VehicleListEnum::GetType(nullptr), -1);
    EXPECT_STREQ(VehicleListEnum::GetName(1), "BIKE");
    EXPECT_STREQ(VehicleListEnum::GetName(3), "INVALID");
    EXPECT_STREQ(VehicleListEnum::GetName(-1), "INVALID");
}

// Model descriptions made here, the model registry emptied around each test.
class PopulationModels : public RandomKeeper {
protected:
    // This override hides the base version, so the base is called by hand. Without that call the
    // saved seed and clock would stay 0, and TearDown would write those zeros into the globals.
    void SetUp() override {
        RandomKeeper::SetUp();
        CModelInfo::Initialise();
        InitModelIndices();
        // Kept separately because the rest-time test points this global at a model of its own.
        m_story = MI_STORY_SPEECH_MODEL2;
    }
    void TearDown() override {
        MI_STORY_SPEECH_MODEL2 = m_story;
        CModelInfo::Initialise();
        InitModelIndices();
        RandomKeeper::TearDown();
    }
    // Registers a vehicle model with the fields the list reads: its list type and, in
    // m_tableValue, the alive limit that the choice checks.
    CVehicleModelInfo* Vehicle(int index, const char* name, int list, int limit) {
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        mi->m_vehicleClass = list == VehicleListEnum::BIKE ? 1 : 0;
        mi->m_vehicleListType = list;
        mi->m_tableValue = static_cast<int16_t>(limit);
        // Widens the range of car indices at either end, with -1 meaning none so far. Models may
        // thus be added in any order: 310 and then 305 leaves the range 305..310.
        if (MI_FIRSTCAR == -1 || index < MI_FIRSTCAR) MI_FIRSTCAR = index;
        if (index > MI_LASTCAR) MI_LASTCAR = index;
        return mi;
    }
    // Registers a ped model, by default male, of medium size and with uniqueness 0, which sets no
    // bar to being chosen. A positive uniqueness n admits the model while fewer than n are alive,
    // and -1 refuses it unless uniqueness is ignored.
    CPedModelInfo* Ped(int index, const char* name, int type, bool female = false,
                       int size = CharacterSizeEnum::Medium, int uniqueness = 0) {
        CPedModelInfo* mi = CModelInfo::AddPedModel(index, name, false);
        mi->m_pedType = type;
        // The gender filter reads this flag: 1 makes the model female and 0 male.
        mi->m_areaFlag = female ? 1 : 0;
        mi->SetPedSize(size);
        mi->m_uniqueness = mi->m_uniquenessLoaded = static_cast<int16_t>(uniqueness);
        if (MI_FIRSTPED == -1 || index < MI_FIRSTPED) MI_FIRSTPED = index;
        if (index > MI_LASTPED) MI_LASTPED = index;
        return mi;
    }
    // The choice's start draw lands on entry `start` of a list of n.
    static void StartAt(uint32_t start) { NextRandomIs(0x10000 + start); }
    int32_t m_story = -1;
};

TEST_F(PopulationModels, ListsFollowTheirTypeAndCounts) {
    Vehicle(310, "vanmodel", VehicleListEnum::CAR, 2);
    // Added after 310 but with a lower index. The list below has 305 first, so its order follows
    // the model index and not the order of adding.
    Vehicle(305, "sedanmodel", VehicleListEnum::CAR, 2);
    Vehicle(307, "pedalmodel", VehicleListEnum::BIKE, 2);
    Vehicle(308, "fancybike", VehicleListEnum::CAR, 2);
    // Model 308 has the CAR list type, yet being named here as the custom bike is enough to keep
    // it out of the car list.
    MI_CUSTOMBIKE = 308;
    Ped(2300, "crossingguard", PedTypeEnum::TOWNPERSON);

    CVehicleModelsInfo cars;
    cars.Init(VehicleListEnum::CAR);
    // Stops here on a wrong size, since the next lines index both entries.
    ASSERT_EQ(cars.m_aModels.GetSize(), 2u) << "the custom bike and the bike are not cars";
    EXPECT_EQ(cars.m_aModels[0].m_nModelIndex, 305);
    EXPECT_EQ(cars.m_aModels[1].m_nModelIndex, 310);

    cars.OnObjectCreation(310);
    cars.OnObjectCreation(310);
    // Models not in the list change neither their own count nor the total. Otherwise the total
    // would read 3 after this creation.
    cars.OnObjectCreation(307);  // not listed
    cars.OnObjectDeletion(2300);
    EXPECT_EQ(cars.m_nTotalAlive, 2);
    EXPECT_EQ(cars.GetModelPopInfoForModel(310)->m_nNumAlive, 2);
    EXPECT_EQ(cars.GetModelPopInfoForModel(307), nullptr);
    cars.OnObjectDeletion(310);
    EXPECT_EQ(cars.m_nTotalAlive, 1);
    EXPECT_EQ(cars.GetModelPopInfoForModel(310)->m_nNumAlive, 1);

    cars.AddModelId(305);
    // No model 999 is registered, yet the list accepts it: adding checks only whether the index is
    // already listed.
    cars.AddModelId(999);
    EXPECT_EQ(cars.m_aModels.GetSize(), 3u) << "a listed model is not added twice";
    // Rebuilds the list from the registered models, which drops the hand-added 999 and sets every
    // alive count back to 0.
    cars.ReInit(VehicleListEnum::CAR);
    EXPECT_EQ(cars.m_aModels.GetSize(), 2u);
    EXPECT_EQ(cars.m_nTotalAlive, 0);
    EXPECT_EQ(cars.GetModelPopInfoForModel(310)->m_nNumAlive, 0);

    CPedModelsInfo towns;
    towns.Init(PedTypeEnum::TOWNPERSON);
    ASSERT_EQ(towns.m_aModels.GetSize(), 1u);
    EXPECT_EQ(towns.m_aModels[0].m_nModelIndex, 2300);
    CPedModelsInfo nerds;
    nerds.Init(PedTypeEnum::NERD);
    EXPECT_TRUE(nerds.m_aModels.IsEmpty());
    // An empty list has no entry to start from, so both choices must answer -1 before looking at
    // any model.
    EXPECT_EQ(nerds.GetRandomModelId(GenderEnum::Both, CPedModelsInfo::kAnySize, false), -1);
    EXPECT_EQ(nerds.GetRandomModelIdOfPedWhoRidesBike(307), -1);
}

TEST_F(PopulationModels, VehicleChoiceHonoursLimitsAndExclusions) {
    Vehicle(300, "sedanmodel", VehicleListEnum::CAR, 2);
    CVehicleModelsInfo cars;
    cars.Init(VehicleListEnum::CAR);
    // Rebuilding first clears the counts, so each case starts from exactly n alive and not from
    // what the case before left.
    auto alive = [&](int n) {
        cars.ReInit(VehicleListEnum::CAR);
        for (int i = 0; i < n; ++i) cars.OnObjectCreation(300);
    };
    struct Case {
        int limit, alive, onlyOne, excluded, expected;
        const char* what;
    };
    // The limit is tested as alive greater than limit, so 2 alive of 2 still passes and a third
    // may appear. A limit of 0 or less is refused outright, since 0 alive would otherwise pass a
    // limit of 0.
    const Case cases[] = {
        {2, 0, -1, -1, 300, "under the limit"},
        {2, 2, -1, -1, 300, "exactly at the limit"},
        {2, 3, -1, -1, -1, "over the limit"},
        {0, 0, -1, -1, -1, "limit 0: never chosen"},
        {-3, 0, -1, -1, -1, "negative limit"},
        {2, 0, -1, 300, -1, "excluded"},
        {2, 0, 300, -1, 300, "the only-one model while none is alive"},
        {2, 1, 300, -1, -1, "the only-one model once alive"},
    };
    for (const Case& c : cases) {
        // The limit is changed on the model after the list was built. The choice reads it afresh
        // each time, so the new value takes effect at once.
        CModelInfo::GetVehicleModelInfo(300)->m_tableValue = static_cast<int16_t>(c.limit);
        alive(c.alive);
        EXPECT_EQ(cars.GetRandomModelId(c.onlyOne, c.excluded), c.expected) << c.what;
    }

    // The only-one model again once it is deleted.
    alive(1);
    // The only-one rule looks at the current alive count and not at whether the model was ever
    // used, so a deletion makes it available again.
    cars.OnObjectDeletion(300);
    EXPECT_EQ(cars.GetRandomModelId(300, -1), 300);
}

TEST_F(PopulationModels, FewestAliveWinsAndTiesGoToTheFirstMetFromTheStart) {
    Vehicle(300, "sedanmodel", VehicleListEnum::CAR, 10);
    Vehicle(301, "wagonmodel", VehicleListEnum::CAR, 10);
    Vehicle(302, "coupemodel", VehicleListEnum::CAR, 10);
    CVehicleModelsInfo cars;
    cars.Init(VehicleListEnum::CAR);

    for (uint32_t start = 0; start < 3; ++start) {
        // A forced start holds for one draw, so it is set before each choice. The draw is 0x10000
        // + start: its low 16 bits are start itself, and the rest keeps it above zero when start
        // is 0.
        StartAt(start);
        EXPECT_EQ(cars.GetRandomModelId(-1, -1), 300 + static_cast<int>(start)) << "tie from start " << start;
    }
    // The alive counts are now 1, 0 and 1, so 301 must win from any start and the draw matters
    // only for ties.
    cars.OnObjectCreation(300);
    cars.OnObjectCreation(302);
    for (uint32_t start = 0; start < 3; ++start) {
        StartAt(start);
        EXPECT_EQ(cars.GetRandomModelId(-1, -1), 301) << "fewest alive from start " << start;
    }
    // Past the excluded model, the tie between the others goes to the one
    // met first after wrapping.
    StartAt(2);
    // From entry 2 the search meets 302 first. It and 300 each have one alive, and an equal count
    // met later does not replace the first.
    EXPECT_EQ(cars.GetRandomModelId(-1, 301), 302);
    StartAt(1);
    // From entry 1 the search skips the excluded 301 and reaches 302 before it wraps round to 300.
    EXPECT_EQ(cars.GetRandomModelId(-1, 301), 302);

    CPedModelsInfo peds;
    Ped(2300, "paperboy", PedTypeEnum::TOWNPERSON);
    Ped(2301, "milkman", PedTypeEnum::TOWNPERSON);
    peds.Init(PedTypeEnum::TOWNPERSON);
    StartAt(1);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, CPedModelsInfo::kAnySize, false), 2301);
    StartAt(0);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, CPedModelsInfo::kAnySize, false), 2300);
}

TEST_F(PopulationModels, PedRestsAfterItsLastUse) {
    CPedModelInfo* mi = Ped(2300, "paperboy", PedTypeEnum::TOWNPERSON);
    CPedModelsInfo peds;
    peds.Init(PedTypeEnum::TOWNPERSON);
    struct Case {
        uint32_t now;
        int32_t lastUse;
        bool story;
        bool resting;
    };
    // A model rests while the time since its last use is below its limit. At 149999 the gap from
    // 100000 is 49999, so it rests; at 150000 the gap equals 50000 and it is free.
    const Case cases[] = {
        {100000, 0, false, false},          // never used
        {100000, 100000, false, true},      // just now
        {149999, 100000, false, true},      // 49,999 ms ago
        {150000, 100000, false, false},     // 50,000 ms ago
        {90000, 100000, false, false},      // a time still to come
        {199999, 100000, true, true},       // the story model rests 100,000 ms
        {200000, 100000, true, false},
    };
    for (const Case& c : cases) {
        CTimer::m_snTimeInMilliseconds = c.now;
        mi->m_timeOfLastUse = c.lastUse;
        // With -1 no model is the story model, so 2300 gets the ordinary rest time; naming 2300
        // here doubles it.
        MI_STORY_SPEECH_MODEL2 = c.story ? 2300 : -1;
        EXPECT_EQ(CPedModelsInfo::DelayModel(mi, 2300), c.resting) << c.now << " after " << c.lastUse;
        // The list holds this one model, so the choice has nothing to fall back on while it rests
        // and must answer -1. This ties the rest check to the choice itself.
        EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, CPedModelsInfo::kAnySize, false),
                  c.resting ? -1 : 2300)
            << c.now << " after " << c.lastUse;
    }
    EXPECT_FALSE(CPedModelsInfo::DelayModel(nullptr, 2300));
}

TEST_F(PopulationModels, PedMatchesGenderSizeAndUniqueness) {
    Ped(2300, "lunchlady", PedTypeEnum::TOWNPERSON, true, CharacterSizeEnum::Fat);
    Ped(2301, "postman", PedTypeEnum::TOWNPERSON, false, CharacterSizeEnum::Medium);
    CPedModelsInfo peds;
    peds.Init(PedTypeEnum::TOWNPERSON);
    const int any = CPedModelsInfo::kAnySize;
    struct Case {
        GenderEnum::Value gender;
        int size;
        int expected;
    };
    // The filters must all hold together: the fat model is female, so asking for a fat male finds
    // nobody.
    for (const Case c : {Case{GenderEnum::Female, any, 2300}, Case{GenderEnum::Male, any, 2301},
                         Case{GenderEnum::Both, CharacterSizeEnum::Fat, 2300},
                         Case{GenderEnum::Both, CharacterSizeEnum::Medium, 2301},
                         Case{GenderEnum::Male, CharacterSizeEnum::Fat, -1},
                         Case{GenderEnum::Both, CharacterSizeEnum::Huge, -1}}) {
        // Each case is tried from both entries, so a match cannot be due to the start happening to
        // land on the right model.
        for (uint32_t start = 0; start < 2; ++start) {
            StartAt(start);
            EXPECT_EQ(peds.GetRandomModelId(c.gender, c.size, false), c.expected)
                << "gender " << c.gender << " size " << c.size << " start " << start;
        }
    }
    // The two-flag form: females only, males only, either.
    StartAt(0);
    EXPECT_EQ(peds.GetRandomModelId(true, false, false), 2300);
    StartAt(0);
    EXPECT_EQ(peds.GetRandomModelId(false, true, false), 2301);
    StartAt(1);
    // With both flags set either model fits, so the start decides; entry 1 is 2301. Starting at 0
    // would give 2300.
    EXPECT_EQ(peds.GetRandomModelId(true, true, false), 2301);
    StartAt(0);
    EXPECT_EQ(peds.GetRandomModelId(false, false, false), 2301) << "neither flag: males";

    // Uniqueness: one alive of a one-of-a-kind model keeps it out; a model
    // that is never unique is taken only when uniqueness is ignored.
    CModelInfo::GetPedModelInfo(2300)->m_uniqueness = 1;
    // The list now counts one alive of a model that allows one. 2300 is the only female, so
    // refusing it leaves no answer.
    peds.OnObjectCreation(2300);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Female, any, false), -1);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Female, any, true), 2300);
    CModelInfo::GetPedModelInfo(2300)->m_uniqueness = 2;
    // Uniqueness is an alive count that must not be reached: 1 is below 2, so one more is allowed.
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Female, any, false), 2300) << "1 alive of 2";
    CModelInfo::GetPedModelInfo(2300)->m_uniqueness = -1;
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Female, any, false), -1);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Female, any, true), 2300);
}

TEST_F(PopulationModels, BikeRidersComeFromTheirProfilesBikes) {
    // These bikes are never registered as models; the choice only compares their indices with
    // those in the riders' profiles.
    constexpr int kBmx = 320, kScooterModel = 321;
    CPedStatProfile bmxRider, scooterRider, walker;
    bmxRider.m_stats[CPedModelsInfo::kFirstBikeStat] = kBmx;
    // The scooter sits in the third bike slot and the other bike in the second, so finding either
    // shows that the search goes beyond the first slot.
    scooterRider.m_stats[CPedModelsInfo::kFirstBikeStat + 2] = kScooterModel;
    scooterRider.m_stats[CPedModelsInfo::kFirstBikeStat + 1] = kBmx;
    Ped(2300, "paperboy", PedTypeEnum::TOWNPERSON)->m_pStatsProfile = &bmxRider;
    Ped(2301, "courier", PedTypeEnum::TOWNPERSON, false, CharacterSizeEnum::Medium, 1)->m_pStatsProfile =
        &scooterRider;
    Ped(2302, "gardener", PedTypeEnum::TOWNPERSON)->m_pStatsProfile = &walker;
    CPedModelsInfo peds;
    peds.Init(PedTypeEnum::TOWNPERSON);

    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(kScooterModel), 2301);
    // Both 2300 and 2301 ride this bike and neither is alive, so the start breaks the tie: entry 0
    // gives 2300, entry 1 gives 2301.
    for (uint32_t start = 0; start < 2; ++start) {
        StartAt(start);
        EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(kBmx), 2300 + static_cast<int>(start))
            << "tie from start " << start;
    }
    // Unused slots hold 0. Matching them would make the gardener, who has no bike at all, a rider
    // of bike 0.
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(0), -1) << "an empty slot names no bike";
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(999), -1);

    // The courier is one of a kind: with one alive only the paperboy rides.
    peds.OnObjectCreation(2301);
    // Starting on the courier's own entry must not help it: its one allowed ped is alive, so the
    // search moves on to 2300.
    for (uint32_t start = 0; start < 2; ++start) {
        StartAt(start);
        EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(kBmx), 2300);
    }
    // The courier alone has this bike in a profile, so once it is refused nobody is left.
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(kScooterModel), -1);
    CModelInfo::GetPedModelInfo(2300)->m_uniqueness = -1;
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(kBmx), -1) << "a never-unique model never rides";
}

TEST_F(PopulationModels, ClonesAliveInTheWorldRefuseAUniqueModel) {
    CPools::Initialise();
    CPedStatProfile rider;
    rider.m_stats[CPedModelsInfo::kFirstBikeStat] = 320;
    CPedModelInfo* courier = Ped(2301, "courier", PedTypeEnum::TOWNPERSON, false, CharacterSizeEnum::Medium, 2);
    courier->m_pStatsProfile = &rider;
    CPedModelsInfo peds;
    peds.Init(PedTypeEnum::TOWNPERSON);
    // Living clones are looked up by the hash of the model's name and not by its index.
    const uint32_t hash = courier->m_nameHash;
    const int any = CPedModelsInfo::kAnySize;

    // Peds made elsewhere (not counted in this list): the dead do not count.
    std::vector<CPed*> made;
    // Builds a ped of the courier's model directly, without telling the list. The list's own count
    // stays 0, so a refusal below can come only from the count of peds in the world.
    auto make = [&](bool dead) {
        CPed* ped = new CPed();
        ped->SetModelIndexNoCreate(2301);
        ped->m_bIsDead = dead;
        made.push_back(ped);
    };
    make(false);
    make(true);
    // One of the two peds is dead, so the count is 1 of an allowed 2 and both choices still offer
    // the courier.
    EXPECT_EQ(CPopulation::CloneIsAlive(hash, 2), 1);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, any, false), 2301);
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(320), 2301);
    make(false);
    EXPECT_EQ(CPopulation::CloneIsAlive(hash, 2), 2);
    EXPECT_EQ(CPopulation::CloneIsAlive(hash, 1), 1) << "counted only up to the count";
    EXPECT_EQ(CPopulation::CloneIsAlive(hash + 1, 2), 0);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, any, false), -1) << "two of two alive";
    // The bike choice applies the same world count as the ordinary choice, so the courier is
    // refused here too.
    EXPECT_EQ(peds.GetRandomModelIdOfPedWhoRidesBike(320), -1);
    EXPECT_EQ(peds.GetRandomModelId(GenderEnum::Both, any, true), 2301) << "uniqueness ignored";
    // Deleting the peds takes them out of the world count, as the last check shows, and leaves
    // none behind for later tests.
    for (CPed* ped : made) delete ped;
    EXPECT_EQ(CPopulation::CloneIsAlive(hash, 2), 0);
}

}  // namespace
