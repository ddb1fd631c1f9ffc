#pragma once
// The HUD's prank element (component 49): which gesture, with which
// controller, the player has to make while a prank runs.
// interim(game/hud): the element is not drawn and does not sit in the
// component table yet; the prank system reaches the one kept here.

class HUDPrankSystem {
public:
    static constexpr int kComponentId = 49;

    static HUDPrankSystem& Get();

    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    // The picture of the move for that controller (remote, nunchuk, both).
    void SetTexture(int controller, int move) {
        m_nController = controller;
        m_nMove = move;
    }
    int GetController() const { return m_nController; }
    int GetMove() const { return m_nMove; }
    void Reset() { *this = HUDPrankSystem(); }

private:
    bool m_bVisible = false;
    int m_nController = -1;
    int m_nMove = -1;
};
