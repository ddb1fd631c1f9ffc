// The Gullhouse's row on the main street hides the streets behind it: seen
// from the north over the row, fewer entities are drawn with the town's
// occluders than without them, and none of those left out shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "StreetView.h"
#include "game/world/ColStore.h"
#include "game/placement/IplStore.h"
#include "game/render/Renderer.h"
#include "game/visuals/Occlusion.h"
#include "support/ServiceDoubles.h"

namespace {

// The level's occluding volumes kept, as the game keeps them.
class OccluderKeeping : public RenderVisibilityDouble {
public:
    void AddOccluder(const CVector& centre, float width, float length, float height, float rotation,
                     int area) override {
        COcclusion::AddOne(centre.x, centre.y, centre.z, width, length, height, rotation, area, 0);
    }
};

class TownOccluderStreet : public StreetView {
protected:
    void SetUp() override {
        m_keeping = std::make_unique<OccluderKeeping>();
        // The renderer asks the entity, which answers through the test the
        // game's start-up installs.
        CEntity::SetOccludedTest(&COcclusion::IsEntityOccluded);
        ASSERT_NO_FATAL_FAILURE(StartStreet([] { COcclusion::Init(); }));
        CIplStore::LoadIpls(kEye, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kEye.x, kEye.y));
        CStreaming::LoadAllRequestedModels(false);
    }
    void TearDown() override {
        m_keeping.reset();
        CEntity::SetOccludedTest(nullptr);
        COcclusion::Init();  // the next scene starts without the town's occluders
        StreetView::TearDown();
    }
    // On the main street north of the row.
    static inline const CVector kEye{-64.0f, -388.0f, 4.0f};
    std::unique_ptr<OccluderKeeping> m_keeping;
    static std::vector<CEntity*> Drawn() {
        std::vector<CEntity*> drawn(CRenderer::ms_aVisibleEntityPtrs,
                                    CRenderer::ms_aVisibleEntityPtrs + CRenderer::ms_nNoOfVisibleEntities);
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }
};

TEST_F(TownOccluderStreet, TheGullhousesRowHidesTheStreetsBehindIt) {
    ASSERT_EQ(COcclusion::NumOccludersOnMap, 4);  // the row's four buildings
    // Looking south across the row.
    Look(kEye, CVector(-64.0f, -470.0f, 0.9f));
    DrawFrame("town_occluded");
    ASSERT_GT(COcclusion::NumActiveOccluders, 0);
    const std::vector<CEntity*> occluded = Drawn();
    const std::vector<uint32_t> picture(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);

    COcclusion::Init();
    DrawFrame("town_unoccluded");
    const std::vector<CEntity*> all = Drawn();
    EXPECT_LT(occluded.size(), all.size());
    EXPECT_TRUE(std::includes(all.begin(), all.end(), occluded.begin(), occluded.end()));
    // What was left out lay wholly behind the row: the pictures agree.
    size_t differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) differing += picture[i] != GXHostEfbColor()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

}  // namespace
