#pragma once
// The menu shown over the game while the home-button menu is open, in place
// of the console's own menu library: a dimmed picture with a panel of three
// choices (return to the game, reset, leave), drawn with the 2D primitive.
// Up and down (the pad's cross or the stick) move the cursor, A or + takes
// the choice, and HOME, B or - go back to the game.
#include <cstdint>

// One remote's input for a frame, as the game's pads read it.
struct HomeMenuRemoteInput {
    uint32_t held = 0;    // WPAD_BUTTON_* bits held now
    float stickY = 0.0f;  // the nunchuk stick, up positive
};

// What the menu is fed each frame: for each of the two remotes whether one
// is there, its device type, its input and the buttons pushed since the
// previous frame (the menu keeps its own edges: the game's pads keep a
// push until their next fresh sample, which may be frames later).
struct HomeMenuControllerData {
    struct Remote {
        bool present = false;
        uint32_t deviceType = 0;
        HomeMenuRemoteInput input;
        uint32_t pushed = 0;
    } remote[2];
};

class HomeMenuOverlay {
public:
    // The answers of Calc once the menu closes; -1 while it stays open.
    enum Choice : int { kReturnToGame = 0, kLeave = 1, kReset = 2 };
    static constexpr int kItemCount = 3;

    // Opens with the cursor on the first choice. The frame the menu opens
    // in reads no input, so the push that opened it does not close it.
    void Init();
    // One frame of input: -1 while the menu stays open, else the choice.
    int Calc(const HomeMenuControllerData& data);
    int GetSelectBtnNum() const { return m_selected; }
    int Cursor() const { return m_cursor; }
    // The choice shown at a row, top to bottom.
    static int ItemAt(int row);
    // Draws the menu over the picture; the caller has set the states.
    void Draw() const;

private:
    int m_cursor = 0;
    int m_selected = -1;
    bool m_skipInput = true;
    float m_lastStickY[2] = {0.0f, 0.0f};
};
