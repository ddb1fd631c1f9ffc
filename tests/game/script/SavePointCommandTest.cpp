#include <gtest/gtest.h>

#include "game/core/FrontEndScreens.h"
#include "game/script/commands/AreaCommands.h"
#include "support/CommandCall.h"

namespace {

// Keeps the arguments of the last registration for the test to read.
class SavePoints : public IFrontEndScreens {
public:
    void RegisterSaveLocation(uint32_t nameHash, const CVector& position, float heading, int area,
                              const CVector& camera) override {
        hash = nameHash, at = position, turn = heading, where = area, eye = camera;
    }
    uint32_t hash = 0;
    CVector at, eye;
    float turn = 0.0f;
    int where = 0;
};

// A script's save point reaches the registry with its heading in radians.
TEST(SavePointCommand, RegistersThePointWithItsHeadingInRadians) {
    SavePoints points;
    SetFrontEndScreens(&points);
    CommandCall call;
    // Name hash, position, heading in degrees, area, then camera position.
    call(&cmdAreaSetSavePointLocation, {0x5A7E1234u, 1.5, -2.0, 3.0, 90.0, 7, 10.0, 11.0, 12.0});
    SetFrontEndScreens(nullptr);
    EXPECT_EQ(points.hash, 0x5A7E1234u);
    EXPECT_EQ(points.at.x, 1.5f);
    EXPECT_EQ(points.at.y, -2.0f);
    EXPECT_NEAR(points.turn, 1.5707963f, 1e-6f);
    EXPECT_EQ(points.where, 7);
    EXPECT_EQ(points.eye.z, 12.0f);
}

}  // namespace
