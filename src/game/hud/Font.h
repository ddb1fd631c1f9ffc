#pragma once
// interim(game/hud): fonts; nothing is drawn yet.

class CFont {
public:
    static void Initialize();
    static void InitPerFrame();
    static void InitializePostHUD();
    static void DrawFonts();
    static void DrawUberText();
};
