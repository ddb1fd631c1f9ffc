// A script's cover points end with the script; others' stay.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/ai/CoverManager.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"

namespace {

TEST(ScriptCoverPoints, AnEndingScriptTakesItsCoverPointsWithIt) {
    gCoverManager.Reset();
    int otherOwner = 0;
    // The address of a local int is an owner that can't equal the script loaded below. No
    // LuaScript lives there, so it must not be dereferenced as one.
    CoverPoint* kept = gCoverManager.CreateCoverPoint(reinterpret_cast<LuaScript*>(&otherOwner));
    {
        ScriptTestRuntime runtime({});
        LuaScript* s = ScriptManager::LoadScript("hedgerow.lua", false);
        ASSERT_NE(s, nullptr);
        CoverPoint* first = gCoverManager.CreateCoverPoint(s);
        CoverPoint* second = gCoverManager.CreateCoverPoint(s);
        ASSERT_EQ(gCoverManager.GetNumCoverPoints(), 3u);
        CTimer::m_snTimeInMilliseconds += 10;
        ScriptManager::Update();  // idle: it finishes and goes
        ASSERT_EQ(ScriptManager::GetScriptByName("hedgerow.lua"), nullptr);
        // The old pointers are handed to the manager as keys and not read through, since the
        // points ended with their script.
        EXPECT_FALSE(gCoverManager.IsValidCoverPoint(first, nullptr));
        EXPECT_FALSE(gCoverManager.IsValidCoverPoint(second, nullptr));
    }
    // Counted after the runtime has gone too, so its teardown must also spare the foreign point.
    EXPECT_EQ(gCoverManager.GetNumCoverPoints(), 1u);
    EXPECT_TRUE(gCoverManager.IsValidCoverPoint(kept, nullptr));
    gCoverManager.Reset();
}

}  // namespace
