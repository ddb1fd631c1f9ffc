/*
 * Lays out, measures and draws text with glyph pictures, icons and inline '~' tokens, using one
 * shared style record, CFont::Details. A print breaks the text into lines, queues them with their
 * shadow copies as records in a small byte buffer, and a flush walks the records and emits quads.
 * Measuring and drawing read tokens through the same helpers, so the two must be changed together.
 * Metrics and the first two pictures come with Initialize, icons once the HUD's textures exist,
 * other fonts through LoadFont. FormatText works earlier, putting parameters into a text before it
 * is printed.
 */
#include "game/hud/Font.h"
#include "game/hud/FontSizes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <thread>

#include "base/Archive.h"
#include "base/FileMgr.h"
#include "base/GameString.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/FontFile.h"
#include "formats/HudTextures.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/hud/UnicodeText.h"
#include "game/core/GameTime.h"
#include "game/camera/CameraManager.h"
#include "game/streaming/TxdStore.h"

namespace {

struct LoadedFont {
    CTexture* texture = nullptr;
    float invWidth = 0.0f, invHeight = 0.0f;
};

struct FontTable {
    const char* texture;
    float kern, lineSpacing, height;  // a height of 0 comes from the glyph of 'b'
};
// Rows 0 and 1 have their pictures in the shared "fonts" dictionary and come with Initialize; rows
// 2 to 7 have dictionaries of their own, read by LoadFont. The spacing is added to the height, so
// a line of font 0 takes 36 - 2 = 34 units before scaling.
constexpr FontTable kFonts[CFont::kFontStyles] = {
    {"font3", 2, -2, 36}, {"font5", 2, -1, 0}, {"hand1", 2, 2, 40}, {"hand2", 4, 2, 0},
    {"arcf1", 2, 2, 0},   {"timer1", 0, 0, 0}, {"score1", 0, 0, 0}, {"grisp1", 0, 0, 0},
};

bool s_bInitialised = false;
formats::FontsFile s_Metrics;
// Working copies of the table's values: SetLineSpacing and FillHeight change them, and
// ReadMetricsFile puts the table's values back.
float s_LineSpacing[CFont::kFontStyles];
float s_Height[CFont::kFontStyles];
LoadedFont s_Loaded[CFont::kFontStyles];
int s_FontsSlot = -1;
int s_OwnSlot[CFont::kFontStyles] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::atomic<bool> s_bSaidNoMetrics{false};
std::atomic<bool> s_bSaidNoPictures{false};

// The display styles before "Config/hdt/font.HDT" is read, and where a
// disc without it leaves them.
CFontSetup MakeStyle(int h, float x, int v, float y, JustificationEnum::Enum j, float width, CRGBA colour, bool shadow) {
    CFontSetup s;
    s.horizontal = h, s.x = x, s.vertical = v, s.y = y, s.justification = j;
    s.lineWidthNormal = s.lineWidthWide = width;
    s.colour = colour, s.dropShadow = shadow;
    return s;
}
// A negative offset counts back from the far edge: on a screen 480 high the first style starts at
// 479 - 60 = 419. The rows must stand in the order of TextDisplayStyleEnum, which indexes them.
const CFontSetup kDefaultStyles[TextDisplayStyleEnum::COUNT] = {
    MakeStyle(CFontSetup::kCentre, 0, CFontSetup::kEnd, -60, JustificationEnum::CENTRE, 520, {235, 235, 235, 255}, true),
    MakeStyle(CFontSetup::kCentre, 0, CFontSetup::kEnd, -90, JustificationEnum::CENTRE, 520, {235, 235, 235, 255}, true),
    MakeStyle(CFontSetup::kStart, 40, CFontSetup::kStart, 40, JustificationEnum::LEFT, 300, {255, 255, 255, 255}, true),
    MakeStyle(CFontSetup::kStart, 40, CFontSetup::kStart, 60, JustificationEnum::LEFT, 300, {255, 255, 255, 255}, true),
    MakeStyle(CFontSetup::kEnd, -40, CFontSetup::kEnd, -120, JustificationEnum::RIGHT, 40, {166, 147, 63, 255}, false),
    MakeStyle(CFontSetup::kCentre, 0, CFontSetup::kStart, 120, JustificationEnum::CENTRE, 400, {255, 255, 255, 255}, true),
    MakeStyle(CFontSetup::kEnd, -40, CFontSetup::kStart, 60, JustificationEnum::RIGHT, 340, {255, 255, 255, 255}, true),
    MakeStyle(CFontSetup::kCentre, 0, CFontSetup::kStart, 60, JustificationEnum::CENTRE, 400, {255, 255, 255, 255}, true),
};

constexpr const char* kStyleFile = "Config/hdt/font.HDT";
constexpr const char* kStyleNames[TextDisplayStyleEnum::COUNT] = {"SubtitleSmall", "SubtitleLarge", "Tutorial", "Help",
                                                                 "MissionTitle", "Ambient",       "Help_R",   "Help_C"};
constexpr int kMaxCustomStyles = 5;
CFontSetup s_Styles[TextDisplayStyleEnum::COUNT];
std::vector<CFontSetup> s_CustomStyles;
bool s_bStylesSet = false;

void DefaultStyles() {
    for (int i = 0; i < TextDisplayStyleEnum::COUNT; ++i) s_Styles[i] = kDefaultStyles[i];
    s_CustomStyles.clear();
    s_bStylesSet = true;
}

// The index of a name in a list, or -1.
template <size_t N>
int NameIndex(const char* name, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(name, names[i]) == 0) return int(i);
    return -1;
}

// One style's block: each label in its order, a missing or unknown value
// keeping what the style had.
void ReadStyle(FileArchive& archive, CFontSetup& style) {
    // The position found in these two lists is stored as the anchor itself, so their order has to
    // match kStart, kCentre and kEnd. The size names below are cast to TextSizeEnum in the same
    // way; justifications go through a table of values instead.
    static const char* const kAnchors[] = {"Left", "Center", "Right"};
    static const char* const kVertical[] = {"Top", "Center", "Bottom"};
    static const char* const kJustifications[] = {"Left", "Right", "Center", "Full"};
    static const JustificationEnum::Enum kJustificationValues[] = {JustificationEnum::LEFT, JustificationEnum::RIGHT,
                                                                   JustificationEnum::CENTRE, JustificationEnum::FULL};
    static const char* const kSizes[] = {"Tiny", "Small", "Medium", "Generic", "Large", "Digital", "Double", "VeryLarge"};
    GameStringT<31> word;
    int i = 0;
    if (archive.Read(&word, 32, "Horizontal") && (i = NameIndex(word.c_str(), kAnchors)) >= 0) style.horizontal = i;
    if (archive.Read(&word, 32, "Vertical") && (i = NameIndex(word.c_str(), kVertical)) >= 0) style.vertical = i;
    int v = 0;
    if (archive.Read(&v, "XPos")) style.x = float(v);
    if (archive.Read(&v, "YPos")) style.y = float(v);
    if (archive.Read(&word, 32, "Justification") && (i = NameIndex(word.c_str(), kJustifications)) >= 0)
        style.justification = kJustificationValues[i];
    float f = 0.0f;
    if (archive.Read(&f, "Line Width Normal")) style.lineWidthNormal = f;
    if (archive.Read(&f, "Line Width Widescreen")) style.lineWidthWide = f;
    if (archive.Read(&word, 32, "Scale") && (i = NameIndex(word.c_str(), kSizes)) >= 0)
        style.size = static_cast<TextSizeEnum::Enum>(i);
    uint8_t* const channels[] = {&style.colour.red, &style.colour.green, &style.colour.blue, &style.colour.alpha};
    const char* const channelLabels[] = {"Red", "Green", "Blue", "Alpha"};
    for (int c = 0; c < 4; ++c)
        if (archive.Read(&v, channelLabels[c])) *channels[c] = uint8_t(std::clamp(v, 0, 255));
    bool b = false;
    if (archive.Read(&b, "Italic")) style.italic = b;
    if (archive.Read(&b, "Drop Shadow")) style.dropShadow = b;
    if (archive.Read(&b, "Outline")) style.outline = b;
}

// A character's glyph number is its unit plus 120: a space, 32, is 152, the first number after the
// 152 icons. Null comes back for a bad font as well as for a glyph outside the character range, so
// callers need one test for both.
const formats::FontGlyphRect* Glyph(int font, int glyph) {
    if (font < 0 || font >= CFont::kFontStyles) return nullptr;
    const int c = glyph - CFont::kFirstCharacterGlyph;
    if (c < 0 || c >= formats::kFontCharacterGlyphs) return nullptr;
    return &s_Metrics.fonts[size_t(font)].glyphs[size_t(c)];
}

float Kern(int font) { return font >= 0 && font < CFont::kFontStyles ? kFonts[font].kern : 0.0f; }

// Icons: glyphs 0 to 151 are pictures of the HUD's shared textures standing
// inside texts, by these names (repeated names give one picture several
// numbers, so that texts written for other controllers keep theirs).
constexpr int kIconGlyphs = 152;
const char* const kIconNames[] = {
    "HUD_ButtonTriangle", "HUD_ButtonSquare", "HUD_buttonCross", "HUD_buttonCircle", "Button_arrowL",
    "Button_arrowR", "Button_L1", "Button_L2", "Analog_L3", "Button_R1", "Button_R2", "Analog_R3",
    "Button_start", "Button_select", "arrow_up", "arrow_left", "arrow_down", "arrow_right", "Analog_L",
    "ANalog_R", "Infinity", "catcher", "Social_Wave01", "Social_Kiss01", "Social_Taunt01", "Social_Taunt02",
    "Social_Shove01", "Social_Humiliate01", "Social_cashmed", "Social_Apologize01", "Social_flower",
    "Social_choc", "MI_barber", "MI_bikerack", "MI_bikestore", "MI_boxing", "MI_bus", "MI_cloth", "MI_enemy",
    "MI_errand", "MI_generalstore", "MI_hobo", "MI_mission", "MI_missionamb", "MI_Missionsec", "MI_punish",
    "MI_racing", "MI_save", "MI_Vendetta", "MI_Missionsec", "MI_NextClass", "MI_NextClassdone", "BlipUp",
    "BlipDown", "Grade_cross", "Grade_cross", "Grade_cross", "Wii_z", "Wii_pad_d", "Wii_A", "Wii_B", "Wii_nun",
    "Wii_wiimote", "Wii_z", "Wii_B", "Wii_C", "Wii_minus", "Wii_plus", "Wii_1", "Wii_1", "Wii_2", "Wii_2",
    "Wii_pad_u", "Wii_pad_d", "Wii_pad_l", "Wii_pad_u", "Wii_pad_d", "Wii_pad_r", "Wii_pad_d", "Wii_pad_r",
    "Wii_pad_r", "Wii_A", "Wii_pad_u", "Wii_C", "Wii_pad_d", "Wii_z", "Wii_pad_d", "Wii_nun", "Wii_wiimote",
    "Wii_A", "Wii_1", "Wii_A", "Wii_B", "Wii_A", "Wii_A", "Wii_2", "Wii_pad_d", "Wii_C", "Wii_wiimote", "Wii_B",
    "Wii_A", "Wii_pad_d", "Wii_pad_d", "Wii_C", "Wii_A", "Wii_wiimote", "Wii_A", "Wii_A", "Wii_B", "Wii_1",
    "Wii_A", "Wii_B", "Wii_plus", "Wii_minus", "Wii_A", "Wii_B", "Wii_plus", "Wii_minus", "Wii_B", "Wii_A",
    "Wii_stick_u", "Wii_B", "Wii_pad_u", "Wii_pad_d", "Wii_A", "Wii_B", "Wii_z", "Wii_z", "Wii_A", "Wii_B",
    "Wii_1", "Wii_2", "Wii_plus", "Wii_minus", "Wii_pad_u", "Wii_pad_d", "Wii_pad_r", "Wii_pad_l", "Wii_C",
    "Wii_z", "Wii_ctrl_stick", "grispCrest", "Wii_z", "Wii_z", "Wii_nun_att", "Wii_nun_remup", "Wii_rem_att",
    "Wii_nunrem_d", "Wii_pad",
};
// The numbers 149 to 151 have no name, so their textures stay null and they neither draw nor take
// width.
constexpr int kIconsUsed = int(sizeof kIconNames / sizeof kIconNames[0]);
static_assert(kIconsUsed == 149, "149 icons are used");
CTexture* s_IconTextures[kIconGlyphs] = {};
formats::FontGlyphRect s_IconRects[kIconGlyphs] = {};

bool IsSmallIcon(int glyph) { return glyph == 52 || glyph == 53; }
constexpr int kFirstSpecialIcon = 54;
bool IsSpecialIcon(int glyph) { return glyph >= kFirstSpecialIcon && glyph <= kFirstSpecialIcon + 2; }
// In font 1 a small icon gets 0.7 * 2 = 1.4, in font 0 a special one gets 1.6. IconWidth and
// DrawIcon share this factor so that the measured and the drawn size agree.
float IconFactor(int font, int glyph) {
    return (font == 1 ? 0.7f : 1.0f) * (IsSmallIcon(glyph) ? 2.0f : IsSpecialIcon(glyph) ? 1.6f : 1.0f);
}
// Icons follow the text's scale within narrow limits: with s_gPAR_x at 1, text at 0.4 has icons at
// 0.6, text at 0.666 has them at 0.666 and text at 1.5 has them at 0.8.
float IconScaleX(float scale) { return std::clamp(scale, 0.6f * CSprite2d::s_gPAR_x, 0.8f * CSprite2d::s_gPAR_x); }
float IconScaleY(float scale) { return std::clamp(scale, 0.6f * CSprite2d::s_gPAR_y, 0.8f * CSprite2d::s_gPAR_y); }

// The glyph of a substitution token from..to (its tildes included): by
// the table's code, s - 1 up to 152, else s + 120; -1 for a name not in the
// table, which draws and measures nothing.
int SubstitutionGlyph(const char16_t* from, const char16_t* to) {
    // The two tildes are taken off the length: "~x~" has three units and a name of one. Empty
    // names and names over 31 characters are refused, since the buffer holds 31 and a terminator.
    const size_t n = size_t(to - from) - 2;
    if (n == 0 || n > 31) return -1;
    char name[32] = {};
    for (size_t i = 0; i < n; ++i) name[i] = char(from[1 + i] < 128 ? from[1 + i] : '?');
    for (const formats::FontSubstitution& sub : s_Metrics.substitutions) {
        if (sub.name != name) continue;
        if (sub.code == 0) return -1;
        // Codes 1 to 152 are the icons 0 to 151; a higher code is a character unit, so 200 becomes
        // glyph 320, the number plain text would give it. A code of 0 counts as no glyph.
        return sub.code <= 152 ? int(sub.code) - 1 : int(sub.code) + 120;
    }
    return -1;
}

// Bold and colour tokens change the style; every other token is a
// substitution.
bool IsStyleToken(const char16_t* from, const char16_t* to) {
    // "~b~" and "~c255 0 0~" pass; a name such as "cross" does not, because the unit after the c
    // has to be a digit.
    const size_t n = size_t(to - from) - 2;
    const char16_t* name = from + 1;
    return (n == 1 && name[0] == u'b') || (n >= 2 && name[0] == u'c' && name[1] >= u'0' && name[1] <= u'9');
}

// The width an icon glyph adds in the current style.
float IconWidth(int glyph, const CFontDetails& d = CFont::Details) {
    if (glyph < 0 || glyph >= kIconGlyphs || s_IconTextures[glyph] == nullptr) return 0.0f;
    const formats::FontGlyphRect& r = s_IconRects[glyph];
    // The advance takes the clamped icon scale, while the kerning added after it takes the text's
    // own scale. In text that is not proportional the font's fixed width stands in for the
    // picture's.
    const float advance = (d.flags & CFontDetails::kProportional) != 0
                              ? float(r.x1 - r.x0)
                              : float(s_Metrics.fonts[size_t(std::clamp<int>(d.font, 0, CFont::kFontStyles - 1))].fixedWidth);
    return IconScaleX(d.scaleX) * IconFactor(d.font, glyph) * advance + d.scaleX * Kern(d.font);
}

float GlyphWidth(int glyph) {
    if (glyph < 0) return 0.0f;
    return glyph < kIconGlyphs ? IconWidth(glyph) : CFont::GetCharacterWidth(glyph);
}

// The end of a '~' token starting at p (the unit after its closing '~'), or
// null when it is not closed.
const char16_t* TokenEnd(const char16_t* p) {
    // The search runs to the end of the text and passes over spaces, which colour tokens contain.
    // Callers treat an unclosed '~' as an ordinary character.
    for (const char16_t* q = p + 1; *q != 0; ++q) {
        if (*q == u'~') return q + 1;
    }
    return nullptr;
}

// The width a run of units adds: style tokens add nothing, a substitution
// its glyph.
float RunWidth(const char16_t* from, const char16_t* to) {
    float w = 0.0f;
    for (const char16_t* p = from; p < to && *p != 0;) {
        if (*p == u'~') {
            const char16_t* end = TokenEnd(p);
            if (end != nullptr) {
                if (!IsStyleToken(p, end)) w += GlyphWidth(SubstitutionGlyph(p, end));
                p = end;
                continue;
            }
        }
        w += CFont::GetCharacterWidth(int(*p) + 120);
        ++p;
    }
    return w;
}

// start and end point into the caller's text and no copy is made, so that text must stay alive
// until AppendRecord has copied the units. x is already the line's left edge, whatever the
// justification.
struct Line {
    float x, y;
    const char16_t* start;
    const char16_t* end;
    float gapExtra;
};
constexpr int kMaxLines = 30;
struct Layout {
    Line lines[kMaxLines];
    int count = 0;
    float widest = 0.0f;
    float x = 0.0f, y = 0.0f;
};

// Breaks the text into lines at word boundaries in the current style.
void CachePrint(Layout& out, float x, float y, const char16_t* text) {
    out = Layout{};
    out.x = x, out.y = y;
    if (text == nullptr) return;
    const CFontDetails& d = CFont::Details;
    const float space = CFont::GetCharacterWidth(32 + 120);
    const bool centred = d.justification == CFontDetails::kJustifyCentre, right = d.justification == CFontDetails::kJustifyRight;
    // The pen p starts at 0 for centred and right-aligned text, so it equals the line's width;
    // otherwise it starts at x, and wrapX is a screen position. Left text at x 40 with wrapX 300
    // has 260 of room; right text at x 599 with rightEdge 40 has 559.
    const float start = centred || right ? 0.0f : x;
    const float limit = centred ? d.centreWidth : right ? x - d.rightEdge : d.wrapX;
    float p = start, lineWidth = 0.0f;
    int gaps = 0;
    bool firstWord = true;
    const char16_t* lineStart = text;
    const char16_t* c = text;
    auto close = [&](const char16_t* end, float gapExtra) {
        if (out.count >= kMaxLines) return;  // a text of more lines keeps its first 30
        const float lx = centred ? x - 0.5f * p : right ? x - p : x;
        out.lines[out.count++] = {lx, y, lineStart, end, gapExtra};
        out.widest = std::max(out.widest, lineWidth + gapExtra * float(std::max(gaps, 0)));
    };
    auto newLine = [&](const char16_t* at) {
        p = start, lineWidth = 0.0f, gaps = 0, firstWord = true;
        y += CFont::GetFontHeight();
        lineStart = at;
    };
    while (*c != 0) {
        // The space is counted when the next word is reached, not after the word before it, and is
        // taken back below if that word does not fit, so a wrapped line's width holds no trailing
        // space.
        if (!firstWord) p += space, lineWidth += space, ++gaps;
        const char16_t* wordEnd = c;
        while (*wordEnd != 0 && *wordEnd != u' ' && *wordEnd != u'\n') {
            // A closed token is stepped over whole, so the spaces inside "~c255 0 0~" do not end
            // the word.
            const char16_t* tokenEnd = *wordEnd == u'~' ? TokenEnd(wordEnd) : nullptr;
            wordEnd = tokenEnd != nullptr ? tokenEnd : wordEnd + 1;
        }
        const float word = RunWidth(c, wordEnd);
        // The firstWord test lets a word wider than the limit stand alone on its line; without it
        // the same word would be moved to a new line again and again without end.
        if (p + word > limit && !firstWord) {
            p -= space, lineWidth -= space, --gaps;
            // Full justification spreads what is left over the gaps: wrapX 300, the pen at 280 and
            // 4 gaps give 5 more for each space. Lines ended by a newline or by the text's end
            // pass 0 and keep their natural spacing.
            const float extra = d.justification == CFontDetails::kJustifyFull && gaps > 0 ? (d.wrapX - p) / float(gaps) : 0.0f;
            close(c, extra);
            newLine(c);
            continue;
        }
        p += word, lineWidth += word;
        // One space at the very end of the text is dropped here instead of starting an empty last
        // word.
        if (*wordEnd == 0 || (*wordEnd == u' ' && wordEnd[1] == 0)) {
            close(wordEnd, 0.0f);
            return;
        }
        if (*wordEnd == u'\n') {
            close(wordEnd, 0.0f);
            newLine(wordEnd + 1);
            c = wordEnd + 1;
            // A newline as the last character ends the text without adding an empty line.
            if (*c == 0) return;
            continue;
        }
        c = wordEnd + 1;
        firstWord = false;
    }
    // Reached for an empty text, which still yields one empty line, while a null text yields none;
    // GetNumberLines gives 1 and 0 for them.
    if (lineStart != c || out.count == 0) close(c, 0.0f);
}

CRect TextRect(const Layout& l) {
    const CFontDetails& d = CFont::Details;
    const float h = float(l.count) * CFont::GetFontHeight(), w = l.widest;
    // l.x is the anchor the caller passed, not a line's left edge, so the justification decides
    // which way the box extends. A centred text 50 wide at x 100 gives 71 to 129, the 4 on either
    // side being a margin.
    float left = l.x - 4.0f, right = l.x + w + 4.0f;
    if (d.justification == CFontDetails::kJustifyRight) left = l.x - w - 4.0f, right = l.x + 4.0f;
    if (d.justification == CFontDetails::kJustifyCentre) left = l.x - 0.5f * w - 4.0f, right = l.x + 0.5f * w + 4.0f;
    return CRect(left, l.y + h + 4.0f, right, l.y - 4.0f);  // top is the larger y
}

// Applies a colour ("cR G B") or bold ("b") token to the style.
void ApplyToken(const char16_t* from, const char16_t* to, CFontDetails& d, bool shadowCopy) {
    const size_t n = size_t(to - from) - 2;
    const char16_t* name = from + 1;
    if (n == 1 && name[0] == u'b') {
        // Bold is a toggle, so a second "~b~" ends it. Shadow copies follow it too, since their
        // glyphs have to keep the same positions as the main copy's.
        d.flags ^= CFontDetails::kBold;
        return;
    }
    if (n >= 2 && n <= 24 && name[0] == u'c' && name[1] >= u'0' && name[1] <= u'9') {
        // A shadow copy keeps its one colour, and text set to black stays black through colour
        // tokens.
        if (shadowCopy || (d.colour.red == 0 && d.colour.green == 0 && d.colour.blue == 0)) return;
        char ascii[32] = {};
        // Copies from the digit after the c: "c255 128 0" becomes "255 128 0". The limit of 24
        // units keeps it inside the 32 bytes, whose zeroes end the string. Fewer than three
        // numbers leave the colour as it was, and alpha is not touched.
        for (size_t i = 1; i < n; ++i) ascii[i - 1] = char(name[i] < 128 ? name[i] : ' ');
        int r = 0, g = 0, b = 0;
        if (std::sscanf(ascii, "%d %d %d", &r, &g, &b) == 3) {
            d.colour.red = uint8_t(std::clamp(r, 0, 255));
            d.colour.green = uint8_t(std::clamp(g, 0, 255));
            d.colour.blue = uint8_t(std::clamp(b, 0, 255));
        }
    }
}

// Line height in a record's style (icons sit centred on it).
float FontHeightOf(const CFontDetails& d) {
    const int f = d.font >= 0 && d.font < CFont::kFontStyles ? d.font : 0;
    return d.scaleY * (s_Height[f] + s_LineSpacing[f]);
}

// Draws an icon glyph at x, y in the batch of the font's texture (the
// batch switches to the icon's texture and back); the advance it takes.
float DrawIcon(float x, float y, int glyph, const CFontDetails& d, const LoadedFont& font) {
    CTexture* texture = s_IconTextures[glyph];
    if (texture == nullptr) return 0.0f;
    const formats::FontGlyphRect& r = s_IconRects[glyph];
    const float factor = IconFactor(d.font, glyph);
    const float w = float(r.x1 - r.x0) * IconScaleX(d.scaleX) * factor;
    const float h = float(r.y1 - r.y0) * IconScaleY(d.scaleY) * factor;
    // Centres the icon on the line: with a line height of 24 and an icon 20 high it starts 2 below
    // y. An icon taller than the line sticks out equally above and below.
    float top = y + 0.5f * (FontHeightOf(d) - h);
    if (d.font == 0) top += 2.0f * d.scaleY;
    const bool shadowCopy = (d.flags & CFontDetails::kShadowCopy) != 0;
    // White leaves the picture's own colours as they are and passes on the text's alpha; a shadow
    // copy is tinted with the shadow colour.
    const CRGBA colour = shadowCopy ? d.colour : CRGBA(255, 255, 255, d.colour.alpha);
    // The caller has a batch open in the font's texture. It is ended for the icon and opened again
    // afterwards, because the glyphs that follow go into it.
    NrRenderer::DrawQuad2dEnd(0, 0);
    NrRenderer::DrawQuad2dBegin(texture, false);
    CSprite2d::DrawRectNoSetup(x, top, x + w, top + h, texture, colour, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    NrRenderer::DrawQuad2dEnd(0, 0);
    NrRenderer::DrawQuad2dBegin(font.texture, false);
    return IconWidth(glyph, d);
}

// Draws one line's glyphs from x, y in the style d (a copy: the tokens
// change it as they pass).
void DrawLine(float x, float y, const char16_t* from, const char16_t* to, float gapExtra, CFontDetails& d) {
    const LoadedFont& font = s_Loaded[d.font];
    if (font.texture == nullptr) return;
    const bool shadowCopy = (d.flags & CFontDetails::kShadowCopy) != 0;
    const float kern = Kern(d.font);
    const float fixed = float(s_Metrics.fonts[size_t(d.font)].fixedWidth);
    const float screenW = float(SCREEN_WIDTH), screenH = float(SCREEN_HEIGHT);
    for (const char16_t* p = from; p < to && *p != 0;) {
        int glyph = int(*p) + 120;
        const char16_t* next = p + 1;
        if (*p == u'~') {
            // An unclosed token, or one that closes beyond the end of this line, falls through and
            // its '~' is drawn as a character.
            if (const char16_t* end = TokenEnd(p); end != nullptr && end <= to) {
                if (IsStyleToken(p, end)) {
                    ApplyToken(p, end, d, shadowCopy);
                    p = end;
                    continue;
                }
                // A name not found gives -1, for which Glyph returns null: nothing is drawn and x
                // stays. A number past the icons goes on as a character glyph of this font.
                glyph = SubstitutionGlyph(p, end);
                next = end;
                if (glyph >= 0 && glyph < kIconGlyphs) {
                    x += DrawIcon(x, y, glyph, d, font);
                    p = next;
                    continue;
                }
            }
        }
        const formats::FontGlyphRect* g = Glyph(d.font, glyph);
        if (g != nullptr) {
            const float w = float(g->x1 - g->x0) * d.scaleX, h = float(g->y1 - g->y0) * d.scaleY;
            // Glyphs wholly off the screen make no quads, but x still moves on below, so what
            // follows keeps its place.
            const bool visible = *p != u' ' && x < screenW && y < screenH && x > -w && y > -h;
            if (visible && w > 0.0f && h > 0.0f) {
                const CVector2D uv0(float(g->x0) * font.invWidth, float(g->y0) * font.invHeight);
                const CVector2D uv1(float(g->x1) * font.invWidth, float(g->y1) * font.invHeight);
                // Bold is the same glyph three times, each one unit further right; the 2 added to
                // the advance makes room for it.
                const int copies = (d.flags & CFontDetails::kBold) != 0 ? 3 : 1;
                // A full batch is sent and a new one begun: a flush may hold
                // more glyphs than one batch takes.
                if (NrRenderer::VertexCount() + 4u * uint32_t(copies) > NrRenderer::kMaxVertices) {
                    NrRenderer::DrawQuad2dEnd(0, 0);
                    NrRenderer::DrawQuad2dBegin(font.texture, false);
                }
                for (int k = 0; k < copies; ++k) {
                    const float bx = x + float(k);
                    if ((d.flags & CFontDetails::kItalic) != 0) {
                        // The top edge moves right and the bottom edge left by the same amount, so
                        // the glyph leans about its middle and the advance needs no change.
                        const float s = 4.0f * d.scaleX;
                        CSprite2d::DrawSkewedNoSetup(bx + s, y, bx + w + s, y, bx - s, y + h, bx + w - s, y + h, font.texture,
                                                     d.colour, uv0, uv1);
                    } else {
                        CSprite2d::DrawRectNoSetup(bx, y, bx + w, y + h, font.texture, d.colour, uv0, uv1);
                    }
                }
            }
            const float advance = (d.flags & CFontDetails::kProportional) != 0 ? float(g->x1 - g->x0) : fixed;
            x += d.scaleX * advance + d.scaleX * kern + ((d.flags & CFontDetails::kBold) != 0 ? 2.0f : 0.0f);
            if (*p == u' ') x += gapExtra;
        }
        p = next;
    }
}

// The font buffer: line records in order, each a header, the line's units
// with their tokens, a 0 and padding to 4 bytes. Prints queue into it; a
// flush draws it as one quad batch in its font's texture.
struct FontRecordHeader {
    float x, y, scaleX, scaleY;
    CRGBA colour;
    float gapExtra;
    int16_t font;
    uint8_t flags;
    uint8_t pad;
};
// Four floats, the colour, one float, the font and two bytes make 16 + 4 + 4 + 2 + 2 = 28.
// AppendRecord and RenderFontBuffer both step by this size, so a new field changes how much text
// fits.
static_assert(sizeof(FontRecordHeader) == 28, "a record's header is 28 bytes");
// The record has bits of its own, apart from those of CFontDetails; RecordFlags and DetailFlags
// translate and have to name the same five. Underline and background are not among them, as they
// are drawn outside the buffer.
constexpr uint8_t kRecordShadowCopy = 0x80, kRecordProportional = 0x40, kRecordItalic = 0x20, kRecordOutline = 0x10,
                  kRecordBold = 0x08;  // bold carried in from the lines before
constexpr size_t kFontBufferBytes = 1024;
alignas(4) uint8_t s_FontBuffer[kFontBufferBytes];
size_t s_FontBufferUsed = 0;
// One batch has one texture, so the whole buffer belongs to this font and QueueLine flushes before
// it changes.
int s_FontBufferFont = -1;

uint8_t RecordFlags(uint8_t flags) {
    return uint8_t(((flags & CFontDetails::kShadowCopy) != 0 ? kRecordShadowCopy : 0) |
                   ((flags & CFontDetails::kProportional) != 0 ? kRecordProportional : 0) |
                   ((flags & CFontDetails::kItalic) != 0 ? kRecordItalic : 0) |
                   ((flags & CFontDetails::kOutline) != 0 ? kRecordOutline : 0) |
                   ((flags & CFontDetails::kBold) != 0 ? kRecordBold : 0));
}

uint8_t DetailFlags(uint8_t record) {
    return uint8_t(((record & kRecordShadowCopy) != 0 ? CFontDetails::kShadowCopy : 0) |
                   ((record & kRecordProportional) != 0 ? CFontDetails::kProportional : 0) |
                   ((record & kRecordItalic) != 0 ? CFontDetails::kItalic : 0) |
                   ((record & kRecordOutline) != 0 ? CFontDetails::kOutline : 0) |
                   ((record & kRecordBold) != 0 ? CFontDetails::kBold : 0));
}

void RenderFontBuffer() {
    if (s_FontBufferUsed == 0) return;
    const int fontIndex = s_FontBufferFont;
    // Text in a font without a picture is thrown away, so the buffer cannot fill up with records
    // that could not be drawn.
    if (fontIndex < 0 || fontIndex >= CFont::kFontStyles || s_Loaded[fontIndex].texture == nullptr) {
        s_FontBufferUsed = 0;
        return;
    }
    MARROWFEN_TRACE("CFont::RenderFontBuffer", int(s_FontBufferUsed));
    const int states[] = {QVLRS_ZWRITE, QVLRS_ZTEST, QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND, QVLRS_DESTBLEND, QVLRS_FOGENABLE};
    int saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = QvlRenderStateValue(QvlRenderState(states[i]));
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, 5);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, 6);
    QvlRenderStateSetValue(QVLRS_FOGENABLE, 0);
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2dBegin(s_Loaded[fontIndex].texture, false);
    size_t at = 0;
    while (at + sizeof(FontRecordHeader) <= s_FontBufferUsed) {
        FontRecordHeader h;
        std::memcpy(&h, s_FontBuffer + at, sizeof h);
        const char16_t* units = reinterpret_cast<const char16_t*>(s_FontBuffer + at + sizeof h);
        size_t n = 0;
        while (units[n] != 0) ++n;
        // The copy supplies the fields a record does not carry and takes the changes that tokens
        // make while drawing, so Details itself is left alone.
        CFontDetails d = CFont::Details;
        d.colour = h.colour;
        d.scaleX = h.scaleX, d.scaleY = h.scaleY;
        d.font = int16_t(fontIndex);
        d.flags = DetailFlags(h.flags);
        DrawLine(h.x, h.y, units, units + n, h.gapExtra, d);
        // The step must equal what AppendRecord wrote: 4 units give 28 + 10 = 38, rounded up to
        // 40.
        at += (sizeof h + (n + 1) * 2 + 3) & ~size_t(3);
    }
    s_FontBufferUsed = 0;
    NrRenderer::DrawQuad2dEnd(0, 0);
    QvlScreenSpaceEnd();
    for (int i = 0; i < 6; ++i) QvlRenderStateSetValue(QvlRenderState(states[i]), saved[i]);
}

// Appends one record of the line in the current style (or, for a shadow
// copy, in its shadow colour); units that do not fit after a flush are
// dropped, never half a token. The main copy's bold and colour tokens
// carry on into the style.
void AppendRecord(float x, float y, const char16_t* from, const char16_t* to, float gapExtra, bool shadowCopy) {
    CFontDetails& d = CFont::Details;
    size_t units = 0;
    while (from + units < to && from[units] != 0) ++units;
    // 16 units are 32 bytes: 28 for the header, 2 for the closing 0 and up to 2 of padding.
    if (kFontBufferBytes - s_FontBufferUsed < (units + 16) * 2) RenderFontBuffer();
    // With an empty buffer this is (1024 - 28) / 2 - 1 = 497 units, the longest line that is kept
    // whole. For shorter lines the flush test above has already made sure of the room.
    const size_t room = (kFontBufferBytes - s_FontBufferUsed - sizeof(FontRecordHeader)) / 2 - 1;
    size_t n = std::min(units, room);
    if (n < units) {
        // Cut before a token the cut would split.
        for (size_t i = 0; i < n; ++i) {
            if (from[i] != u'~') continue;
            const char16_t* end = TokenEnd(from + i);
            if (end == nullptr || end > from + units) break;
            // Moves the cut back to the token's first '~': with n at 497 and a token over units
            // 490 to 500, n becomes 490. Tokens that close before the cut are jumped over, so
            // their closing '~' is not taken for an opening one.
            if (end > from + n) {
                n = i;
                break;
            }
            i = size_t(end - from) - 1;
        }
    }
    const uint8_t flags = uint8_t(d.flags | (shadowCopy ? CFontDetails::kShadowCopy : 0));
    const FontRecordHeader h{x, y, d.scaleX, d.scaleY, shadowCopy ? d.shadowColour : d.colour, gapExtra, d.font,
                             RecordFlags(flags), 0};
    uint8_t* at = s_FontBuffer + s_FontBufferUsed;
    std::memcpy(at, &h, sizeof h);
    char16_t* out = reinterpret_cast<char16_t*>(at + sizeof h);
    std::memcpy(out, from, n * 2);
    const size_t bytes = (sizeof h + (n + 1) * 2 + 3) & ~size_t(3);
    std::memset(out + n, 0, bytes - sizeof h - n * 2);
    s_FontBufferUsed += bytes;
    // Shadow copies are queued first and leave the style as it was, so all copies of a line start
    // from the same bold state. The main copy then applies the tokens to Details, and the next
    // line's records start with the result.
    if (shadowCopy) return;
    for (const char16_t* p = from; p < from + n; ++p) {
        if (*p != u'~') continue;
        const char16_t* end = TokenEnd(p);
        if (end == nullptr || end > from + n) break;
        if (IsStyleToken(p, end)) ApplyToken(p, end, d, false);
        p = end - 1;
    }
}

// Queues one laid-out line with its shadow or outline copies first.
void QueueLine(const Line& line) {
    const CFontDetails& d = CFont::Details;
    if (s_FontBufferFont != d.font) {
        RenderFontBuffer();
        s_FontBufferFont = d.font;
    }
    // An outline depends on the shadow size as well: 8 directions at full and at half distance
    // queue 16 copies, with the text itself as the 17th record. A plain shadow adds one copy.
    if (d.shadowSize != 0) {
        const float s = float(d.shadowSize);
        const float dx = s * CSprite2d::s_gPAR_x, dy = s * CSprite2d::s_gPAR_y;
        if ((d.flags & CFontDetails::kOutline) != 0) {
            static constexpr float kOffsets[8][2] = {{-1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {1, -1}, {0, 1}, {1, 0}, {1, 1}};
            for (float scale : {1.0f, 0.5f}) {
                for (const auto& o : kOffsets)
                    AppendRecord(line.x + o[0] * dx * scale, line.y + o[1] * dy * scale, line.start, line.end, line.gapExtra, true);
            }
        } else {
            AppendRecord(line.x + dx, line.y + dy, line.start, line.end, line.gapExtra, true);
        }
    }
    AppendRecord(line.x, line.y, line.start, line.end, line.gapExtra, false);
}

void DrawLayout(const Layout& l) {
    for (int i = 0; i < l.count; ++i) QueueLine(l.lines[i]);
    RenderFontBuffer();
}

bool LoadFontPicture(int font, const char* name) {
    CTexDictionary* previous = CTexDictionary::m_current;
    char mask[40];
    // The mask's name is the picture's with an m behind it: "font3" goes with "font3m". The caller
    // must have made the dictionary to search the current one.
    std::snprintf(mask, sizeof mask, "%sm", name);
    CTexture* texture = CTexture::Read(name, mask);
    CTexDictionary::SetCurrent(previous);
    if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) return false;
    s_Loaded[font] = {texture, 1.0f / float(texture->GetWidth()), 1.0f / float(texture->GetHeight())};
    return true;
}

// A font whose height is not given takes the height of its 'b'.
void FillHeight(int font) {
    if (s_Height[font] != 0.0f) return;
    // Needs the metrics to be read first. 'b' is 98, so its glyph number is 218.
    if (const formats::FontGlyphRect* b = Glyph(font, 'b' + 120)) s_Height[font] = float(b->y1 - b->y0);
}

void ReadMetrics() {
    std::vector<uint8_t> bytes(4 + formats::kFontMaxSubstitutions * formats::kFontSubstitutionBytes +
                               formats::kFontCount * formats::kFontRecordBytes);
    const int size = CFileMgr::LoadFile(formats::kFontsFile, bytes.data(), int(bytes.size()), "rb");
    std::string error;
    // Runs even when the file could not be read, with a size of 0, because it also sets the
    // heights, the spacings and the default style.
    CFont::ReadMetricsFile(bytes.data(), size < 0 ? 0 : size_t(size), &error);
    if (size < 0) error = "cannot be read";
    if (!error.empty()) {
        const std::string message = std::string("CFont: ") + formats::kFontsFile + ": " + error + "; text has no size";
        SayOnce(s_bSaidNoMetrics, message.c_str());
    }
}

// A text in the UTF-8 form (its first unit 0xFFFF, its bytes after it)
// decoded into room of size units; any other text as it is.
const char16_t* FromUtf8Form(const char16_t* text, char16_t* room, size_t size) {
    // Returns either the text it was given or room, so room has to live as long as the result is
    // used. A null text comes back as null.
    if (text == nullptr || text[0] != 0xFFFF) return text;
    UTF8ToUnicode(reinterpret_cast<const unsigned char*>(text + 1), room, size);
    return room;
}

// Formatting's queued parameters.
std::vector<float> s_FormatNumbers;
std::vector<std::u16string> s_FormatTexts;
constexpr size_t kMaxFormatParams = 5;

}  // namespace

// Replaces the whole of Details, so whatever a caller set before is lost and adjustments must come
// after this call.
void CFontSetup::SetupFont() const {
    CFont::Details = CFont::DefaultDetails;
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetJustification(justification);
    const float width = std::trunc(GetLineWidth());
    // CachePrint reads the line width differently for each justification. The default tutorial
    // style, left-aligned at x 40 with 300, wraps at x 300 and has 260 of room, while the mission
    // title, right-aligned with 40, may reach left as far as x 40. Full justification keeps the
    // default wrap at the screen's width.
    switch (justification) {
        case JustificationEnum::RIGHT: CFont::Details.rightEdge = width; break;
        case JustificationEnum::CENTRE: CFont::SetCentreSize(width); break;
        case JustificationEnum::LEFT: CFont::Details.wrapX = width; break;
        default: break;
    }
    CFont::Details.colour = colour;
    CFont::SetScale(size);
    CFont::Details.flags = uint8_t((CFont::Details.flags & ~(CFontDetails::kItalic | CFontDetails::kOutline)) |
                                   (italic ? CFontDetails::kItalic : 0) | (outline ? CFontDetails::kOutline : 0));
    // QueueLine draws neither a shadow nor an outline when the size is 0, so an outline needs the
    // shadow fields filled even without a drop shadow.
    if (dropShadow || outline) {
        CFont::Details.shadowSize = int16_t(shadowSize);
        CFont::Details.shadowColour = shadowColour;
    } else {
        CFont::Details.shadowSize = 0;
        CFont::Details.shadowColour = colour;
    }
}

float CFontSetup::GetStartX() const {
    // On a screen 640 wide, a centred style with x 0 starts at 320 and an end-anchored one with x
    // -40 at 639 - 40 = 599.
    const float anchor = horizontal == kCentre ? float(SCREEN_WIDTH) * 0.5f : horizontal == kEnd ? float(SCREEN_WIDTH) - 1.0f : 0.0f;
    return std::trunc(anchor + x);
}

float CFontSetup::GetStartY() const {
    const float anchor = vertical == kCentre ? float(SCREEN_HEIGHT) * 0.5f : vertical == kEnd ? float(SCREEN_HEIGHT) - 1.0f : 0.0f;
    return std::trunc(anchor + y);
}

void CFontSetup::AdjustForLanguage(int language, int display) {
    // The changes add to what is there, so this may run once on a freshly set style; a second run
    // would move it again. For language 2 the default tutorial style goes from y 40 to 15 and from
    // width 300 to 320.
    if (language != 2) return;
    if (display == TextDisplayStyleEnum::TUTORIAL) {
        lineWidthNormal += 20.0f;
        lineWidthWide += 20.0f;
        y -= 25.0f;
    } else if (display == TextDisplayStyleEnum::HELP) {
        y -= 10.0f;
    }
}

float CFontSetup::GetLineWidth() const { return CSprite2d::IsWideScreen() ? lineWidthWide : lineWidthNormal; }

void CFont::Initialize() {
    MARROWFEN_TRACE("CFont::Initialize");
    if (s_bInitialised) return;
    s_bInitialised = true;
    // Found again by name each time: a slot kept from before a shutdown may
    // have been given back since, or now hold another dictionary.
    s_FontsSlot = CTxdStore::FindTxdSlot("fonts", false);
    if (s_FontsSlot < 0) s_FontsSlot = CTxdStore::AddTxdSlot("fonts");
    bool pictures = false;
    if (s_FontsSlot >= 0 && (CTxdStore::GetDictionary(s_FontsSlot) != nullptr || CTxdStore::LoadTxd(s_FontsSlot, "TXD/FONTS.TXD"))) {
        CTxdStore::AddRef(s_FontsSlot);
        // The current dictionary is shared state of the texture lookups, so it is put back once
        // the pictures have been found.
        CTexDictionary* previous = CTexDictionary::m_current;
        CTxdStore::SetCurrentTxd(s_FontsSlot);
        pictures = LoadFontPicture(0, kFonts[0].texture) && LoadFontPicture(1, kFonts[1].texture);
        CTexDictionary::SetCurrent(previous);
    }
    if (!pictures) SayOnce(s_bSaidNoPictures, "CFont: TXD/FONTS.TXD: the fonts' pictures cannot be read; no text is drawn");
    ReadMetrics();
    ReLoadFontData();
}

void CFont::ReLoadFontData() {
    // Starts from the defaults each time, which also drops the custom styles; otherwise a reload
    // would add those twice and AdjustForLanguage would shift values already shifted.
    DefaultStyles();
    FileArchive* archive = FileArchive::Create(kStyleFile, FileArchive::Mode::Read, false);
    if (archive == nullptr) {
        std::fprintf(stderr, "CFont: %s: %s; the display styles keep their defaults\n", kStyleFile,
                     CFileMgr::OpenFailure(kStyleFile).c_str());
        for (int i = 0; i < TextDisplayStyleEnum::COUNT; ++i) s_Styles[i].AdjustForLanguage(TextManager::GetLanguage(), i);
        return;
    }
    int missing = 0;
    const char* firstMissing = nullptr;
    for (int i = 0; i < TextDisplayStyleEnum::COUNT; ++i) {
        if (!archive->ReadT_Begin(kStyleNames[i])) {
            if (missing++ == 0) firstMissing = kStyleNames[i];
            continue;
        }
        ReadStyle(*archive, s_Styles[i]);
        archive->ReadT_End();
    }
    // Comes after the reading, so that values from the file are shifted as well as defaults.
    for (int i = 0; i < TextDisplayStyleEnum::COUNT; ++i) s_Styles[i].AdjustForLanguage(TextManager::GetLanguage(), i);
    if (missing > 0) {
        std::fprintf(stderr, "CFont: %s: %d of the %d display styles are not in it (the first: \"%s\"); they keep "
                     "their defaults\n", kStyleFile, missing, int(TextDisplayStyleEnum::COUNT), firstMissing);
    }
    // A custom block begins as the ambient default, so labels it leaves out still have values.
    // Blocks beyond the fifth are read through, but AddCustomStyle does not keep them.
    while (archive->ReadT_Begin("Custom")) {
        CFontSetup custom = kDefaultStyles[TextDisplayStyleEnum::AMBIENT];
        ReadStyle(*archive, custom);
        archive->ReadT_End();
        AddCustomStyle(custom);
    }
    if (archive->EndedInBlock()) std::fprintf(stderr, "CFont: %s: a style's block is cut short\n", kStyleFile);
    FileArchive::Release(archive);
}

void CFont::AddCustomStyle(const CFontSetup& style) {
    if (int(s_CustomStyles.size()) < kMaxCustomStyles) s_CustomStyles.push_back(style);
}

int CFont::NumCustomStyles() { return int(s_CustomStyles.size()); }

void CFont::PrintCustom(int index, const char16_t* text) {
    if (index < 0 || index >= int(s_CustomStyles.size())) return;
    const CFontSetup& setup = s_CustomStyles[size_t(index)];
    setup.SetupFont();
    PrintLaidOut(setup.GetStartX(), setup.GetStartY(), text);
}

bool CFont::ReadMetricsFile(const uint8_t* data, size_t size, std::string* error) {
    std::string why;
    const bool ok = formats::ReadFontsFile(data, size, s_Metrics, why);
    if (error != nullptr) *error = why;
    for (int f = 0; f < kFontStyles; ++f) {
        s_LineSpacing[f] = kFonts[f].lineSpacing;
        s_Height[f] = kFonts[f].height;
    }
    // DefaultDetails is the record that Reset, SetupFont and InitPerFrame copy. SetScale below
    // changes Details alone, which is why those copies are followed by a SetScale of their own.
    DefaultDetails = CFontDetails{};
    DefaultDetails.wrapX = DefaultDetails.centreWidth = float(SCREEN_WIDTH);
    DefaultDetails.shadowSize = 2;
    Details = DefaultDetails;
    SetScale(TextSizeEnum::GENERIC);
    // Fonts 0 and 1 get their height here; other fonts with a table height of 0 wait for LoadFont.
    FillHeight(0);
    FillHeight(1);
    return ok;
}

void CFont::Shutdown() {
    for (int f = 0; f < kFontStyles; ++f) {
        // Fonts from 2 up give back their own dictionaries; 0 and 1 share the one removed below.
        if (f >= 2 && s_Loaded[f].texture != nullptr) UnloadFont(f);
        s_Loaded[f] = LoadedFont{};
    }
    if (s_FontsSlot >= 0 && CTxdStore::GetDictionary(s_FontsSlot) != nullptr) {
        CTexDictionary* dict = CTxdStore::GetDictionary(s_FontsSlot);
        // The current pointer must not go on naming a dictionary that is about to be removed.
        if (CTexDictionary::m_current == dict) CTexDictionary::SetCurrent(nullptr);
        CTxdStore::RemoveTxd(s_FontsSlot);
    }
    s_Metrics = formats::FontsFile{};
    DefaultStyles();
    s_bInitialised = false;
    s_bSaidNoMetrics = false;
    s_bSaidNoPictures = false;
    Details = DefaultDetails = CFontDetails{};
    ms_nPrinted = 0;
    s_FontBufferUsed = 0;
    s_FontBufferFont = -1;
}

void CFont::InitPerFrame() {
    MARROWFEN_TRACE("CFont::InitPerFrame");
    // The error message's thread draws with the shared font state.
    if (ms_pfnErrorMessageOnScreen != nullptr)
        while (ms_pfnErrorMessageOnScreen()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Details = DefaultDetails;
    SetScale(TextSizeEnum::GENERIC);
    Details.colour = CRGBA{128, 128, 128, 255};
    Details.background = CRGBA{128, 128, 128, 128};
    Details.shadowSize = 0;
    ms_nPrinted = 0;
    // Whatever is still queued from the last frame is dropped, not drawn.
    s_FontBufferUsed = 0;
    s_FontBufferFont = -1;
}

// The icons from the HUD's shared textures (by name, without regard to
// letter case), each glyph at most 32 texels a side.
void CFont::InitializePostHUD() {
    MARROWFEN_TRACE("CFont::InitializePostHUD");
    for (int icon = 0; icon < kIconGlyphs; ++icon) {
        s_IconTextures[icon] = nullptr;
        s_IconRects[icon] = formats::FontGlyphRect{};
        if (icon >= kIconsUsed) continue;
        for (int slot = 0; slot < formats::kHudTextureSlots; ++slot) {
            const char* name = formats::kHudTextureNames[slot];
            if (name == nullptr || strcasecmp(name, kIconNames[icon]) != 0) continue;
            CTexture* texture = CHud::m_HUDTexturePtrs[slot];
            if (texture == nullptr) break;
            s_IconTextures[icon] = texture;
            // A picture 64 wide counts as 32, and DrawIcon fits the whole of it into that size.
            s_IconRects[icon].x1 = int16_t(std::min<uint32_t>(texture->GetWidth(), 32));
            s_IconRects[icon].y1 = int16_t(std::min<uint32_t>(texture->GetHeight(), 32));
            break;
        }
    }
}

void CFont::SetSpecialIcon(int index, CTexture* texture) {
    if (texture == nullptr || index < 0 || index > 2) return;
    // Index 0 to 2 stands for glyph 54 to 56. Unlike the icons found by name, the picture's full
    // size is used here, without the limit of 32.
    const int icon = kFirstSpecialIcon + index;
    s_IconTextures[icon] = texture;
    s_IconRects[icon].x1 = int16_t(texture->GetWidth());
    s_IconRects[icon].y1 = int16_t(texture->GetHeight());
}

void CFont::ResetSpecialIcons() {
    for (int icon = kFirstSpecialIcon; icon < kFirstSpecialIcon + 3; ++icon) {
        s_IconTextures[icon] = nullptr;
        s_IconRects[icon] = formats::FontGlyphRect{};
        for (int slot = 0; slot < formats::kHudTextureSlots; ++slot) {
            const char* name = formats::kHudTextureNames[slot];
            if (name == nullptr || strcasecmp(name, kIconNames[icon]) != 0) continue;
            if (CTexture* texture = CHud::m_HUDTexturePtrs[slot]) {
                s_IconTextures[icon] = texture;
                s_IconRects[icon].x1 = int16_t(std::min<uint32_t>(texture->GetWidth(), 32));
                s_IconRects[icon].y1 = int16_t(std::min<uint32_t>(texture->GetHeight(), 32));
            }
            break;
        }
    }
}

CTexture* CFont::IconTexture(int glyph) { return glyph >= 0 && glyph < kIconGlyphs ? s_IconTextures[glyph] : nullptr; }

void CFont::Reset() {
    Details = DefaultDetails;
    SetScale(TextSizeEnum::GENERIC);
}

float CFontSizes::m_Sizes[TextSizeEnum::COUNT] = {0.666f, 0.666f, 0.666f, 0.666f,
                                                  0.666f, 0.666f, 0.666f, 0.666f};

void CFont::SetScale(TextSizeEnum::Enum size) {
    const float f = size >= 0 && size < TextSizeEnum::COUNT ? CFontSizes::m_Sizes[size]
                                                               : CFontSizes::m_Sizes[TextSizeEnum::GENERIC];
    ActuallySetScale(f);
}

void CFont::ActuallySetScale(float scale) {
    Details.scaleX = scale * CSprite2d::s_gPAR_x;
    Details.scaleY = scale * CSprite2d::s_gPAR_y;
}

void CFont::PreciselySetScale(float x, float y) {
    Details.scaleX = x;
    Details.scaleY = y;
}

void CFont::SetJustification(JustificationEnum::Enum justification) {
    switch (justification) {
        case JustificationEnum::LEFT: Details.justification = CFontDetails::kJustifyLeft; break;
        case JustificationEnum::RIGHT: Details.justification = CFontDetails::kJustifyRight; break;
        case JustificationEnum::CENTRE: Details.justification = CFontDetails::kJustifyCentre; break;
        case JustificationEnum::FULL: Details.justification = CFontDetails::kJustifyFull; break;
        default: break;
    }
}

// On a screen 640 wide the limit is 544, so a width of 600 is cut to 544 and one of 520 stays.
void CFont::SetCentreSize(float width) { Details.centreWidth = std::min(width, 0.85f * float(SCREEN_WIDTH)); }

void CFont::SetFontStyle(int16_t font) {
    // A font that is not loaded leaves the style as it was, so LoadFont has to come first for
    // fonts 2 and up.
    if (!IsFontLoaded(font)) return;
    Details.font = font;
    // Fonts other than 0 lose their shadow here; to have one, call SetDropShadow after this.
    if (font != 0) Details.shadowSize = 0;
}

void CFont::SetLineSpacing(int font, float spacing) {
    if (font >= 0 && font < kFontStyles) s_LineSpacing[font] = spacing;
}

void CFont::SetDropShadow(int16_t size, const CRGBA& colour) {
    Details.shadowSize = size;
    Details.shadowColour = colour;
}

float CFont::GetCharacterWidth(int glyph) {
    const formats::FontGlyphRect* g = Glyph(Details.font, glyph);
    if (g == nullptr) return 0.0f;
    const float advance = (Details.flags & CFontDetails::kProportional) != 0
                              ? float(g->x1 - g->x0)
                              : float(s_Metrics.fonts[size_t(Details.font)].fixedWidth);
    return Details.scaleX * (advance + Kern(Details.font));
}

float CFont::GetFontHeight() {
    const int f = Details.font >= 0 && Details.font < kFontStyles ? Details.font : 0;
    // Font 0 at scale 0.666 gives 0.666 * (36 - 2), about 22.6, which is the step from one line to
    // the next.
    return Details.scaleY * (s_Height[f] + s_LineSpacing[f]);
}

float CFont::GetStringWidth(const char16_t* text, bool withSpaces) {
    if (text == nullptr) return 0.0f;
    const char16_t* end = text;
    // Without withSpaces the measure stops at the first space outside a token, which gives the
    // width of the first word. A newline stops it in both cases.
    while (*end != 0 && *end != u'\n' && (withSpaces || *end != u' ')) {
        const char16_t* tokenEnd = *end == u'~' ? TokenEnd(end) : nullptr;
        end = tokenEnd != nullptr ? tokenEnd : end + 1;
    }
    if (end > text && end[-1] == u' ' && *end == 0) --end;
    return RunWidth(text, end);
}

void CFont::PrintString(float x, float y, const char16_t* text, bool valid) {
    if (text == nullptr) return;
    // Marks the text by drawing it large and red. The change is made in Details and stays there
    // for later prints.
    if (!valid) {
        Details.colour = CRGBA(200, 0, 0, 255);
        SetScale(TextSizeEnum::LARGE);
    }
    PrintLaidOut(x, y, text);
    if ((Details.flags & CFontDetails::kUnderline) != 0) {
        const float h = GetFontHeight(), w = GetStringWidth(text, true);
        CSprite2d::Draw2DLine(CVector2D(x, y + h + 5.0f), CVector2D(x + w + 1.0f, y + h + 5.0f), 1.0f, CRGBA(19, 47, 84, 153));
        CSprite2d::Draw2DLine(CVector2D(x, y + h + 4.0f), CVector2D(x + w, y + h + 4.0f), 1.0f, Details.colour);
    }
}

void CFont::PrintLaidOut(float x, float y, const char16_t* text) {
    if (text == nullptr) return;
    // Holds 512 units and the closing 0. The layout's lines point into this array, so the buffer
    // has to be flushed before the function returns, as DrawLayout does.
    char16_t decoded[513];
    text = FromUtf8Form(text, decoded, sizeof decoded / sizeof decoded[0]);
    ++ms_nPrinted;
    Layout layout;
    CachePrint(layout, x, y, text);
    if ((Details.flags & CFontDetails::kBackground) != 0) {
        const CRect r = TextRect(layout);
        CSprite2d::DrawRect(CRect(r.left, r.bottom, r.right, r.top), Details.background);  // drawn downwards
    } else if (m_bBkgTutorial) {
        const CRect r = TextRect(layout);
        CSprite2d::DrawRect(CRect(r.left, r.bottom + 4.0f * CSprite2d::s_gPAR_y, r.right, r.top), CRGBA(16, 16, 16, 160));
        // The request made by a "~B~" token in FormatText holds for one print.
        m_bBkgTutorial = false;
    }
    DrawLayout(layout);
}

void CFont::PrintString(TextDisplayStyleEnum::Enum style, const char16_t* text) {
    const CFontSetup& setup = DisplayStyle(style);
    setup.SetupFont();
    PrintLaidOut(setup.GetStartX(), setup.GetStartY(), text);
}

CRect CFont::GetTextRect(float x, float y, const char16_t* text) {
    Layout layout;
    CachePrint(layout, x, y, text);
    return TextRect(layout);
}

int CFont::GetNumberLines(float x, float y, const char16_t* text) {
    Layout layout;
    CachePrint(layout, x, y, text);
    return layout.count;
}

void CFont::DrawFonts() {
    RenderFontBuffer();
    ms_nPrinted = 0;
}

namespace {

// time counts down in seconds and 0 means no title; fadedIn records that the screen has been fully
// clear since the title was set.
struct UberTitle {
    char key[49] = {};
    float time = 0.0f, fade = 0.0f;
    bool fadedIn = false;
    float alpha = 0.0f;  // the factor of the last draw
};
UberTitle s_Uber;

// The title's bevel: colour and alpha, then the offsets drawn in it.
struct UberBevel {
    CRGBA colour;
    float offsets[4][2];
    int count;
};
// Light strokes go up and to the left, dark ones down and to the right, so the letters look raised
// under light from the top left. The five rows make 2 + 4 + 4 + 4 + 2 = 16 prints.
const UberBevel kUberBevel[] = {
    {{235, 235, 235, 128}, {{-1.5f, -1.5f}, {-1.0f, -1.0f}}, 2},
    {{192, 192, 192, 128}, {{-1.5f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -1.5f}, {0.0f, -1.0f}}, 4},
    {{128, 128, 128, 192}, {{-1.5f, 1.5f}, {-1.0f, 1.0f}, {1.5f, -1.5f}, {1.0f, -1.0f}}, 4},
    {{64, 64, 64, 192}, {{1.5f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.5f}, {0.0f, 1.0f}}, 4},
    {{16, 16, 16, 192}, {{1.5f, 1.5f}, {1.0f, 1.0f}}, 2},
};

}  // namespace

void CFont::SetUberText(const char* key, float seconds, float fade) {
    MARROWFEN_TRACE("CFont::SetUberText", key != nullptr ? key : "", seconds);
    // A key over 48 characters is cut; a null key becomes empty, on which DrawUberText sets the
    // time to 0 and draws nothing.
    std::snprintf(s_Uber.key, sizeof s_Uber.key, "%s", key != nullptr ? key : "");
    s_Uber.time = seconds;
    s_Uber.fade = fade;
    s_Uber.fadedIn = false;
    s_Uber.alpha = 0.0f;
    if (ms_pfnDrawTitleFrameNow != nullptr) ms_pfnDrawTitleFrameNow();
}

const char* CFont::UberTextKey() { return s_Uber.key; }
float CFont::UberTextTime() { return s_Uber.time; }
float CFont::UberTextAlpha() { return s_Uber.time > 0.0f ? s_Uber.alpha : 0.0f; }

void CFont::DrawUberText() {
    if (s_Uber.time == 0.0f) return;
    if (s_Uber.key[0] == '\0') {
        s_Uber.time = 0.0f;
        return;
    }
    if (CTimer::m_UserPause || CTimer::m_CodePause) return;
    const float screenFade = g_CameraManager.m_fFadeAlpha;
    // The clock runs while the screen is fully clear, so a title set behind a screen fade keeps
    // its full time. A time step of 1 takes off 0.02.
    if (screenFade == 0.0f) s_Uber.time = std::max(0.0f, s_Uber.time - CTimer::ms_fTimeStep / 50.0f);
    float f = 1.0f;
    if (s_Uber.time < s_Uber.fade && s_Uber.fade > 0.0f) {
        // With a fade of 2 and 1 left, gone is 0.5 and f is 0.75: the title dims slowly at first
        // and fast at the end.
        const float gone = (s_Uber.fade - s_Uber.time) / s_Uber.fade;
        f = 1.0f - gone * gone;
    }
    // A title already seen on a clear screen goes with the next screen fade: at 51 of 255 f is
    // scaled by 0.8, and at 0.003 or less the title is ended for good. Until it has been seen so,
    // the screen's fade does not dim it.
    if (screenFade >= 1.0f && s_Uber.fadedIn) {
        f *= 1.0f - screenFade / 255.0f;
        if (f <= 0.003f) {
            s_Uber.time = 0.0f;
            s_Uber.alpha = 0.0f;
            return;
        }
    }
    if (screenFade == 0.0f) s_Uber.fadedIn = true;
    s_Uber.alpha = f;
    const CFontSetup& style = DisplayStyle(TextDisplayStyleEnum::MISSION_TITLE);
    style.SetupFont();
    const float x = style.GetStartX();
    const float y = style.GetStartY() - (TextManager::GetLanguage() == 2 ? 55.0f : 0.0f);
    // The bevel strokes take the shadow's place; a shadow here would be added to each of the 17
    // prints.
    Details.shadowSize = 0;
    SetJustification(JustificationEnum::RIGHT);
    const char16_t* text = TextManager::Get(s_Uber.key);
    auto alphaOf = [f](uint8_t a) { return uint8_t(std::clamp(float(a) * f, 0.0f, 255.0f)); };
    for (const UberBevel& bevel : kUberBevel) {
        Details.colour = CRGBA(bevel.colour.red, bevel.colour.green, bevel.colour.blue, alphaOf(bevel.colour.alpha));
        for (int i = 0; i < bevel.count; ++i) PrintString(x + bevel.offsets[i][0], y + bevel.offsets[i][1], text);
    }
    // The title itself goes last, on top of the bevel, in fixed numbers rather than the style's
    // colour.
    Details.colour = CRGBA(166, 147, 63, alphaOf(210));
    PrintString(x, y, text);
    DrawFonts();
}

bool CFont::IsFontLoaded(int font) { return font >= 0 && font < kFontStyles && s_Loaded[font].texture != nullptr; }

CTexture* CFont::FontTexture(int font) { return IsFontLoaded(font) ? s_Loaded[font].texture : nullptr; }

void CFont::LoadFont(int font) {
    MARROWFEN_TRACE("CFont::LoadFont", font);
    if (font < 2 || font >= kFontStyles || IsFontLoaded(font)) return;
    char slotName[32], path[48];
    // Font 2, "hand1", uses the slot "hand1t" and the path "TXD/HAND1.TXD". Fonts 0 and 1 are
    // turned away above because Initialize loads them.
    std::snprintf(slotName, sizeof slotName, "%st", kFonts[font].texture);
    std::snprintf(path, sizeof path, "TXD/%s.TXD", kFonts[font].texture);
    for (char* c = path; *c != 0; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    int slot = CTxdStore::FindTxdSlot(slotName, false);
    if (slot < 0) slot = CTxdStore::AddTxdSlot(slotName);
    if (slot < 0 || (CTxdStore::GetDictionary(slot) == nullptr && !CTxdStore::LoadTxd(slot, path))) return;
    CTexDictionary* previous = CTexDictionary::m_current;
    CTxdStore::SetCurrentTxd(slot);
    // The reference is taken when the picture was found, and s_OwnSlot remembers it for
    // UnloadFont.
    if (LoadFontPicture(font, kFonts[font].texture)) {
        s_OwnSlot[font] = slot;
        CTxdStore::AddRef(slot);
    }
    CTexDictionary::SetCurrent(previous);
    FillHeight(font);
}

void CFont::UnloadFont(int font) {
    MARROWFEN_TRACE("CFont::UnloadFont", font);
    if (font < 2 || font >= kFontStyles) return;
    // The texture pointer goes before its dictionary, so IsFontLoaded turns false at once. A style
    // that still names the font draws nothing, as RenderFontBuffer drops its records.
    s_Loaded[font] = LoadedFont{};
    if (s_OwnSlot[font] >= 0) {
        CTexDictionary* dict = CTxdStore::GetDictionary(s_OwnSlot[font]);
        if (dict != nullptr && CTexDictionary::m_current == dict) CTexDictionary::SetCurrent(nullptr);
        CTxdStore::RemoveTxd(s_OwnSlot[font]);
        s_OwnSlot[font] = -1;
    }
}

const CFontSetup& CFont::DisplayStyle(TextDisplayStyleEnum::Enum style) {
    if (!s_bStylesSet) DefaultStyles();
    // A style out of range gets the first one. The reference is to the live table, whose contents
    // a reload changes.
    return s_Styles[style >= 0 && style < TextDisplayStyleEnum::COUNT ? style : 0];
}

void CFont::AddFormatParamNum(float value) {
    if (s_FormatNumbers.size() < kMaxFormatParams) s_FormatNumbers.push_back(value);
}

void CFont::AddFormatNumParam(const char16_t* text) {
    char16_t decoded[101];
    // The room is for 100 units and the closing 0. A null text is queued as an empty one, so that
    // the texts after it keep their places.
    text = FromUtf8Form(text, decoded, sizeof decoded / sizeof decoded[0]);
    if (s_FormatTexts.size() < kMaxFormatParams) s_FormatTexts.emplace_back(text ? text : u"");
}

void CFont::PrintTimeOfDayToString(char* out, size_t size) {
    const int hours = GameTime().ClockHours(), minutes = GameTime().ClockMinutes();
    // 0:05 prints as "12:05 am", 12:30 as "12:30 pm" and 15:07 as "3:07 pm".
    const int shown = hours == 0 ? 12 : hours > 12 ? hours - 12 : hours;
    std::snprintf(out, size, hours < 12 ? "%d:%02d am" : "%d:%02d pm", shown, minutes);
}

void CFont::FormatText(char16_t* out, const char16_t* format, int max) {
    // The whole result is built first and cut to max when it is copied. Texts put in are not
    // scanned for format tokens again, but style tokens in them still work when drawn.
    std::u16string result;
    size_t number = 0, text = 0;
    auto append = [&](const char* ascii) {
        for (const char* a = ascii; *a; ++a) result += char16_t(*a);
    };
    // A text in the UTF-8 form (0xFFFF, then its bytes) is read as UTF-16.
    char16_t decoded[513];
    format = FromUtf8Form(format, decoded, sizeof decoded / sizeof decoded[0]);
    for (const char16_t* c = format ? format : u""; *c != 0; ++c) {
        const char16_t* end = c[0] == u'~' ? TokenEnd(c) : nullptr;
        if (end == nullptr) {
            result += *c;
            continue;
        }
        const size_t n = size_t(end - c) - 2;
        const char16_t kind = n > 0 ? c[1] : 0;
        char digits[64];
        bool handled = true;
        if (n == 1 && (kind == u'i' || kind == u'f' || kind == u'$')) {
            // Numbers are used in the order they were queued, whichever numeric token asks. A
            // token with no number left vanishes from the text.
            if (number < s_FormatNumbers.size()) {
                // The value 1250 prints as "1250" for i, "1250.00" for f and "$12.50" for $, which
                // takes its number as hundredths.
                const float v = s_FormatNumbers[number++];
                if (kind == u'i') std::snprintf(digits, sizeof digits, "%d", int(v));
                else if (kind == u'f') std::snprintf(digits, sizeof digits, "%0.2f", double(v));
                else std::snprintf(digits, sizeof digits, "$%.2f", double(int(v)) / 100.0);
                append(digits);
            }
        } else if ((kind == u'z' || kind == u'Z') && n >= 1) {
            // "~z4~" with 7 gives "0007", and "~Z4~" pads it with spaces to four places. Without
            // digits the width is 2. The bound of 32 keeps the number within the 64 bytes of
            // digits.
            int width = 0;
            bool digitsOnly = true;
            for (size_t k = 2; k <= n; ++k) {
                if (c[k] < u'0' || c[k] > u'9') digitsOnly = false;
                else width = std::min(width * 10 + int(c[k] - u'0'), 32);
            }
            if (!digitsOnly) handled = false;
            else if (number < s_FormatNumbers.size()) {
                if (n == 1) width = 2;
                std::snprintf(digits, sizeof digits, kind == u'z' ? "%0*d" : "%*d", width, int(s_FormatNumbers[number++]));
                append(digits);
            }
        } else if (n == 1 && (kind == u'a' || kind == u's')) {
            if (text < s_FormatTexts.size()) result += s_FormatTexts[text++];
        } else if (n == 1 && kind == u'n') {
            result += u'\n';
        } else if (n == 1 && kind == u'B') {
            // Puts nothing into the text; the panel is drawn by a later PrintLaidOut. The capital
            // matters, since "~b~" is bold and passes through.
            m_bBkgTutorial = true;
        } else if (n == 3 && c[1] == u't' && c[2] == u'o' && c[3] == u'd') {
            PrintTimeOfDayToString(digits, sizeof digits);
            append(digits);
        } else {
            handled = false;
        }
        // Colours, bold and icon names are not known here and are copied with their tildes for the
        // drawing stage.
        if (!handled) result.append(c, end);
        c = end - 1;
    }
    // Cleared even when out is null, so leftovers cannot slip into the next text.
    s_FormatNumbers.clear();
    s_FormatTexts.clear();
    if (out == nullptr || max <= 0) return;
    // max counts the closing 0: with max 10 at most 9 units are copied.
    const size_t n = std::min(result.size(), size_t(max - 1));
    result.copy(out, n);
    out[n] = 0;
}
