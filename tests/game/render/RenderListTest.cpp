// The world render lists: the scan into the visible, off-screen and alpha
// lists, the level-of-detail and fading rules, the list bounds and the two
// passes of the opaque world.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/render/LinkList.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"
#include "game/camera/CameraServiceImpl.h"
#include "support/StandIns.h"

namespace {

// Drives the renderer's static lists and counters directly, with buildings standing in for
// whatever the scene needs. The fixture registers three models round one shared atomic, puts the
// camera at the origin and clears the lists, so an entity's x and y give its distance straight
// away. Tests then either put entities in the world and scan its cells, or keep them out of it and
// call the visibility, fading and list functions themselves. Because that state is static, a test
// that changes a pass flag or an entity's type puts it back before it ends.
constexpr int kModel = 2100;
constexpr int kFarModel = 2101;
constexpr int kMissingModel = 2102;

struct Item {
    int id;
    float key;
};

// The list has a fixed number of links, given to Init. Insertion walks by key and puts a new entry
// in front of equal ones, so keys 5, 1, 5 for a, b, c come out as b, c, a.
TEST(LinkList, KeepsAscendingOrderWithEqualKeysFirstAndRefusesWhenFull) {
    CLinkList<AlphaObjectInfo> list;
    list.Init(3);
    int a = 0, b = 0, c = 0, d = 0;
    ASSERT_NE(list.InsertSorted({&a, 5.0f}), nullptr);
    ASSERT_NE(list.InsertSorted({&b, 1.0f}), nullptr);
    ASSERT_NE(list.InsertSorted({&c, 5.0f}), nullptr);  // before a
    EXPECT_TRUE(list.IsFull());
    // The key 0.5 would sort to the very front, so the null shows that a full list refuses by room
    // alone and does not push out a farther entry.
    EXPECT_EQ(list.InsertSorted({&d, 0.5f}), nullptr);
    std::vector<void*> order;
    list.ForEach([&](AlphaObjectInfo& info) { order.push_back(info.item); });
    EXPECT_EQ(order, (std::vector<void*>{&b, &c, &a}));
    list.Remove(list.First());
    EXPECT_EQ(list.Count(), 2);
    // The link freed by Remove can be used again, so the list takes a third entry once more.
    ASSERT_NE(list.InsertSorted({&d, 9.0f}), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // An empty list has First equal to End, not null, which is what a loop over it must test for.
    EXPECT_EQ(list.First(), list.End());
}

class RenderLists : public ::testing::Test {
protected:
    // Pools and world are started once for the whole suite; SetUp and TearDown renew only the
    // models, lists and placed entities between tests.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        CModelInfo::Initialise();
        // The count of records has to lie above the highest model index used here, 2102.
        StartStreamingRecords(2200);
        CStreaming::GetStreamingInfoOrNull(kMissingModel)->SetCdPosnAndSize(1, 1);
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.0f, CVector());
        atomic_ = std::make_unique<CAtomic>();
        model_ = AddModel(kModel, 150.0f);
        farModel_ = AddModel(kFarModel, 600.0f);
        // A null atomic is what makes this model count as not loaded; its other settings match
        // those of kModel.
        AddModel(kMissingModel, 150.0f)->m_pAtomic = nullptr;
        CRenderer::Init();
        CVisibilityPlugins::Initialise();
        CRenderer::ms_nNoOfVisibleEntities = CRenderer::ms_nNoOfInVisibleEntities = 0;
        CRenderer::ms_nRefusedVisibleEntities = 0;
        CRenderer::ms_vecCameraPosition = CVector();
        CVisibilityPlugins::InitAlphaEntityList();
        // Entities stamped with the current scan code are skipped by a scan, so each test begins
        // with a fresh one.
        CWorld::AdvanceCurrentRenderScanCode();
        standins::SetViewRange(0.0f);
        g_CameraManager.m_fLODDistMultiplier = 1.0f;
        SetCameraService(&TheCameraService());  // the view, as the stages install it
    }
    // Entities go first, while their models and the atomic they share are still there. The atomic
    // itself outlives this method, since atomic_ is released only with the fixture.
    void TearDown() override {
        for (CBuilding* e : placed_) {
            // This is also called for entities placed with add false, which never entered the
            // world. A test that changed an entity's type has to set it back to building before
            // this point.
            CWorld::Remove(e);
            e->DeleteQvlObject();
            delete e;
        }
        placed_.clear();
        model_->RemoveQvlObject();
        farModel_->RemoveQvlObject();
        CModelInfo::Initialise();
        CVisibilityPlugins::Shutdown();
        CRenderer::Shutdown();
        standins::SetViewRange(0.0f);
        SetCameraService(nullptr);
    }

    CSimpleModelInfo* AddModel(int index, float lod) {
        CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(index, "testprop");
        mi->SetColModel(col_, false);
        mi->SetLodDistances(lod);
        // Unique: entities share the model's atomic instead of cloning it.
        mi->SetFlag(CSimpleModelInfo::FLAG_UNIQUE, 1);
        mi->m_pAtomic = atomic_.get();
        // Full alpha means the model has already faded in; without it the distance tests would get
        // the fade-in result instead of a visible entity.
        mi->m_alpha = 255;
        return mi;
    }

    // Makes a building without its render object, and leaves it out of the world's cells when add
    // is false. The fixture owns the result through placed_, so tests must not delete it.
    CBuilding* Place(int model, float x, float y, bool add = true) {
        auto* e = new CBuilding();
        e->SetModelIndexNoCreate(model);
        e->SetPosition(x, y, 0.0f);
        if (add) CWorld::Add(e);
        placed_.push_back(e);
        return e;
    }

    static int Visible() { return CRenderer::ms_nNoOfVisibleEntities; }

    CColModel col_;
    std::unique_ptr<CAtomic> atomic_;
    CSimpleModelInfo* model_ = nullptr;
    CSimpleModelInfo* farModel_ = nullptr;
    // Holds the entities in the order they were placed, which the list bound test relies on when
    // it compares by index.
    std::vector<CBuilding*> placed_;
};

TEST_F(RenderLists, AnEntityInTwoCellsIsListedOnce) {
    // Straddles the line between cells 17 and 18 on x.
    CBuilding* e = Place(kModel, 0.0f, 10.0f);
    // Cells are indexed as row * 36 + column, so these two are neighbours on x in row 18. The box
    // reaches from -1 to 1 on x and so lies in both.
    CSector* left = &CWorld::ms_aSectors[18 * 36 + 17];
    CSector* right = &CWorld::ms_aSectors[18 * 36 + 18];
    CRenderer::ScanSectorList(left->m_lists);
    CRenderer::ScanSectorList(right->m_lists);
    ASSERT_EQ(Visible(), 1);
    EXPECT_EQ(CRenderer::ms_aVisibleEntityPtrs[0], e);
    // A new scan code lists it again.
    CWorld::AdvanceCurrentRenderScanCode();
    CRenderer::ScanSectorList(right->m_lists);
    // The list was not emptied in between, so the same entity now stands in it twice.
    EXPECT_EQ(Visible(), 2);
}

TEST_F(RenderLists, TheVisibleListRefusesWhatItCannotHold) {
    for (int i = 0; i < CRenderer::kMaxVisibleEntities + 5; ++i) Place(kModel, 0.0f, 0.0f, false);
    for (CBuilding* e : placed_) CRenderer::AddVisibleEntity(e);
    EXPECT_EQ(Visible(), CRenderer::kMaxVisibleEntities);
    EXPECT_EQ(CRenderer::ms_nRefusedVisibleEntities, 5);
    // The last slot still holds the entity that filled it: the five late ones are counted and
    // dropped, not written over earlier entries.
    EXPECT_EQ(CRenderer::ms_aVisibleEntityPtrs[CRenderer::kMaxVisibleEntities - 1],
              placed_[CRenderer::kMaxVisibleEntities - 1]);
}

TEST_F(RenderLists, TheOffScreenListHoldsAtMost149NearEntities) {
    // Everything counts as off screen; all lie within 30 units of the camera.
    standins::SetViewRange(0.001f);
    // The grid runs from (5, 5) to (14, 20), whose far corner is about 24.4 units away, and its
    // 160 entities are more than the list takes.
    for (int i = 0; i < 160; ++i) Place(kModel, 5.0f + float(i % 10), 5.0f + float(i / 10), false);
    CBuilding* far = Place(kModel, 31.0f, 0.0f, false);
    for (CBuilding* e : placed_) {
        EXPECT_EQ(CRenderer::SetupEntityVisibility(e), CRenderer::kVisibilityOffScreen);
    }
    // The entities enter the world only now, under a new scan code, so that the scan below is what
    // fills the list.
    CWorld::AdvanceCurrentRenderScanCode();
    for (CBuilding* e : placed_) CWorld::Add(e);
    CRenderer::ScanSectorList(CWorld::ms_aSectors[18 * 36 + 18].m_lists);
    CRenderer::ScanSectorList(CWorld::ms_aSectors[18 * 36 + 17].m_lists);
    // The building at (31, 0) straddles y = 0, so it lies in row 17 as well as row 18.
    CRenderer::ScanSectorList(CWorld::ms_aSectors[17 * 36 + 18].m_lists);
    EXPECT_EQ(CRenderer::ms_nNoOfInVisibleEntities, CRenderer::kMaxInVisibleUsed);
    // Distance keeps an entity out of the list but not from being flagged: at 31 units it is past
    // the limit of 30 and still marked off screen.
    EXPECT_TRUE(far->GetFlag(EF_OFF_SCREEN));
    for (int i = 0; i < CRenderer::ms_nNoOfInVisibleEntities; ++i) EXPECT_NE(CRenderer::ms_aInVisibleEntityPtrs[i], far);
}

// For a draw distance of 150 the bands are: visible up to 150, fading up to 170, requested up to
// 200, nothing beyond. A fading entity gets the off-screen code because the alpha list draws it,
// so it must not enter the visible list too.
TEST_F(RenderLists, LevelOfDetailDistances) {
    struct Case {
        int model;
        float x;
        int code;
        int alphaEntries;  // entries the alpha list gained
        const char* what;
    };
    const Case cases[] = {
        {kModel, 100.0f, CRenderer::kVisibilityVisible, 0, "inside the draw distance"},
        {kModel, 160.0f, CRenderer::kVisibilityOffScreen, 1, "within 20 beyond it: fades"},
        {kModel, 175.0f, CRenderer::kVisibilityStreamMe, 0, "wanted again within 50 beyond it"},
        {kModel, 250.0f, CRenderer::kVisibilityInvisible, 0, "far beyond it"},
        // Past 330 the farthest level of detail is chosen: 400 is tested at 600.
        {kFarModel, 400.0f, CRenderer::kVisibilityOffScreen, 1, "far model at 400"},
        {kMissingModel, 100.0f, CRenderer::kVisibilityStreamMe, 0, "not loaded"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count below is what this one entity added.
        CVisibilityPlugins::InitAlphaEntityList();
        CBuilding* e = Place(c.model, c.x, 0.0f, false);
        EXPECT_EQ(CRenderer::SetupEntityVisibility(e), c.code) << c.what;
        EXPECT_EQ(CVisibilityPlugins::m_alphaEntityList.Count(), c.alphaEntries) << c.what;
    }
    // The far model is drawn at its farthest detail with its full alpha.
    CBuilding* e = Place(kFarModel, 400.0f, 0.0f, false);
    // The distance passed is the 600 it is tested at, not the real 400; 600 is just its draw
    // distance, so no fading has begun.
    EXPECT_EQ(CVisibilityPlugins::FadingAlpha(e, 600.0f), 255);
}

// The scan turns the stream-me result into a request: the request count goes up by one and the
// entity stays out of the visible list.
TEST_F(RenderLists, UnloadedModelsAreRequestedUnlessThrottled) {
    const int before = CStreaming::ms_numModelsRequested;
    Place(kMissingModel, 10.0f, 10.0f);
    CRenderer::ScanSectorList(CWorld::ms_aSectors[18 * 36 + 18].m_lists);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, before + 1);
    EXPECT_EQ(Visible(), 0);
}

TEST_F(RenderLists, ModelsFadeInThroughTheAlphaList) {
    // The fade-in alpha belongs to the model, not the entity, and each visibility check moves it
    // on by one step.
    model_->m_alpha = 0;
    CBuilding* e = Place(kModel, 50.0f, 0.0f, false);
    int frames = 0;
    while (CRenderer::SetupEntityVisibility(e) != CRenderer::kVisibilityVisible) {
        EXPECT_TRUE(e->GetFlag(EF_FADING));
        // Ends the test if the alpha never reaches full, where the loop would otherwise run for
        // ever.
        ASSERT_LT(++frames, 20);
    }
    // Fifteen checks bring the alpha to 240 and still report fading; the sixteenth would make 256,
    // is held at 255 and reports visible.
    EXPECT_EQ(frames, 15);  // 16 steps of 16 reach 255
    EXPECT_EQ(model_->m_alpha, 255);
}

TEST_F(RenderLists, FadingAlphas) {
    CBuilding* e = Place(kModel, 0.0f, 0.0f, false);
    struct Case {
        float distance;
        int alpha;
    };
    // Draw distance 150: full up to 150, a tenth at 168, nothing from 170.
    const Case cases[] = {{100.0f, 255}, {150.0f, 255}, {160.0f, 127}, {168.0f, 25}, {170.0f, 0}, {200.0f, 0}};
    // The fade is linear over the last 20 units and the result is cut to a whole number: at 160 it
    // is 255 * 10 / 20 = 127.5, giving 127.
    for (const Case& c : cases) EXPECT_EQ(CVisibilityPlugins::FadingAlpha(e, c.distance), c.alpha) << c.distance;
    model_->m_alpha = 128;
    // The distance fade scales the model's own alpha: 128 * 0.1 = 12.8, cut to 12.
    EXPECT_EQ(CVisibilityPlugins::FadingAlpha(e, 168.0f), 12);
}

// Between finish and start the alpha falls linearly: at 45 with 60 and 30 it is 255 * 15 / 30, cut
// to 127. A finish of 0 means no fade band, so 59.9 is still full and 60 is already nothing.
TEST(PropFading, FactorFromStartOverFinishAndNothingPastTheStartWithoutAFinish) {
    const struct {
        float start, finish, distance;
        int alpha;
    } cases[] = {
        {60.0f, 30.0f, 10.0f, 255}, {60.0f, 30.0f, 45.0f, 127}, {60.0f, 30.0f, 60.0f, 0},
        {60.0f, 30.0f, 90.0f, 0},   {60.0f, 0.0f, 10.0f, 255},  {60.0f, 0.0f, 59.9f, 255},
        {60.0f, 0.0f, 60.0f, 0},    {60.0f, 0.0f, 61.0f, 0},    {60.0f, 0.0f, 5000.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVisibilityPlugins::PropFadingAlpha(c.start, c.finish, c.distance), c.alpha)
            << c.start << " " << c.finish << " " << c.distance;
    }
}

TEST_F(RenderLists, The201stFaderIsNotListed) {
    for (int i = 0; i < CVisibilityPlugins::kAlphaEntityListSize; ++i) {
        EXPECT_TRUE(CVisibilityPlugins::InsertEntityIntoSortedList(Place(kModel, 0, 0, false), float(i)));
    }
    CBuilding* last = Place(kModel, 0, 0, false);
    // Key 1 would sort near the front, yet a full list refuses it and tells the caller by
    // returning false.
    EXPECT_FALSE(CVisibilityPlugins::InsertEntityIntoSortedList(last, 1.0f));
    EXPECT_EQ(CVisibilityPlugins::m_alphaEntityList.Count(), CVisibilityPlugins::kAlphaEntityListSize);
    // Underwater entities take their own list first.
    last->SetFlag(EF_UNDERWATER, true);
    // Succeeds although the main alpha list is still full, since the underwater list has room of
    // its own.
    EXPECT_TRUE(CVisibilityPlugins::InsertEntityIntoSortedList(last, 1.0f));
    EXPECT_EQ(CVisibilityPlugins::m_alphaUnderwaterEntityList.Count(), 1);
}

// Both passes walk the same visible list, so a vehicle is met twice but may be queued only once.
// One in water goes to a separate sorted list instead.
TEST_F(RenderLists, AVehicleOutOfWaterEntersTheAlphaListOnceForBothPasses) {
    CBuilding* vehicle = Place(kModel, 10.0f, 0.0f, false);
    vehicle->SetType(ENTITY_TYPE_VEHICLE);
    CBuilding* boat = Place(kModel, 20.0f, 0.0f, false);
    boat->SetType(ENTITY_TYPE_VEHICLE);
    boat->SetFlag(EF_IN_WATER, true);
    CRenderer::AddVisibleEntity(vehicle);
    CRenderer::AddVisibleEntity(boat);
    Shader::m_bRenderOnlyOpaque = true;
    CRenderer::RenderEverythingBarRoads();
    Shader::m_bRenderOnlyOpaque = false;
    Shader::m_bRenderOnlyAlpha = true;
    CRenderer::RenderEverythingBarRoads();
    Shader::m_bRenderOnlyAlpha = false;
    ASSERT_EQ(CVisibilityPlugins::m_alphaEntityList.Count(), 1);
    EXPECT_EQ(CVisibilityPlugins::m_alphaEntityList.First()->item.item, vehicle);
    ASSERT_EQ(CRenderer::gSortedVehiclesInWater.Count(), 1);
    EXPECT_EQ(CRenderer::gSortedVehiclesInWater.First()->item.ent, boat);
    // The key is the squared distance from the camera: 20 * 20 = 400.
    EXPECT_FLOAT_EQ(CRenderer::gSortedVehiclesInWater.First()->item.key, 400.0f);
    // Buildings again for the clean-up.
    vehicle->SetType(ENTITY_TYPE_BUILDING);
    boat->SetType(ENTITY_TYPE_BUILDING);
}

TEST_F(RenderLists, BigBuildingsMoveToTheFrontOfTheirCell) {
    CBuilding* a = Place(kModel, 10.0f, 10.0f);
    CBuilding* big = Place(kModel, 11.0f, 11.0f, false);
    big->SetFlag(EF_BIG_BUILDING, true);
    CPtrList& list = CWorld::ms_aSectors[18 * 36 + 18].m_lists[0];
    // Put into the cell's list by hand, without going through CWorld::Add.
    CPtrNode::Create(big)->Add(list);
    // Adding to a cell puts an entity at the front, so a is taken out and added again; otherwise
    // big would already be first and the sort would prove nothing.
    CWorld::Remove(a);
    CWorld::Add(a);  // a is first now
    ASSERT_EQ(list.GetFirst()->GetEntity(), a);
    CRenderer::SortBIGBuildings();
    EXPECT_EQ(list.GetFirst()->GetEntity(), big);
    // Taken out by hand as it was put in, so the cell keeps no node for an entity that TearDown
    // deletes.
    list.RemoveEntity(big);
}

// A callback returns the atomic when it draws it and null when it leaves it out. Distances are
// compared squared, and reaching the limit exactly already counts as too far.
TEST_F(RenderLists, PedAndVehicleCallbacksChooseByDistance) {
    CClump clump;
    CFrame root;
    clump.SetFrame(&root);
    CAtomic part;
    clump.AddAtomic(&part);
    part.m_nUser = kModel;  // a wheel's model description
    auto placeAt = [&](float x) {
        root.GetLocal().pos = CVector(x, 0.0f, 0.0f);
        root.UpdateElements();
    };
    CVisibilityPlugins::ms_pCameraPosn = CVector();
    CVisibilityPlugins::ms_pedLodDist = 100.0f;  // 10 units
    placeAt(10.0f);
    EXPECT_EQ(CVisibilityPlugins::RenderPedCB(&part), nullptr);
    placeAt(9.99f);
    EXPECT_EQ(CVisibilityPlugins::RenderPedCB(&part), &part);

    // Vehicles: high-detail parts and wheels go at 75 units.
    placeAt(75.0f);
    // Stores the squared distance that the vehicle callbacks read, 75 * 75 = 5625, so it must be
    // called again after each move of the clump.
    CVisibilityPlugins::SetupVehicleVariables(&clump);
    EXPECT_FLOAT_EQ(CVisibilityPlugins::gVehicleDistanceFromCamera, 5625.0f);
    EXPECT_EQ(CVisibilityPlugins::RenderVehicleHiDetailCB(&part), nullptr);
    EXPECT_EQ(CVisibilityPlugins::RenderWheelAtomicCB(&part), nullptr);
    EXPECT_EQ(CVisibilityPlugins::RenderVehicleHiDetailAlphaCB(&part), nullptr);
    placeAt(74.9f);
    CVisibilityPlugins::SetupVehicleVariables(&clump);
    EXPECT_EQ(CVisibilityPlugins::RenderVehicleHiDetailCB(&part), &part);
    EXPECT_EQ(CVisibilityPlugins::RenderWheelAtomicCB(&part), &part);
    // The wheel callback looks up its model by this index, so an index without a model gives null
    // even within range.
    part.m_nUser = 11999;  // no model description there
    EXPECT_EQ(CVisibilityPlugins::RenderWheelAtomicCB(&part), nullptr);
    // The alpha part is kept for the vehicle's alpha pass, then drawn in it.
    CVisibilityPlugins::m_alphaList.Clear();
    EXPECT_EQ(CVisibilityPlugins::RenderVehicleHiDetailAlphaCB(&part), nullptr);
    EXPECT_EQ(CVisibilityPlugins::m_alphaList.Count(), 1);
    // With this set the callback draws the part at once instead of queueing it for later.
    CVisibilityPlugins::gRenderAlphaAtomics = 1.0f;
    EXPECT_EQ(CVisibilityPlugins::RenderVehicleHiDetailAlphaCB(&part), &part);
    CVisibilityPlugins::gRenderAlphaAtomics = 0.0f;
    CVisibilityPlugins::m_alphaList.Clear();
    // The part and frame are locals destroyed before the clump, so they are detached while they
    // still exist.
    clump.RemoveAtomic(&part);
    clump.SetFrame(nullptr);
}

TEST_F(RenderLists, AnAdditiveFaderLeavesTheRenderStatesAsTheyWere) {
    model_->SetDrawAdditive(1);
    CBuilding* e = Place(kModel, 100.0f, 0.0f, false);
    // Place makes no render object, and the fading draw needs one; TearDown deletes it.
    e->CreateQvlObject(false, false);
    e->SetFlag(EF_FADING, true);
    const QvlRenderState saved[7] = {QVLRS_ZWRITE,    QVLRS_ZTEST,     QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND,
                                     QVLRS_DESTBLEND, QVLRS_RESERVED7, QVLRS_FOGENABLE};
    const int values[7] = {1, 0, 0, QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA, 1, 1};
    int before[7] = {};
    for (int i = 0; i < 7; ++i) {
        QvlRenderStateSet(saved[i], QvlRSValue(values[i]));
        // Reads the state back after setting it, so the later comparison is between two values
        // reported by the device.
        QvlRenderStateGet(saved[i], &before[i]);
    }
    CVisibilityPlugins::RenderFadingEntity(e, 100.0f);
    for (int i = 0; i < 7; ++i) {
        // Starts at a value that differs from the zeros in before, so a read that writes nothing
        // fails the comparison.
        int now = -1;
        QvlRenderStateGet(saved[i], &now);
        EXPECT_EQ(now, before[i]) << "state " << int(saved[i]);
    }
    EXPECT_FALSE(e->GetFlag(EF_ALPHA_PASS));
    EXPECT_FALSE(Shader::m_bDualAlphaPass);
}

TEST(ScanSectorPoly, CoversTheCellsOfATriangleWithinTheGrid) {
    CPools::Initialise();
    CWorld::Initialise();
    // Static, so the callback can reach it without a capture.
    static std::vector<int> visited;
    visited.clear();
    auto record = [](CPtrList* lists) {
        // The scan hands over only a cell's lists; casting back to the cell works as long as
        // m_lists stands at the start of CSector.
        visited.push_back(static_cast<int>((reinterpret_cast<CSector*>(lists) - CWorld::ms_aSectors)));
    };
    const CVector2D triangle[3] = {CVector2D(1.5f, 1.5f), CVector2D(4.5f, 1.5f), CVector2D(1.5f, 3.5f)};
    CRenderer::ScanSectorPoly(triangle, 3, record);
    // Corners are in cell units and rows come in ascending order. The slanted edge is at x = 3.75
    // where y = 2 and at 2.25 where y = 3, so row 2 ends at cell 3 and row 3 at cell 2.
    const std::vector<int> expected = {1 * 36 + 1, 1 * 36 + 2, 1 * 36 + 3, 1 * 36 + 4,
                                       2 * 36 + 1, 2 * 36 + 2, 2 * 36 + 3, 3 * 36 + 1, 3 * 36 + 2};
    EXPECT_EQ(visited, expected);
    // Clipped to the grid.
    visited.clear();
    // Most of this triangle has negative coordinates; only its tip at (0.5, 0.5) reaches into the
    // grid, in cell 0.
    const CVector2D edge[3] = {CVector2D(-3.0f, -3.0f), CVector2D(0.5f, -3.0f), CVector2D(0.5f, 0.5f)};
    CRenderer::ScanSectorPoly(edge, 3, record);
    EXPECT_EQ(visited, (std::vector<int>{0}));
}

TEST(FrustumHelpers, LimitAndDelta) {
    CVector v(10.0f, 0.0f, -10.0f);
    // Moves the point along the line from the origin given until its z is the limit: from 10 to
    // -10 is 20 down, to -100 is 110, so x becomes 10 * 110 / 20 = 55.
    LimitFrustumVector(v, CVector(0.0f, 0.0f, 10.0f), -100.0f);
    EXPECT_FLOAT_EQ(v.x, 55.0f);
    EXPECT_FLOAT_EQ(v.z, -100.0f);
    // The delta is the change of x per unit of y, 2 / 4. A level edge has no change of y and gives
    // 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(CalcNewDelta(CVector2D(0, 0), CVector2D(2, 4)), 0.5f);
    EXPECT_FLOAT_EQ(CalcNewDelta(CVector2D(0, 1), CVector2D(2, 1)), 0.0f);
}

}  // namespace
