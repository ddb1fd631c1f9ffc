#pragma once
// The credits that scripts lay out line by line: each line a text of the
// text manager with its place, colour, scale and justification, drawn every
// frame after the fade until the scripts reset the count.
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/hud/Font.h"

class Credits {
public:
    static constexpr int kMaxLines = 60;

    struct CreditFontInfo {
        const char16_t* text = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        CRGBA colour{255, 255, 255, 255};
        float scale = 1.0f;
        JustificationEnum::Enum justification = JustificationEnum::LEFT;
    };
    static CreditFontInfo m_FontInfo[kMaxLines];
    static int32_t m_numPrintsToDraw;

    // The look of the next line to be printed.
    static void SetupCreditFont(CRGBA colour, float scale, JustificationEnum::Enum justification);
    // The next line, with the text of key; a line past the 60th is ignored.
    static void Print(float x, float y, const char* key, bool unused);
    static void Render();
    static bool FindText(const char* key);
    // FindText, and value = the text read as an unsigned decimal number.
    static bool FindInteger(const char* key, int& value);
    // Changes nothing that is drawn.
    static void SetClipRange(int top, int bottom);
};
