// A HUD element opens and closes only on a real change of its visibility,
// which is how a script's show and hide reach a store's screen.
#include <gtest/gtest.h>

#include "game/hud/Hud.h"

namespace {

class CountingElement final : public HUDComponent {
public:
    void Draw() override {}
    void OnOpen() override { ++opened; }
    void OnClose() override { ++closed; }
    int opened = 0, closed = 0;
};

TEST(HudVisibility, OnlyARealChangeOpensOrCloses) {
    CountingElement element;
    element.SetVisibility(false);
    EXPECT_EQ(element.closed, 0) << "hiding a hidden element closes nothing";
    element.SetVisibility(true);
    element.SetVisibility(true);
    EXPECT_EQ(element.opened, 1);
    EXPECT_TRUE(element.GetVisibility());
    element.SetVisibility(false);
    element.SetVisibility(false);
    EXPECT_EQ(element.closed, 1);
    EXPECT_FALSE(element.GetVisibility());
}

}  // namespace
