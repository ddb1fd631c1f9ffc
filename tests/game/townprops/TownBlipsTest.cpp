// The town's places on the radar: the game's first script marks the
// Gullhouse hall and the tailor's at their doors, and the mini-map draws
// both marks round the player on the square.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Trace.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/ObjectiveSystem.h"
#include "SquarePlayerScene.h"
#include "support/RadarDrawnIcons.h"

namespace town_blips {

constexpr int kHallIcon = 10;    // the general store
constexpr int kTailorIcon = 14;  // clothing
// On the square's south pavement, between the hall's door and the tailor's.
const CVector kBetween(-40.0f, -397.5f, 0.2f);

const char* const kThread = R"(function gamemain()
    PlayerCreateXYZ(-40.0, -397.5, 0.2)
    F_TownBlips()
    while true do
        Wait(0)
    end
end
)";

using radar_test::DrawnIcons;

class TownBlips : public SquarePlayerScene {
protected:
    void SetUp() override {
        m_savedClock = CTimer::m_snTimeInMilliseconds;
        HUDRadar::InitBlips();
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        m_script = MainScriptWithThread(kThread);
        ASSERT_NO_FATAL_FAILURE(StartScene(kBetween, {}, m_script.c_str(),
                                           MARROWFEN_SOURCE_DIR "/data/input/town-spraycan.txt"));
    }
    void TearDown() override {
        EndScene();
        HUDRadar::InitBlips();
        g_ObjectiveSystem.ClearObjectivePosition();  // a place's mark points the objective at it
        trace::Clear();
        CTimer::m_snTimeInMilliseconds = m_savedClock;
    }

    std::string m_script;
    uint32_t m_savedClock = 0;
};

TEST_F(TownBlips, TheFirstScriptMarksTheHallAndTheTailorsOnTheMiniMap) {
    for (int i = 0; i < 3; ++i) StepPadsScriptsAndWorld();
    ASSERT_NE(Player(), nullptr) << "the script made the player";
    // New marks flash a while; the frame looked at comes after.
    CTimer::m_snTimeInMilliseconds += 60000;
    HUDRadar::Get().m_RadarCentre = Player()->GetPosition();
    EXPECT_EQ(DrawnIcons(), (std::vector<int>{kHallIcon, kTailorIcon})) << "both marks round him on the square";
}

}  // namespace town_blips
