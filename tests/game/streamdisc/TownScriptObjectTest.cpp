// An object a script makes in the sample town: a bin by the Gullhouse's door,
// asked for below the lowest ground, stands on the pavement, is found by a
// search round it and is drawn.
#include <gtest/gtest.h>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "StreetView.h"

namespace {

// Sets up the street with collision and models loaded round one spot, then calls the object
// commands directly on a bare Lua state, with no script file run. Each command's arguments are
// pushed by hand and its results read from above them. The handle from the create call is kept in
// the fixture, so the search can be checked against it and teardown can delete the object.
const CVector kDoorBin(-94.0f, -401.0f, 0.0f);
const CVector kDoorBinEye(kDoorBin.x + 2.5f, kDoorBin.y - 4.0f, 1.8f);

class TownScriptObject : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(nullptr));
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kDoorBin, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kDoorBin.x, kDoorBin.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        // Teardown also runs when SetUp stops at a failed assertion, so the state may never have
        // been opened.
        if (L != nullptr) ScriptVM::Close(L);
        DeleteObject(m_bin);
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
    }

    lua_State* L = nullptr;
    int m_bin = -1;
};

TEST_F(TownScriptObject, ABinMadeByTheGullhouseStandsOnThePavementAndIsDrawn) {
    ScriptVM::PushString(L, "town_bin");
    ScriptVM::PushNumber(L, kDoorBin.x);
    ScriptVM::PushNumber(L, kDoorBin.y);
    ScriptVM::PushNumber(L, -20.0);
    ASSERT_EQ(cmdObjectCreateXYZ(L), 1);
    // LuaParam counts from zero: the four arguments are 0 to 3, so the first result is at 4.
    m_bin = LuaParam::GetInt(L, 4);
    CObject* bin = ScriptObject(m_bin);
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->m_nModelIndex, CModelInfo::GetModelIndex("town_bin"));

    const CVector at = bin->GetPosition();
    const float ground = CWorld::FindGroundZForCoord(kDoorBin.x, kDoorBin.y, 1);
    EXPECT_FLOAT_EQ(at.x, kDoorBin.x);
    EXPECT_FLOAT_EQ(at.y, kDoorBin.y);
    // The object's position is its centre of mass, so it stands above the ground by the distance
    // down to the model's base.
    EXPECT_FLOAT_EQ(at.z, ground + bin->GetDistanceFromCentreOfMassToBaseOfModel());
    EXPECT_GT(ground, -1.0f) << "the pavement, not the fallback below the town";
    EXPECT_LT(ground, 1.0f);

    // Clearing the stack drops the create call's values, so this call's results start at 4 again.
    ScriptVM::SetTop(L, 0);
    // The search point is 0.5 off on both x and y, about 0.71 from the bin and so within the 1.0
    // passed last.
    for (float v : {at.x + 0.5f, at.y - 0.5f, at.z, 1.0f}) ScriptVM::PushNumber(L, v);
    const int results = cmdObjectFindInArea(L);
    ASSERT_GE(results, 2);
    EXPECT_TRUE(LuaParam::GetBool(L, 4));
    bool found = false;
    // The first result is the found flag, so handles start at 5; the bin may be any of them.
    for (int i = 1; i < results; ++i) found = found || LuaParam::GetInt(L, 4 + i) == m_bin;
    EXPECT_TRUE(found);

    Look(kDoorBinEye, kDoorBin);
    EXPECT_GT(PixelsOf({bin}), 200) << "the bin is drawn";
    EXPECT_NE(bin->m_pQvlObject, nullptr);
}

}  // namespace
