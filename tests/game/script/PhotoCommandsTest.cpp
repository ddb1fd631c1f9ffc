// The photography commands as a script calls them: the photo HUD's verdicts
// read once per photo; an entity or a point caught in the frame (a point
// from three rounded arguments), a wall between hiding it; and the walk over
// everything in view, objects before peds, peds by their ids, ending for
// good until it starts again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/PedEnums.h"
#include "game/physics/ObjectData.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PhotoCommands.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/WorldQueryFixture.h"
#include "support/CommandCall.h"
#include "support/CommandRow.h"

namespace {


// The pool's peds as the targeting's candidates, the player among them.
class PoolPeds : public ITargetingPeds {
public:
    int PedSlots() const override { return CPools::ms_pPedPool->GetSize(); }
    CEntity* PedInSlot(int i) const override { return CPools::ms_pPedPool->GetSlot(i); }
    bool IsPlayer(const CEntity* e) const override { return e == player; }
    const CEntity* player = nullptr;
};

constexpr int kCrateModel = 9311;
constexpr int kWallModel = 9312;
constexpr float kPi = 3.1415927f;

// The player at the origin facing +y with the camera at his eye; crates
// that take hits and may be aimed at.
class PhotoCommands : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kCrateModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}));
        m_savedData = CObjectData::ms_aObjectInfo;
        m_savedDataCount = CObjectData::ms_nObjectIndex;
        m_crateData = std::make_unique<CObjectData[]>(1);
        m_crateData[0].m_hitPointsAndTargetable = (100 << 1) | 1;
        m_crateData[0].m_modelIndex = kCrateModel;
        CObjectData::ms_aObjectInfo = m_crateData.get();
        CObjectData::ms_nObjectIndex = 1;
        CModelInfo::GetModelInfo(kCrateModel)->m_objectDataIndex = 0;

        m_player = Place<CPed>(-1, {0, 0, 0});
        m_player->m_nPedType = PedTypeEnum::PLAYER1;
        g_Controller0Ped = m_player;
        m_peds.player = m_player;
        SetTargetingPeds(&m_peds);
        m_targeting = m_player->GetTargetingSystem();
        ASSERT_NE(m_targeting, nullptr);
        m_targeting->SetParams(kPi / 2.0f, 1.0f, kPi / 3.0f, 1.0f, 0.1f, 20.0f, kPi, 1.0f, 3.0f, 0.0f, false);
        m_savedCamera = g_CameraManager.m_vecPosition;
        g_CameraManager.m_vecPosition = CVector(0.0f, 0.0f, 1.5f);
        CTimer::m_snTimeInMilliseconds = 10000;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        g_CameraManager.m_vecPosition = m_savedCamera;
        SetTargetingPeds(nullptr);
        CObjectData::ms_aObjectInfo = m_savedData;
        CObjectData::ms_nObjectIndex = m_savedDataCount;
        QueryWorld::TearDown();
    }
    CObject* Crate(const CVector& at) { return Place<CObject>(kCrateModel, at); }
    CPed* Folk(const CVector& at) {
        CPed* ped = Place<CPed>(-1, at);
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        return ped;
    }
    // A solid wall of a building from lo to hi.
    void Wall(const CVector& lo, const CVector& hi) {
        const int model = kWallModel + int(models_.size());
        AddModel(model, MODELINFO_SIMPLE, query_fixture::BoxModel(lo, hi));
        Place<CBuilding>(model, {0, 0, 0});
    }
    void Look() {
        CTimer::m_snTimeInMilliseconds += 1000;
        m_targeting->Update(true);
    }
    // The walk's next (id, type).
    std::pair<int, int> Next() {
        EXPECT_EQ(call(ExpectedCommandRow("PhotoGetEntityNext"), {}), 2);
        return {int(call.Number(0)), int(call.Number(1))};
    }

    CommandCall call;
    PoolPeds m_peds;
    CPed* m_player = nullptr;
    TargetingSystem* m_targeting = nullptr;
    std::unique_ptr<CObjectData[]> m_crateData;
    CObjectData* m_savedData = nullptr;
    int m_savedDataCount = 0;
    CVector m_savedCamera;
};

TEST_F(PhotoCommands, TheWalkGivesObjectsBySlotThenPedsByIdAndThenEndsForGood) {
    CObject* ahead = Crate({3.0f, 8.0f, 0.0f});
    Crate({0.0f, -6.0f, 0.0f});  // behind the photographer
    CPed* folk = Folk({-2.0f, 7.0f, 0.0f});
    Look();
    const int slot = CPools::ms_pObjectPool->GetIndexFromPool(ahead);
    ASSERT_TRUE(EntityInFrame(slot, kScriptObject, true));

    call(ExpectedCommandRow("PhotoGetEntityStart"), {});
    const std::pair<int, int> expected[] = {
        {slot, kScriptObject}, {int(GetPedID(folk)), kScriptPed}, {-1, -1}, {-1, -1}};
    for (const auto& e : expected) EXPECT_EQ(Next(), e);

    call(ExpectedCommandRow("PhotoGetEntityStart"), {});
    EXPECT_EQ(Next(), expected[0]) << "a new walk starts over";
}

TEST_F(PhotoCommands, ASubjectBehindAWallOrOutOfViewIsNotInThePicture) {
    CPed* folk = Folk({-2.0f, 7.0f, 0.0f});
    CPed* behind = Folk({0.0f, -5.0f, 0.0f});
    Look();
    ASSERT_EQ(call(ExpectedCommandRow("PhotoTargetInFrame"), {int(GetPedID(folk)), kScriptPed}), 1);
    EXPECT_TRUE(call.Bool(0));
    call(ExpectedCommandRow("PhotoTargetInFrame"), {int(GetPedID(behind)), kScriptPed});
    EXPECT_FALSE(call.Bool(0));
    call(ExpectedCommandRow("PhotoTargetInFrame"), {-1, kScriptPed});
    EXPECT_FALSE(call.Bool(0)) << "names nothing";

    Wall({-3.0f, 4.9f, 0.0f}, {-0.5f, 5.1f, 4.0f});
    Look();
    call(ExpectedCommandRow("PhotoTargetInFrame"), {int(GetPedID(folk)), kScriptPed});
    EXPECT_FALSE(call.Bool(0)) << "the wall stands between";
}

TEST_F(PhotoCommands, APointIsTestedAtItsRoundedArgumentsJustAboveTheGround) {
    // A wall right of the line ahead, and a low one left of it.
    Wall({0.3f, 4.9f, 0.0f}, {1.5f, 5.1f, 4.0f});
    Wall({-1.5f, 4.9f, 0.0f}, {0.3f, 5.1f, 1.0f});
    Look();
    struct Case {
        std::initializer_list<CommandArg> args;
        bool inFrame;
    };
    const Case cases[] = {
        {{0.45, 10.0, 1.4}, true},    // (0, 10, 1.3): clear over the low wall
        {{0.55, 10.0, 1.4}, false},   // x rounds to 1: the line meets the wall
        {{-0.4, 10.0, 0.4}, false},   // z rounds to 0: the low wall blocks
        {{0.0, -10.0, 1.0}, false},   // behind the photographer
        {{0.0, 10.0}, false},         // two arguments name an entity: none here
        {{0.0}, false},
        {{0.0, 10.0, 1.0, 1.0}, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(call(ExpectedCommandRow("PhotoTargetInFrame"), c.args), 1);
        EXPECT_EQ(call.Bool(0), c.inFrame) << c.args.size() << " arguments, first " << c.args.begin()->number;
    }
}

TEST_F(PhotoCommands, EachPhotoIsReportedOnceWithTheVerdictItWasTakenUnder) {
    HUDComponent* saved = CHud::m_HUDComponentPtrArray[CHud::kPhoto];
    HUDPhoto photo;
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &photo;

    call(ExpectedCommandRow("PhotoSetValid"), {true, "PHO_GOOD", "PHO_SIGN"});
    EXPECT_EQ(photo.m_ResultKey, HashUCstring("PHO_GOOD"));
    EXPECT_EQ(photo.m_ResultParameterKey, HashUCstring("PHO_SIGN"));
    call(ExpectedCommandRow("PhotoIsSetValid"), {});
    EXPECT_TRUE(call.Bool(0));
    CTimer::m_snTimeInMilliseconds += HUDPhoto::kJudgeMs;
    call(ExpectedCommandRow("PhotoIsSetValid"), {});
    EXPECT_FALSE(call.Bool(0)) << "not renewed in time";
    call(ExpectedCommandRow("PhotoSetValid"), {true});
    EXPECT_EQ(photo.m_ResultKey, 0u);

    photo.m_bPhotoTaken = true;
    photo.m_bPhotoGood = true;
    ASSERT_EQ(call(ExpectedCommandRow("PhotoHasBeenTaken"), {}), 2);
    EXPECT_TRUE(call.Bool(0));
    EXPECT_TRUE(call.Bool(1));
    call(ExpectedCommandRow("PhotoHasBeenTaken"), {});
    EXPECT_FALSE(call.Bool(0)) << "reported once";

    call(ExpectedCommandRow("PhotoShowExitString"), {false});
    EXPECT_FALSE(photo.m_bShowExitHint);
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = saved;
}

}  // namespace
