// The scripts' player commands: creating the player (on the ground when
// asked), where he is, what he rides, turning him, and vehicle handles that
// name nothing any more.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/input/UserInputManager.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/Objective.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/core/GameState.h"
#include "game/peds/PlayerPed.h"
#include "game/script/commands/PlayerCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// Fixture for the player commands, which work on the one player held in the global CWorld::Player.
// Each test starts without a player, so it can check the answers given before he exists, and then
// creates him with cmdPlayerCreateXYZ. Commands run directly on the Lua state L, and their results
// are read from the stack behind the arguments.
class PlayerCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    static void TearDownTestSuite() { CModelInfo::Initialise(); }
    void SetUp() override {
        // Both globals are cleared so that no player from an earlier test is found.
        CWorld::Player.m_pPed = nullptr;
        g_Controller0Ped = nullptr;
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        if (CPed* ped = CWorld::Player.m_pPed) {
            // The ped leaves the world before it is deleted, otherwise the world would keep a
            // pointer to freed memory.
            CWorld::Remove(ped);
            delete ped;
        }
        CWorld::Player.m_pPed = nullptr;
        g_Controller0Ped = nullptr;
    }
    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        // With the stack emptied, the number of arguments is also the position of the first
        // result: three arguments put it at 3, none at 0.
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        return command(L);
    }
    float Number(int at) { return LuaParam::GetFloat(L, at); }

    lua_State* L = nullptr;
};

TEST_F(PlayerCommands, CreatesThePlayerOnceRaisedToHisBaseOrOnTheGround) {
    // A height of -19.9 is still taken as a real height. It is where his base goes, so his centre
    // ends up higher by the distance to his base.
    ASSERT_EQ(Call(cmdPlayerCreateXYZ, {10.0, 20.0, -19.9}), 1);
    EXPECT_EQ(LuaParam::GetInt(L, 3), 0) << "the player's handle";
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_nCreatedBy, 2);
    const float base = player->GetDistanceFromCentreOfMassToBaseOfModel();
    EXPECT_FLOAT_EQ(player->GetPosition().z, -19.9f + base);

    // A height of -20 asks for the ground instead, so the expected height is the ground at 30, 40
    // plus the same base distance.
    Call(cmdPlayerCreateXYZ, {30.0, 40.0, -20.0});
    EXPECT_EQ(CWorld::Player.m_pPed, player) << "a second creation moves the one player";
    EXPECT_FLOAT_EQ(player->GetPosition().z, CWorld::FindGroundZForCoord(30.0f, 40.0f, 1) + base);

    ASSERT_EQ(Call(cmdPlayerGetPosXYZ, {}), 3);
    EXPECT_FLOAT_EQ(Number(0), 30.0f);
    EXPECT_FLOAT_EQ(Number(1), 40.0f);

    // The simple move adds no base distance: a height of 3 is stored as exactly 3.
    Call(cmdPlayerSetPosSimple, {1.0, 2.0, 3.0});
    EXPECT_FLOAT_EQ(player->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(player->GetPosition().z, 3.0f);
}

TEST_F(PlayerCommands, TurnsAtOnceInRadiansOrThroughAnObjectiveInDegrees) {
    Call(cmdPlayerCreateXYZ, {0.0, 0.0, 0.0});
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    Call(cmdPlayerFaceHeading, {1.5});
    EXPECT_NEAR(player->GetHeading(), 1.5f, 1e-4f);
    // A second argument changes both the unit and the method: 90 is now degrees, and the turn is
    // queued as an objective instead of being done at once.
    Call(cmdPlayerFaceHeading, {90.0, 1.0});
    const Objective* turn = player->m_ObjectiveQueue.GetCurrentObjective();
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->GetKind(), kObjectiveFaceHeading);
}

TEST_F(PlayerCommands, VehiclesByHandleAndHandlesNamingNothing) {
    for (auto command : {cmdPlayerGetBikeId, cmdPlayerGetLastBikeId}) {
        ASSERT_EQ(Call(command, {}), 1) << "no player";
        EXPECT_EQ(LuaParam::GetInt(L, 0), -1);
    }
    Call(cmdPlayerCreateXYZ, {0.0, 0.0, 0.0});
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    auto* car = new CAutomobile();
    car->SetPosition(5.0f, 6.0f, 7.0f);
    // The handle is the car's place in the vehicle pool. It is kept as a plain number so that it
    // can still be passed once the car is deleted.
    const int handle = CPools::GetVehicleIndex(car);
    player->SetVehicle(car);

    Call(cmdPlayerGetPosXYZ, {});
    EXPECT_FLOAT_EQ(Number(0), 5.0f) << "riding, he is where his vehicle is";
    Call(cmdPlayerIsInVehicle, {double(handle)});
    EXPECT_TRUE(LuaParam::GetBool(L, 1));
    Call(cmdPlayerIsInAnyVehicle, {});
    EXPECT_TRUE(LuaParam::GetBool(L, 0));
    Call(cmdPlayerGetBikeId, {});
    EXPECT_EQ(LuaParam::GetInt(L, 0), handle);

    // Getting off clears the current vehicle, but the last one is remembered until
    // cmdPlayerClearLastVehicle forgets it.
    player->SetVehicle(nullptr);
    Call(cmdPlayerGetLastBikeId, {});
    EXPECT_EQ(LuaParam::GetInt(L, 0), handle);
    Call(cmdPlayerClearLastVehicle, {});
    Call(cmdPlayerGetLastBikeId, {});
    EXPECT_EQ(LuaParam::GetInt(L, 0), -1);

    // The player has already left the car and forgotten it, so deleting it leaves him with no
    // pointer to it.
    delete car;
    // The handle names nothing now: no ride, no answer of true.
    EXPECT_EQ(Call(cmdPlayerPutOnBike, {double(handle)}), 0);
    EXPECT_EQ(player->m_pMyVehicle, nullptr);
    Call(cmdPlayerIsInVehicle, {double(handle)});
    EXPECT_FALSE(LuaParam::GetBool(L, 1));
    Call(cmdPlayerIsInTrigger, {-1.0});
    EXPECT_FALSE(LuaParam::GetBool(L, 1));
}

TEST_F(PlayerCommands, ControlIsTakenAndGivenBackOnlyByItsTwoModes) {
    Call(cmdPlayerCreateXYZ, {0.0, 0.0, 0.0});
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    Call(cmdPlayerSetControl, {0.0});
    EXPECT_FALSE(g_UserInputManager.IsInputEnabled());
    Call(cmdPlayerSetControl, {2.0});
    EXPECT_FALSE(g_UserInputManager.IsInputEnabled()) << "2 changes nothing";
    // Set by hand so that the test can see mode 1 clear it along with giving the input back.
    player->m_bIgnoreStimuli = true;
    Call(cmdPlayerSetControl, {1.0});
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
    EXPECT_FALSE(player->m_bIgnoreStimuli);

    const int model = player->m_nModelIndex;
    ScriptVM::SetTop(L, 0);
    // The name is pushed by hand because Call passes numbers only.
    ScriptVM::PushString(L, "no_such_model_here");
    cmdPlayerSwapModel(L);
    EXPECT_EQ(player->m_nModelIndex, model) << "an unknown model leaves him as he is";
}

TEST_F(PlayerCommands, APointOfAListCountsFromOneAndStopsAtTheLast) {
    testing::internal::CaptureStderr();
    // The list's handle is its index in a pool owned by DATManager, so this has to run before the
    // list is made.
    DATManager::Init();
    testing::internal::GetCapturedStderr();
    auto* list = new PointList();
    ASSERT_NE(list, nullptr);
    // Each point's x equals its number in the list, so the destination's x tells which point was
    // chosen.
    for (float x : {1.0f, 2.0f, 3.0f}) {
        auto* point = new WorldPoint();
        ASSERT_NE(point, nullptr);
        point->m_vecPosition = CVector(x, 0.0f, 0.0f);
        list->AddPoint(point);
    }
    // An area of -1 means the list has none, and the move then takes the current area, set to 4
    // below.
    list->m_nAreaCode = -1;
    CGameState::currArea = 4;
    const double handle = DATManager::ms_pPointListPool->GetIndexFromPool(list);
    struct Case {
        std::initializer_list<double> args;
        float x;
    };
    // A missing index, 0 and 1 all give the first point, 2 gives the second, and 9 is past the end
    // and gives the third.
    const Case cases[] = {{{handle}, 1.0f}, {{handle, 0.0}, 1.0f}, {{handle, 1.0}, 1.0f},
                          {{handle, 2.0}, 2.0f}, {{handle, 9.0}, 3.0f}};
    AreaTransitionManager& atm = theAreaTransitionManager();
    for (const Case& c : cases) {
        // The old destination is cleared before each case. The first three expect the same point,
        // so a command that did nothing could otherwise pass on the answer left by the one before.
        atm.Reset();
        atm.CancelStoredTransition();
        Call(cmdPlayerSetPosPoint, c.args);
        EXPECT_EQ(atm.GetDestination().m_vecPosition.x, c.x) << c.args.size() << " arguments";
        EXPECT_EQ(atm.GetDestination().m_Area, 4) << "a list without an area moves within the current one";
    }
    atm.Reset();
    // Here the area comes first and is used as given, so 7 wins over the current area of 4.
    Call(cmdPlayerSetPosPointArea, {7.0, handle, 2.0});
    EXPECT_EQ(atm.GetDestination().m_vecPosition.x, 2.0f);
    EXPECT_EQ(atm.GetDestination().m_Area, 7);
    atm.Reset();
    // The current area is global, so it goes back to 0 for the tests that follow.
    CGameState::currArea = 0;
    DATManager::Shutdown();
}

}  // namespace

namespace {

TEST_F(PlayerCommands, AreaTestsAndTheRideOnAVehiclesBack) {
    Call(cmdPlayerIsInAreaXYZ, {0.0, 0.0, 0.0, 5.0, 0.0});
    EXPECT_FALSE(LuaParam::GetBool(L, 5)) << "no player";
    Call(cmdPlayerCreateXYZ, {10.0, 20.0, 0.0});
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    const CVector at = player->GetPosition();
    // The centre is 2 away on both x and y with a reach of 2, which puts the player exactly on a
    // corner of the box.
    Call(cmdPlayerIsInAreaXYZ, {at.x + 2.0, at.y - 2.0, at.z, 2.0, 0.0});
    EXPECT_TRUE(LuaParam::GetBool(L, 5)) << "the box's bounds are inside";
    // At 2.5 away the player is beyond the reach of 2. The sixth argument moves the result to
    // position 6.
    Call(cmdPlayerIsInAreaXYZ, {at.x + 2.5, at.y, at.z, 2.0, 1.0, 45.0});
    EXPECT_FALSE(LuaParam::GetBool(L, 6));

    auto* car = new CAutomobile();
    car->SetPosition(at.x + 1.0f, at.y, at.z);
    const int handle = CPools::GetVehicleIndex(car);
    // The area is centred on the car, which stands 1 away and so within the reach of 1.5.
    Call(cmdPlayerIsInAreaObject, {double(handle), 1.0, 1.5, 0.0});
    EXPECT_TRUE(LuaParam::GetBool(L, 4));

    player->m_nPedType = 13;
    // The stack is filled by hand because this command takes a number and a boolean.
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushNumber(L, handle);
    ScriptVM::PushBool(L, true);
    cmdPlayerFixToBackOfVehicle(L);
    ASSERT_NE(player->m_ObjectiveQueue.GetCurrentObjective(), nullptr);
    EXPECT_EQ(player->m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveFPPassenger);
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushNumber(L, handle);
    ScriptVM::PushBool(L, false);
    cmdPlayerFixToBackOfVehicle(L);
    EXPECT_EQ(player->m_ObjectiveQueue.GetCurrentObjective(), nullptr) << "released: the queue is cleared";

    delete car;
    // The reach of 1000 rules out distance as the reason for the false answer: it can only come
    // from the handle.
    Call(cmdPlayerIsInAreaObject, {double(handle), 1.0, 1000.0, 0.0});
    EXPECT_FALSE(LuaParam::GetBool(L, 4)) << "a vehicle gone resolves to nothing";
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushNumber(L, handle);
    ScriptVM::PushBool(L, true);
    cmdPlayerFixToBackOfVehicle(L);
    EXPECT_EQ(player->m_ObjectiveQueue.GetCurrentObjective(), nullptr) << "a stale handle does nothing";

    ScriptVM::SetTop(L, 0);
    ScriptVM::PushBool(L, true);
    cmdPlayerSetTakeDamageWhenAttachedToVehicle(L);
    EXPECT_TRUE(player->m_bTakeDamageWhenAttachedToVehicle);
}

}  // namespace

TEST_F(PlayerCommands, MoneyInQuartersAddedTakenAndSetInCents) {
    // Without a player, adding returns no result, while reading the money still answers with 0.
    EXPECT_EQ(Call(cmdPlayerAddMoney, {500.0}), 0) << "no player: nothing to add to";
    ASSERT_EQ(Call(cmdPlayerGetMoney, {}), 1);
    EXPECT_EQ(LuaParam::GetInt(L, 0), 0);

    Call(cmdPlayerCreateXYZ, {0.0, 0.0, 0.0});
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    struct Case {
        int (*command)(lua_State*);
        std::initializer_list<double> args;
        int cents;
        const char* what;
    };
    // The rows run in order on one player, each starting from the total the last one left. 130 is
    // cut to 125, five quarters, so 1000 becomes 1125 and then 1000 again. The largest take is the
    // lowest 32-bit integer, which has no positive counterpart in that type, and it must still end
    // at 0.
    const Case cases[] = {
        {cmdPlayerSetMoney, {1000.0}, 1000, "set"},
        {cmdPlayerAddMoney, {130.0}, 1125, "an add keeps whole quarters"},
        {cmdPlayerAddMoney, {-130.0}, 1000, "a negative add takes its size, in quarters"},
        {cmdPlayerAddMoney, {50.0, 1.0}, 1050, "the second argument changes nothing"},
        {cmdPlayerSetMoney, {-5.0}, 1050, "a negative set is ignored"},
        {cmdPlayerAddMoney, {-2147483648.0}, 0, "the largest take stops at nothing"},
        {cmdPlayerAddMoney, {2147483647.0}, 10000000, "adding stops at the cap"},
        {cmdPlayerSetMoney, {0.0}, 0, "set to nothing"},
    };
    for (const Case& c : cases) {
        Call(c.command, c.args);
        ASSERT_EQ(Call(cmdPlayerGetMoney, {}), 1);
        EXPECT_EQ(LuaParam::GetInt(L, 0), c.cents) << c.what;
        // The ped's own field is checked as well as the command's answer, so the two cannot drift
        // apart.
        EXPECT_EQ(player->m_nMoneyCents, static_cast<uint32_t>(c.cents)) << c.what;
    }
}
