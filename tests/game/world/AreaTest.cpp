// The area table, its properties, the area-script registry and the extra
// area.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/flow/Game.h"
#include "support/StageHooks.h"
#include "game/core/Pools.h"
#include "game/flow/EngineHooks.h"
#include "game/render/Renderer.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ExtraArea.h"
#include "game/core/VisibleArea.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// GetType and GetValue must both invert GetName for each code in the table. The fixed pairs
// further down pin the actual numbers, since the round trip alone would still pass if the table
// were reordered.
TEST(VisibleArea, NamesAndCodesRoundTripAndLetterCaseCounts) {
    for (int code = 0; code < VisibleAreaEnum::kNumAreas; ++code) {
        EXPECT_EQ(VisibleAreaEnum::GetType(VisibleAreaEnum::GetName(code)), code) << code;
        EXPECT_EQ(VisibleAreaEnum::GetValue(VisibleAreaEnum::GetName(code)), code) << code;
    }
    EXPECT_EQ(VisibleAreaEnum::GetType("MainMap"), 0);
    EXPECT_EQ(VisibleAreaEnum::GetType("classroom"), 15);
    EXPECT_EQ(VisibleAreaEnum::GetType("X_Library2"), 63);
    // The match is exact, so a change of case or a trailing space makes a name unknown. The answer
    // is then -1 and not 0, because 0 is the code of MainMap.
    for (const char* unknown : {"mainmap", "MAINMAP", "Classroom", "", "MainMap ", "Nowhere"})
        EXPECT_EQ(VisibleAreaEnum::GetType(unknown), -1) << unknown;
    EXPECT_EQ(VisibleAreaEnum::GetType(nullptr), -1);
    EXPECT_STREQ(VisibleAreaEnum::GetName(40), "Observatory");
    for (int bad : {-1, 64, -1000, 1 << 30}) EXPECT_STREQ(VisibleAreaEnum::GetName(bad), "INVALID") << bad;
}

TEST(VisibleArea, OutdoorShopAndEntryPointSetsAreExactlyTheTable) {
    const std::set<int> outside = {0, 1, 22, 31, 42, 43};
    const std::set<int> shops = {26, 28, 29, 30, 33, 34, 39, 44, 46, 50, 56};
    const std::set<int> entries = {15, 26, 28, 29, 33, 34, 39, 44, 46};
    // The range runs past both ends of the table, so codes outside it must answer false too.
    // Comparing each code with the sets catches an area wrongly added as well as one left out.
    for (int code = -70; code < 140; ++code) {
        const bool inTable = code >= 0 && code < 64;
        EXPECT_EQ(CGame::IsOutSide(code), inTable && outside.count(code) > 0) << code;
        EXPECT_EQ(CGame::AreaCanHaveMultipleEntryPoints(code), entries.count(code) > 0) << code;
    }
    // The argument is narrowed to a signed char, so the loop stops at 127. A code such as 284
    // would wrap to 28 and read as a shop.
    for (int code = -128; code < 128; ++code)
        EXPECT_EQ(AreaTransitionManager::AreaIsAStore(static_cast<signed char>(code)), shops.count(code) > 0) << code;
    // A shop with one way in, and several ways into a place that is no shop.
    EXPECT_FALSE(CGame::AreaCanHaveMultipleEntryPoints(30));
    EXPECT_FALSE(AreaTransitionManager::AreaIsAStore(15));
}

TEST(AreaRegistry, NamesAreReplacedWholeAndOverlongOnesIgnored) {
    using NArea::CAreaRegistry;
    // Read before this test stores anything: an area without a script gives an empty string, not
    // null, and the registry must exist after the call.
    EXPECT_STREQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(61)), "");
    ASSERT_NE(CAreaRegistry::ms_AreaRegistry, nullptr);

    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(12), "wrestl");
    // The second name is shorter on purpose. Without its own terminator it would read back as
    // "gymstl".
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(12), "gym");
    const char* stored = CAreaRegistry::GetScriptForArea(VisibleAreaEnum(12));
    EXPECT_STREQ(stored, "gym");
    EXPECT_EQ(stored[3], '\0');  // nothing of the longer name read after it

    // A hundred characters is the longest name kept. One more is refused whole, not cut short, and
    // a null name does not clear the entry either, so the earlier name survives both calls.
    const std::string hundred(100, 'a');
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(13), hundred.c_str());
    EXPECT_EQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(13)), hundred);
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(13), std::string(101, 'b').c_str());
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(13), nullptr);
    EXPECT_EQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(13)), hundred);

    // Codes outside the table neither store nor read anything.
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(64), "beyond");
    CAreaRegistry::SetScriptForArea(VisibleAreaEnum(-1), "before");
    EXPECT_STREQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(64)), "");
    EXPECT_STREQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(-1)), "");
    // Area 0 lies next to -1, so an empty answer here shows that the store just before the table
    // did not land in its first entry.
    EXPECT_STREQ(CAreaRegistry::GetScriptForArea(VisibleAreaEnum(0)), "");
}

constexpr int kFirstModel = 3100;

// Gives each test fresh model and streaming tables, the extra area switched off and area 0 as the
// current one, while the pools, the world and the hooks are set up once for the suite. Place
// records its buildings so that TearDown can undo them.
class ExtraArea : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        InstallGameHooks();  // the render lists' visibility test, as the stages answer it
    }
    static void TearDownTestSuite() { stage_hooks::RemoveServices(); }
    void SetUp() override {
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
        CStreaming::NewStreamingInfoBlock(0, 4000);
        CStreaming::SetLists();
        CStreaming::NewStreamingInfoBlock(12200, 6124);
        // Links the start entry of the loaded and requested lists straight to the entry after it,
        // which leaves both lists empty and ready for requests to be linked in.
        for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
            start->m_next = start + 1;
            (start + 1)->m_prev = start;
        }
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.5f, CVector());
        CExtraArea::Initialise();
        CGame::currArea = 0;
    }
    void TearDown() override {
        // Buildings leave the world before they are deleted, so that it keeps no pointer to freed
        // memory, and before the model table they index into is reset.
        for (CBuilding* b : placed_) {
            CWorld::Remove(b);
            delete b;
        }
        CExtraArea::Initialise();
        CStreaming::ms_disableStreaming = false;
        CStreaming::ResetIndex();
        CModelInfo::Initialise();
    }
    // The model is registered before the building takes its index, and position and area are set
    // before the building enters the world. The fixture owns the result, so callers must not
    // delete it.
    CBuilding* Place(int model, float x, float y, int area = 0) {
        AddTestModel(model, ("m" + std::to_string(model)).c_str(), MODELINFO_SIMPLE)->SetColModel(col_, false);
        auto* b = new CBuilding();
        b->SetModelIndexNoCreate(static_cast<unsigned>(model));
        b->SetPosition(x, y, 0);
        b->m_nAreaCode = static_cast<uint8_t>(area);
        CWorld::Add(b);
        placed_.push_back(b);
        return b;
    }
    // Also false for a model that is already loaded; a test that needs to tell the two apart must
    // look at the status itself.
    static bool Requested(int model) {
        return CStreaming::GetStreamingInfo(model)->m_status == STREAMSTATE_REQUESTED;
    }
    // Handed to each model that Place makes. As a member it outlives TearDown, which resets the
    // model table first.
    CColModel col_;
    std::vector<CBuilding*> placed_;
};

// All three buildings share one position, so only their area codes can tell them apart: 5 becomes
// the extra area, 1 counts everywhere and 6 stays out.
TEST_F(ExtraArea, EntitiesOfTheExtraAreaCountAsCurrentWhileItIsEnabled) {
    CBuilding* inside = Place(kFirstModel, 10.0f, 10.0f, 5);
    CBuilding* everywhere = Place(kFirstModel + 1, 10.0f, 10.0f, 1);
    CBuilding* other = Place(kFirstModel + 2, 10.0f, 10.0f, 6);
    EXPECT_FALSE(inside->IsInCurrentArea());
    EXPECT_TRUE(everywhere->IsInCurrentArea());
    CExtraArea::Enable(CVector(10.0f, 10.0f, 0.0f), true, true, false, 5, 30.0f);
    EXPECT_TRUE(inside->IsInCurrentArea());
    EXPECT_FALSE(other->IsInCurrentArea());
    EXPECT_EQ(CExtraArea::ms_Area, 5);
    EXPECT_FLOAT_EQ(CExtraArea::ms_fRadius, 30.0f);
    CExtraArea::Initialise();
    EXPECT_FALSE(inside->IsInCurrentArea());
    // Switched off, the extra area falls back to code 1, not to the main map's 0.
    EXPECT_EQ(CExtraArea::ms_Area, 1);
    EXPECT_FALSE(CExtraArea::ms_bEnabled || CExtraArea::ms_bLoadIpls || CExtraArea::ms_bLoadCollision ||
                 CExtraArea::ms_bLoadTextures);
}

TEST_F(ExtraArea, TextureRequestsCoverTheSectorsRoundTheCentreWithinTheGrid) {
    // Near the grid's corner: columns and rows 0 to 4 round (-880, -880).
    Place(kFirstModel, -880.0f, -880.0f);     // sector (0, 0)
    Place(kFirstModel + 1, -700.0f, -700.0f);  // sector (4, 4)
    Place(kFirstModel + 2, -640.0f, -880.0f);  // column 5: outside
    Place(kFirstModel + 3, -880.0f, -860.0f);  // loaded already
    CStreaming::GetStreamingInfo(kFirstModel + 3)->m_status = STREAMSTATE_LOADED;

    // The render lists stream in what is near the viewpoint: stand at the centre.
    CRenderer::ms_vecCameraPosition = CVector(-880.0f, -880.0f, 0.0f);
    // The radius of 200 spans -1080 to -680 on both axes. The low end is off the grid and held at
    // sector 0, the high end falls in sector 4, so -700 is covered and -640 is not.
    CExtraArea::Enable(CVector(-880.0f, -880.0f, 0.0f), false, false, false, 3, 200.0f);
    CExtraArea::RequestTexturesFadeIn();  // texture flag off
    EXPECT_FALSE(Requested(kFirstModel));

    CExtraArea::Enable(CVector(-880.0f, -880.0f, 0.0f), false, false, true, 3, 200.0f);
    CStreaming::ms_disableStreaming = true;
    CExtraArea::RequestTexturesFadeIn();
    EXPECT_FALSE(Requested(kFirstModel));
    CStreaming::ms_disableStreaming = false;

    // Only the streaming switch has changed since the last call, so this request shows that the
    // switch, not distance or a missing building, held the model back.
    CExtraArea::RequestTexturesFadeIn();
    EXPECT_TRUE(Requested(kFirstModel));
    // A model is asked for only within its draw distance: the viewpoint goes
    // to each of the others in turn.
    CRenderer::ms_vecCameraPosition = CVector(-700.0f, -700.0f, 0.0f);
    CExtraArea::RequestTexturesFadeIn();
    EXPECT_TRUE(Requested(kFirstModel + 1));
    // With the viewpoint right at this building, draw distance cannot explain the missing request;
    // only the sector range can.
    CRenderer::ms_vecCameraPosition = CVector(-640.0f, -880.0f, 0.0f);
    CExtraArea::RequestTexturesFadeIn();
    EXPECT_FALSE(Requested(kFirstModel + 2));
    EXPECT_EQ(CStreaming::GetStreamingInfo(kFirstModel + 3)->m_status, STREAMSTATE_LOADED);

    // A radius far past every edge stays inside the grid (the sanitizers
    // catch any sector beyond it) and reaches the rest.
    CExtraArea::Enable(CVector(890.0f, 890.0f, 0.0f), false, false, true, 3, 1.0e7f);
    CExtraArea::RequestTexturesFadeIn();
    EXPECT_TRUE(Requested(kFirstModel + 2));
    // The viewpoint is global and TearDown does not reset it, so it is put back here for later
    // tests.
    CRenderer::ms_vecCameraPosition = CVector();
}

}  // namespace
