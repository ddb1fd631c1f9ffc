#pragma once
// The screen fade component (43, "Screen_Fade"): it exists in the HUD's
// table and answers the fade track and the script's fade value, but the
// screen's fades are the camera's, so it reads, keeps and draws nothing.
#include "game/hud/HUDComponent.h"

class HUDScreenFade : public HUDComponent {
public:
    void SetAlpha(int alpha, bool flag) {
        (void)alpha;
        (void)flag;
    }
    void Draw() override {}
};
