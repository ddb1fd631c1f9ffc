// The collision store: slots and area masks, the area file, the queries by
// point, the per-frame and blocking loads, and the start-up pass over the
// pack and "ColStore.bin".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/CacheDisc.h"
#include "support/DamagedText.h"
#include "base/Trace.h"
#include "game/camera/CameraManager.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FrontEnd.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/ExtraArea.h"
#include "game/world/TempColModels.h"
#include "formats/ByteWriter.h"
#include "formats/ColModelFile.h"
#include "formats/ColStoreFiles.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/SampleStream.h"
#include "writers/formats/SampleTown.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StreamingRecords.h"
#include "support/Captured.h"

namespace {

using formats::ColSlotBounds;

// Counts matches that do not overlap. The text searched for must not be empty, since the search
// would then stay at one position for ever.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Builds the mask through SetColBit, so the tests do not depend on the bit order, which
// AreaBitsFollowTheWordLayout checks by itself.
unsigned long long Areas(std::initializer_list<int> areas) {
    unsigned long long mask = 0;
    for (int a : areas) CColStore::SetColBit(&mask, a);
    return mask;
}

// A collision file with one box model per name.
std::vector<uint8_t> ColFile(const std::vector<std::string>& names) {
    formats::ColFileBuilder b;
    for (const std::string& name : names) {
        formats::ColModelDesc d;
        d.name = name;
        d.sphereRadius = 2.0f;
        d.boxMin[0] = -1.0f;
        d.boxMax[0] = 1.0f;
        d.boxes = {{{-1, -1, 0}, {1, 1, 2}, 14, 0}};
        // A refused entry is reported here but does not stop the build, so the caller would get a
        // file without that model.
        EXPECT_TRUE(b.Add(d, {formats::ColTag::Col3, 4, 1}));
    }
    return b.Build();
}

// The store, the model table, the streaming records, the current area and the fade are all global.
// SetUp puts each into a known state and TearDown clears up after it, so tests may run in any
// order.
class ColStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        InstallGameHooks();  // the loading screen while all collision loads
    }
    void SetUp() override {
        // Shutdown comes first to drop whatever an earlier suite left. Initialise then creates
        // slot 0, named generic, so a test's own slots start at 1.
        CColStore::Shutdown();
        CColStore::Initialise();
        CModelInfo::Initialise();
        StartStreamingRecords(0);
        CStreaming::ms_disableStreaming = false;
        CGame::currArea = 0;
        CExtraArea::Initialise();
        // Zero means the picture is showing, which is the case where a blocking load puts up its
        // message.
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        // A value no load sets, so a test can tell whether the screen was changed.
        FrontEnd::m_eCurrentScreen = -1;
        FEMessage::SetMessage("", false);
    }
    void TearDown() override {
        // Runs before the model table is reset, since the models can only be found through it.
        for (int index : m_indices) {
            CBaseModelInfo* info = CModelInfo::GetModelInfo(index);
            // The placeholder box is one static model shared by many descriptions, so it must not
            // be deleted here.
            if (info != nullptr && info->m_bOwnsColModel && info->GetColModel() != &CTempColModels::ms_colModelBBox)
                delete info->GetColModel();
            // An index may hold a collision model without having a description. Its entry is
            // removed before the model is deleted, so that the table does not point at freed
            // memory.
            if (CColModel* kept = CModelInfo::GetColModelAsModelInfo(index)) {
                CModelInfo::RemoveColModelAsModelInfo(index);
                delete kept;
            }
        }
        CModelInfo::Initialise();
        CColStore::Shutdown();
        CStreaming::ResetIndex();
        CGame::currArea = 0;
        CExtraArea::Initialise();
        // Calls traced after a test's last Take would open the next test's record.
        trace::Enable(false);
        trace::Clear();
    }
    CBaseModelInfo* Model(int index, const char* name) {
        // Remembers the index so that TearDown can free the model's collision.
        m_indices.push_back(index);
        return AddTestModel(index, name, MODELINFO_SIMPLE);
    }
    // A slot covering the rectangle, in the given areas.
    static int Slot(const char* name, CRect rect, unsigned long long mask = ~0ull) {
        // The mask defaults to every area, so a test that passes none is not affected by the
        // current area.
        const int slot = CColStore::AddColSlot(name);
        CColStore::GetBoundingBox(slot) = rect;
        CColStore::SetAreaMask(slot, mask);
        return slot;
    }
    // Loaded as the streaming system loads it: the file read, the record
    // marked.
    static void MarkLoaded(int slot, uint8_t flags = 0) {
        std::vector<uint8_t> none;
        // A file of zero bytes loads successfully and marks the slot loaded without giving it any
        // models.
        ASSERT_TRUE(CColStore::LoadCol(slot, none.data(), 0));
        CStreamingInfo* info = Info(slot);
        // The store's loaded flag and the streaming record are separate, so the record has to be
        // set by hand to agree.
        info->m_status = STREAMSTATE_LOADED;
        info->m_flags = flags;
    }
    // Collision slots have their streaming records from 16460 on, so slot 3 is record 16463.
    static CStreamingInfo* Info(int slot) { return CStreaming::GetStreamingInfo(16460 + slot); }
    static int Status(int slot) { return Info(slot)->m_status; }

    std::vector<int> m_indices;
};

TEST_F(ColStore, AreaBitsFollowTheWordLayout) {
    for (int area = 0; area < 64; ++area) {
        unsigned long long mask = 0;
        CColStore::SetColBit(&mask, area);
        // Word 0 (areas 0 to 31) is the high half, as the console keeps it.
        const unsigned long long expected = 1ull << (area < 32 ? area + 32 : area - 32);
        // Area 0 is bit 32 and area 31 is bit 63, while area 32 is bit 0 and area 63 is bit 31.
        EXPECT_EQ(mask, expected) << area;
        // Starts below 0 and ends above 63, so areas out of range are also shown to answer false.
        for (int other = -2; other < 66; ++other) EXPECT_EQ(CColStore::IsColBitSet(mask, other), other == area);
    }
    unsigned long long mask = 0;
    // Setting an area out of range leaves the mask alone, where a plain shift by such an amount
    // would be undefined.
    for (int bad : {-1, 64, 1000}) CColStore::SetColBit(&mask, bad);
    EXPECT_EQ(mask, 0ull);
    EXPECT_FALSE(CColStore::IsColBitSet(~0ull, -1));
    EXPECT_FALSE(CColStore::IsColBitSet(~0ull, 64));
}

TEST_F(ColStore, SlotsStartEmptyInEveryAreaAndRunOutAt500) {
    // Slot 0 exists from Initialise on, and slot names are compared without regard to letter case.
    EXPECT_EQ(CColStore::FindColSlot("generic"), 0);
    EXPECT_EQ(CColStore::FindColSlot("GENERIC"), 0);
    const int slot = CColStore::AddColSlotFromDir("boathouse");
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(CColStore::FindColSlot("BoatHouse"), 1);
    // The whole name has to match, not just its beginning.
    EXPECT_EQ(CColStore::FindColSlot("boat"), -1);
    EXPECT_EQ(CColStore::GetAreaMask(slot), ~0ull);
    EXPECT_TRUE(CColStore::GetBoundingBox(slot).IsInvalid());
    // The range starts inverted, with the first index at the 16-bit maximum and the last at the
    // minimum, so the first included index sets both ends.
    EXPECT_EQ(CColStore::GetFirstModel(slot), 32767);
    EXPECT_EQ(CColStore::GetLastModel(slot), -32768);
    EXPECT_FALSE(CColStore::IsLoaded(slot) || CColStore::GetPreloadRequired(slot));
    // Indices may come in any order: 900 sets both ends, then 700 lowers only the first.
    CColStore::IncludeModelIndex(slot, 900);
    CColStore::IncludeModelIndex(slot, 700);
    EXPECT_EQ(CColStore::GetFirstModel(slot), 700);
    EXPECT_EQ(CColStore::GetLastModel(slot), 900);

    // Slots 0 and 1 are taken, so 2 to 499 fill the table.
    for (int i = 2; i < 500; ++i) ASSERT_EQ(CColStore::AddColSlot(("pier" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(CColStore::AddColSlot("one_too_many"), -1);
    // A slot that does not exist answers a rectangle nothing keeps.
    CColStore::GetBoundingBox(500) = CRect(0, 1, 1, 0);
    EXPECT_TRUE(CColStore::GetBoundingBox(500).IsInvalid());
    EXPECT_TRUE(CColStore::GetBoundingBox(-3).IsInvalid());
}

TEST_F(ColStore, AreaFileGivesEachListedSlotTheAreasItIsListedUnder) {
    const int hall = CColStore::AddColSlot("hall");
    const int gym = CColStore::AddColSlot("gym");
    const int attic = CColStore::AddColSlot("attic");
    const int yard = CColStore::AddColSlot("yard");
    const int stray = CColStore::AddColSlot("stray");
    // Indented lines name collision files, of which only the first word counts. Lines that are not
    // indented name an area, and a star ends the file. The cases here cover both kinds of name,
    // known and unknown.
    const std::string text =
        "; the school's collision\n"
        "\tstray\n"            // before any area: nothing
        "Library\n"
        "\thall\n"
        "  gym   trailing words\n"
        "\n"
        "School_Hallways\n"
        "\thall\n"             // a second area
        "library\n"            // letter case counts: unknown area
        "\tattic\n"
        "\tno_such_file\n"
        "Observatory\n"
        "\tATTIC\n"            // file names ignore letter case
        + std::string(400, 'x') + "\n"  // cut at 256 characters, an unknown area
        "\tgym\n"
        "*\n"
        "Library\n"
        "\tyard\n";  // after the end
    // The slots must exist before the file is read, because its names are looked up among them.
    CacheDisc disc({{"Coll/ColAreas.cfg", Bytes(text)}});
    const std::string log = Captured([] { CColStore::LoadAreaCodeInfo(); });
    // A listed slot gives up its starting mask of every area and keeps only those it is listed
    // under: Library, which is 9, and School_Hallways, which is 2.
    EXPECT_EQ(CColStore::GetAreaMask(hall), Areas({9, 2}));
    // The later mention of gym follows an unknown area and adds nothing.
    EXPECT_EQ(CColStore::GetAreaMask(gym), Areas({9}));
    // The mention under the lower case library is ignored, so only Observatory, 40, remains.
    EXPECT_EQ(CColStore::GetAreaMask(attic), Areas({40}));
    EXPECT_EQ(CColStore::GetAreaMask(yard), ~0ull);   // never listed: every area
    EXPECT_EQ(CColStore::GetAreaMask(stray), ~0ull);  // listed under no area
    EXPECT_EQ(CColStore::GetAreaMask(0), ~0ull);
    // Unknown names are reported under the file's name, but do not stop the rest from being read.
    EXPECT_NE(log.find("Coll/ColAreas.cfg"), std::string::npos) << log;
}

TEST_F(ColStore, ADamagedAreaFileIsSaidOnce) {
    const int hall = CColStore::AddColSlot("hall");
    CColStore::AddColSlot("gym");
    const std::string good = formats::BuildColAreas({{"Library", {"hall", "gym"}}, {"School_Hallways", {"hall"}}});
    // However many lines a damage affects, it has to be reported in a single line, so the log
    // stays readable.
    for (const DamagedText& d : DamagedVersions(good)) {
        CacheDisc disc({{"Coll/ColAreas.cfg", Bytes(d.text)}});
        const std::string log = Captured([] { CColStore::LoadAreaCodeInfo(); });
        EXPECT_EQ(LinesNaming(log, "Coll/ColAreas.cfg: "), 1) << d.damage << ": " << log;
        // A mask of 0 would make the hall's collision unavailable everywhere, so damage must not
        // lead to it.
        EXPECT_NE(CColStore::GetAreaMask(hall), 0ull) << d.damage;  // some area or, failing that, every one
    }
    // An empty file leaves each slot in every area. A missing file does the opposite and leaves
    // them in none.
    CacheDisc disc({{"Coll/ColAreas.cfg", Bytes("")}});
    EXPECT_NE(Captured([] { CColStore::LoadAreaCodeInfo(); })
                  .find("Coll/ColAreas.cfg: empty; every collision file belongs to every area"),
              std::string::npos);
}

TEST_F(ColStore, WithoutTheAreaFileNoSlotBelongsToAnyArea) {
    const int hall = Slot("hall", CRect(0, 10, 10, 0));
    // Loaded beforehand, so that the false answer further down can only come from the empty mask.
    MarkLoaded(hall);
    CacheDisc disc(std::vector<formats::CachedFile>{});
    const std::string log = Captured([] { CColStore::LoadAreaCodeInfo(); });
    EXPECT_NE(log.find("Coll/ColAreas.cfg"), std::string::npos) << log;
    EXPECT_EQ(CColStore::GetAreaMask(hall), 0ull);
    EXPECT_EQ(CColStore::GetAreaMask(0), 0ull);
    EXPECT_FALSE(CColStore::HasCollisionLoaded(CVector2D(5, 5)));
    CColStore::LoadCollision(CVector2D(5, 5));
    EXPECT_EQ(Status(hall), STREAMSTATE_NOTLOADED);  // not wanted: let go
}

TEST_F(ColStore, SingleAreaOfALoadedSlotUnderThePoint) {
    struct Case {
        const char* what;
        unsigned long long mask;
        bool found;
        int area;
    };
    // An area is given only when the mask's bits lie within a single group. Areas 8 and 10 share
    // one, and the higher code, 10, is the answer. Areas 2 and 9 lie in different groups, so there
    // is no single answer and the call fails.
    const Case cases[] = {
        {"one area", Areas({40}), true, 40},
        {"two groups", Areas({2, 9}), false, 0},
        {"one group, highest code", Areas({8, 10}), true, 10},
        {"last group", Areas({63}), true, 63},
        {"every area", ~0ull, false, 0},
        {"no area", 0, false, 0},
    };
    for (const Case& c : cases) {
        // Starts the store afresh for each case, so that only one slot lies under the point.
        CColStore::Shutdown();
        CColStore::Initialise();
        const int slot = Slot("shed", CRect(0, 10, 10, 0), c.mask);
        MarkLoaded(slot);
        // No area has this code, so it shows whether a failed call wrote to the output.
        int area = -7;
        // The point is a corner of the rectangle, and edges count as inside.
        EXPECT_EQ(CColStore::GetMyAreaCodeIfLoaded(CVector2D(10.0f, 0.0f), &area), c.found) << c.what;
        EXPECT_EQ(area, c.found ? c.area : -7) << c.what;
    }
    // Outside the rectangle, or not loaded: nothing, and *area untouched.
    CColStore::Shutdown();
    CColStore::Initialise();
    const int loaded = Slot("shed", CRect(0, 10, 10, 0), Areas({5}));
    // Lies under the second point but is not loaded, so it must not answer.
    Slot("barn", CRect(20, 30, 30, 20), Areas({6}));
    MarkLoaded(loaded);
    int area = -7;
    EXPECT_FALSE(CColStore::GetMyAreaCodeIfLoaded(CVector2D(10.001f, 5.0f), &area));
    EXPECT_FALSE(CColStore::GetMyAreaCodeIfLoaded(CVector2D(25.0f, 25.0f), &area));
    EXPECT_EQ(area, -7);
}

TEST_F(ColStore, CollisionLoadedByPointWithEdgesAreaAndExclusions) {
    const int shed = Slot("shed", CRect(0, 10, 10, 0), Areas({0}));
    // Same rectangle as the shed but another area, so that the current area decides which of the
    // two counts.
    const int attic = Slot("attic", CRect(0, 10, 10, 0), Areas({24}));
    MarkLoaded(shed);
    MarkLoaded(attic);
    EXPECT_TRUE(CColStore::HasCollisionLoaded(CVector2D(0.0f, 10.0f)));  // corner
    EXPECT_FALSE(CColStore::HasCollisionLoaded(CVector2D(-0.001f, 5.0f)));
    // The list is matched without regard to letter case, and only the special query looks at it.
    CColStore::AddCollisionModelToExcludeFromSpecialHasCollisionLoaded("SHED");
    EXPECT_TRUE(CColStore::HasCollisionLoaded(CVector2D(5, 5)));
    EXPECT_FALSE(CColStore::SpecialHasCollisionLoaded(CVector2D(5, 5)));
    // In area 24 the attic answers, and it is not on the list.
    CGame::currArea = 24;
    EXPECT_TRUE(CColStore::SpecialHasCollisionLoaded(CVector2D(5, 5)));
    CGame::currArea = 0;
    CColStore::ClearCollisionModelExcludedFromSpecialHasCollisionLoaded();
    EXPECT_TRUE(CColStore::SpecialHasCollisionLoaded(CVector2D(5, 5)));
    // Ten names at most: the eleventh is not taken.
    for (int i = 0; i < 10; ++i) CColStore::AddCollisionModelToExcludeFromSpecialHasCollisionLoaded("other");
    CColStore::AddCollisionModelToExcludeFromSpecialHasCollisionLoaded("shed");
    // The shed did not get onto the full list, so it still counts.
    EXPECT_TRUE(CColStore::SpecialHasCollisionLoaded(CVector2D(5, 5)));
    // Slot 0 never counts.
    CColStore::RemoveCol(shed);
    // Slot 0 is given a rectangle over the point and marked loaded. With the shed removed and the
    // attic in another area, it is the only slot that could answer.
    CColStore::GetBoundingBox(0) = CRect(0, 10, 10, 0);
    MarkLoaded(0);
    EXPECT_FALSE(CColStore::HasCollisionLoaded(CVector2D(5, 5)));
}

TEST_F(ColStore, PerFrameDecisionRequestsNearSlotsAndLetsFarOnesGo) {
    // Slots are wanted up to 50 units outside their rectangle. This one starts at x 100, so x 50
    // is just near enough and x 49.999 is not.
    const int near = Slot("near", CRect(100, 200, 200, 100), Areas({0}));
    const int far = Slot("far", CRect(1000, 1100, 1100, 1000), Areas({0}));
    const int inside = Slot("inside", CRect(100, 200, 200, 100), Areas({5}));
    const int kept = Slot("kept", CRect(-500, -400, -400, -500), Areas({0}));
    MarkLoaded(far);
    // The flag tells streaming to keep the slot, so it must stay loaded however far away the point
    // is.
    MarkLoaded(kept, STREAMFLAGS_DONT_DELETE);

    CColStore::LoadCollision(CVector2D(49.999f, 150.0f));  // just beyond the margin
    EXPECT_EQ(Status(near), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(Status(far), STREAMSTATE_NOTLOADED);
    // Letting a slot go clears the store's own flag as well as the streaming record.
    EXPECT_FALSE(CColStore::IsLoaded(far));
    EXPECT_EQ(Status(kept), STREAMSTATE_LOADED);

    CColStore::LoadCollision(CVector2D(50.0f, 150.0f));  // on the margin
    EXPECT_EQ(Status(near), STREAMSTATE_REQUESTED);
    // Slots near the player are asked for ahead of ordinary requests.
    EXPECT_TRUE(Info(near)->m_flags & STREAMFLAGS_PRIORITY);
    EXPECT_EQ(Status(inside), STREAMSTATE_NOTLOADED);  // another area

    CGame::currArea = 5;
    CColStore::LoadCollision(CVector2D(150.0f, 150.0f));
    EXPECT_EQ(Status(inside), STREAMSTATE_REQUESTED);
    EXPECT_EQ(Status(near), STREAMSTATE_REQUESTED);  // only loaded slots are let go
    CGame::currArea = 0;

    // The extra area's collision is wanted round its own centre.
    CStreaming::RemoveModel(16460 + inside);
    // Opens area 5 with its centre at (150, 150), inside the rectangle of the slot that belongs to
    // area 5.
    CExtraArea::Enable(CVector(150.0f, 150.0f, 0.0f), true, true, false, 5, 10.0f);
    // This point is far from every rectangle, so a request can only come from the extra area's
    // centre.
    CColStore::LoadCollision(CVector2D(5000.0f, 5000.0f));
    EXPECT_EQ(Status(inside), STREAMSTATE_REQUESTED);
    EXPECT_EQ(Status(kept), STREAMSTATE_LOADED);

    // While streaming is off nothing is let go.
    CExtraArea::Initialise();
    CStreaming::RemoveModel(16460 + near);
    // Near is loaded again to serve as the slot that would be let go.
    MarkLoaded(near);
    CStreaming::ms_disableStreaming = true;
    CColStore::LoadCollision(CVector2D(5000.0f, 5000.0f));
    EXPECT_EQ(Status(near), STREAMSTATE_LOADED);
    CStreaming::ms_disableStreaming = false;
    // The same call with streaming back on lets the slot go, which shows that the switch alone had
    // held it.
    CColStore::LoadCollision(CVector2D(5000.0f, 5000.0f));
    EXPECT_EQ(Status(near), STREAMSTATE_NOTLOADED);
}

TEST_F(ColStore, BlockingLoadRequestsEachSlotAndShowsTheMessageOnlyWhileThePictureShows) {
    const int near = Slot("near", CRect(0, 10, 10, 0), Areas({0}));
    const int done = Slot("done", CRect(0, 10, 10, 0), Areas({0}));
    const int other = Slot("other", CRect(0, 10, 10, 0), Areas({3}));
    // Already loaded, so it needs no request.
    MarkLoaded(done);
    trace::Enable(true);
    // Drops calls recorded during set-up, so that the counts below cover this one load.
    trace::Clear();
    // The rectangle starts at x 0, so x -50 lies exactly on the margin and the slot is still
    // wanted.
    CColStore::EnsureCollisionIsInMemory(CVector2D(-50.0f, 5.0f));
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CStreaming::LoadAllRequestedModels(true)"), 1);
    // Asked for as needed now, and read before the call returns.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "CStreaming::RequestModel(" + std::to_string(16460 + near) + ", " +
                             std::to_string(STREAMFLAGS_PRIORITY | STREAMFLAGS_REQUIRED) + ")"),
              1);
    EXPECT_EQ(Status(near), STREAMSTATE_LOADED);
    // Its rectangle is just as near, but it belongs to area 3 while the current area is 0.
    EXPECT_EQ(Status(other), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(FrontEnd::m_eCurrentScreen, 7);
    EXPECT_STREQ(FEMessage::Key(), "LOADCOL");
    EXPECT_FALSE(FEMessage::Background());

    // Faded out: loads without the message.
    CStreaming::RemoveModel(16460 + near);
    FrontEnd::m_eCurrentScreen = -1;
    FEMessage::SetMessage("", false);
    // With the fade at 2 the picture is hidden, so a message would not be seen.
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 2;
    CColStore::EnsureCollisionIsInMemory(CVector2D(5.0f, 5.0f));
    EXPECT_EQ(Status(near), STREAMSTATE_LOADED);
    EXPECT_EQ(FrontEnd::m_eCurrentScreen, -1);
    EXPECT_STREQ(FEMessage::Key(), "");
    trace::Enable(false);
}

TEST_F(ColStore, RemovingASlotDropsOnlyItsOwnModels) {
    Model(2000, "crate");
    Model(2001, "barrel");
    Model(2002, "stool");
    // This index gets no description, so it is added by hand for TearDown to find.
    m_indices.push_back(2003);
    std::vector<uint8_t> file = ColFile({"crate", "barrel", "stool"});
    const int slot = CColStore::AddColSlot("yard");
    // Loading gives the three models their data and sets the slot's range to 2000 to 2002.
    ASSERT_TRUE(CColStore::LoadCol(slot, file.data(), static_cast<int>(file.size())));
    // In the slot's range: another slot's model, and a kept collision model
    // whose index has no description.
    CColModel* stool = CModelInfo::GetModelInfo(2002)->GetColModel();
    // Removal walks the whole index range, so a model in it that belongs to another slot must be
    // told apart by its m_colSlot.
    stool->m_colSlot = static_cast<int16_t>(slot + 1);
    // Widens the range to 2003 so that removal also reaches the kept model.
    CColStore::IncludeModelIndex(slot, 2003);
    auto* kept = new CColModel;
    CModelInfo::SetColModelAsModelInfo(2003, kept);

    // While this is set, RemoveCol only marks the slot as not loaded and leaves the models' data
    // alone.
    Loading::RemoveAllCollision = true;
    CColStore::RemoveCol(slot);
    Loading::RemoveAllCollision = false;
    EXPECT_FALSE(CColStore::IsLoaded(slot));
    EXPECT_NE(CModelInfo::GetModelInfo(2000)->GetColModel()->m_pColData, nullptr);  // left for the caller
    EXPECT_EQ(CModelInfo::GetColModelAsModelInfo(2003), kept);

    // The slot is already marked as not loaded, yet the call must still go through its range and
    // drop the data left behind.
    CColStore::RemoveCol(slot);
    EXPECT_EQ(CModelInfo::GetModelInfo(2000)->GetColModel()->m_pColData, nullptr);
    EXPECT_EQ(CModelInfo::GetModelInfo(2001)->GetColModel()->m_pColData, nullptr);
    EXPECT_NE(stool->m_pColData, nullptr);
    // A kept collision model in the range is removed from the table too, where before it had been
    // spared by the flag.
    EXPECT_EQ(CModelInfo::GetColModelAsModelInfo(2003), nullptr);
}

// The start-up pass over a pack of two files, a slot the pack lacks, and the
// rectangles file.
class ColStorePack : public ColStore {
protected:
    // The base set-up runs first, because it resets the tables that these models and slots are
    // added to. The slots become 1, 2 and 3 in this order.
    void SetUp() override {
        ColStore::SetUp();
        Model(150, "fountain");  // below 500: the generic slot keeps it
        Model(2000, "shed");
        Model(2001, "mast");
        Model(2002, "hut");
        north_ = CColStore::AddColSlot("north");
        south_ = CColStore::AddColSlot("south");
        west_ = CColStore::AddColSlot("west");
    }
    std::vector<uint8_t> Pack() const {
        // North mixes an ordinary model with one below 500, so that unloading it has to treat the
        // two differently. West is left out on purpose.
        return formats::BuildColPack({{"north", ColFile({"shed", "fountain"})}, {"south", ColFile({"mast"})}});
    }
    std::vector<uint8_t> Bounds() const {
        // Records go by slot number. The generic slot and north have none, south and west have one
        // each.
        return formats::BuildColStoreBounds({std::nullopt, std::nullopt, ColSlotBounds{-10, 10, 10, -10},
                                             ColSlotBounds{20, 40, 40, 20}});
    }
    int north_ = 0, south_ = 0, west_ = 0;
};

TEST_F(ColStorePack, StartUpPassLearnsTheModelsThenUnloadsEverything) {
    // Set before the pass, so that the unloading at its end has to spare south.
    Info(south_)->m_flags = STREAMFLAGS_MISSION_REQUIRED;  // kept by streaming

    CacheDisc disc({{"Coll/collision.pak", Pack()}, {"Config/Extra/ColStore.bin", Bounds()}});
    const std::string log = Captured([] { CColStore::GenerateAllBoundingBoxes(); });
    // The pass must clear this again, or later loads would still be treated as part of it.
    EXPECT_FALSE(Loading::DuringCollisionLoading);
    // The range covers the fountain at 150 although the generic slot keeps that model afterwards.
    EXPECT_EQ(CColStore::GetFirstModel(north_), 150);
    EXPECT_EQ(CColStore::GetLastModel(north_), 2000);
    EXPECT_TRUE(CColStore::GetPreloadRequired(north_));
    EXPECT_EQ(CColStore::GetFirstModel(south_), 2001);
    // The slot the pack lacks learns nothing, rather than another file's models.
    EXPECT_EQ(CColStore::GetFirstModel(west_), 32767);
    EXPECT_NE(log.find("west"), std::string::npos) << log;
    // No file in the pack names the hut, so it has no collision model at all.
    EXPECT_EQ(CModelInfo::GetModelInfo(2002)->GetColModel(), nullptr);

    // Unloaded again, except what streaming keeps and the generic models.
    EXPECT_FALSE(CColStore::IsLoaded(north_));
    EXPECT_EQ(Status(north_), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(CModelInfo::GetModelInfo(2000)->GetColModel()->m_pColData, nullptr);
    // The fountain now belongs to the generic slot, so unloading north does not touch its data.
    EXPECT_NE(CModelInfo::GetModelInfo(150)->GetColModel()->m_pColData, nullptr);
    EXPECT_TRUE(CColStore::IsLoaded(south_));
    EXPECT_EQ(Status(south_), STREAMSTATE_LOADED);
    EXPECT_NE(CModelInfo::GetModelInfo(2001)->GetColModel()->m_pColData, nullptr);

    // The rectangles.
    EXPECT_TRUE(CColStore::GetBoundingBox(north_).IsInvalid());
    EXPECT_EQ(CColStore::GetBoundingBox(south_).left, -10.0f);
    EXPECT_EQ(CColStore::GetBoundingBox(south_).top, 10.0f);
    EXPECT_EQ(CColStore::GetBoundingBox(west_).right, 40.0f);
    EXPECT_EQ(CColStore::GetBoundingBox(west_).bottom, 20.0f);
}

TEST_F(ColStorePack, WithoutAUsablePackEverySlotIsStreamedIn) {
    std::vector<uint8_t> good = Pack();
    // Copies the good pack and overwrites one 32-bit word at the given offset. Word 0 is the size
    // of the whole pack, so each case has one fault and is otherwise intact.
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> p = good;
        formats::ByteWriter w;
        w.u32(v);
        std::copy(w.data().begin(), w.data().end(), p.begin() + static_cast<long>(at));
        return p;
    };
    struct Case {
        const char* what;
        // Without a value there is no file on the disc, which is not the same as a file of zero
        // bytes.
        std::optional<std::vector<uint8_t>> pack;
    };
    const Case cases[] = {
        {"no pack", std::nullopt},
        {"empty", std::vector<uint8_t>{}},
        {"three bytes", std::vector<uint8_t>{0, 0, 0}},
        {"size larger than the file", with(0, static_cast<uint32_t>(good.size() + 1))},
        {"size smaller than the file", with(0, static_cast<uint32_t>(good.size() - 1))},
        {"size below the header", std::vector<uint8_t>{0, 0, 0, 4}},
        {"huge size", with(0, 0xFFFFFFF0u)},
        {"table past the end", with(4, 0x10000000u)},
    };
    for (const Case& c : cases) {
        std::vector<formats::CachedFile> files;
        if (c.pack) files.push_back({"Coll/collision.pak", *c.pack});
        CacheDisc disc(files);
        trace::Enable(true);
        trace::Clear();
        const std::string log = Captured([] { CColStore::LoadAllCollision(); });
        const std::vector<std::string> calls = trace::Take();
        trace::Enable(false);
        // Named once, whatever the fault, a missing pack too.
        EXPECT_EQ(Occurrences(log, "Coll/collision.pak"), 1u) << c.what << log;
        if (!c.pack) {
            EXPECT_NE(log.find("missing"), std::string::npos) << log;
        }
        // One loading-screen frame for the lot, not one a slot.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadingScreen(null, null, null)"), 1) << c.what;
        // The slots are requested together and then read in one go, not one after another.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CStreaming::LoadAllRequestedModels(false)"), 1) << c.what;
        // Each slot is asked for and read by the streaming system.
        for (int slot : {north_, south_, west_}) EXPECT_EQ(Status(slot), STREAMSTATE_LOADED) << c.what;
        // The streaming record says loaded while the store's own flag stays clear, so the two have
        // to be checked apart.
        EXPECT_FALSE(CColStore::IsLoaded(north_)) << c.what;
        // Clears the records, or the next case would find the slots already marked as loaded.
        for (int slot : {north_, south_, west_}) CStreaming::RemoveModel(16460 + slot);
    }
}

TEST_F(ColStorePack, EntriesOutsideThePackAreSkippedAndEveryCutIsSafe) {
    std::vector<uint8_t> pack = Pack();
    // The second entry (south) points past the end.
    formats::ByteWriter w;
    // An offset equal to the pack's size is the first one that lies outside it.
    w.u32(static_cast<uint32_t>(pack.size()));
    // The header takes 8 bytes and each entry 12, with the data offset in the entry's second word,
    // so south's offset is at 8 + 12 + 4 = 24.
    std::copy(w.data().begin(), w.data().end(), pack.begin() + 8 + 12 + 4);
    {
        CacheDisc disc({{"Coll/collision.pak", pack}});
        const std::string log = Captured([] { CColStore::LoadAllCollision(); });
        EXPECT_TRUE(CColStore::IsLoaded(north_));
        EXPECT_EQ(Status(north_), STREAMSTATE_LOADED);
        // One bad entry costs only its own slot. The pack as a whole is still used, so there is no
        // falling back to streaming and south stays unloaded.
        EXPECT_FALSE(CColStore::IsLoaded(south_));
        EXPECT_EQ(Status(south_), STREAMSTATE_NOTLOADED);
        EXPECT_NE(log.find("outside the file"), std::string::npos) << log;
    }
    // A pack whose data is not a collision file leaves its slot unloaded.
    std::vector<uint8_t> junk = formats::BuildColPack({{"north", std::vector<uint8_t>(3000, 0x5A)}});
    {
        // North was loaded by the pack above and must be cleared, or the check below would see
        // that earlier load.
        CColStore::RemoveCol(north_);
        CStreaming::RemoveModel(16460 + north_);
        CacheDisc disc({{"Coll/collision.pak", junk}});
        Captured([] { CColStore::LoadAllCollision(); });
        EXPECT_FALSE(CColStore::IsLoaded(north_));
        EXPECT_EQ(Status(north_), STREAMSTATE_NOTLOADED);
    }
    // Every cut of a good pack (its size word kept) is refused or read whole.
    const std::vector<uint8_t> good = Pack();
    // Each cut has to be handled without a crash. Nothing else is checked here, and going in steps
    // of 3 keeps the run short.
    for (size_t n = 0; n < good.size(); n += 3) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        CacheDisc disc({{"Coll/collision.pak", cut}});
        Captured([] { CColStore::LoadAllCollision(); });
        for (int slot : {north_, south_, west_}) CStreaming::RemoveModel(16460 + slot);
    }
}

TEST_F(ColStorePack, BoundsFileIsCheckedWholeBeforeAnythingIsApplied) {
    const std::vector<uint8_t> good = Bounds();
    auto appended = [&](std::vector<uint8_t> extra) {
        // Works on a copy, so the good file stays unchanged for the other cases.
        std::vector<uint8_t> b = good;
        b.insert(b.end(), extra.begin(), extra.end());
        return b;
    };
    std::vector<uint8_t> badCount = good;
    // The count is a big-endian word at the start, so byte 3 is its lowest byte.
    badCount[3] = 10;  // ten slots described, four there
    std::vector<uint8_t> tooMany = good;
    // Byte 2 becomes 2 and byte 3 is still 4, so the count reads 2 * 256 + 4 = 516, above the
    // limit of 500 slots.
    tooMany[2] = 0x02;  // 0x204 slots
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "ColStore.bin"},
        {"empty", std::vector<uint8_t>{}, "count"},
        {"count beyond the records", badCount, "ends at slot 8"},
        {"count beyond the slots", tooMany, "500"},
        {"no closing word", std::vector<uint8_t>(good.begin(), good.end() - 4), "closing word"},
        {"bytes after the closing word", appended({1, 2, 3, 4, 5}), "closing word"},
        {"rectangle not finite",
         formats::BuildColStoreBounds({std::nullopt, ColSlotBounds{nan, 1, 1, 0}}), "not finite"},
        {"larger than 500 slots take", std::vector<uint8_t>(9000, 0), "500"},
    };
    for (const Case& c : cases) {
        // Made invalid before each case, so that a rectangle applied in spite of the fault would
        // be noticed.
        CColStore::GetBoundingBox(south_).Init();
        std::vector<formats::CachedFile> files;
        if (c.file) files.push_back({"Config/Extra/ColStore.bin", *c.file});
        CacheDisc disc(files);
        // Starts as true, so the false below has to come from Load.
        bool ok = true;
        const std::string log = Captured([&] { ok = CColStore::Load(); });
        // A file with any of these faults is refused as a whole, and the reason is logged with the
        // file's name.
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(log.find("Config/Extra/ColStore.bin"), std::string::npos) << c.what << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << log;
        EXPECT_TRUE(CColStore::GetBoundingBox(south_).IsInvalid()) << c.what;
    }
    // Every shorter length must fail, including one that stops just before the last byte.
    for (size_t n = 0; n < good.size(); ++n) {
        CacheDisc disc({{"Config/Extra/ColStore.bin", std::vector<uint8_t>(good.begin(), good.begin() + long(n))}});
        bool ok = true;
        Captured([&] { ok = CColStore::Load(); });
        EXPECT_FALSE(ok) << n;
    }
    // Rectangles for slots that do not exist are left out; the rest apply.
    CacheDisc disc({{"Config/Extra/ColStore.bin",
                     formats::BuildColStoreBounds({std::nullopt, std::nullopt, ColSlotBounds{1, 2, 2, 1}, std::nullopt,
                                                   std::nullopt, ColSlotBounds{5, 6, 6, 5}})}});
    bool ok = false;
    const std::string log = Captured([&] { ok = CColStore::Load(); });
    // Slots 0 to 3 exist here, so the rectangle for slot 5 is dropped with a message, but unlike
    // the faults above it does not make the load fail.
    EXPECT_TRUE(ok);
    EXPECT_EQ(CColStore::GetBoundingBox(south_).left, 1.0f);
    EXPECT_NE(log.find("do not exist"), std::string::npos) << log;
}

// The sample disc's collision store: its level file in the pack, listed
// under the main map, with its rectangle.
TEST_F(ColStore, SampleDiscCollisionStoreLoadsTheLevelSlot) {
    const char* names[] = {"trafficcone", "street_lamp", "GarbCanA", "hydro"};
    // The indices 2100 to 2103 are what the slot's range must show after the pass.
    for (int i = 0; i < 4; ++i) Model(2100 + i, names[i]);
    const int slot = CColStore::AddColSlotFromDir(formats::kSampleCollisionSlot);
    // The town's files follow in the archive's directory.
    for (const formats::TownColSlot& town : formats::SampleTownPlan().colSlots)
        CColStore::AddColSlotFromDir(town.name.c_str());
    std::vector<formats::CachedFile> files = formats::BuildSampleCollisionStore();
    files.push_back({"Stream/world.img", formats::BuildSampleStreamArchive().img});  // opened for the disc reader
    // The areas are the disc sources' text: every file it lists is in the pack.
    std::ifstream areas(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/" + formats::kColAreasFile, std::ios::binary);
    // If the file could not be opened this would be empty, and the message about an empty area
    // file would then fail the check for an empty log.
    files.push_back({formats::kColAreasFile, std::vector<uint8_t>(std::istreambuf_iterator<char>(areas), {})});
    CacheDisc disc(files);
    const std::string log = Captured([] {
        // Follows the adding of the slots, since a name in the area file without a slot would be
        // logged.
        CColStore::LoadAreaCodeInfo();
        CColStore::GenerateAllBoundingBoxes();
    });
    EXPECT_EQ(log, "");
    // Listed under one area only, so the starting mask of every area is gone.
    EXPECT_EQ(CColStore::GetAreaMask(slot), Areas({0}));
    EXPECT_EQ(CColStore::GetFirstModel(slot), 2100);
    EXPECT_EQ(CColStore::GetLastModel(slot), 2103);
    EXPECT_FALSE(CColStore::GetBoundingBox(slot).IsInvalid());
    EXPECT_TRUE(CColStore::GetBoundingBox(slot).IsInside(CVector2D(-100.0f, 100.0f)));
    // The pass unloads what it read, so the slot's range and rectangle are known while its data is
    // not in memory.
    EXPECT_FALSE(CColStore::IsLoaded(slot));
    // The player on the campus wants it.
    CColStore::LoadCollision(CVector2D(0.0f, 0.0f));
    // The request relies on both the rectangle and the area mask set above: the point is near
    // enough and the current area is 0.
    EXPECT_EQ(Status(slot), STREAMSTATE_REQUESTED);
}

}  // namespace
