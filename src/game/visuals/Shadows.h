#pragma once
// interim(game/visuals): shadows.

class Shadows {
public:
    static void Init();
    static void UpdateStaticShadows();
    static void RenderStaticShadows();
    static void RenderStoredShadows();
};
