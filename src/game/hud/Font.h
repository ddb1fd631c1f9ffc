#pragma once
// The one text renderer: eight bitmap fonts whose glyph metrics come from
// "config/fonts.bin" and whose pictures fonts 0 and 1 take from
// "TXD/FONTS.TXD"; the current text style (Details) callers set before they
// print; texts laid out in lines (left, right, centred or fully justified,
// wrapped at word boundaries) and drawn glyph by glyph with their drop
// shadow or outline.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ColourTypes.h"
#include "base/Rect.h"

class CTexture;

// A layout's justification by name ("Left", "Right", "Center", "Full").
namespace JustificationEnum {
enum Enum : int { LEFT = 0, RIGHT = 1, CENTRE = 2, FULL = 3 };
}

namespace TextSizeEnum {
enum Enum : int { TINY = 0, SMALL, MEDIUM, GENERIC, LARGE, DIGITAL, DOUBLE, VERYLARGE, COUNT };
}

namespace TextDisplayStyleEnum {
enum Enum : int { SUBTITLE_SMALL = 0, SUBTITLE_LARGE, TUTORIAL, HELP, MISSION_TITLE, AMBIENT, HELP_R, HELP_C, COUNT };
}

struct CFontDetails {
    static constexpr uint8_t kUnderline = 0x02, kOutline = 0x04, kItalic = 0x08, kBold = 0x10, kShadowCopy = 0x20,
                             kProportional = 0x40, kBackground = 0x80;
    CRGBA colour{255, 255, 255, 255};
    CRGBA background{0, 0, 0, 255};
    float scaleX = 1.0f, scaleY = 1.0f;
    float wrapX = 640.0f;        // left and full lines wrap here
    float centreWidth = 640.0f;  // width of a centred line
    float rightEdge = 0.0f;      // right-justified lines reach left to here
    // The style's own justification codes (not JustificationEnum's).
    static constexpr int16_t kJustifyLeft = 0, kJustifyRight = 1, kJustifyFull = 2, kJustifyCentre = 3;
    CRGBA shadowColour{0, 0, 0, 255};
    int16_t shadowSize = 0;
    int16_t justification = kJustifyLeft;
    int16_t font = 0;
    uint8_t flags = kProportional;
};

// A display style: where and how one kind of text is shown.
class CFontSetup {
public:
    enum Anchor : int { kStart = 0, kCentre = 1, kEnd = 2 };
    int horizontal = kStart, vertical = kStart;
    float x = 0.0f, y = 0.0f;  // offsets from the anchors
    TextSizeEnum::Enum size = TextSizeEnum::GENERIC;
    CRGBA colour{255, 255, 255, 255};
    CRGBA shadowColour{0, 0, 0, 128};
    float shadowSize = 2.0f;
    JustificationEnum::Enum justification = JustificationEnum::LEFT;
    float lineWidthNormal = 0.0f, lineWidthWide = 0.0f;
    bool italic = false, dropShadow = false, outline = false;

    // Makes CFont::Details this style.
    void SetupFont() const;
    float GetStartX() const;
    float GetStartY() const;
    float GetLineWidth() const;
    // German moves the tutorial box (wider, 25 up) and the help text
    // (10 up); display is the style's number.
    void AdjustForLanguage(int language, int display);
};

class CFont {
public:
    using FontDetails = CFontDetails;
    static constexpr int kFontStyles = 8;
    static constexpr int kGlyphs = 408;
    static constexpr int kFirstCharacterGlyph = 152;

    static inline FontDetails Details;
    static inline FontDetails DefaultDetails;
    // Texts printed since the last DrawFonts.
    static inline int ms_nPrinted = 0;

    // Once: the metrics file, fonts 0 and 1 and the display styles. A
    // missing or damaged file is named once and leaves glyphs of no size.
    static void Initialize();
    // Before the frame's first text; waits, 1 ms at a time, while the
    // system's error message is up.
    static void InitPerFrame();
    static void InitializePostHUD();
    // The fonts' metrics from the bytes of "config/fonts.bin", and the
    // default style; false (every glyph of no size) for a damaged file.
    static bool ReadMetricsFile(const uint8_t* data, size_t size, std::string* error);
    // Drops the fonts' pictures and metrics (a test's or a restart's end).
    static void Shutdown();
    static void Reset();

    static void SetScale(TextSizeEnum::Enum size);
    static void ActuallySetScale(float scale);
    static void PreciselySetScale(float x, float y);
    static void SetJustification(JustificationEnum::Enum justification);
    static void SetColor(const CRGBA& colour) { Details.colour = colour; }
    static void SetCentreSize(float width);
    static void SetWrapX(float x) { Details.wrapX = x; }
    static void SetRightJustifyWrap(float x) { Details.rightEdge = x; }
    static void SetFontStyle(int16_t font);
    static void SetDropShadow(int16_t size, const CRGBA& colour);
    // A font's line spacing in texels (fonts 0 to 7).
    static void SetLineSpacing(int font, float spacing);

    // Lays the text out at (x, y) in the current style and draws it; a
    // text not valid is drawn large and red; underlined with the flag.
    static void PrintString(float x, float y, const char16_t* text, bool valid = true);
    // In a display style, at its place (no underline).
    static void PrintString(TextDisplayStyleEnum::Enum style, const char16_t* text);
    // Lays out and draws without the underline (and the tutorial box once
    // "~B~" asked for it).
    static void PrintLaidOut(float x, float y, const char16_t* text);
    // Lays out only; the text's rectangle (4 pixels of margin) and its lines.
    static CRect GetTextRect(float x, float y, const char16_t* text);
    static int GetNumberLines(float x, float y, const char16_t* text);
    static void DrawFonts();
    // The full-screen title: a key (at most 48 characters) shown for some
    // seconds, fading in over the last fade seconds of its time left and
    // out with the screen fade; an empty key ends it. Set while the
    // loading icon turns, it is drawn at once in a frame of its own.
    static void SetUberText(const char* key, float seconds, float fade);
    static void DrawUberText();
    // The title's key and its time left (0: none).
    static const char* UberTextKey();
    static float UberTextTime();
    // The factor the title's colours take this frame (0 when none shows).
    static float UberTextAlpha();

    // Metrics in the current style.
    static float GetCharacterWidth(int glyph);
    static float GetFontHeight();
    // Up to the end, a newline or (unless withSpaces) the first space; a
    // trailing space is not counted.
    static float GetStringWidth(const char16_t* text, bool withSpaces);

    // The display styles from "Config/hdt/font.HDT" (a block a style by its
    // name, then any number of "Custom" blocks); without the file, or for a
    // value it leaves out or does not know, the built-in ones stand.
    static void ReLoadFontData();
    // A custom style, unless five are kept already.
    // A minigame's picture (0 to 2, non-null) drawn for one of the three
    // special icons; ResetSpecialIcons gives them the HUD's pictures back.
    static void SetSpecialIcon(int index, CTexture* texture);
    static void ResetSpecialIcons();
    static CTexture* IconTexture(int glyph);
    static void AddCustomStyle(const CFontSetup& style);
    static int NumCustomStyles();
    // In a custom style at its place; an index not kept prints nothing.
    static void PrintCustom(int index, const char16_t* text);
    static bool IsFontLoaded(int font);
    // A loaded font's picture (null when not loaded).
    static CTexture* FontTexture(int font);
    static void LoadFont(int font);
    static void UnloadFont(int font);
    static const CFontSetup& DisplayStyle(TextDisplayStyleEnum::Enum style);

    // Format parameters, used up by the next FormatText (five of each kind,
    // more are ignored): "~i~" the next number as an integer, "~z~" (or
    // "~zN~") zero-padded to N digits (2), "~ZN~" space-padded, "~f~" with
    // two decimals, "~$~" cents as money, "~a~" (or "~s~") the next text,
    // "~n~" a new line; other tokens are kept for the drawing.
    static void AddFormatParamNum(float value);
    static void AddFormatNumParam(const char16_t* text);
    // The format with its parameters into out, at most max − 1 characters
    // and a terminator.
    static void FormatText(char16_t* out, const char16_t* format, int max);
    // The game clock as "h:mm am" or "h:mm pm".
    static void PrintTimeOfDayToString(char* out, size_t size);
    // "~B~" in a formatted text asks for the next print's tutorial box.
    static inline bool m_bBkgTutorial = false;

    // What the game loop answers (game/flow installs both; null: no
    // error message, and no frame of the title's own).
    // The system's error message (a disc error) is on screen.
    static inline bool (*ms_pfnErrorMessageOnScreen)() = nullptr;
    // Draws one frame of the fade and the after-fade texts at once when the
    // loading icon holds the normal frames back.
    static inline void (*ms_pfnDrawTitleFrameNow)() = nullptr;
};
