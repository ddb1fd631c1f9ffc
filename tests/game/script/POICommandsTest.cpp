// The scripts' point-of-interest commands on an index that names no point:
// each reads as its own "nothing" value (the two position commands
// differently) and the setters change nothing.
#include <gtest/gtest.h>

#include <limits>

#include "game/ai/POIManager.h"
#include "game/script/commands/POICommands.h"
#include "support/CommandCall.h"

namespace {

// Pool index 7 is first shown to be empty, so each answer below is what the command gives for a
// missing point. CommandCall returns the number of results, and Number and Bool read them from 0.
TEST(POICommands, AMissingPointReadsAsNothing) {
    ASSERT_EQ(POIManager::GetStaticPOI(7), nullptr);
    CommandCall call;
    ASSERT_EQ(call(cmdAreaPOIGetPosition, {7}), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(call.Number(r), 0.0) << "zeros";
    ASSERT_EQ(call(cmdPOIGetPosXYZ, {7}), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(call.Number(r), double(std::numeric_limits<float>::max())) << "the largest float";

    struct Read {
        int (*command)(lua_State*);
        double value;
    };
    // The "nothing" value depends on the command: 15 for the interest type and 12 for the faction,
    // but 0 for the maximum and the gender.
    for (const Read r : {Read{cmdAreaPOIGetInterestType, 15}, Read{cmdAreaPOIGetFaction, 12},
                         Read{cmdAreaPOIGetMaxNumber, 0}, Read{cmdAreaPOIGetGender, 0}}) {
        ASSERT_EQ(call(r.command, {7}), 1);
        EXPECT_EQ(call.Number(0), r.value);
    }
    struct Answer {
        int (*command)(lua_State*);
        bool value;
    };
    // A missing point counts as switched off, so Deactivated answers true while GetActivation
    // answers false.
    for (const Answer a : {Answer{cmdAreaPOIDeactivated, true}, Answer{cmdAreaPOIGetActivation, false},
                           Answer{cmdPOIIsValid, false}, Answer{cmdPOIClearForPeds, false}}) {
        ASSERT_EQ(call(a.command, {7}), 1);
        EXPECT_EQ(call.Bool(0), a.value);
    }
    call(cmdAreaPOICompareName, {7, "BenchRow"});
    EXPECT_FALSE(call.Bool(0));
    // The setters push no result, with or without a point to set.
    EXPECT_EQ(call(cmdAreaPOISetActivation, {7, true}), 0);
    EXPECT_EQ(call(cmdPOISetScriptedPedExitObjective, {7, 1}), 0);
    EXPECT_EQ(call(cmdPOISetDisablePedProduction, {7, true}), 0);
}

}  // namespace
