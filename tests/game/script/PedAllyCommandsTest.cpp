// A script making one ped another's ally: the chain it leaves, the
// hand-in-hand flag its third argument sets, and handles naming nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/peds/CivilianPed.h"
#include "game/peds/PedFlags.h"
#include "game/script/ScriptEntities.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

struct Recruit {
    const char* call;  // the arguments after the leader's handle
    bool follows;      // the ally ends up following the leader
    int handInHand;    // both peds' flag after the call; -1: as before
};

// A leader and a ped of the script's own making, which would never agree to
// follow on its own: the command recruits it all the same.
TEST(PedAllyCommands, RecruitingMakesTheChainAndSetsTheFlagOnlyWhenGiven) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    const Recruit cases[] = {
        {"ALLY", true, -1},
        {"ALLY, true", true, 1},
        {"ALLY, false", true, 0},
        {"99999", false, -1},  // no such ally
    };
    int n = 0;
    for (const Recruit& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string name = "join" + std::to_string(n++) + ".lua";
        auto* leader = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        auto* ally = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        ASSERT_FALSE(leader->m_PedAlly.CanRecruitAlly(ally, false));
        // The flag set on one and clear on the other, to see it left alone.
        leader->m_PedFlags.Set(kPedFlagWalksHandInHand, true);
        std::string args = c.call;
        if (const size_t at = args.find("ALLY"); at != std::string::npos)
            args.replace(at, 4, std::to_string(GetPedID(ally)));
        ScriptTestRuntime::Add(name, "function main() end\nfunction Join() PedRecruitAlly(" +
                                         std::to_string(GetPedID(leader)) + ", " + args + ") return 0 end\n");
        LuaScript* script = ScriptManager::LoadScript(name.c_str(), true);
        ASSERT_NE(script, nullptr);
        script->ExecuteFunctionCall("Join", 0, false);

        EXPECT_EQ(ally->m_PedAlly.m_pAllyLeader.Get(), c.follows ? leader : nullptr);
        EXPECT_EQ(leader->m_PedAlly.m_pAllyFollower.Get(), c.follows ? ally : nullptr);
        EXPECT_EQ(ally->m_PedAlly.IsAlly(leader), c.follows);
        if (c.handInHand < 0) {
            EXPECT_TRUE(leader->m_PedFlags.Get(kPedFlagWalksHandInHand));
            EXPECT_FALSE(ally->m_PedFlags.Get(kPedFlagWalksHandInHand));
        } else {
            EXPECT_EQ(leader->m_PedFlags.Get(kPedFlagWalksHandInHand), c.handInHand == 1);
            EXPECT_EQ(ally->m_PedFlags.Get(kPedFlagWalksHandInHand), c.handInHand == 1);
        }
        delete ally;
        delete leader;
    }
}

// A leader that names nothing recruits no one.
TEST(PedAllyCommands, ALeaderNamingNothingRecruitsNoOne) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    auto* ally = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    ScriptTestRuntime::Add("join.lua", "function main() end\nfunction Join() PedRecruitAlly(99999, " +
                                           std::to_string(GetPedID(ally)) + ", true) return 0 end\n");
    LuaScript* script = ScriptManager::LoadScript("join.lua", true);
    ASSERT_NE(script, nullptr);
    script->ExecuteFunctionCall("Join", 0, false);
    EXPECT_EQ(ally->m_PedAlly.m_pAllyLeader.Get(), nullptr);
    EXPECT_FALSE(ally->m_PedFlags.Get(kPedFlagWalksHandInHand));
    delete ally;
}

}  // namespace
