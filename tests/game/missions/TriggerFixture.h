#pragma once
// What the trigger tests share: fresh pools, twelve missions ("Errand0" to
// "Errand11") none of them running, passed, hidden or offered, an empty radar and a player ped at the origin facing +y; the
// test's own entity maker is put back to the game's afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Pools.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "support/StandIns.h"

class TriggerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        std::vector<std::string> errands;
        for (int i = 0; i < 12; ++i) errands.push_back("Errand" + std::to_string(i));
        standins::SetMissionNames(errands);
        standins::ClearMissions();
        standins::ClearMissionStates();
        standins::ClearRadarBlips();
        player = new CPed(static_cast<unsigned>(-1), 1);
        player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
        g_Controller0Ped = player;
    }
    void TearDown() override {
        player->SetVehicle(nullptr);
        g_Controller0Ped = nullptr;
        delete player;
        SetTriggerWorldLinks(nullptr);
        standins::ClearMissions();
        standins::SetMissionNames({});
        standins::ClearMissionStates();
        standins::ClearRadarBlips();
    }
    void PlayerAt(float x, float y) { player->SetPosition(CVector(x, y, 0.0f)); }

    CPed* player = nullptr;
};
