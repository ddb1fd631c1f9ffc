/*
 * Prints and measures front-end text through CFont and draws flat or textured rectangles through
 * CSprite2d. The text overloads narrow step by step: a layout position becomes whole coordinates,
 * a style adds its offsets and supplies colour, justification and size, and a key becomes
 * formatted text. CFont's settings are global and carry over between calls, so the font has to be
 * set up before text is measured or printed. FormatAndPrint and the helpers that print for
 * themselves leave their rectangle in ms_RenderedTextRect, while the measuring calls and
 * DrawSaveData hand rectangles back to the caller instead.
 */
#include "game/frontend/FEDraw.h"

#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/frontend/FETextures.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

// Until the layout file gives them: readable greys on the menus' ground,
// white and a warm highlight.
CRGBA FEDraw::m_FontColours[TextColourEnum::COUNT] = {
    {0, 0, 0, 255},      {40, 40, 40, 255},  {150, 150, 150, 255}, {255, 255, 255, 255},
    {255, 200, 60, 255}, {200, 40, 40, 255}, {40, 170, 60, 255},   {50, 90, 200, 255},
    {230, 210, 40, 255}, {130, 220, 130, 255}, {130, 180, 240, 255},
};

namespace {

// Size of the local text buffers, in char16_t units. CFont::FormatText is told this same number,
// so a buffer passed to FormatKey must be at least this long.
constexpr int kFormatChars = 512;
constexpr uint8_t kFlagItalic = 0x08, kFlagBackground = 0x80;

// Takes an int because the value may come from layout data and lie outside the enum. The range
// test relies on LEFT being the lowest value and FULL the highest; anything else is printed as
// LEFT.
JustificationEnum::Enum SafeJustification(int j) {
    return j >= JustificationEnum::LEFT && j <= JustificationEnum::FULL ? JustificationEnum::Enum(j)
                                                                        : JustificationEnum::LEFT;
}

// Formats text and prints it at x, y, keeping its rectangle.
void FormatAndPrint(int x, int y, const char16_t* text) {
    char16_t out[kFormatChars];
    // A null text prints TextManager's invalid string, so a missing text shows up on screen
    // instead of being dereferenced.
    CFont::FormatText(out, text != nullptr ? text : TextManager::INVALID_STRING, kFormatChars);
    // Measured from the formatted text under the font settings in force now, so the caller must
    // have finished its setup, justification included.
    FEDraw::ms_RenderedTextRect = CFont::GetTextRect(float(x), float(y), out);
    CFont::PrintString(float(x), float(y), out);
}

// A key's text, formatted once with the caller's parameters.
void FormatKey(char16_t* out, const char* key) {
    // Format parameters have to be queued with CFont before this call. A null key is looked up as
    // an empty one.
    CFont::FormatText(out, TextManager::Get(key != nullptr ? key : ""), kFormatChars);
}

}  // namespace

CRGBA FEDraw::FontColour(int colour) {
    return colour >= 0 && colour < TextColourEnum::COUNT ? m_FontColours[colour] : CRGBA(255, 255, 255, 255);
}

// Sets what the text helpers rely on without calling CFont::Reset, so a wrap limit, centre width
// or flag set earlier by the caller stays in force.
void FEDraw::SetupFont(TextColourEnum::Enum colour, JustificationEnum::Enum justification, TextSizeEnum::Enum size,
                       bool shadow) {
    CFont::SetJustification(SafeJustification(justification));
    CFont::SetColor(FontColour(colour));
    CFont::SetFontStyle(0);
    CFont::SetScale(size);
    CFont::SetDropShadow(shadow ? 2 : 0, CRGBA(16, 16, 16, 64));
}

// Depth test and depth writes go off, so what is drawn later covers what was drawn earlier. The
// font is reset as well, so font settings made before this call are lost.
void FEDraw::SetFrontEndRenderStates() {
    CFont::Reset();
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, 5);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, 6);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    QvlRenderStateSetValue(QVLRS_RESERVED9, 0);
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, 0);
    QvlRenderStateSetValue(QVLRS_RESERVED7, 2);
}

// The picture's width depends on its shape. The centring and title helpers below work from
// SCREEN_WIDTH and do not use this value.
float FEDraw::GetScreenWidth() {
    return CSprite2d::IsWideScreen() ? float(SCREEN_WIDTH_WIDE) : float(SCREEN_WIDTH);
}
float FEDraw::GetScreenHeight() { return float(SCREEN_HEIGHT); }

void FEDraw::DrawActualText(int x, int y, const char16_t* text, TextColourEnum::Enum colour,
                            JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow) {
    // Setup comes first because FormatAndPrint measures with the current font. The closing
    // DrawFonts flushes the text, so boxes drawn after this call come later in the drawing order.
    SetupFont(colour, justification, size, shadow);
    FormatAndPrint(x, y, text);
    CFont::DrawFonts();
}

void FEDraw::DrawActualText(int x, int y, const char16_t* text, const CTextStyle& style) {
    // The offsets are cut to whole units before they are added: x 10 with an offset of 2.9 prints
    // at 12, and with -2.9 at 8. Styled text has no drop shadow.
    DrawActualText(x + int(style.m_fXOffset), y + int(style.m_fYOffset), text, style.Colour(), style.Justification(),
                   style.Size(), false);
}

void FEDraw::DrawText(int x, int y, const char* key, TextColourEnum::Enum colour,
                      JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow) {
    char16_t first[kFormatChars];
    // The key is formatted here with the queued parameters, and FormatAndPrint then runs the
    // result through the formatter again. Text produced by a parameter therefore also passes
    // through that second format.
    FormatKey(first, key);
    SetupFont(colour, justification, size, shadow);
    FormatAndPrint(x, y, first);
    CFont::DrawFonts();
}

void FEDraw::DrawText(int x, int y, const char* key, const CTextStyle& style) {
    DrawText(x + int(style.m_fXOffset), y + int(style.m_fYOffset), key, style.Colour(), style.Justification(),
             style.Size(), false);
}

void FEDraw::DrawText(const CPositionInfo& position, const char* key, const CTextStyle& style) {
    // Position and style offset are cut separately, so their fractions do not add up: 10.6 with an
    // offset of 0.6 lands on 10, not 11.
    DrawText(int(position.GetXPos()), int(position.GetYPos()), key, style);
}

void FEDraw::GetActualTextRect(CRect& out, int x, int y, const char16_t* text, TextColourEnum::Enum colour,
                               JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow) {
    // Measuring changes the font's colour, justification, scale and shadow just as drawing does.
    // Nothing is printed, and the result goes to out, not to ms_RenderedTextRect.
    SetupFont(colour, justification, size, shadow);
    char16_t formatted[kFormatChars];
    CFont::FormatText(formatted, text != nullptr ? text : TextManager::INVALID_STRING, kFormatChars);
    out = CFont::GetTextRect(float(x), float(y), formatted);
}

void FEDraw::GetTextRect(CRect& out, int x, int y, const char* key, TextColourEnum::Enum colour,
                         JustificationEnum::Enum justification, TextSizeEnum::Enum size, bool shadow) {
    char16_t first[kFormatChars];
    FormatKey(first, key);
    // Takes the same two formatting passes as DrawText, so the measured rectangle belongs to the
    // text that DrawText would print with the same parameters queued.
    GetActualTextRect(out, x, y, first, colour, justification, size, shadow);
}

void FEDraw::GetTextRect(CRect& out, int x, int y, const char* key, const CTextStyle& style) {
    GetTextRect(out, x + int(style.m_fXOffset), y + int(style.m_fYOffset), key, style.Colour(),
                style.Justification(), style.Size(), false);
}

void FEDraw::GetTextRect(CRect& out, const CPositionInfo& position, const char* key, const CTextStyle& style) {
    GetTextRect(out, int(position.GetXPos()), int(position.GetYPos()), key, style);
}

void FEDraw::DrawGraphic(const CGraphicInfo& graphic, const CTexture* texture, const CRGBA& colour,
                         const CVector2D& uv1, const CVector2D& uv2) {
    const float left = graphic.GetLeft(), top = graphic.GetTop();
    // The layout gives a corner and a size, while DrawRect wants two corners. The const_cast is
    // there because DrawRect takes a non-const texture pointer.
    CSprite2d::DrawRect(left, top, left + graphic.GetWidth(), top + graphic.GetHeight(),
                        const_cast<CTexture*>(texture), colour, uv1, uv2);
}

void FEDraw::DrawBoxAndBorder(float x1, float y1, float x2, float y2, float border, const CRGBA& fill,
                              const CRGBA& borderColour) {
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    CSprite2d::DrawRect(x1, y1, x2, y2, nullptr, fill, uv0, uv1);
    if (border <= 0.0f) return;
    // The border lies outside the box. Top and bottom strips include the corners and the side
    // strips fill just the height between them, so a translucent border is not blended twice at
    // the corners. A box from 100 to 200 with border 2 has its top strip from 98 to 202 and its
    // left strip from 98 to 100.
    CSprite2d::DrawRect(x1 - border, y1 - border, x2 + border, y1, nullptr, borderColour, uv0, uv1);
    CSprite2d::DrawRect(x1 - border, y2, x2 + border, y2 + border, nullptr, borderColour, uv0, uv1);
    CSprite2d::DrawRect(x1 - border, y1, x1, y2, nullptr, borderColour, uv0, uv1);
    CSprite2d::DrawRect(x2, y1, x2 + border, y2, nullptr, borderColour, uv0, uv1);
}

void FEDraw::DrawHorizontalSeparator(float centreX, float width, float y, const CRGBA& colour, float thickness) {
    CSprite2d::DrawRect(centreX - width * 0.5f, y, centreX + width * 0.5f, y + thickness, nullptr, colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

CRGBA FEDraw::InterpolateColour(const CRGBA& a, const CRGBA& b, float t) {
    auto mix = [t](uint8_t from, uint8_t to) {
        // Truncates rather than rounds: halfway from 0 to 255 gives 127. Keep t within 0 to 1,
        // because a result outside 0 to 255 wraps in the cast to uint8_t.
        return uint8_t(int(float(from) + t * (float(to) - float(from))));
    };
    return CRGBA(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

void FEDraw::DrawShadedUnderlinedTitle(float x, float y, const char16_t* text, const CTextStyle& style) {
    // Needed before GetFontHeight, since the band is as high as this style's font. DrawActualText
    // sets the same font again for the print.
    SetupFont(style.Colour(), style.Justification(), style.Size(), false);
    const float h = CFont::GetFontHeight();
    // The band starts 6 units left of the text and ends equally far from the right edge: x 40
    // leaves 34 units free on both sides.
    const float left = x - 6.0f, right = float(SCREEN_WIDTH) - (x - 6.0f);
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    CSprite2d::DrawRect(left, y, right, y + h, nullptr, CRGBA(64, 64, 64, 32), uv0, uv1);
    DrawActualText(int(x), int(y), text, style);
    CSprite2d::DrawRect(left, y + h, right, y + h + 2.0f, nullptr, CRGBA(0, 0, 0, 128), uv0, uv1);
}

void FEDraw::DrawLeadingPeriods(float x1, float x2, float y) {
    const float u = 10.0f * CSprite2d::s_gPAR_x;
    // One dot tile is u wide and u is divided by below, so a zero, negative or NaN pixel ratio
    // draws nothing.
    if (!(u > 0.0f)) return;
    // Both ends snap to multiples of u, so the dots of separate rows line up whatever the lengths
    // of their texts. With u 10, x1 103 starts at 100 and x1 107 at 110, while x2 247 ends at 250.
    const float start = u * float(int((x1 + u * 0.5f) / u));
    const float end = u + u * float(int((x2 - 5.0f) / u));
    if (end <= start) return;
    const int saved = QvlRenderStateValue(QVLRS_TEXADDRESS);
    // The texture coordinate runs to the number of tiles, for example 15 from 100 to 250 with u
    // 10, so the address mode is switched for this one draw and then put back to the saved value.
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, 1);
    CSprite2d::DrawRect(start, y + 11.0f, end, y + 15.0f, FETextures::GetFrontEndTexturePtr(FETextures::PERIOD),
                        FontColour(TextColourEnum::GREYED_OUT), CVector2D(0.0f, 0.0f),
                        CVector2D((end - start) / u, 1.0f));
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, saved);
}

void FEDraw::DrawHelpTextWithBorder(const char* key) {
    SetupFont(TextColourEnum::DARK, JustificationEnum::LEFT, TextSizeEnum::SMALL, false);
    CFont::SetWrapX(float(SCREEN_WIDTH));
    // A null key prints nothing, but the font settings and wrap limit above have been changed by
    // then.
    if (key == nullptr) return;
    float baseline = float(SCREEN_HEIGHT) - 30.0f - 8.0f * CSprite2d::s_gPAR_y + 3.0f * CSprite2d::s_gPAR_y;
    if (SCREEN_HEIGHT > 500) baseline += 10.0f;
    char16_t text[kFormatChars];
    FormatKey(text, key);
    const float width = CFont::GetStringWidth(text, true);
    // The font is left-justified, so centring is done by hand from the measured width: a text 200
    // wide starts 100 left of the middle.
    const int x = int(float(SCREEN_WIDTH) * 0.5f - width * 0.5f);
    const int y = int(baseline - CFont::GetFontHeight());
    CFont::Details.flags |= kFlagItalic;
    ms_RenderedTextRect = CFont::GetTextRect(float(x), float(y), text);
    CFont::PrintString(float(x), float(y), text);
    CFont::DrawFonts();
    // The italic flag lives in CFont's shared details and would otherwise slant whatever is
    // printed next.
    CFont::Details.flags &= uint8_t(~kFlagItalic);
}

void FEDraw::DrawInformationText(const char* key) {
    CFont::Reset();
    CFont::SetColor(FontColour(TextColourEnum::DARK));
    CFont::SetJustification(JustificationEnum::CENTRE);
    // Centred text is given the screen width less 240, which leaves 120 units on either side. With
    // CENTRE justification the x passed below is the middle of the text, not its left edge.
    CFont::SetCentreSize(float(SCREEN_WIDTH) - 240.0f);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetDropShadow(0, CRGBA(16, 16, 16, 64));
    CFont::Details.flags |= kFlagItalic;
    char16_t text[kFormatChars];
    FormatKey(text, key);
    const float x = float(int(float(SCREEN_WIDTH) * 0.5f)), y = float(int(320.0f * CSprite2d::s_gPAR_y));
    ms_RenderedTextRect = CFont::GetTextRect(x, y, text);
    CFont::PrintString(x, y, text);
    CFont::DrawFonts();
    CFont::Details.flags &= uint8_t(~kFlagItalic);
}

void FEDraw::DrawMemoryCardMessage(const CPositionInfo& position, const char* key, const CTextStyle& style) {
    // The looked-up text is passed on unformatted, because the other overload formats it while
    // printing.
    DrawMemoryCardMessage(position, TextManager::Get(key != nullptr ? key : ""), style);
}

void FEDraw::DrawMemoryCardMessage(const CPositionInfo& position, const char16_t* text, const CTextStyle& style) {
    CFont::SetCentreSize(float(SCREEN_WIDTH) - 240.0f);
    DrawActualText(int(position.GetXPos()), int(position.GetYPos()), text, style);
    // Ends a background that was switched on for this message, so it does not carry over to later
    // text.
    CFont::Details.flags &= uint8_t(~kFlagBackground);
}

void FEDraw::RenderErrorMessage(const char* key, float y) {
    CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), nullptr, CRGBA(0, 0, 0, 255),
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CFont::Reset();
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
    CFont::PreciselySetScale(CSprite2d::s_gPAR_x, CSprite2d::s_gPAR_y);
    CFont::SetFontStyle(0);
    CFont::SetCentreSize(float(SCREEN_WIDTH) - 100.0f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(CRGBA(235, 235, 235, 255));
    char16_t text[kFormatChars];
    FormatKey(text, key);
    const float x = float(SCREEN_WIDTH) * 0.5f;
    const CRect measured = CFont::GetTextRect(x, y, text);
    const float height = measured.bottom - measured.top;
    // Just the height of the first measurement is used, with its sign dropped, so either vertical
    // direction of the rectangle works. A text 60 high starts 30 units above the screen's middle.
    const float top = float(SCREEN_HEIGHT) * 0.5f - (height < 0.0f ? -height : height) * 0.5f;
    ms_RenderedTextRect = CFont::GetTextRect(x, top, text);
    CFont::PrintString(x, top, text);
}

void FEDraw::DrawSaveData(const FESaveSummary* info, float xLeft, float xRight, float yTop, float yBottom,
                          TextColourEnum::Enum colour, float scaleX, float scaleY) {
    if (info == nullptr) return;
    constexpr int kPart = 64;
    char16_t time[kPart], date[kPart], text[kPart];
    // Parameters are queued just before the format that uses them, in the order the text expects.
    // Hour 0 goes in as 12 with AM, and hour 15 as 3 with PM.
    CFont::AddFormatParamNum(float(Hour12(info->hour)));
    CFont::AddFormatParamNum(float(info->minute));
    CFont::AddFormatParamNum(float(info->second));
    CFont::AddFormatNumParam(TextManager::Get(info->hour >= 12 ? "PM" : "AM"));
    CFont::FormatText(time, TextManager::Get("TIME12"), kPart);
    // The month is stored from 0 and shown from 1, and the year is counted from 2000, so 2024 is
    // passed as 24. Date and time keep buffers of their own because they become parameters of the
    // bottom right text.
    CFont::AddFormatParamNum(float(info->month + 1));
    CFont::AddFormatParamNum(float(info->day));
    CFont::AddFormatParamNum(float(info->year - 2000));
    CFont::FormatText(date, TextManager::Get("MMDDYYYY"), kPart);

    CFont::Reset();
    CFont::SetColor(FontColour(colour));
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
    CFont::PreciselySetScale(scaleX, scaleY);
    // Justification is set before measuring because it decides where the rectangle lies around x.
    // The returned rectangles give the dotted leaders their ends.
    auto print = [](float x, float y, const char16_t* t, JustificationEnum::Enum j) {
        CFont::SetJustification(j);
        const CRect r = CFont::GetTextRect(x, y, t);
        CFont::PrintString(x, y, t);
        return r;
    };

    const char16_t* area = TextManager::Get(info->areaKey != nullptr ? info->areaKey : "");
    // Chapters 0 to 4 are shown as 1 to 5 together with the area. From 5 on, another text is used
    // that takes the area alone.
    if (info->chapter + 1 < 6) {
        CFont::AddFormatParamNum(float(info->chapter + 1));
        CFont::AddFormatNumParam(area);
        CFont::FormatText(text, TextManager::Get("FESL_TL"), kPart);
    } else {
        CFont::AddFormatNumParam(area);
        CFont::FormatText(text, TextManager::Get("FESL_TL5"), kPart);
    }
    const CRect topLeft = print(xLeft, yTop, text, JustificationEnum::LEFT);
    CFont::AddFormatParamNum(info->completion);
    CFont::AddFormatParamNum(float(info->hours) / 24.0f);
    CFont::AddFormatParamNum(float(info->hours % 24));
    CFont::AddFormatParamNum(float(info->minutes));
    CFont::AddFormatParamNum(float(info->seconds));
    CFont::FormatText(text, TextManager::Get("FESL_TR"), kPart);
    CFont::SetRightJustifyWrap(0.0f);
    const CRect topRight = print(xRight, yTop, text, JustificationEnum::RIGHT);
    // The dots run from the right edge of the left text to the left edge of the right one. If the
    // texts leave no room between them, DrawLeadingPeriods draws nothing.
    DrawLeadingPeriods(topLeft.right, topRight.left, yTop);

    CFont::AddFormatNumParam(TextManager::Get(info->lastMissionHash));
    CFont::FormatText(text, TextManager::Get("FESL_BL"), kPart);
    const CRect bottomLeft = print(xLeft, yBottom, text, JustificationEnum::LEFT);
    CFont::AddFormatNumParam(date);
    CFont::AddFormatNumParam(time);
    CFont::FormatText(text, TextManager::Get("FESL_BR"), kPart);
    const CRect bottomRight = print(xRight, yBottom, text, JustificationEnum::RIGHT);
    DrawLeadingPeriods(bottomLeft.right, bottomRight.left, yBottom);
    CFont::DrawFonts();
}
