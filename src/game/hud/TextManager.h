#pragma once
// interim(game/hud): texts; none are loaded yet, so every key gives an empty
// text.

class TextManager {
public:
    static void Init();
    static void Load();
    static void LoadFrontendText(const char* name);
};
