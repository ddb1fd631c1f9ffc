// The frame every script command shares: the tables in their order, the
// fallbacks of rows not built yet, argument forms, handle lookups and the
// names scripts may pass on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/anim/CutsceneMgr.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/anim/CutsceneObject.h"
#include "game/physics/Projectile.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/commands/CommandTables.h"
#include "game/script/commands/GeneralCommands.h"
#include "game/script/commands/TextCommands.h"
#include "game/vehicles/Automobile.h"
#include "support/WorldTestSupport.h"

namespace {

using CommandFunction = int (*)(lua_State*);

// Flattens the tables into one lookup by name. Each table is walked until a row with a null
// function, so a table must end with such a row. A repeated name would silently replace the
// earlier entry, which is why uniqueness is checked on the tables themselves and not on this map.
std::map<std::string, CommandFunction> AllCommands() {
    std::map<std::string, CommandFunction> all;
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            all[row->m_pName] = row->m_pFunction;
    return all;
}

TEST(CommandTables, RegisteredInOrderWithUniqueNames) {
    struct Table {
        const char* name;
        int rows;
    };
    // Order counts as well as content, since entry t is compared with table t. If the table count
    // grows without a new entry here, the leftover entries have a null name and the comparison
    // fails.
    const Table expected[kNumScriptCommandTables] = {
        {"gCommandList", 55}, {"gPlayerCommandList", 68}, {"gNewspaperCommandList", 8},
        {"gCounterCommandList", 14}, {"gWeatherCommandList", 15}, {"gBlipCommandList", 23},
        {"gCameraCommandList", 50}, {"gAreaCommandList", 97}, {"gDockerCommandList", 6},
        {"gSpawnerCommandList", 3}, {"gPOICommandList", 7}, {"gVehicleCommandList", 51},
        {"gTextCommandList", 19}, {"gPedCommandList", 304}, {"gGeometryCommandList", 11},
        {"gCutsceneCommandList", 15}, {"gMissionTimerCommandList", 6}, {"gInventoryCommandList", 11},
        {"gStatsCommandList", 18}, {"gEffectsCommandList", 18}, {"gObjectCommandList", 22},
        {"gPickupCommandList", 13}, {"gPAnimCommandList", 53}, {"gShopCommandList", 13},
        {"gMissionCommandList", 89}, {"gDebugCommandList", 7}, {"gBuildSystemCommandList", 6},
        {"gSoundCommandList", 75}, {"gDodgeballCommandList", 11}, {"gMinigameCommandList", 31},
        {"gGaragesCommandList", 5}, {"gBulletinBoardCommandList", 2}, {"gClassEnglishCommandList", 16},
        {"gMGEnglish2PCommandList", 14}, {"gClassMathCommandList", 29}, {"gClassGeographyCommandList", 12},
        {"gClassBiologyCommandList", 15}, {"gClassChemCommandList", 8}, {"gMGClassArtCommandList", 31},
        {"gCarnivalStrikerCommandList", 4}, {"gCarnivalBaseballTossCommandList", 4}, {"gMGDartsCommandList", 9},
        {"gMGLockCommandList", 1}, {"gPLawnMowingCommandList", 6}, {"gSoccerPCommandList", 14},
        {"gCarnivalDunkTankCommandList", 6}, {"gCRaceCommandList", 28}, {"gMGArcadeCommandList", 55},
        {"gCarnivalShootingCommandList", 1}, {"gCarnivalShooting2PCommandList", 1}, {"gMGKeepUpsCommandList", 5},
        {"gClassPhotography2PCommandList", 14}, {"gMGArt2PCommandList", 38}, {"gClassMusicCommandList", 6},
        {"gHUDCommandList", 62}, {"gTaggingCommandList", 5}, {"gClothingCommandList", 27},
        {"gMissionObjectiveCommandList", 5}, {"gCollectiblesCommandList", 6}, {"gTutorialCommandList", 3},
        {"gEventHandlingCommandList", 9}, {"gSystemCommandList", 18},
    };
    std::set<std::string> names;
    int total = 0;
    for (int t = 0; t < kNumScriptCommandTables; ++t) {
        const ScriptCommandTable& table = gScriptCommandTables[t];
        EXPECT_STREQ(table.m_pName, expected[t].name) << "table " << t + 1;
        int rows = 0;
        // The closing row with the null function is not counted in rows.
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row, ++rows) {
            ASSERT_NE(row->m_pName, nullptr);
            // The set spans the tables, so a name used once in each of two tables is reported too,
            // not only a repeat within one table.
            EXPECT_TRUE(names.insert(row->m_pName).second) << row->m_pName << " registered twice";
        }
        EXPECT_EQ(rows, expected[t].rows) << table.m_pName;
        total += rows;
    }
    EXPECT_EQ(total, 1578);
    // Names kept as scripts spell them; functions named otherwise share a row.
    const std::map<std::string, CommandFunction> all = AllCommands();
    for (const char* name : {"RegisterGlobalEventHandler", "PedCharacterTriggerDelete", "GetTimer", "print"})
        EXPECT_EQ(all.count(name), 1u) << name;
    // Two script names may lead to one function; only the names have to be unique.
    EXPECT_EQ(all.at("PedCharacterTrigger"), all.at("PedCharacterTriggerDelete"));
}

// Pushes what a row gives for a handle naming nothing and nothing else
// (every row has its body now; a stub added later is checked here).
TEST(CommandTables, EveryStubGivesItsRowsFallback) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    const std::map<std::string, CommandFunction> all = AllCommands();
    for (int s = 0; s < gNumScriptCommandStubRows; ++s) {
        const ScriptCommandStubRow& stub = gScriptCommandStubRows[s];
        ASSERT_EQ(all.count(stub.m_pName), 1u) << stub.m_pName;
        // Each row starts from an empty stack with one argument, so the stack height afterwards
        // tells exactly what the command pushed.
        ScriptVM::SetTop(L, 0);
        LuaParam::PushInt(L, -1);  // a ped, vehicle or object naming nothing
        // The result list has no stored length; it is counted up to its End mark.
        int expected = 0;
        while (stub.m_pResults[expected] != StubResult::End) ++expected;
        ASSERT_EQ(all.at(stub.m_pName)(L), expected) << stub.m_pName;
        // The returned count and the values really pushed must agree. With one argument and two
        // results, for example, the height must be 3.
        ASSERT_EQ(ScriptVM::GetTop(L), 1 + expected) << stub.m_pName;
        for (int r = 0; r < expected; ++r) {
            // Stack positions count from 1 and LuaParam arguments from 0. The argument holds
            // position 1, so the first result is position 2 for ScriptVM and argument 1 for
            // LuaParam, hence at and at - 1 below.
            const int at = 2 + r;
            switch (stub.m_pResults[r]) {
                case StubResult::False:
                    // The type is checked along with the value because GetBool also reads nil as
                    // false.
                    EXPECT_TRUE(LuaParam::IsBool(L, at - 1) && !LuaParam::GetBool(L, at - 1)) << stub.m_pName;
                    break;
                case StubResult::True:
                    EXPECT_TRUE(LuaParam::IsBool(L, at - 1) && LuaParam::GetBool(L, at - 1)) << stub.m_pName;
                    break;
                case StubResult::Zero: EXPECT_EQ(ScriptVM::ToNumber(L, at), 0.0) << stub.m_pName; break;
                case StubResult::MinusOne: EXPECT_EQ(ScriptVM::ToNumber(L, at), -1.0) << stub.m_pName; break;
                case StubResult::Two: EXPECT_EQ(ScriptVM::ToNumber(L, at), 2.0) << stub.m_pName; break;
                case StubResult::MinusHundred: EXPECT_EQ(ScriptVM::ToNumber(L, at), -100.0) << stub.m_pName; break;
                default: EXPECT_TRUE(LuaParam::IsNil(L, at - 1)) << stub.m_pName; break;
            }
        }
    }
    // Rows whose fallbacks are known by heart.
    struct Known {
        const char* name;
        const char* results;  // b false, t true, 0 zero, m minus one, h minus a hundred, n nil
    };
    const Known known[] = {
        {"ClassGeographyValidOperation", "b"},
        {"MGCA_GetLives", "0"},
    };
    std::map<std::string, std::string> stubs;
    for (int s = 0; s < gNumScriptCommandStubRows; ++s) {
        std::string results;
        // The numeric value of each result picks its letter from the string, so the letters must
        // stay in the order of the enum's values. A row giving one false becomes "b", the form
        // used in the known list.
        for (const StubResult* r = gScriptCommandStubRows[s].m_pResults; *r != StubResult::End; ++r)
            results += "?bt0m2hn"[static_cast<int>(*r)];
        stubs[gScriptCommandStubRows[s].m_pName] = results;
    }
    for (const Known& k : known) {
        // A row built since is a stub no longer; its own tests check it.
        if (stubs.count(k.name) == 0) continue;
        EXPECT_EQ(stubs[k.name], k.results) << k.name;
    }
    ScriptVM::Close(L);
}

// Pins down how arguments are converted, which the commands depend on when a script passes
// fractions, nil, strings or too few arguments. The pushes below fill arguments 0 to 6, and 7 is
// left out on purpose.
TEST(CommandArguments, ReadAsTheFrameSays) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    // 0: 2.5, 1: -2.5, 2: nil, 3: 0.4, 4: 0.5, 5: "word", 6: "0.5"; 7 absent
    ScriptVM::PushNumber(L, 2.5);
    ScriptVM::PushNumber(L, -2.5);
    ScriptVM::PushNil(L);
    ScriptVM::PushNumber(L, 0.4);
    ScriptVM::PushNumber(L, 0.5);
    ScriptVM::PushString(L, "word");
    ScriptVM::PushString(L, "0.5");
    struct Int {
        int i, dflt, expected;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A nil reads as 0 even with a
    // default of 9; only an absent argument takes the default.
    for (const Int& c : {Int{0, 9, 3}, Int{1, 9, -3}, Int{2, 9, 0}, Int{7, 9, 9}})
        EXPECT_EQ(LuaParam::GetInt(L, c.i, c.dflt), c.expected) << "argument " << c.i;
    EXPECT_EQ(LuaParam::GetInt(L, 7), 0) << "absent reads 0";
    EXPECT_TRUE(LuaParam::IsNil(L, 2));
    EXPECT_FALSE(LuaParam::IsNil(L, 7)) << "absent is not nil";
    struct Bool {
        int i;
        bool plain, withFalse, withTrue;
    };
    // A number or numeric string decides for itself: 0.4 is false and 0.5 is true whatever the
    // default. A word is true when no default is given but otherwise yields to it. Unlike GetInt,
    // nil takes the default here just as an absent argument does.
    const Bool bools[] = {
        {3, false, false, false}, {4, true, true, true},   {5, true, false, true},
        {6, true, true, true},    {2, false, false, true}, {7, false, false, true},
    };
    for (const Bool& c : bools) {
        EXPECT_EQ(LuaParam::GetBool(L, c.i), c.plain) << "argument " << c.i;
        EXPECT_EQ(LuaParam::GetBool(L, c.i, false), c.withFalse) << "argument " << c.i;
        EXPECT_EQ(LuaParam::GetBool(L, c.i, true), c.withTrue) << "argument " << c.i;
    }
    ScriptVM::Close(L);
}

// The pools and the world are started once and shared by the tests of this suite, so each test
// deletes what it creates. TearDown clears the global player pointer and the cutscene flag even
// when an ASSERT has ended a test early.
class CommandHandles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void TearDown() override {
        g_Controller0Ped = nullptr;
        CCutsceneMgr::ms_running = false;
    }
};

TEST_F(CommandHandles, PedsBySlotAndCreationCount) {
    // An id holds the pool slot in its low byte and the creation count above it. Starting the
    // count away from zero keeps a bare slot number from being a valid id.
    CCivilianPed::m_siCreationCounter = 7;
    auto* first = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    ASSERT_NE(first, nullptr);
    const uint32_t firstId = GetPedID(first);
    EXPECT_EQ(GetPed(firstId, kScriptPed), first);
    delete first;
    auto* later = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    ASSERT_NE(later, nullptr);
    // The slot must really be reused, or the next check would only show that an empty slot gives
    // null.
    ASSERT_EQ(GetPedID(later) & 0xFFu, firstId & 0xFFu) << "the slot is taken again";
    EXPECT_EQ(GetPed(firstId, kScriptPed), nullptr) << "a later ped in the slot is not the one named";
    EXPECT_EQ(GetPed(GetPedID(later), kScriptPed), later);
    EXPECT_EQ(GetPed(firstId & 0xFFu, kScriptPed), nullptr) << "the slot alone names no civilian";
    // Setting the low byte to 255 keeps the right creation count but points beyond the ped pool;
    // the lookup must refuse it and not read there.
    EXPECT_EQ(GetPed(GetPedID(later) | 0xFFu, kScriptPed), nullptr) << "a slot past the pool";

    // From here the same ped is also the player. A handle of -1 still names nobody, while 3, which
    // is not this ped's id, finds the player.
    g_Controller0Ped = later;
    EXPECT_EQ(GetPed(static_cast<unsigned>(-1), kScriptPlayer), nullptr);
    EXPECT_EQ(GetPed(3u, kScriptPlayer), later) << "the handle is ignored for the player";
    EXPECT_EQ(GetPedID(nullptr), 0u);

    auto* van = new CAutomobile();
    later->SetVehicle(van);
    later->m_bInVehicle = true;
    // With the third argument false, a ped sitting in a vehicle stands for that vehicle. With it
    // true, the lookup answers null for such a ped, and likewise for the player.
    EXPECT_EQ(GetEntity(GetPedID(later), kScriptPed, false, false), van);
    EXPECT_EQ(GetEntity(GetPedID(later), kScriptPed, true, false), nullptr);
    EXPECT_EQ(GetEntity(0u, kScriptPlayer, true, false), nullptr);
    // The position follows the same rule and is the vehicle's while the ped sits in it. A stale id
    // gives the uninitialised position.
    const CVector at = GetPosition(GetPedID(later), kScriptPed);
    EXPECT_EQ(at.x, van->GetPosition().x);
    EXPECT_EQ(GetPosition(firstId, kScriptPed).x, UNINITIALISED_POSITION.x);
    // The ped lets go of the van before the van is deleted, and the player pointer is cleared
    // before the ped goes, so neither is left pointing at freed memory.
    later->SetVehicle(nullptr);
    delete van;
    g_Controller0Ped = nullptr;
    delete later;
}

TEST_F(CommandHandles, ObjectsThroughTheChainedPoolsAndCutsceneList) {
    auto* dart = new CProjectile();
    ASSERT_NE(dart, nullptr);
    // Object slots run on from one pool into the next. If the object pool had 100 slots and the
    // dart were number 3 in its own pool, its slot would be 103. Object handles carry the slot
    // above the low byte, hence the shift by 8 below.
    const int past = CPools::ms_pObjectPool->GetSize() + CPools::ms_pProjectilePool->GetIndexFromPool(dart);
    EXPECT_EQ(GetEntity(static_cast<unsigned>(past) << 8, kScriptObject, false, false), dart)
        << "a slot past the object pool lies in the projectile pool";
    delete dart;
    // The handle has not changed, but its slot is now free, so a stale handle gives null and not
    // the deleted dart.
    EXPECT_EQ(GetEntity(static_cast<unsigned>(past) << 8, kScriptObject, false, false), nullptr);

    CCutsceneMgr::ms_running = true;
    CCutsceneMgr::ms_numCutsceneObjs = 1;
    // Whatever the first list entry holds, even null, is what the lookup must return.
    CCutsceneObject* kept = CCutsceneMgr::ms_pCutsceneObjects[0];
    // With the last argument true, the handle is a plain index into the cutscene list, with no
    // shift. The count is 1, so index 0 is found and 1 is not; 0xFFFFFFFF, which is -1 as a signed
    // number, must not pass the range check either.
    EXPECT_EQ(GetEntity(0u, kScriptObject, false, true), kept);
    EXPECT_EQ(GetEntity(1u, kScriptObject, false, true), nullptr);
    EXPECT_EQ(GetEntity(0xFFFFFFFFu, kScriptObject, false, true), nullptr);
    CCutsceneMgr::ms_numCutsceneObjs = 1000;  // a count past the list reads no further than the list
    EXPECT_EQ(GetEntity(CCutsceneMgr::kNumCutsceneObjects, kScriptObject, false, true), nullptr);
    CCutsceneMgr::ms_numCutsceneObjs = 0;
    EXPECT_EQ(GetEntity(0xFFFFFF00u, kScriptObject, false, false), nullptr) << "a slot past every chained pool";
}

TEST(CommandNames, OnlyEntriesOfTheArchives) {
    const std::string longest(kMaxCommandNameLength, 'a');
    struct Case {
        std::string name;
        bool accepted;
    };
    // An empty name, slashes of either kind, a colon and two dots in a row anywhere are refused,
    // while a single dot as in town.lua is fine. The length limit is inclusive: a name of exactly
    // the limit passes and one more character fails.
    const Case cases[] = {
        {"town.lua", true},      {"Bell_Tower01", true},   {"", false},          {"areas/town.lua", false},
        {"areas\\town.lua", false}, {"/etc/hosts", false}, {"..", false},        {"up..dir", false},
        {"C:town.lua", false},   {longest, true},          {longest + "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsArchiveEntryName(c.name.c_str()), c.accepted) << c.name;
    EXPECT_FALSE(IsArchiveEntryName(nullptr));

    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    ScriptVM::PushString(L, "../outside.lua");
    ScriptVM::PushString(L, "inside.lua");
    // A refused name and an absent argument both come back as null, so a command needs one check
    // before it uses the name.
    EXPECT_EQ(GetArchiveEntryName(L, 0, "TestCommand"), nullptr);
    EXPECT_STREQ(GetArchiveEntryName(L, 1, "TestCommand"), "inside.lua");
    EXPECT_EQ(GetArchiveEntryName(L, 2, "TestCommand"), nullptr) << "absent";
    ScriptVM::Close(L);
}

TEST(GeneralCommands, ClockButtonsDistanceAndTextNumbers) {
    struct Remap {
        int button, type;
    };
    // Buttons 24, 30 and 34 map to their number less 20, giving 4, 10 and 14, but 35 and 36 go to
    // 6 and 8 instead. The values just outside, 23 and 37, and -1 come back unchanged.
    for (const Remap& c : {Remap{23, 23}, Remap{24, 4}, Remap{30, 10}, Remap{34, 14}, Remap{35, 6}, Remap{36, 8},
                           Remap{37, 37}, Remap{-1, -1}})
        EXPECT_EQ(WiiRemapButtonDef(c.button), c.type) << c.button;

    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    CTimer::m_snTimeInMilliseconds = 70000;
    ASSERT_EQ(cmdGetTimer(L), 1);
    EXPECT_EQ(ScriptVM::ToNumber(L, -1), 70000.0);
    ScriptVM::SetTop(L, 0);
    // The two points differ by 3, 4 and 12, and 9 + 16 + 144 = 169, whose root is 13. Leaving out
    // the height would give 5.
    for (double v : {1.0, 2.0, 3.0, 4.0, 6.0, 15.0}) ScriptVM::PushNumber(L, v);
    ASSERT_EQ(cmdDistanceBetweenCoords3d(L), 1);
    EXPECT_FLOAT_EQ(float(ScriptVM::ToNumber(L, -1)), 13.0f);
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushNumber(L, 200.0);  // a button no input type has
    ASSERT_EQ(cmdIsButtonPressed(L), 1);
    // The button is argument 0, so the answer pushed after it is argument 1.
    EXPECT_FALSE(LuaParam::GetBool(L, 1));

    // The count is shared static state, so it starts from zero here and is put back to zero at the
    // end, as the clock is.
    CMD_TEXT::s_iNumParameters = 0;
    for (double v : {1.5, 2.0, 3.0, 4.0}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushNumber(L, v);
        EXPECT_EQ(cmdTextAddParamNum(L), 0);
    }
    EXPECT_EQ(CMD_TEXT::s_iNumParameters, 3) << "a fourth number is dropped";
    EXPECT_EQ(CMD_TEXT::s_Parameters[0].m_fNumber, 1.5f);
    // The last place still holds 3, so the dropped 4 did not overwrite it.
    EXPECT_EQ(CMD_TEXT::s_Parameters[2].m_fNumber, 3.0f);
    CMD_TEXT::s_iNumParameters = 0;
    CTimer::m_snTimeInMilliseconds = 0;
    ScriptVM::Close(L);
}

}  // namespace
