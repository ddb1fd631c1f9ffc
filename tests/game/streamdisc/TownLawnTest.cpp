// The park's southern lawn of the lawn-mowing game as the town's ground
// lays it, mowed in stripes: the tufts stand on the uncut rows only.
#include <gtest/gtest.h>

#include <vector>

#include "game/minigames/LawnMowing.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "StreetView.h"

namespace {

// Loads the town around one lawn, mows it by direct calls instead of play, and measures what the
// game's 3D pass adds to the picture. Placements, collision and models come in before the test
// creates the minigame, which is reached through a static pointer and destroyed in teardown ahead
// of the street.
class TownLawn : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        const CVector lawn(39.0f, -365.0f, 0.0f);
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(lawn, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(lawn.x, lawn.y));
        CStreaming::LoadAllRequestedModels(false);
    }
    void TearDown() override {
        Minigame::Destroy(false);
        StreetView::TearDown();
    }
};

TEST_F(TownLawn, MowedInStripes) {
    ASSERT_TRUE(Minigame::Create(Minigame::LAWNMOWING));
    auto* game = dynamic_cast<PLawnMowing*>(Minigame::ms_pCurMinigame);
    ASSERT_NE(game, nullptr);
    game->SetLawnArea(game->GetP2MinX(3), game->GetP2MinY(3), game->GetP2MaxX(3), game->GetP2MaxY(3));
    EXPECT_GT(game->GetMaxScore(), 3000) << "the park's ground is grass under the lawn";
    // Every other band of fifteen columns cut.
    for (int c = 0; c < PLawnMowing::kGrid; ++c) {
        // Integer division numbers the bands: columns 0 to 14 give 0 and are cut, 15 to 29 give 1
        // and are skipped, 30 to 44 give 2 and are cut again.
        if ((c / 15) % 2 == 1) continue;
        for (int r = 0; r < PLawnMowing::kGrid; ++r) game->ReachCell(0, game->Cell(c, r), nullptr);
    }
    Look(CVector(39.0f, -380.0f, 7.0f), CVector(39.0f, -362.0f, 0.0f));
    DrawFrame("town_lawn_bare");
    const std::vector<uint32_t> bare(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    // The same view is drawn again without moving the camera, so the pixels that differ from the
    // saved copy are those Render3D changed.
    DrawFrame("town_lawn");
    game->Render3D();
    int tufts = 0;
    for (size_t i = 0; i < bare.size(); ++i) tufts += bare[i] != GXHostEfbColor()[i] ? 1 : 0;
    EXPECT_GT(tufts, 5000) << "the uncut bands stand out of the ground";
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-lawn-stripes"));
}

}  // namespace
