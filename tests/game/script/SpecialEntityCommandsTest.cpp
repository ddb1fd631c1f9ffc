// The scripts' special-entity and character-trigger commands, called from a
// running script.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "game/missions/CharacterTriggers.h"
#include "game/script/PersistentEntities.h"
#include "support/ScriptTestSupport.h"

namespace {

// Runs short handler scripts and then inspects the global managers that their commands changed.
// The managers outlive a test, so both tests empty theirs before the script starts; entries left
// from elsewhere would upset the counts.
TEST(SpecialEntityCommands, SetsAreSwitchedByNameAndTheOverrideLastsOneReload) {
    ScriptTestRuntime runtime({});
    g_PersistentEntities.Clear();
    StartHandlerScript("fair.lua",
                       "AreaLoadSpecialEntities('fair_tents', true) AreaLoadSpecialEntities('Banners', true) "
                       "AreaLoadSpecialEntities('FAIR_TENTS', false) AreaLoadSpecialEntities('lanterns', false) "
                       "AreaEnsureSpecialEntitiesAreCreatedWithOverride('picnic_day', 2)");
    // Four switches leave one set: fair_tents goes on and is taken off again in other letter case,
    // and lanterns was not on. The hash of the upper-case name matches 'Banners', so case does not
    // count.
    ASSERT_EQ(g_PersistentEntities.AllowedCount(), 1u);
    EXPECT_EQ(g_PersistentEntities.AllowedSet(0), HashUCstring("BANNERS"));
    EXPECT_EQ(g_PersistentEntities.SettleFrames(), PersistentEntities::kSettleFrames);
    EXPECT_FALSE(g_PersistentEntities.ShouldBeCreated(SpecialEntityTypeEnum::DuringMission, HashUCstring("PICNIC_DAY")))
        << "the override ends with its reload";
    for (int frame = 0; frame < PersistentEntities::kSettleFrames; ++frame) g_PersistentEntities.Update();
    g_PersistentEntities.Clear();
}

TEST(SpecialEntityCommands, ACharacterTriggerNeedsAModelAndAPointListThatExists) {
    ScriptTestRuntime runtime({});
    CharacterTriggers* triggers = CharacterTriggers::getInstance();
    triggers->ShutDown();
    // The four calls fail in turn for no arguments, list number 9999, an unknown list name and a
    // negative model, so one count of zero covers them.
    StartHandlerScript("porch.lua",
                       "PedCharacterTrigger() PedCharacterTrigger(12, 9999, 3.0, 'Greet', 'Porch') "
                       "PedCharacterTrigger(12, 'NO_SUCH_LIST', 3.0, 'Greet', 'Porch') "
                       "PedCharacterTrigger(-4, 0, 3.0, 'Greet', 'Porch')");
    EXPECT_EQ(triggers->GetCount(), 0u);
}

}  // namespace
