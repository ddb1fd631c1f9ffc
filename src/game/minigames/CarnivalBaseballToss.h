#pragma once
// The ball toss: the throws happen in the world under the script, which
// keeps the count of balls left here; the game draws them in a row from
// the right edge and lends the font its three pictures of the players.
#include "game/minigames/Minigame.h"

class CarnivalBaseballToss : public Minigame {
public:
    CarnivalBaseballToss();
    ~CarnivalBaseballToss() override;
    void Start() override;
    void End() override;
    void Render2D() override;

    // One ball fewer, never below none.
    void DecCount() {
        if (m_nBallCount > 0) --m_nBallCount;
    }

    int m_nBallCount = 0;
};
