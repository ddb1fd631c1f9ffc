#pragma once
// A game of a number made the current minigame and started, as its class.
#include <gtest/gtest.h>

#include "game/minigames/Minigame.h"

template <class Game>
Game& MakeStartedMinigame(int number) {
    EXPECT_TRUE(Minigame::Create(number));
    auto* game = dynamic_cast<Game*>(Minigame::ms_pCurMinigame);
    EXPECT_NE(game, nullptr);
    game->Start();
    return *game;
}
