#pragma once
// The font's scale for each text size (CFont::SetScale); the menus' layout
// file sets them at start-up.
#include "game/hud/Font.h"

struct CFontSizes {
    static float m_Sizes[TextSizeEnum::COUNT];
};
