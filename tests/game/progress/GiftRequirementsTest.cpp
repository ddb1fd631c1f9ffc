// Gift requirements: entries by chance, repeatable and used-up entries and
// the counts kept across a reset, mission gates (unknown missions never
// passed), the female and money rules, the future search, a full table,
// and the script commands that fill it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Hash.h"
#include "base/Random.h"
#include "engine/actiontree/GlobalName.h"
#include "game/core/Progress.h"
#include "game/core/GiftRequirementTable.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/GiftRequirements.h"
#include "game/progress/ProgressImpl.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "support/MissionTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kGiftBoyModel = 2686, kGiftGirlModel = 2687, kGiftOtherModel = 2688;
constexpr int kGiftPlayerType = 13;

using GiftEntry = CGiftRequirements::GiftRequirementEntry;

// Builds an entry that matches one model; the defaults give a repeatable rule at chance 100 with
// no mission gates. A mission hash of 0 stands for no condition. Mind the order of the names:
// required, excluded, then the second required.
GiftEntry GiftRule(int model, int gift, bool repeatable = true, int chance = 100, const char* required = nullptr,
           const char* excluded = nullptr, const char* second = nullptr) {
    GiftEntry e;
    e.m_nModel = model;
    e.m_nGift = static_cast<int16_t>(gift);
    e.m_bRepeatable = repeatable ? 1 : 0;
    e.m_nChance = static_cast<int8_t>(chance);
    e.m_nRequiredMission = required != nullptr ? HashUCstring(required) : 0;
    e.m_nExcludedMission = excluded != nullptr ? HashUCstring(excluded) : 0;
    e.m_nSecondRequiredMission = second != nullptr ? HashUCstring(second) : 0;
    return e;
}

class GiftRequirements : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        GlobalNameInit();
        CModelInfo::Initialise();
        CModelInfo::AddPedModel(kGiftBoyModel, "giftboy", false);
        CModelInfo::AddPedModel(kGiftOtherModel, "giftother", false);
        // The area flag sets this model apart from the other two, and the gift 2 rule below treats
        // its peds as girls.
        static_cast<CPedModelInfo*>(CModelInfo::AddPedModel(kGiftGirlModel, "giftgirl", false))->m_areaFlag = 1;
    }
    void SetUp() override {
        // The rolls draw from a global seed, which one test overwrites, so TearDown puts it back.
        savedSeed_ = base::sRandomSeed;
        // Each mission the tests pass or force must be listed here; another name, such as
        // No_Such_Errand, is unknown to the manager.
        missions_ = missiontest::NamedMissions({"C_Art_5", "Lantern_Walk", "Reed_Race"});
        table_ = std::make_unique<CGiftRequirements>();
    }
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        missions_.reset();
        base::sRandomSeed = savedSeed_;
    }

    // The fixture owns the ped until TearDown, so callers can use the result inline. The default
    // attitude of 2 is too low for a boy asking gift 2.
    CPed* Ped(int model, int attitudeToPlayer = 2) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nModelIndex = static_cast<int16_t>(model);
        ped->m_nPedType = PedTypeEnum::NERD;
        EXPECT_NE(ped->m_pAttitudeSet, nullptr);
        ped->SetAttitudeTo(kGiftPlayerType, attitudeToPlayer);
        return ped;
    }
    static void Pass(const char* mission) {
        g_MissionMgr.State(g_MissionMgr.FindMission(mission)).m_nSuccesses = 1;
    }
    // A failed ASSERT leaves this helper but not the test that called it.
    void Fill(const std::vector<GiftEntry>& entries) {
        for (const GiftEntry& e : entries) ASSERT_TRUE(table_->AddGiftRequirement(e));
    }

    int32_t savedSeed_ = 0;
    std::unique_ptr<missiontest::MissionTable> missions_;
    std::unique_ptr<CGiftRequirements> table_;
    std::vector<CPed*> peds_;
};

TEST_F(GiftRequirements, TheRollDecidesAndAFailedRollLetsTheSearchGoOn) {
    // The roll is the next random state * 99 >> 31: from state 1 it is 0,
    // from state 1000000 it is 81.
    struct Case {
        int32_t state;
        int chance;
        int expected;
    };
    // An entry passes when the roll is below its chance: 81 fails at chance 81 and passes at 82,
    // and roll 0 fails only at chance 0. The largest roll is 98, so chance 100 passes from any
    // 31-bit state.
    const Case cases[] = {{1, 100, 0}, {1000000, 100, 0}, {1, 0, 1},       {1000000, 81, 1},
                          {1000000, 82, 0}, {1, 1, 0},     {1000000, 0, 1}};
    CPed* boy = Ped(kGiftBoyModel);
    for (const Case& c : cases) {
        table_->Reset();
        Fill({GiftRule(kGiftOtherModel, 3), GiftRule(kGiftBoyModel, 4, true, c.chance), GiftRule(kGiftBoyModel, 5)});
        base::sRandomSeed = c.state;
        // Entry 0 is for another model, so the boy's entries are 1 and 2: expected 0 means the
        // rolled entry and expected 1 the fallback after it.
        EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), c.expected + 1) << c.state << " " << c.chance;
    }
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(Ped(kGiftGirlModel)), -1) << "no entry for her model";
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(nullptr), -1);
}

TEST_F(GiftRequirements, AUsedUpEntryStaysUsedUpAcrossAReset) {
    CPed* boy = Ped(kGiftBoyModel);
    Fill({GiftRule(kGiftBoyModel, 4, false), GiftRule(kGiftBoyModel, 6, true, 100, "Lantern_Walk")});
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), 0);
    // Finding an entry does not use it up; the use is counted separately, and one is enough for an
    // entry that is not repeatable.
    table_->CountUse(0);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), -1) << "used up; the other waits for its mission";
    EXPECT_EQ(table_->GetFutureGiftRequirementForPed(boy), 1);
    table_->Reset();
    EXPECT_EQ(table_->GetCount(), 0);
    EXPECT_EQ(table_->GetGiftType(0), -1) << "nothing in use";
    // Use counts belong to the index and outlive the entries, so whatever is added at 0 after a
    // Reset inherits the one use.
    Fill({GiftRule(kGiftBoyModel, 4, false), GiftRule(kGiftBoyModel, 7, true)});
    EXPECT_EQ(table_->GetUseCount(0), 1);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), 1) << "index 0 is still used up";
    table_->CountUse(1);
    table_->CountUse(1);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), 1) << "a repeatable entry is never used up";
    // Counting a use at an index that names no entry is ignored, and the count read back for 64 is
    // 0.
    table_->CountUse(-1);
    table_->CountUse(64);
    EXPECT_EQ(table_->GetUseCount(64), 0);
}

TEST_F(GiftRequirements, MissionsGateBothSearchesAndUnknownOnesAreNeverPassed) {
    CPed* boy = Ped(kGiftBoyModel);
    Fill({GiftRule(kGiftBoyModel, 8, true, 100, "Lantern_Walk", "Reed_Race"), GiftRule(kGiftBoyModel, 9, true, 100, nullptr, nullptr,
                                                                           "No_Such_Errand"),
          GiftRule(kGiftBoyModel, 10, true, 100, "Lantern_Walk", nullptr, "Reed_Race")});
    // The future search returns the first entry still waiting for a required mission, here entry 0
    // with Lantern_Walk.
    EXPECT_EQ(table_->GetFutureGiftRequirementForPed(boy), 0);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), -1) << "the unknown mission is not passed";
    Pass("Lantern_Walk");
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), 0);
    EXPECT_EQ(table_->GetFutureGiftRequirementForPed(boy), 1) << "its second mission alone is not passed";
    // Now entry 0 drops out through its excluded mission, entry 2 has both its missions passed,
    // and entry 1 goes on waiting.
    Pass("Reed_Race");
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(boy), 2) << "the first is excluded now";
    EXPECT_EQ(table_->GetFutureGiftRequirementForPed(boy), 1);
    EXPECT_FALSE(CGiftRequirements::MissionPassed(HashUCstring("No_Such_Errand")));
    // Hash 0 does not count as passed, although an entry with 0 for its required mission is not
    // held back; the search has to treat 0 apart.
    EXPECT_FALSE(CGiftRequirements::MissionPassed(0));
    EXPECT_TRUE(CGiftRequirements::MissionPassed(HashUCstring("reed_race"))) << "by the upper-case hash";

    table_->Reset();
    Fill({GiftRule(kGiftBoyModel, 4)});
    EXPECT_EQ(table_->GetFutureGiftRequirementForPed(boy), -1) << "no required mission: never a future entry";
}

TEST_F(GiftRequirements, FemaleAndMoneyRulesFollowArtClassesAndAttitude) {
    struct Case {
        const char* what;
        int model, gift, attitude;
        int expected;
    };
    // For a boy asking gift 2 the bound lies between attitude 2 and 3, while the money entries are
    // refused at 3 and accepted at 4. A girl asking gift 2 is accepted even at 1.
    const Case cases[] = {
        {"money, adored", kGiftBoyModel, 22, 4, 0},    {"money, liked", kGiftBoyModel, 24, 3, -1},
        {"a boy asks gift 2, dig", kGiftBoyModel, 2, 3, 0}, {"a boy asks gift 2, adore", kGiftBoyModel, 2, 4, 0},
        {"a boy asks gift 2, dispassionate", kGiftBoyModel, 2, 2, -1}, {"a girl asks gift 2", kGiftGirlModel, 2, 1, 0},
        {"a boy asks gift 1", kGiftBoyModel, 1, 0, 0},
    };
    for (const Case& c : cases) {
        table_->Reset();
        // A later entry that would match does not save a refused one.
        Fill({GiftRule(c.model, c.gift), GiftRule(c.model, 5)});
        // A refusal ends the search with -1, where a failed roll would have gone on to index 1.
        EXPECT_EQ(table_->GetActiveGiftRequirementForPed(Ped(c.model, c.attitude)), c.expected) << c.what;
    }

    table_->Reset();
    Fill({GiftRule(kGiftGirlModel, 1)});
    CPed* girl = Ped(kGiftGirlModel);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(girl), 0);
    EXPECT_EQ(table_->GetGiftType(0), 1) << "before the last art class";
    // Forcing the class takes effect on the entry itself at the next search: index 0 is still
    // returned but its gift becomes 0, so GetGiftType has to be read after the search.
    g_MissionMgr.State(g_MissionMgr.FindMission("C_Art_5")).Set(CMissionState::kCompletedByForce, true);
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(girl), 0);
    EXPECT_EQ(table_->GetGiftType(0), 0) << "no gift once the class is completed by force";
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(Ped(kGiftGirlModel)), 0);
    EXPECT_EQ(table_->GetGiftType(0), 0) << "for every later user";
}

TEST_F(GiftRequirements, AFullTableRefusesTheNextEntry) {
    for (int i = 0; i < CGiftRequirements::kMaxEntries; ++i) EXPECT_TRUE(table_->AddGiftRequirement(GiftRule(kGiftOtherModel, 3)));
    EXPECT_FALSE(table_->AddGiftRequirement(GiftRule(kGiftBoyModel, 9)));
    EXPECT_EQ(table_->GetCount(), CGiftRequirements::kMaxEntries);
    // The refused entry leaves no trace: no entry matches the boy's model, and the index after the
    // last one has no gift.
    EXPECT_EQ(table_->GetActiveGiftRequirementForPed(Ped(kGiftBoyModel)), -1);
    EXPECT_EQ(table_->GetGiftType(CGiftRequirements::kMaxEntries), -1);
}

TEST_F(GiftRequirements, PedsTakeTheirEntryThroughTheProgressAnswer) {
    // The peds' questions go through the installed progress, so this comes before them, and null
    // is put back at the end.
    SetProgress(&TheProgress());
    g_GiftRequirements.Reset();
    // Reset keeps the use counts, so the increase is measured from the present value.
    const int before = g_GiftRequirements.GetUseCount(0);
    ASSERT_TRUE(g_GiftRequirements.AddGiftRequirement(GiftRule(kGiftBoyModel, 0, false)));
    ASSERT_TRUE(g_GiftRequirements.AddGiftRequirement(GiftRule(kGiftBoyModel, 6, true, 100, "Lantern_Walk")));
    CPed* boy = Ped(kGiftBoyModel);
    EXPECT_EQ(GiftRequirementTable().FutureGiftRequirementForPed(boy), 1);
    // Once the index is on the ped, the use of the gift 0 entry has been counted, so the next boy
    // finds index 0 used up and index 1 still waiting for Lantern_Walk.
    boy->SetGiftRequirementIndex(GiftRequirementTable().ActiveGiftRequirementForPed(boy));
    EXPECT_EQ(boy->m_nGiftRequirementIndex, 0);
    EXPECT_EQ(g_GiftRequirements.GetUseCount(0), before + 1) << "a no-gift entry counts the ped that took it";
    EXPECT_EQ(GiftRequirementTable().ActiveGiftRequirementForPed(Ped(kGiftBoyModel)), -1) << "used up";
    g_GiftRequirements.Reset();
    SetProgress(nullptr);
}

}  // namespace
