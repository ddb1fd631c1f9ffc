#pragma once
// interim(game/hud): fonts; nothing is drawn yet. The calls the credits make
// keep the font's state (scale, justification, colour) and count the
// strings printed, so that callers can be checked.
#include <cstdint>

#include "base/ColourTypes.h"

namespace JustificationEnum {
enum Enum : int { LEFT = 0, CENTRE = 1, RIGHT = 2 };
}

struct CFontDetails {
    CRGBA colour{255, 255, 255, 255};
    float scale = 1.0f;
    JustificationEnum::Enum justification = JustificationEnum::LEFT;
};

class CFont {
public:
    using FontDetails = CFontDetails;
    static inline FontDetails Details;
    // Strings printed since the last DrawFonts.
    static inline int ms_nPrinted = 0;

    static void Initialize();
    static void InitPerFrame();
    static void InitializePostHUD();
    static void Reset();
    static void ActuallySetScale(float scale) { Details.scale = scale; }
    static void SetJustification(JustificationEnum::Enum justification) { Details.justification = justification; }
    static void SetColor(const CRGBA& colour) { Details.colour = colour; }
    static void PrintString(float x, float y, const char16_t* text, bool unused);
    static void DrawFonts();
    static void DrawUberText();

    // Format parameters queued for the next FormatText, in order.
    // interim(game/hud): a text's own placeholders are not read yet: the
    // text is copied and each parameter follows it after a space (numbers
    // with no trailing zeros).
    static void AddFormatParamNum(double value);
    static void AddFormatParamText(const char16_t* text);
    // Writes the text with the queued parameters into out (at most size
    // characters with the final zero) and clears the queue.
    static void FormatText(const char16_t* text, char16_t* out, int size);
};
