// The scripts' population commands: head counts overridden whole or by one
// ped type, the gender and 3D switches, and the clearing of the world's
// peds, which spares the players and the scripts' own.
#include <gtest/gtest.h>

#include "base/Vector.h"
#include "game/core/Pools.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/AreaPopulationCommands.h"
#include "game/world/World.h"
#include "support/CommandCall.h"
#include "support/WorldTestSupport.h"

namespace {

// Drives the population commands through CommandCall and checks what they leave in CPopulation and
// CWorld. Head counts are read back through this helper, which asks for the record at the world's
// origin. When there is none, it fails the test and returns an empty static record, so the
// caller's comparison still has something to read. Overrides and flags are static state that
// outlives a test, so the tests that change them end by reverting or writing the flags back.
const CPopulationInfo& PopulationNow() {
    const CPopulationInfo* info = CPopulation::GetPopInfo(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_NE(info, nullptr);
    static const CPopulationInfo kNone;
    return info != nullptr ? *info : kNone;
}

TEST(AreaPopulationCommands, CountsAreOverriddenWholeOrForOnePedType) {
    CommandCall call;
    // The first number is the total, and the rest are counts by ped type from type 0. The total is
    // stored as given: 10 stays 10 though the counts add up to 5. Types left out read as 0.
    call(cmdAreaOverridePopulation, {10, 5});
    EXPECT_EQ(PopulationNow().m_nTotal, 10);
    EXPECT_EQ(PopulationNow().GetNumOfType(PedTypeEnum::PREFECT), 5);
    for (int t = 1; t < CPopulation::kNumAmbientPedTypes; ++t) EXPECT_EQ(PopulationNow().GetNumOfType(t), 0) << t;

    // Four nerds and two cops; then three cops, the nerds kept and the
    // total their sum whatever total was set before.
    call(cmdAreaOverridePopulation, {99, 0, 4, 0, 0, 0, 0, 0, 2});
    // Cops go from 2 to 3 and the total becomes 4 + 3 = 7, not the 99 set before.
    call(cmdAreaOverridePopulationPedType, {PedTypeEnum::COP, 3});
    EXPECT_EQ(PopulationNow().GetNumOfType(PedTypeEnum::COP), 3);
    EXPECT_EQ(PopulationNow().GetNumOfType(PedTypeEnum::NERD), 4);
    EXPECT_EQ(PopulationNow().m_nTotal, 7);
    call(cmdAreaOverridePopulationPedType, {PedTypeEnum::kCount, 1});  // no such type: only the sum stays
    EXPECT_EQ(PopulationNow().m_nTotal, 7);

    call(cmdAreaRevertToDefaultPopulation, {});
    EXPECT_NE(CPopulation::GetPopInfo(CVector(0.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_NE(CPopulation::GetPopInfo(CVector(0.0f, 0.0f, 0.0f))->m_nTotal, 7);
}

TEST(AreaPopulationCommands, GenderAndTriggerSwitchesSetTheirBitsOnly) {
    // One unrelated bit is switched on first, so a command that overwrote the whole byte would be
    // caught below.
    const uint8_t before = CPopulation::ms_nFlags | CPopulation::FLAG_POI_GROUPS;
    CPopulation::ms_nFlags = before;
    CommandCall call;
    struct Case {
        bool female, male;
    };
    // The two mixed cases would expose swapped arguments.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        call(cmdAreaSetPopulationSexGeneration, {c.female, c.male});
        EXPECT_EQ(CPopulation::HasFlag(CPopulation::FLAG_FEMALE), c.female);
        EXPECT_EQ(CPopulation::HasFlag(CPopulation::FLAG_MALE), c.male);
    }
    for (const bool on : {true, false}) {
        call(cmdAreaSetPopulationEvaluatesTriggersIn3D, {on});
        call(cmdAreaGetPopulationEvaluatesTriggersIn3D, {});
        EXPECT_EQ(call.Bool(0), on);
    }
    const uint8_t mine = CPopulation::FLAG_FEMALE | CPopulation::FLAG_MALE | CPopulation::FLAG_TRIGGERS_3D;
    EXPECT_EQ(CPopulation::ms_nFlags & ~mine, before & ~mine) << "no other bit moves";
    CPopulation::ms_nFlags = before;
}

TEST(AreaPopulationCommands, ClearingPedsSparesPlayersAndTheScriptsOwn) {
    test_world::StartPoolsAndWorld();
    auto make = [](int createdBy, int type) {
        auto* ped = new CPed(static_cast<unsigned>(-1), 1);
        ped->m_nCreatedBy = static_cast<uint8_t>(createdBy);
        ped->m_nPedType = type;
        CWorld::Add(ped);
        // The id is kept rather than the pointer, which would dangle once the ped is cleared.
        return ped->GetUniqueId();
    };
    const unsigned ambient = make(1, PedTypeEnum::NERD);
    const unsigned scripts = make(2, PedTypeEnum::JOCK);
    // Made with the same creator value as the ambient ped, so only its type can spare it.
    const unsigned player = make(1, PedTypeEnum::PLAYER1);
    CommandCall call;
    call(cmdAreaClearAllPeds, {});
    EXPECT_EQ(GetPed(ambient, kScriptPed), nullptr);
    // Asserted, since the loop below dereferences both peds.
    ASSERT_NE(GetPed(scripts, kScriptPed), nullptr);
    ASSERT_NE(GetPed(player, kScriptPed), nullptr);
    for (const unsigned kept : {scripts, player}) {
        CPed* ped = GetPed(kept, kScriptPed);
        CWorld::Remove(ped);
        delete ped;
    }
}

}  // namespace
