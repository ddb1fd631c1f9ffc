#pragma once
// interim(game/hud): fonts; nothing is drawn yet. The calls the credits make
// keep the font's state (scale, justification, colour) and count the
// strings printed, so that callers can be checked.
#include <cstdint>
#include <string>
#include <vector>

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
    // interim(game/hud): the font styles' files are not read; a style (0 to
    // kFontStyles - 1) is only marked loaded or not, another is ignored.
    static constexpr int kFontStyles = 8;
    static inline bool ms_abStyleLoaded[kFontStyles] = {};
    static void LoadFont(int style);
    static void UnloadFont(int style);

    // Format parameters, used up by the next FormatText: "~i~" takes the
    // next number as an integer, "~z~" the same as two digits at least,
    // "~s~" the next text. interim(game/hud): the text markup's other codes
    // are copied as they stand.
    static void AddFormatParamNum(float value);
    static void AddFormatNumParam(const char16_t* text);
    // The format with its parameters into out, at most max − 1 characters
    // and a terminator.
    static void FormatText(char16_t* out, const char16_t* format, int max);
};
