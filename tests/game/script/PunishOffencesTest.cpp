// The standing offences: late before skipping a class, trespassing by area
// and hour, curfew, misconduct, what excuses the player, and the round over
// the ped pool that stops at each authority.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/core/GameState.h"
#include "game/hud/HUDDetention.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PedEnums.h"
#include "game/peds/clothing/ClothingTypes.h"
#include "game/peds/PedFlags.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/script/Punish.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/WorldQueryFixture.h"
#include "support/MissionTestSupport.h"
#include "support/TuningTreeDisc.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kKidModel = 2650;

// The limits differ from record to record (100, 150, 120, 60), so a capped total tells which
// record was charged; the late record sets no points. The four periods meet end to end over the 24
// hours. 12:00 lies in DAY, which sets no type, while CLASS is type 1 and CURFEW type 3.
const char* const kOffenceTree = R"(
track p_trespass PunishmentButes m_nPoints 3 m_nPointLimit 100 m_sCrimeName "CRIME_TRESPASSING"
track p_late PunishmentButes m_sCrimeName "CRIME_LATEFORCLASS"
track p_skip PunishmentButes m_nPoints 2 m_nPointLimit 150 m_sCrimeName "CRIME_SKIPPINGCLASS"
track p_curfew PunishmentButes m_nPoints 1 m_nPointLimit 120 m_sCrimeName "CRIME_CURFEW"
track p_misconduct PunishmentButes m_nPoints 5 m_nPointLimit 60 m_sCrimeName "CRIME_MISCONDUCT"
track per_early TimePeriodButes m_sName "EARLY" m_nStartHour 0 m_nEndHour 9
track per_class TimePeriodButes m_sName "CLASS" m_nStartHour 9 m_nEndHour 11 m_nEndMinute 30 m_nType 1
track per_day TimePeriodButes m_sName "DAY" m_nStartHour 11 m_nStartMinute 30 m_nEndHour 23
track per_curfew TimePeriodButes m_sName "CURFEW" m_nStartHour 23 m_nEndHour 24 m_nType 3
bank GlobalsBank {
  playable Globals {
    bank Punishment {
      leaf Trespassing play p_trespass
      leaf LateForClass play p_late
      leaf SkippingClass play p_skip
      leaf Curfew play p_curfew
      leaf Misconduct play p_misconduct
    }
    bank TimeCycle {
      playable TimePeriods {
        leaf Early play per_early
        leaf Class play per_class
        leaf Day play per_day
        leaf Curfew play per_curfew
      }
    }
  }
}
)";

// Standing offences depend on global state: the clock, the class schedule, the current area and
// the ped pool. A test sets these, runs Punish::Update through Frames and reads the flags and
// points left on the peds. SetUp starts from noon in area 0, where a nerd is not trespassing, and
// TearDown puts the globals back.
class StandingOffences : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        MountTuningTree(kOffenceTree);
    }
    static void TearDownTestSuite() {
        // Punish keeps pointers to its tuning records, so it is shut down ahead of the tuning data
        // and the action nodes.
        Punish::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kKidModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        // Time stands still for the whole test: Frames does not advance it, so a hold time can be
        // compared with exactly this value plus 5000, that is 15000.
        CTimer::m_snTimeInMilliseconds = 10000;
        Punish::Initialise();
        HUDDetention::Get().Reset();
        g_ClassSchedule.Init();
        savedArea = CGameState::currArea;
        CGameState::currArea = 0;
        SetClock(12, 0);
    }
    void TearDown() override {
        table.reset();
        g_ClassSchedule.Reset();
        g_ClassSchedule.Term();
        // The clock is set directly here, because SetClock would update the schedule that was
        // terminated just above.
        Clock::SetGameClock(12, 0);
        CGameState::currArea = savedArea;
        Punish::ReInitialise();
        HUDDetention::Get().Reset();
        QueryWorld::TearDown();
    }

    // Moves the clock and the schedule together. Frames runs nothing but Punish::Update, so the
    // schedule is brought to the new hour here.
    void SetClock(int hour, int minute) {
        Clock::SetGameClock(static_cast<unsigned char>(hour), static_cast<unsigned char>(minute));
        g_ClassSchedule.Update();
    }
    // A class mission waiting to be played: skipping it can be punished.
    void ClassAhead() {
        table = std::make_unique<missiontest::MissionTable>(
            std::vector<missiontest::MissionEntry>{{"ChemLesson", "m_nType 1", ""}});
        g_MissionMgr.State(0).Set(CMissionState::kActive, true);
    }
    // The order of calls matters to the tests: peds made later sit higher in the pool, and the
    // punishment round walks downward, so the last one made is visited first.
    CPed* PedAt(const CVector& at, int type) {
        CPed* ped = Place<CPed>(kKidModel, at);
        ped->m_nPedType = type;
        return ped;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Punish::Update();
    }

    std::unique_ptr<missiontest::MissionTable> table;
    int savedArea = 0;
};

TEST_F(StandingOffences, AKidIsLateForTheFirstHalfHourThenSkipsUpToTheLimit) {
    ClassAhead();
    // The class runs 9:00 to 11:25 (its last five minutes do not count).
    const struct {
        // The level is minutes into the class over its 145 counted minutes: 10:12 is 72 minutes
        // in, so 72 / 145, about 0.497. At 12:00 the class is over and both results are 0.
        int hour, minute;
        float level;
        int into;
    } levels[] = {{9, 0, 0.0f, 0}, {9, 29, 29.0f / 145.0f, 29}, {10, 12, 72.0f / 145.0f, 72}, {12, 0, 0.0f, 0}};
    for (const auto& l : levels) {
        SetClock(l.hour, l.minute);
        // Starts at a value that no case expects, so the check on 0 proves that the call wrote its
        // result even outside class hours.
        int into = -1;
        EXPECT_NEAR(Punish::CurrentSkippedClassPunishmentLevel(into), l.level, 1e-5f) << l.hour << ":" << l.minute;
        EXPECT_EQ(into, l.into);
    }

    CPed* kid = PedAt({0, 0, 0}, PedTypeEnum::NERD);
    CPed* player = PedAt({2, 0, 0}, PedTypeEnum::PLAYER1);
    SetClock(9, 10);
    Frames(3);
    EXPECT_TRUE(kid->m_bLateForClass);
    EXPECT_FALSE(kid->m_bSkippingClass);
    EXPECT_EQ(kid->m_nPunishmentPoints, 0) << "late costs nothing";
    EXPECT_EQ(HUDDetention::Get().GetMessageCount(), 0u);

    SetClock(9, 45);
    Frames(1);
    EXPECT_FALSE(kid->m_bLateForClass);
    EXPECT_TRUE(kid->m_bSkippingClass);
    EXPECT_EQ(kid->m_nPunishmentPoints, 2);
    // The skipping starts: its message shows at once.
    EXPECT_STREQ(HUDDetention::Get().GetLastCrimeName(), "CRIME_SKIPPINGCLASS");
    Frames(100);
    EXPECT_EQ(kid->m_nPunishmentPoints, 150) << "the record's limit";
    EXPECT_EQ(player->m_nPunishmentPoints, 150);
    EXPECT_GE(kid->m_nPunishmentHoldTime, CTimer::m_snTimeInMilliseconds + 5000);

    // No class mission ahead: nobody skips.
    table.reset();
    // The clock still reads 9:45, so taking the lesson away is what clears the flag, on the next
    // round.
    Frames(1);
    EXPECT_FALSE(kid->m_bSkippingClass);
}

TEST_F(StandingOffences, TrespassingByAreaAndHourAndWhatExcusesThePlayer) {
    // Area 38 is off limits at noon to a nerd but not to a townsperson, and area 2 turns off
    // limits by the hour. The tree has no night period and 22:00 still falls in DAY, so the answer
    // for area 2 comes from the hour and not from the period's type.
    const struct {
        int area, hour, type;
        bool trespassing;
    } cases[] = {
        {2, 22, PedTypeEnum::NERD, true},     {2, 12, PedTypeEnum::NERD, false},  {38, 12, PedTypeEnum::NERD, true},
        {23, 12, PedTypeEnum::JOCK, true},    {35, 12, PedTypeEnum::JOCK, true},  {14, 12, PedTypeEnum::JOCK, false},
        {38, 12, PedTypeEnum::TOWNPERSON, false}, {0, 12, PedTypeEnum::NERD, false},
    };
    CPed* ped = PedAt({0, 0, 0}, PedTypeEnum::NERD);
    for (const auto& c : cases) {
        CGameState::currArea = c.area;
        SetClock(c.hour, 0);
        ped->m_nPedType = c.type;
        EXPECT_EQ(Punish::CheckForTrespassing(ped), c.trespassing) << "area " << c.area << " at " << c.hour;
    }
    ped->m_nPedType = PedTypeEnum::NERD;
    ped->m_bMayBePunished = false;
    EXPECT_FALSE(Punish::CheckForTrespassing(ped));
    ped->m_bMayBePunished = true;

    // In the off-limits area by day: small steps up to the limit, the drain
    // held meanwhile.
    CGameState::currArea = 38;
    SetClock(12, 0);
    Frames(1);
    EXPECT_TRUE(ped->m_bTrespassing);
    EXPECT_EQ(ped->m_nPunishmentPoints, 3);
    EXPECT_EQ(ped->m_nPunishmentHoldTime, CTimer::m_snTimeInMilliseconds + 5000);
    Frames(60);
    EXPECT_EQ(ped->m_nPunishmentPoints, 100);

    // The school at night: the curfew record's limit at once.
    CPed* night = PedAt({1, 0, 0}, PedTypeEnum::DROPOUT);
    CGameState::currArea = 2;
    SetClock(22, 0);
    // A new ped with no points goes from 0 to 120 in one round, where an ordinary trespassing step
    // would have given 3.
    Frames(1);
    EXPECT_EQ(night->m_nPunishmentPoints, 120);

    // A player hiding in a stealth prop trespasses nowhere.
    CPed* player = PedAt({2, 0, 0}, PedTypeEnum::PLAYER1);
    // It is still 22:00 in area 2, so the prop is what excuses him; one round after he leaves it
    // he is charged.
    player->m_bInStealthProp = true;
    Frames(5);
    EXPECT_FALSE(player->m_bTrespassing);
    EXPECT_EQ(player->m_nPunishmentPoints, 0);
    player->m_bInStealthProp = false;
    Frames(1);
    EXPECT_TRUE(player->m_bTrespassing);
    EXPECT_STREQ(HUDDetention::Get().GetLastCrimeName(), "CRIME_TRESPASSING");
    // Leaving clears the word.
    CGameState::currArea = 0;
    Frames(1);
    EXPECT_FALSE(player->m_bTrespassing);
}

TEST_F(StandingOffences, OutfitsThatHideThePlayersOffences) {
    CClothingManager* clothing = CClothingManager::getInstance();
    ASSERT_NE(clothing, nullptr);
    // The clothing manager is a singleton that the fixture does not reset, so its first outfit and
    // the selection are copied here and put back before the last round.
    const COutfit savedOutfit = clothing->outfits[0];
    const int savedSelection = clothing->selectedOutfit;
    clothing->selectedOutfit = 0;
    // The round walks the pool downward: the player, made last, comes
    // first.
    CPed* kid = PedAt({1, 0, 0}, PedTypeEnum::NERD);
    CPed* player = PedAt({0, 0, 0}, PedTypeEnum::PLAYER1);
    const struct {
        // The cases at 12:30 in area 38 test trespassing, and those at 23:30 in area 0 test
        // curfew, so area and hour keep the two offences apart.
        const char* what;
        uint32_t outfit;
        int area, hour;
        bool offends;
    } cases[] = {
        {"ninja, off limits", COutfit::ms_iNinja_BLKHash, 38, 12, false},
        {"ninja, after curfew", COutfit::ms_iNinja_REDHash, 0, 23, false},
        {"orderly, in the asylum", COutfit::ms_iOrderlyHash, 38, 12, false},
        {"no outfit, off limits", 0, 38, 12, true},
        {"no outfit, after curfew", 0, 0, 23, true},
    };
    for (const auto& c : cases) {
        clothing->outfits[0].nameHash = c.outfit;
        CGameState::currArea = c.area;
        SetClock(c.hour, 30);
        player->m_nPunishmentPoints = 0;
        Frames(1);
        EXPECT_EQ(player->m_nPunishmentPoints > 0, c.offends) << c.what;
        EXPECT_EQ(player->m_bTrespassing || player->m_bBreakingCurfew, c.offends) << c.what;
    }
    // The orderly outfit elsewhere asks for the asylum's trigger: without
    // it the round stops at the player, and the kid below waits.
    clothing->outfits[0].nameHash = COutfit::ms_iOrderlyHash;
    CGameState::currArea = 0;
    SetClock(23, 30);
    // Both start from 0 at 23:30 in area 0, where a kid who is reached earns 1 curfew point, so
    // his 0 shows that the round ended before him.
    player->m_nPunishmentPoints = kid->m_nPunishmentPoints = 0;
    Frames(1);
    EXPECT_EQ(player->m_nPunishmentPoints, 0);
    EXPECT_EQ(kid->m_nPunishmentPoints, 0);
    clothing->outfits[0] = savedOutfit;
    clothing->selectedOutfit = savedSelection;
    Frames(1);
    EXPECT_EQ(kid->m_nPunishmentPoints, 1);
}

TEST_F(StandingOffences, CurfewAndMisconduct) {
    const struct {
        // Nothing counts at 22:00. When curfew begins at 23:00 the level is already a quarter, and
        // half an hour adds 0.125, which is a rate of 0.25 an hour.
        int hour, minute;
        float level;
    } levels[] = {{22, 0, 0.0f}, {23, 0, 0.25f}, {23, 30, 0.375f}};
    for (const auto& l : levels) {
        SetClock(l.hour, l.minute);
        EXPECT_FLOAT_EQ(Punish::CurrentCurfewPunishmentLevel(), l.level) << l.hour << ":" << l.minute;
    }
    CPed* kid = PedAt({0, 0, 0}, PedTypeEnum::GREASER);
    SetClock(23, 30);
    Frames(10);
    EXPECT_TRUE(kid->m_bBreakingCurfew);
    EXPECT_EQ(kid->m_nPunishmentPoints, 10);
    // Inside the girls' dormitory there is no curfew.
    CGameState::currArea = 14;
    Frames(1);
    EXPECT_FALSE(kid->m_bBreakingCurfew);

    // Skateboarding inside the school: misconduct every frame; its message
    // shows once, and the next wait until it has gone.
    SetClock(12, 0);
    CGameState::currArea = 2;
    CPed* player = PedAt({1, 0, 0}, PedTypeEnum::PLAYER1);
    player->m_PedFlags.Set(kPedFlagSkateboarding, true);
    const uint32_t shown = HUDDetention::Get().GetMessageCount();
    Frames(3);
    EXPECT_EQ(player->m_nPunishmentPoints, 15);
    EXPECT_EQ(HUDDetention::Get().GetMessageCount(), shown + 1);
    // 23 rounds at 5 points would be 115, held at the limit of 60. The message still reads 5
    // because the later charges did not replace it.
    Frames(20);
    EXPECT_EQ(player->m_nPunishmentPoints, 60);
    EXPECT_EQ(HUDDetention::Get().GetLastPoints(), 5) << "the message shown still names the first";
}

TEST_F(StandingOffences, EachRoundStopsAtTheNextAuthorityDownThePool) {
    CGameState::currArea = 38;
    // Creation order fills the pool from bottom to top: nerd, prefect, nerd. The first round
    // starts at the top, charges the last nerd and stops at the prefect.
    CPed* first = PedAt({0, 0, 0}, PedTypeEnum::NERD);
    CPed* prefect = PedAt({1, 0, 0}, PedTypeEnum::PREFECT);
    CPed* last = PedAt({2, 0, 0}, PedTypeEnum::NERD);
    Frames(1);
    // From the top of the pool down to the prefect.
    EXPECT_EQ(last->m_nPunishmentPoints, 3);
    EXPECT_EQ(first->m_nPunishmentPoints, 0);
    EXPECT_EQ(Punish::Get()->m_nPedCursor, CPools::ms_pPedPool->GetIndexFromPool(prefect));
    // This round starts below the prefect, charges the first nerd, wraps to the top and charges
    // the last one again, 3 + 3 = 6.
    Frames(1);
    EXPECT_EQ(first->m_nPunishmentPoints, 3);
    EXPECT_EQ(last->m_nPunishmentPoints, 6);

    // High risk: the prefect raises everyone nearby he sees by the second
    // threshold.
    prefect->m_PedSense.SetVision(3.1415927f, 20.0f);
    prefect->BuildPedLists(true);
    Punish::SetHighRisk(true);
    const int before = first->m_nPunishmentPoints;
    Frames(1);
    // At least and not exactly: the ordinary trespassing step may be added in the same round.
    EXPECT_GE(first->m_nPunishmentPoints, before + Punish::GetThreshold(1));

    // Disabled: nothing is checked.
    Punish::ms_bDisabled = true;
    const int frozen = last->m_nPunishmentPoints;
    Frames(5);
    EXPECT_EQ(last->m_nPunishmentPoints, frozen);
}

}  // namespace
