#pragma once
// A minigame whose own class is not built: it stores its category and Name
// so that the rest of the game sees which game is current, starts and ends
// when told and does nothing else.
#include "game/minigames/Minigame.h"

class InertMinigame : public Minigame {
public:
    InertMinigame(int category, int name) {
        m_Category = category;
        m_Name = name;
    }
};
