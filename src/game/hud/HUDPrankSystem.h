#pragma once
// The prank element (slot 49): the picture of the gesture a running prank
// asks for, with which controller (remote, nunchuk or both), drawn near
// the screen's top. The prank system shows it, sets the gesture and hides
// it again.
#include "formats/HudTextures.h"
#include "game/hud/HUDComponent.h"

class CTexture;

class HUDPrankSystem : public HUDComponent {
public:
    static constexpr int kComponentId = HUDComponentEnum::PRANK_SYSTEM;
    static constexpr int kControllers = 3, kMoves = 13;

    static HUDPrankSystem& Get();

    void SetVisible(bool visible) { SetVisibility(visible); }
    bool IsVisible() const { return GetVisibility(); }
    // The picture of the move for that controller (remote, nunchuk, both);
    // a pair outside the table shows none.
    void SetTexture(int controller, int move);
    int GetController() const { return m_nController; }
    int GetMove() const { return m_nMove; }
    // The gesture picture's number (formats::kPrankGestureTextures), -1 for
    // none.
    int GetGesture() const { return m_nGesture; }
    // Hidden, no gesture.
    void Reset() override;
    // The gesture's picture at half its size, centred at (0, 176) from the
    // top centre; nothing without one.
    void Draw() override;

    // The gesture picture of a controller and move, -1 outside the table.
    static int GestureFor(int controller, int move);

private:
    static CTexture* GestureTexture(int gesture);

    int m_nController = -1;
    int m_nMove = -1;
    int m_nGesture = -1;
};
