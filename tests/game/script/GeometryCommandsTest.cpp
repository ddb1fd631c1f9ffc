// The geometry commands: a list's points as six numbers each, one point
// counted from 1, and the size, for lists that exist, are empty or are not;
// entities scripts place in the world by their model's kind, and world
// models shown, hidden and flag-tested; a ball's step passing a socket.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/physics/Object.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// Fixture for the point list commands: SetUp builds one list of three points and one empty list,
// and the tests pass their pool indices to the commands as a script would.
class GeometryCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        // The capture only keeps what Init writes to stderr out of the test output.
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
    // Makes a list and returns its pool index, as a double because script arguments are numbers.
    // Each seed's x also fixes the other coordinates: x 2 gives the position (2, 20, 0.5), so a
    // mixed-up axis shows.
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

    // Starts from an empty stack, so after n arguments the results begin at 0-based position n,
    // which is where Result looks.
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
    // Indices below 1 give the first point and those past the end the last: 0 and -4 act as 1, and
    // 99 acts as 3.
    for (const Case& c : {Case{0, 1.0f, 0.0f}, Case{1, 1.0f, 0.0f}, Case{-4, 1.0f, 0.0f}, Case{2, 2.0f, 90.0f},
                          Case{3, 3.0f, 270.0f}, Case{99, 3.0f, 270.0f}}) {
        ASSERT_EQ(Call(cmdGetPointFromPointList, {three_, c.index}), 6) << c.index;
        EXPECT_EQ(Result(2, 0), c.x) << c.index;
        EXPECT_EQ(Result(2, 1), 10.0f * c.x) << c.index;
        EXPECT_EQ(Result(2, 2), 0.5f);
        EXPECT_EQ(Result(2, 3), c.yaw) << "the heading as authored, in degrees";
        // The heading is the only angle that is filled in; the last two of the six numbers are
        // zero.
        EXPECT_EQ(Result(2, 4), 0.0f);
        EXPECT_EQ(Result(2, 5), 0.0f);
    }
}

TEST_F(GeometryCommands, NoListOrNoPointGivesSixZeros) {
    // An empty list, a negative index and one that names no list. The command still returns six
    // numbers, so a script that unpacks them gets zeros and not nil.
    for (double list : {empty_, -1.0, 4000.0}) {
        ASSERT_EQ(Call(cmdGetPointFromPointList, {list, 1.0}), 6) << list;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Result(2, i), 0.0f) << list;
    }
}

TEST_F(GeometryCommands, AWholeListAndItsSize) {
    // Three points of six numbers each; point p starts at p * 6, so the third one's heading is at
    // 2 * 6 + 3 = 15.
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

// Fixture for commands that place entities. The models are described once for the suite, while the
// Lua state is new for each test and the pools are cleared after each.
class PersistentEntityCommands : public ::testing::Test {
protected:
    // The first three get a model in SetUpTestSuite; kUndescribed never does, and serves as an ID
    // with nothing behind it.
    static constexpr int kFenPost = 8821, kFenCrate = 8822, kFenGate = 8823, kUndescribed = 8824;
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        col_.m_boundingBox.Set({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 2.0f});
        col_.m_boundingSphere.Set(1.0f, CVector(0.0f, 0.0f, 1.0f));
        CSimpleModelInfo* post = CModelInfo::AddSimpleModel(kFenPost, "fenpost");
        post->SetColModel(col_, false);
        post->SetLodDistances(100.0f);
        CModelInfo::AddSimpleModel(kFenCrate, "fencrate")->SetColModel(col_, false);
        // The crate is given object data and the post is not; the tests then expect the crate to
        // be placed as an object and the post as a building.
        CModelInfo::GetModelInfo(kFenCrate)->m_objectDataIndex = 0;
        CModelInfo::AddPAnimModel(kFenGate, "fengate")->SetColModel(col_, false);
    }
    static void TearDownTestSuite() { CModelInfo::Initialise(); }
    void SetUp() override {
        testing::internal::CaptureStderr();
        DATManager::Init();  // the placeholder trigger props stand on
        testing::internal::GetCapturedStderr();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        CPools::ClearForRestart();
        DATManager::Shutdown();
    }
    // A script argument that is either a number or text; a null text marks a number. The
    // constructors are implicit so that call lists can mix both.
    struct ArgValue {
        // Needed beside the double constructor: a literal 0 converts equally well to a double and
        // to a null pointer, so without this one such arguments would be ambiguous.
        ArgValue(int n) : number(n) {}
        ArgValue(double n) : number(n) {}
        ArgValue(const char* s) : text(s) {}
        double number = 0.0;
        const char* text = nullptr;
    };
    int Call(int (*command)(lua_State*), std::initializer_list<ArgValue> args) {
        ScriptVM::SetTop(L, 0);
        for (const ArgValue& a : args) {
            if (a.text != nullptr)
                ScriptVM::PushString(L, a.text);
            else
                ScriptVM::PushNumber(L, a.number);
        }
        // Remembered so that IntAt can find the results. The next Call overwrites it and empties
        // the stack, so results have to be read before then.
        args_ = static_cast<int>(args.size());
        return command(L);
    }
    int IntAt(int i) { return LuaParam::GetInt(L, args_ + i); }

    static inline CColModel col_;
    lua_State* L = nullptr;
    int args_ = 0;
};

TEST_F(PersistentEntityCommands, EachKindOfModelPlacesItsKindOfEntityAndTheHandleTakesItAway) {
    struct Case {
        ArgValue model;
        int kind;
        int entityType;
    };
    // The model may be given by ID or by name. The kind is the command's second result, and a
    // handle means something only together with it, since both are needed to look the entity up or
    // delete it.
    for (const Case& c : {Case{kFenPost, 4, ENTITY_TYPE_BUILDING}, Case{"fencrate", 0, ENTITY_TYPE_OBJECT},
                          Case{kFenGate, 5, ENTITY_TYPE_PROPANIM}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Call(cmdCreatePersistentEntity, {c.model, 40, 50, 3, 90, 7}), 2);
        const int handle = IntAt(0);
        ASSERT_EQ(IntAt(1), c.kind);
        CEntity* entity = CPools::GetEntity(handle, c.kind);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetType(), c.entityType);
        EXPECT_EQ(entity->GetPosition().x, 40.0f);
        EXPECT_EQ(entity->GetPosition().z, 3.0f);
        // 90 degrees go in and the entity holds half of pi, about 1.5708 radians.
        EXPECT_NEAR(entity->GetHeading(), 3.14159265f / 2.0f, 1e-4f) << "degrees in";
        if (c.kind != 5) {
            EXPECT_EQ(entity->m_nAreaCode, 7);
        }
        EXPECT_EQ(Call(cmdDeletePersistentEntity, {handle, c.kind}), 0);
        EXPECT_EQ(CPools::GetEntity(handle, c.kind), nullptr);
        Call(cmdDeletePersistentEntity, {handle, c.kind});  // a second time: nothing left to take
    }
    ASSERT_EQ(Call(cmdCreatePersistentEntity, {kFenCrate, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(CPools::GetObject(IntAt(0))->m_nObjectKind, OBJECT_KIND_MISSION);

    // An unknown name, an ID without a model, a negative ID and one far too large: each still
    // gives two results, both -1.
    for (ArgValue model : {ArgValue("nosuchpost"), ArgValue(kUndescribed), ArgValue(-1), ArgValue(1e9)}) {
        ASSERT_EQ(Call(cmdCreatePersistentEntity, {model, 0, 0, 0, 0, 0}), 2);
        EXPECT_EQ(IntAt(0), -1);
        EXPECT_EQ(IntAt(1), -1);
    }
    // Kinds that match no placed entity, among them a text where a number belongs; the call
    // returns without results.
    for (ArgValue kind : {ArgValue(1), ArgValue(-7), ArgValue(1e9), ArgValue("post")})
        EXPECT_EQ(Call(cmdDeletePersistentEntity, {0, kind}), 0);
}

TEST_F(PersistentEntityCommands, GeometryIsShownHiddenAndFlagTestedNearItsPoint) {
    ASSERT_EQ(Call(cmdCreatePersistentEntity, {kFenPost, 60, 60, 0, 0, 0}), 2);
    const CEntity* post = CPools::GetEntity(IntAt(0), 4);
    ASSERT_NE(post, nullptr);
    struct FlagCase {
        ArgValue word;
        double x;
        bool set;
    };
    // The post stands at (60, 60, 0). A search point 1 away finds it and one 15 away does not. The
    // words 59, -1 and 1e9 answer false even at the post itself, and the text "11" is read as a
    // number.
    for (const FlagCase& c : {FlagCase{EF_VISIBLE, 61, true}, FlagCase{EF_NOT_DRAWN, 61, false},
                              FlagCase{EF_VISIBLE, 75, false}, FlagCase{59, 60, false}, FlagCase{-1, 60, false},
                              FlagCase{1e9, 60, false}, FlagCase{"11", 60, true}}) {
        ASSERT_EQ(Call(cmdGetGeometryFlagState, {"fenpost", c.word, c.x, 60, 0}), 1);
        EXPECT_EQ(LuaParam::GetBool(L, 5), c.set) << c.x;
    }
    // The second argument hides (0) or shows (1) the model near the point. Hiding also takes away
    // its collision, and the sixth argument, given as 1 below, brings that back on showing.
    Call(cmdGeometryInstance, {kFenPost, 0, 61, 60, 0});
    EXPECT_TRUE(post->GetFlag(EF_NOT_DRAWN)) << "hidden";
    EXPECT_FALSE(post->GetFlag(EF_USES_COLLISION));
    Call(cmdGeometryInstance, {kFenPost, 1, 61, 60, 0, 1});
    EXPECT_FALSE(post->GetFlag(EF_NOT_DRAWN)) << "shown again, solid";
    EXPECT_TRUE(post->GetFlag(EF_USES_COLLISION));
    // An unknown model name must leave the post at that same point untouched.
    Call(cmdGeometryInstance, {"nosuchpost", 0, 61, 60, 0});
    EXPECT_FALSE(post->GetFlag(EF_NOT_DRAWN));
}

// A step passes the socket when, at the moment it draws level with it, the ball is within reach.
// How far along the step that happens has to come from an axis with movement, because an axis
// without any would mean dividing by zero.
TEST(BallStepPassesSocket, TheStepsFractionComesFromAnyAxisItMovesOn) {
    struct Case {
        const char* what;
        CVector p, d, s;
        float reach;
        bool passes;
    };
    // From y -5 a step of 10 is level with the socket halfway, 0.2 to the side and within 0.5. A
    // step of 2 ends at y -3 and never gets there. Without movement only the distance counts: 0.3
    // passes and 1.0 does not. The x and z cases have no movement along y.
    for (const Case& c : {
             Case{"still, close", {0.3f, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, true},
             Case{"still, far", {1.0f, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, false},
             Case{"along y past it", {0.2f, -5, 0}, {0, 10, 0}, {0, 0, 0}, 0.5f, true},
             Case{"along y, short of it", {0.2f, -5, 0}, {0, 2, 0}, {0, 0, 0}, 0.5f, false},
             Case{"along x only, past it", {-5, 0.3f, 0}, {10, 0, 0}, {0, 0, 0}, 0.5f, true},
             Case{"along x only, short of it", {-5, 0.3f, 0}, {2, 0, 0}, {0, 0, 0}, 0.5f, false},
             Case{"falling straight onto it", {0, 0, 5}, {0, 0, -10}, {0, 0, 0}, 0.5f, true},
             Case{"straight through its centre", {0, -5, 0}, {0, 10, 0}, {0, 0, 0}, 0.1f, true},
         }) {
        EXPECT_EQ(StepPassesPoint(c.p, c.d, c.s, c.reach), c.passes) << c.what;
    }
}

}  // namespace
