#pragma once
// What the trigger tests share: fresh pools, no mission running, passed or
// hidden, an empty radar and a player ped at the origin facing +y; the
// test's own entity maker is put back to the game's afterwards.
#include <gtest/gtest.h>

#include "game/core/Pools.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "support/StandIns.h"

class TriggerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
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
        standins::ClearMissionStates();
        standins::ClearRadarBlips();
    }
    void PlayerAt(float x, float y) { player->SetPosition(CVector(x, y, 0.0f)); }

    CPed* player = nullptr;
};
