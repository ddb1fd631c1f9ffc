// The tailor's shop hours: the game's first script locks the shop's door
// from ten at night, so that the player walking onto its step stays on
// the pavement, and unlocks it at eight in the morning. The shut shop at
// 23:00, with him kept outside it, is kept as a still (drawn in the light
// the town's scene stills all share, not the night's).
#include <gtest/gtest.h>

#include <string>

#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/world/World.h"
#include "SquarePlayerScene.h"

namespace town_tailor_hours {

const CVector kDoor(11.5f, -400.2f, 0.15f);
const CVector kPavement(11.5f, -397.5f, 0.2f);

// The thread put in place of the first script's own: the player made on
// the pavement before the shop, then the script's look at the hours.
const char* const kThread = R"(function gamemain()
    PlayerCreateXYZ(11.5, -397.5, 0.2)
    while true do
        F_TailorHours()
        Wait(0)
    end
end
)";

class TownTailorHours : public SquarePlayerScene {
protected:
    void SetUp() override {
        m_savedHours = Clock::ms_nGameClockHours;
        m_savedMinutes = Clock::ms_nGameClockMinutes;
        m_script = MainScriptWithThread(kThread);
        ASSERT_NO_FATAL_FAILURE(StartScene(kDoor, {}, m_script.c_str(),
                                           MARROWFEN_SOURCE_DIR "/data/input/town-spraycan.txt"));
    }
    void TearDown() override {
        EndScene();
        Clock::SetGameClock(m_savedHours, m_savedMinutes);
        // The small hours tired him; the next scene's player starts rested.
        CWorld::Player.SetPhysicalState(CPlayerInfo::kStateNormal);
    }
    static Trigger* TheDoor() { return g_TriggerManager.GetTrigger("SV_TailorIn"); }

    std::string m_script;
    uint8_t m_savedHours = 0, m_savedMinutes = 0;
};

TEST_F(TownTailorHours, ShutFromTenAtNightUntilEightInTheMorning) {
    ASSERT_NE(TheDoor(), nullptr) << "the shop's walk-in door";
    struct Hour {
        uint8_t hour, minute;
        bool shut;
    };
    const Hour hours[] = {{21, 59, false}, {22, 0, true}, {3, 0, true}, {7, 59, true}, {8, 0, false}, {12, 0, false}};
    for (const Hour& h : hours) {
        Clock::SetGameClock(h.hour, h.minute);
        StepPadsScriptsAndWorld();
        EXPECT_EQ(TheDoor()->GetDoorLocked(), h.shut) << int(h.hour) << ":" << int(h.minute);
    }

    // At night he steps into the doorway and stays outside.
    Clock::SetGameClock(23, 0);
    StepPadsScriptsAndWorld();
    CPed* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(kDoor.x, kDoor.y, kDoor.z + 0.1f);
    ASSERT_TRUE(TheDoor()->IsPointWithin3D(player->GetPosition()));
    g_AreaTransitionManager->Update();
    EXPECT_FALSE(g_AreaTransitionManager->IsLoading()) << "the shop shut";
    EXPECT_EQ(CGameState::currArea, 0);
    player->SetPosition(kPavement.x, kPavement.y, kPavement.z);
    StepPadsScriptsAndWorld();
    EXPECT_TRUE(TheDoor()->GetDoorLocked()) << "still shut";

    // From the road, over his shoulder: the shop's front and its door, and
    // him on the pavement before it.
    Look(CVector(13.0f, -391.5f, 2.4f), kDoor);
    DrawFrameWithTags("town-tailor-shut");
    ExpectStoredPicture("town-tailor-shut");
}

}  // namespace town_tailor_hours
