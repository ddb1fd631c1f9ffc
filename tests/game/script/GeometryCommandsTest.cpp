// The point-list commands: a list's points as six numbers each, one point
// counted from 1, and the size, for lists that exist, are empty or are not.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/script/commands/GeometryCommands.h"
#include "support/WorldTestSupport.h"

namespace {

class GeometryCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        // Three points along x, headings 0, 90 and 270 degrees; and a list
        // without points.
        three_ = MakeList({{1.0f, 0.0f}, {2.0f, 90.0f}, {3.0f, 270.0f}});
        empty_ = MakeList({});
    }
    void TearDown() override {
        ScriptVM::Close(L);
        DATManager::Shutdown();
    }

    struct PointSeed {
        float x, yaw;
    };
    static double MakeList(std::initializer_list<PointSeed> seeds) {
        auto* list = new PointList();
        EXPECT_NE(list, nullptr);
        for (const PointSeed& s : seeds) {
            auto* point = new WorldPoint();
            point->m_vecPosition = CVector(s.x, 10.0f * s.x, 0.5f);
            point->m_fYaw = s.yaw;
            list->AddPoint(point);
        }
        return DATManager::ms_pPointListPool->GetIndexFromPool(list);
    }

    int Call(int (*command)(lua_State*), std::initializer_list<double> args) {
        ScriptVM::SetTop(L, 0);
        for (double a : args) ScriptVM::PushNumber(L, a);
        return command(L);
    }
    // The result at 0-based position i after n arguments.
    float Result(size_t args, int i) { return LuaParam::GetFloat(L, int(args) + i); }

    lua_State* L = nullptr;
    double three_ = -1;
    double empty_ = -1;
};

TEST_F(GeometryCommands, APointCountsFromOneAndStopsAtTheLast) {
    struct Case {
        double index;
        float x, yaw;
    };
    for (const Case& c : {Case{0, 1.0f, 0.0f}, Case{1, 1.0f, 0.0f}, Case{-4, 1.0f, 0.0f}, Case{2, 2.0f, 90.0f},
                          Case{3, 3.0f, 270.0f}, Case{99, 3.0f, 270.0f}}) {
        ASSERT_EQ(Call(cmdGetPointFromPointList, {three_, c.index}), 6) << c.index;
        EXPECT_EQ(Result(2, 0), c.x) << c.index;
        EXPECT_EQ(Result(2, 1), 10.0f * c.x) << c.index;
        EXPECT_EQ(Result(2, 2), 0.5f);
        EXPECT_EQ(Result(2, 3), c.yaw) << "the heading as authored, in degrees";
        EXPECT_EQ(Result(2, 4), 0.0f);
        EXPECT_EQ(Result(2, 5), 0.0f);
    }
}

TEST_F(GeometryCommands, NoListOrNoPointGivesSixZeros) {
    for (double list : {empty_, -1.0, 4000.0}) {
        ASSERT_EQ(Call(cmdGetPointFromPointList, {list, 1.0}), 6) << list;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Result(2, i), 0.0f) << list;
    }
}

TEST_F(GeometryCommands, AWholeListAndItsSize) {
    ASSERT_EQ(Call(cmdGetPointList, {three_}), 18);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(Result(1, p * 6), float(p + 1)) << p;
    EXPECT_EQ(Result(1, 2 * 6 + 3), 270.0f);
    EXPECT_EQ(Call(cmdGetPointList, {empty_}), 0);
    EXPECT_EQ(Call(cmdGetPointList, {-1.0}), 0) << "a list that is not there gives nothing";

    struct Case {
        double list;
        int size;
    };
    for (const Case& c : {Case{three_, 3}, Case{empty_, 0}, Case{-1.0, 0}, Case{4000.0, 0}}) {
        ASSERT_EQ(Call(cmdGetPointListSize, {c.list}), 1);
        EXPECT_EQ(LuaParam::GetInt(L, 1), c.size) << c.list;
    }
}

}  // namespace
