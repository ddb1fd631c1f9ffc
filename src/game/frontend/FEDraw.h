#pragma once
// The screens' drawing helpers: the font set up from a layout colour,
// justification and size; text keys and ready strings printed at a point
// or a layout position and measured; graphics at layout rectangles; boxes
// with borders, separators, shaded titles, dotted leaders; the help line,
// the information line, full-screen error messages and the summary of a
// saved game. Every text draw keeps the printed rectangle and flushes the
// font.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/frontend/FELayout.h"

class CTexture;

namespace FRONTEND_GENERIC_CONSTS {
inline constexpr CRGBA kColFEBGBorder{48, 48, 48, 216};
inline constexpr CRGBA kColSelectedIcon{215, 215, 215, 255};
inline constexpr CRGBA kColUnselectedIcon{215, 215, 215, 96};
inline constexpr CRGBA kColBorderLine{60, 60, 60, 140};
inline constexpr CRGBA kColCardColour{50, 50, 50, 64};
inline constexpr CRGBA kDefaultHorizontalColour{60, 60, 60, 140};
inline constexpr float kfBorderOffset = 8.0f;
inline constexpr float kfBorderWidth = 2.0f;
inline constexpr float kfFGTileHOffset = 40.0f;
inline constexpr float kfFGTileVOffset = 30.0f;
inline constexpr float kfScrollListIndent = 5.0f;
inline constexpr float kfTextHeightAdjust = 0.0f;
inline constexpr float kfTitleYPos = 87.0f;
inline constexpr float kfTopContentYPos = 110.0f;
inline constexpr float kfBottomContentYPos = 394.0f;
inline constexpr float kfLineWidth = 440.0f;
inline constexpr float kfDefaultHorizontalLineWidth = 2.0f;
inline constexpr const char* DESC_TEXT = "Description";
inline constexpr const char* SCREEN_TYPE = "Screen Type";
}  // namespace FRONTEND_GENERIC_CONSTS

// What a save slot shows (filled by the save manager from the slot).
struct FESaveSummary {
    float completion = 0.0f;
    int chapter = 0;               // from 0
    const char* areaKey = nullptr;  // the area's text key
    uint32_t lastMissionHash = 0;   // the last mission's name text
    int hours = 0, minutes = 0, seconds = 0;
    int year = 2000, month = 0, day = 1, hour = 0, minute = 0, second = 0;  // month from 0
};

class FEDraw {
public:
    // The font colours by TextColourEnum, from the layout file.
    static CRGBA m_FontColours[TextColourEnum::COUNT];
    // The rectangle of the last text printed.
    static inline CRect ms_RenderedTextRect{};

    static void SetupFont(TextColourEnum::Enum colour, JustificationEnum::Enum justification,
                          TextSizeEnum::Enum size, bool shadow);
    static void SetFrontEndRenderStates();
    static float GetScreenWidth();
    static float GetScreenHeight();
    // The layout colour, white outside the table.
    static CRGBA FontColour(int colour);

    static void DrawActualText(int x, int y, const char16_t* text, TextColourEnum::Enum colour,
                               JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow);
    static void DrawActualText(int x, int y, const char16_t* text, const CTextStyle& style);
    static void DrawText(int x, int y, const char* key, TextColourEnum::Enum colour,
                         JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow);
    static void DrawText(int x, int y, const char* key, const CTextStyle& style);
    static void DrawText(const CPositionInfo& position, const char* key, const CTextStyle& style);
    static void GetActualTextRect(CRect& out, int x, int y, const char16_t* text, TextColourEnum::Enum colour,
                                  JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow);
    static void GetTextRect(CRect& out, int x, int y, const char* key, TextColourEnum::Enum colour,
                            JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow);
    static void GetTextRect(CRect& out, int x, int y, const char* key, const CTextStyle& style);
    static void GetTextRect(CRect& out, const CPositionInfo& position, const char* key, const CTextStyle& style);

    static void DrawGraphic(const CGraphicInfo& graphic, const CTexture* texture, const CRGBA& colour,
                            const CVector2D& uv1, const CVector2D& uv2);
    static void DrawBoxAndBorder(float x1, float y1, float x2, float y2, float border, const CRGBA& fill,
                                 const CRGBA& borderColour);
    static void DrawHorizontalSeparator(float centreX, float width, float y, const CRGBA& colour, float thickness);
    static CRGBA InterpolateColour(const CRGBA& a, const CRGBA& b, float t);
    static void DrawShadedUnderlinedTitle(float x, float y, const char16_t* text, const CTextStyle& style);
    static void DrawLeadingPeriods(float x1, float x2, float y);

    static void DrawHelpTextWithBorder(const char* key);
    static void DrawInformationText(const char* key);
    static void DrawMemoryCardMessage(const CPositionInfo& position, const char* key, const CTextStyle& style);
    static void DrawMemoryCardMessage(const CPositionInfo& position, const char16_t* text, const CTextStyle& style);
    // A message centred on a black screen; y only serves the measurement.
    // Does not flush the font.
    static void RenderErrorMessage(const char* key, float y);

    static void DrawSaveData(const FESaveSummary* info, float xLeft, float xRight, float yTop, float yBottom,
                             TextColourEnum::Enum colour, float scaleX, float scaleY);
    // The 12-hour clock of a save: hour12 and whether it is afternoon.
    static int Hour12(int hour) { return hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour); }
};
