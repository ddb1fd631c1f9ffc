#pragma once
// The one-player shooting gallery: the script runs the game and counts the
// score; for each hit it asks for the points won or lost, shown as a
// number that rises from the hit point and fades. The gallery's three
// target pictures are lent to the font for the game's texts.
#include "base/Vector.h"
#include "game/minigames/Minigame.h"

class CarnivalShooting : public Minigame {
public:
    static constexpr int kNumbers = 5;
    static constexpr float kNumberLife = 2.0f;

    struct FloatingNumber {
        int value = 0;
        float time = 0.0f;  // seconds left; 0 is a free slot
        CVector2D screen{0.0f, 0.0f};
        CVector world{0.0f, 0.0f, 0.0f};
        bool followWorld = false;
    };

    CarnivalShooting();
    ~CarnivalShooting() override;
    void Start() override;
    void End() override;
    void Render2D() override;

    // Shown in the first free slot; dropped when all five are busy.
    void AddNumber(int value, const CVector& world);
    // The text key and colour of a value's number.
    static const char* NumberKey(int value);
    static CRGBA NumberColour(int value);

    FloatingNumber m_aNumbers[kNumbers];
};
