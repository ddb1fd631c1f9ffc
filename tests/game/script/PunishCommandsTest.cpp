// The punishment commands: the player's points through his own operations
// (clamped, floored, nothing without a player) and the settings a script
// gives the punishment system, with the values it must refuse.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/script/Punish.h"
#include "game/world/World.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// The punishment settings and CWorld::Player are globals, so the fixture puts them back to a known
// state before and after every test. A test starts without a player, and those that need one call
// MakePlayer.
class PunishCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        // Shutting down before initialising discards whatever settings earlier tests left, so each
        // test begins from the defaults.
        Punish::Shutdown();
        Punish::Initialise();
        CWorld::Player.m_pPed = nullptr;
    }
    void TearDown() override {
        runtime_.reset();
        // The global pointer is nulled before the player it points to is destroyed.
        CWorld::Player.m_pPed = nullptr;
        player_.reset();
        Punish::Shutdown();
        Punish::Initialise();
    }
    CPlayerPed* MakePlayer() {
        // The fixture keeps ownership, so the returned pointer is good only until TearDown.
        player_.reset(new CPlayerPed);
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = player_.get();
        return player_.get();
    }
    // Runs the text in a script's first frame and answers what it left in
    // "log".
    // Each in a runtime of its own, so that the scripts' slots never run
    // out.
    int Run(const std::string& text) {
        // The old runtime is ended in a step of its own, because the assignment alone would build
        // the new one while the old was still alive.
        runtime_.reset();
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        // The same file name can serve every run because each has a fresh runtime. A log of -1
        // means the text never assigned it, and -999 below means the script did not start.
        LuaScript* script = StartHandlerScript("punish.lua", "log = -1 " + text);
        EXPECT_NE(script, nullptr) << text;
        return script != nullptr ? script->ExecuteFunctionCall("Log", 0, false) : -999;
    }

    std::unique_ptr<ScriptTestRuntime> runtime_;
    std::unique_ptr<CPlayerPed> player_;
};

TEST_F(PunishCommands, WithoutAPlayerThePointsCommandsAnswerNothing) {
    // Points and busts are packed into one number, so 5 points and 2 busts would read 52. A result
    // of 0 also shows that the script got past the three setters, since log starts at -1.
    EXPECT_EQ(Run("PlayerIncPunishmentPoints(50) PlayerSetPunishmentPoints(80) PlayerSetMinPunishmentPoints(20) "
                  "log = PlayerGetPunishmentPoints() * 10 + PlayerGetNumTimesBusted()"),
              0);
}

TEST_F(PunishCommands, ThePlayersPointsGoThroughHisOwnOperations) {
    CPlayerPed* player = MakePlayer();
    player->m_nBustedCount = 3;
    EXPECT_EQ(Run("PlayerSetPunishmentPoints(150) log = PlayerGetPunishmentPoints()"), 150);
    // The points live on the player and outlast each script's runtime, so this adds to the 150 set
    // before: 150 + 30 = 180.
    EXPECT_EQ(Run("PlayerIncPunishmentPoints(30) log = PlayerGetPunishmentPoints()"), 180);
    EXPECT_EQ(Run("PlayerSetPunishmentPoints(1000) log = PlayerGetPunishmentPoints()"), 300)
        << "held at the third alert level";
    EXPECT_EQ(Run("PlayerSetPunishmentPoints(-40) log = PlayerGetPunishmentPoints()"), 0);
    EXPECT_EQ(Run("log = PlayerGetNumTimesBusted()"), 3);
    // Only the low byte of the floor is kept.
    Run("PlayerSetMinPunishmentPoints(300)");
    // 300 is 256 + 44, so one byte keeps 44.
    EXPECT_EQ(player->m_nMinPunishmentPoints, 44);
    Run("PlayerSetMinPunishmentPoints(60)");
    EXPECT_EQ(player->m_nMinPunishmentPoints, 60);
}

TEST_F(PunishCommands, HighRiskReadsTheLowHalfOfItsWord) {
    struct Case {
        const char* value;
        bool on;
    };
    // Only the low 16 bits count. 65536 has none of them set and turns the setting off, 65537
    // leaves 1 there, and -1 has all of them set.
    for (const Case c : {Case{"1", true}, Case{"65536", false}, Case{"65537", true}, Case{"0", false},
                         Case{"-1", true}}) {
        SCOPED_TRACE(c.value);
        // The setting starts as the opposite of what is expected, so a command that did nothing
        // would fail.
        Punish::Get()->m_bHighRisk = !c.on;
        Run(std::string("PlayerSetHighRisk(") + c.value + ")");
        EXPECT_EQ(Punish::Get()->m_bHighRisk, c.on);
    }
}

TEST_F(PunishCommands, SkipCountScaleAndAlertLevels) {
    Run("PlayerSetClassSkipCount(4) PlayerScalePunishmentPoints(0.5) AreaSetPunishmentAlertLevels(1, 2, 3)");
    EXPECT_EQ(Punish::GetClassSkipCount(), 4);
    EXPECT_FLOAT_EQ(Punish::Get()->m_fPunishmentScale, 0.5f);
    // The command takes three values, but the first threshold stays at its default of 100 while
    // the other two become 2 and 3.
    EXPECT_EQ(Punish::GetThreshold(0), 100) << "the first value has no effect";
    EXPECT_EQ(Punish::GetThreshold(1), 2);
    EXPECT_EQ(Punish::GetThreshold(2), 3);
    // The levels are held in two places, the punishment system and the peds' tuning, and both
    // setting and resetting must keep them in step.
    EXPECT_EQ(CPed::ms_PunishmentTuning.alertThresholds[2], 3) << "the peds clamp by the same levels";

    Run("AreaResetPunishmentAlertLevels()");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Punish::GetThreshold(i), 100 * (i + 1));
    EXPECT_EQ(CPed::ms_PunishmentTuning.alertThresholds[2], 300);
}

TEST_F(PunishCommands, AreaAuthoritiesTakeOnlyAreasAndTypesInRange) {
    struct Case {
        const char* call;
        int area, type;
    };
    // Area 3's default is read before any case changes it, and serves as the expected answer where
    // the type is refused.
    const int prefect = Punish::GetPedType(3);
    // The last accepted area is 63. For the refused areas 64 and -1 the test looks at 63 and 0,
    // where a clamped number would have landed, and expects their defaults to be untouched.
    for (const Case c : {Case{"AreaSetPunishmentPedType(3, 7)", 3, 7}, Case{"AreaSetPunishmentPedType(63, 0)", 63, 0},
                         Case{"AreaSetPunishmentPedType(3, 15)", 3, prefect},
                         Case{"AreaSetPunishmentPedType(3, -1)", 3, prefect},
                         Case{"AreaSetPunishmentPedType(64, 7)", 63, Punish::kNoAuthority},
                         Case{"AreaSetPunishmentPedType(-1, 7)", 0, PedTypeEnum::COP}}) {
        SCOPED_TRACE(c.call);
        // The reset keeps the cases apart: the second sets area 63 to type 0, and the fifth
        // expects that area's default again.
        Run("AreaResetPunishmentPedTypes()");
        Run(c.call);
        EXPECT_EQ(Punish::GetPedType(c.area), c.type);
    }
    Run("AreaSetPunishmentPedType(3, 7) AreaResetPunishmentPedTypes()");
    EXPECT_EQ(Punish::GetPedType(3), prefect);
}

}  // namespace
