// The points section of placement files: lists made for the slot, their
// points' fields, bounded names, cut files, and removal with the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "POITestSupport.h"
#include "formats/PlacementFile.h"
#include "game/ai/POIList.h"
#include "game/ai/POIService.h"
#include "game/placement/IplDef.h"
#include "game/placement/detail/IplLoaderImpl.h"
#include "game/world/InStream.h"

namespace {

// The tests also use kSlot + 1 as a slot that owns nothing. The lists' dat id is a separate
// number: 5 is expected for slot 7.
constexpr int kSlot = 7;

class POIPlacement : public POITest {
protected:
    // The placement reader hands its points on through this service, so it is set once the base
    // fixture has built the manager.
    void SetUp() override {
        POITest::SetUp();
        SetPointsOfInterest(&ThePOIService());
    }
    void TearDown() override {
        // Cleared before the base fixture takes the manager down, so that nothing can reach it
        // through the service in between.
        SetPointsOfInterest(nullptr);
        POITest::TearDown();
    }
    // Reads the file into the slot; false when the reader gave up on it.
    static bool Place(const std::vector<uint8_t>& bytes, int slot = kSlot) {
        IplDef def;
        def.worldDataEnabled = 1;
        InStream stream(bytes.data(), static_cast<int>(bytes.size()));
        IplLoaderImpl loader(slot, &def, false, true);
        // Messages about bad files are expected here and are dropped. gtest allows one stderr
        // capture at a time, so each capture must be ended before the next call.
        testing::internal::CaptureStderr();
        // Both answers count: Read may come back true while the loader has noted a failure.
        const bool read = loader.Read(&stream) && !loader.Failed();
        testing::internal::GetCapturedStderr();
        return read;
    }
};

// The type value becomes the point's maximum of peds for ambient kinds and scenarios. The yaw is
// in degrees, so 180 reads back as pi.
formats::PlacedPoi Spot(const char* name, const char* type, float x, uint32_t most = 4) {
    formats::PlacedPoi p;
    p.gender = "Male";
    p.name = name;
    p.type = type;
    p.pedType = "GREASER";
    p.typeValue = most;
    p.pos[0] = x;
    p.yawPitchRoll[0] = 180.0f;
    return p;
}

TEST_F(POIPlacement, APlacedListKeepsItsSlotAndItsPointsFields) {
    formats::PlacedPoi step = Spot("DinerStep", "Hang_Out", 3.0f);
    // Afternoon, lunch, morning and use-radius; radius 4, ignore the
    // population, override limit 9.
    step.flags[0] = 1;
    step.flags[8] = 1;
    step.flags[9] = 1;
    step.flags[10] = 1;
    step.radius = 4.0f;
    step.ignorePopulation = 1;
    step.overrideLimit = 9;
    formats::PlacedPoi fight = Spot("AlleyScrap", "Brawl", 8.0f, 6);
    ASSERT_TRUE(Place(formats::PlacementBuilder().Pois({{"Diner", 3, {step, fight}}}).Build()));

    // The list may sit at any index of the pool, so the search goes on until one is found.
    POIList* list = POIManager::GetPOIList(0);
    for (int i = 0; list == nullptr && i < POIManager::GetNPOILists(); ++i) list = POIManager::GetPOIList(i);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_nPlacementSlot, kSlot);
    EXPECT_EQ(list->m_nDatId, 5);
    EXPECT_EQ(list->m_nOwner, -2);
    EXPECT_EQ(list->m_nAreaCode, 3);
    EXPECT_EQ(list->Size(), 2);
    CStaticPOI* poi = list->Begin();
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->m_nPlacementSlot, kSlot);
    EXPECT_EQ(poi->m_nGender, GenderEnum::Male);
    EXPECT_EQ(poi->m_nType, POITypeEnum::Hang_Out);
    EXPECT_EQ(poi->m_nPedType, PedTypeEnum::GREASER);
    EXPECT_EQ(poi->m_nMaxPeds, 4);
    EXPECT_NEAR(poi->m_fHeading, 3.1415927f, 1e-5f);
    // Three period flags give five periods, 0, 1, 3, 4 and 6, because a flag may cover more than
    // one. Flag 10 is no period: it turns the use of the radius on.
    for (int period = 0; period < CStaticPOI::kNumPeriods; ++period)
        EXPECT_EQ(poi->InPeriod(period), period == 6 || period <= 1 || period == 3 || period == 4) << period;
    EXPECT_TRUE(poi->m_bUseRadius);
    EXPECT_FLOAT_EQ(poi->m_fRadius, 4.0f);
    EXPECT_TRUE(poi->m_bIgnorePopulation);
    EXPECT_EQ(poi->m_nOverrideLimit, 9);
    EXPECT_EQ(list->Next()->m_nMaxPeds, 0) << "the type value counts for the ambient kinds and scenarios only";
    EXPECT_EQ(POIManager::GetStaticPOI(POIManager::GetPOIIndex("Diner")), poi);

    // Another slot's removal leaves the list; its own takes it.
    POIManager::Remove(kSlot + 1);
    EXPECT_EQ(UsedLists(), 1);
    POIManager::Remove(kSlot);
    EXPECT_EQ(UsedLists(), 0);
    EXPECT_EQ(UsedPoints(), 0);
}

TEST_F(POIPlacement, BadSectionsAreReadSafely) {
    formats::PlacedPoi longNames = Spot(std::string(200, 'N').c_str(), std::string(90, 'T').c_str(), 1.0f);
    longNames.gender = std::string(250, 'G');
    const std::vector<uint8_t> good =
        formats::PlacementBuilder().Pois({{std::string(120, 'L'), 0, {longNames, Spot("Back", "Wall", 2.0f)}}}).Build();
    ASSERT_TRUE(Place(good));
    EXPECT_EQ(UsedPoints(), 2) << "overlong names are cut to their buffers";
    // The point after the overlong one must still read correctly. The reader therefore has to pass
    // over the whole stored name and not just the part that fits, or every later field would be
    // read from the wrong place.
    ASSERT_NE(POIManager::GetStaticPOI(POIManager::GetPOIIndex("Back")), nullptr);
    POIManager::Remove(kSlot);

    // Cut anywhere, or with a point count far beyond the file, the reader
    // stops with what it had.
    for (size_t cut = 8; cut < good.size(); cut += 37) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_FALSE(Place(bytes)) << cut;
        // Points read before the cut stay until their slot is removed, so each round has to empty
        // the slot before the next.
        POIManager::Remove(kSlot);
        EXPECT_EQ(UsedPoints(), 0) << cut;
    }
    std::vector<uint8_t> counted = formats::PlacementBuilder().Pois({{"Big", 0, {Spot("One", "Wall", 1.0f)}}}).Build();
    // The point count follows the list's name (1 + 3 bytes) and area.
    const std::string marker = "Big";
    auto at = std::search(counted.begin(), counted.end(), marker.begin(), marker.end());
    ASSERT_NE(at, counted.end());
    // The match begins at the name's first letter, after its length byte. Adding 3 for the name
    // and 4 for the area reaches the count.
    const size_t countOffset = static_cast<size_t>(at - counted.begin()) + marker.size() + 4;
    // The count is little-endian, so its fourth byte is the highest: 1 becomes 0x7F000001, over
    // two thousand million points, while the file still holds one.
    counted[countOffset + 3] = 0x7F;
    EXPECT_FALSE(Place(counted));
    POIManager::Remove(kSlot);
    EXPECT_EQ(UsedPoints(), 0);
}

}  // namespace
