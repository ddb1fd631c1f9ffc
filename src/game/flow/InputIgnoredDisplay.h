#pragma once
// The small icon that tells the player his stick input is being ignored:
// while the game holds his input back (and nothing else explains it), moving
// the stick shows the icon for 0.1 s, fading out over the next 0.3 s.
class InputIgnoredDisplay {
public:
    static constexpr float kShownSeconds = 0.4f;

    static bool s_bEnableInputIgnoredDisplay;
    // Seconds since the icon was last triggered; 0.4 shows nothing.
    static float s_fTimeDisplayedS;
    // The HUD's shared texture of the icon ("CantMove"); without it nothing
    // is drawn.
    static constexpr int kIconTexture = 159;

    static void SetEnableInputIgnoredDisplay(bool on) { s_bEnableInputIgnoredDisplay = on; }
    // Input counts as ignored while the input manager holds it back, no area
    // is loading, there are no letterbox bars and the screen is not faded out.
    static bool IsInputIgnored();
    static void HandleAllInputIgnoredDisplay();
    // The icon's alpha for a display time: 192 for 0.1 s, then fading to 0
    // at 0.4 s.
    static int IconAlpha(float seconds);
    static void DrawInputIgnoredDisplay();
};
