// The park's pond as the town's own emitter points sound it: standing on
// the lawn by the pond he hears the fountain at any hour and the birds in
// the park's trees by day only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/areas/DATManager.h"
#include "game/audio/GameAudioImpl.h"
#include "game/core/GameAudio.h"
#include "game/core/GameState.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/world/World.h"
#include "StreetView.h"
#include "TownSoundStage.h"

namespace {

const CVector kPondLawn(70.0f, -334.0f, 0.1f);

class TownPondSound : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {}));
        // The points name their sounds and banks through the game's audio,
        // whose bank list is read first, as start-up reads it.
        SetGameAudio(&TheGameAudio());
        m_sound.Start();
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        m_keepArea = CGameState::currArea;
        m_keepHours = Clock::ms_nGameClockHours;
        CGameState::currArea = 0;
        m_pondPlayer = new CPlayerPed();
        m_pondPlayer->m_nPedType = 13;
        m_pondPlayer->SetPosition(kPondLawn);
        CWorld::Add(m_pondPlayer);
        CWorld::Player.m_pPed = m_pondPlayer;
        CTimer::m_snTimeInMilliseconds = 300000;
    }
    void TearDown() override {
        m_sound.Stop();
        SetGameAudio(nullptr);
        Clock::ms_nGameClockHours = m_keepHours;
        CGameState::currArea = m_keepArea;
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_pondPlayer);
        CWorld::RemoveReferencesToDeletedObject(m_pondPlayer);
        delete m_pondPlayer;
        m_timer.Restore();
        StreetView::TearDown();
    }
    // Two seconds of the façade's frames at the hour.
    void ListenAt(int hours) {
        Clock::ms_nGameClockHours = static_cast<uint8_t>(hours);
        EmitterQueue::Clear();
        for (int i = 0; i < 60; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            m_sound.Frame();
        }
    }

    TownSoundStage m_sound;
    CPlayerPed* m_pondPlayer = nullptr;
    SavedTimer m_timer;
    int m_keepArea = 0;
    uint8_t m_keepHours = 0;
};

TEST_F(TownPondSound, TheFountainAndByDayTheBirdsAreHeardByThePond) {
    struct Case {
        int hours;
        bool birds;
    };
    for (const Case c : {Case{12, true}, Case{23, false}}) {
        ListenAt(c.hours);
        EXPECT_TRUE(TownSoundStage::Heard("Fountain")) << "the fountain at " << c.hours << ":00";
        EXPECT_EQ(TownSoundStage::Heard("Birds"), c.birds) << "the birds at " << c.hours << ":00";
    }
}

}  // namespace
