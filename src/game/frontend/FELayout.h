#pragma once
// The menus' layout vocabulary: the enumerations whose names the layout
// file uses, and the three value records screens read from it (a position,
// a graphic's rectangle, a text style) with their placement on the virtual
// screen.
#include <cstdint>

#include "game/hud/Font.h"

class Archive;

namespace FrontEndScreenEnum {
enum Enum : int {
    LOAD = 0, INVENTORY, STATS, UPGRADES, CONTROLS, OPTIONS, PHOTO_ALBUM, MESSAGE, SAVE, BACKGROUND,
    RESTART, TASKS, MAP, STATUS, YEARBOOK, STORY, MULTIPLAYER, GAME_TYPE, CONFIRM_PLAYERS, MULTI_STATUS,
    FE_STATUS_SCREEN, FE_RESTART_MP_GAME, FE_RESUME_MP_GAME, FE_EXIT_TOURNAMENT, FE_EXIT_MP_GAME,
    EXIT_GAME_TO_MENU, FE_MP_WINNER, FE_ABORT_TOURNAMENT, COUNT
};
const char* GetName(int value);
}  // namespace FrontEndScreenEnum

namespace ScreenTypeEnum {
enum Enum : int { START_MENU = 0, SELECT_MENU, BACKGROUND_MENU, GAME_TITLE_MENU, MP_PAUSE_MENU, OTHER_MENU, COUNT };
int GetType(const char* name);
}  // namespace ScreenTypeEnum

namespace TextColourEnum {
enum Enum : int {
    BLACK = 0, DARK, GREYED_OUT, WHITE, HIGHLIGHTED, RED, GREEN, BLUE, YELLOW, LIGHT_GREEN, LIGHT_BLUE, COUNT
};
int GetType(const char* name);
const char* GetName(int value);
}  // namespace TextColourEnum

// The sizes and justifications themselves belong to the font.
namespace TextSizeEnum {
int GetType(const char* name);
const char* GetName(int value);
}  // namespace TextSizeEnum
namespace JustificationEnum {
int GetType(const char* name);
inline int GetValue(const char* name) { return GetType(name); }
}  // namespace JustificationEnum

namespace SeparatorTypeEnum {
enum Enum : int { COLON = 0, GRISP_CREST = 1, COUNT };
int GetType(const char* name);
}  // namespace SeparatorTypeEnum

// A point relative to one of nine anchors of the screen.
class CPositionInfo {
public:
    enum AlignmentEnum : int32_t {
        TOPLEFT = 0, TOP, TOPRIGHT, LEFT, CENTER, RIGHT, BOTTOMLEFT, BOTTOM, BOTTOMRIGHT
    };
    AlignmentEnum m_eAlignment = TOPLEFT;
    float m_fX = 0.0f, m_fY = 0.0f;

    CPositionInfo() = default;
    CPositionInfo(AlignmentEnum alignment, float x, float y) : m_eAlignment(alignment), m_fX(x), m_fY(y) {}
    // Any letter case; an unknown name gives LEFT.
    static AlignmentEnum ParseAlignment(const char* name);
    // The value under key, "ALIGNMENT x y"; a value that does not scan is
    // a fault of the layout file and the record keeps what it held.
    bool ReadFromArchive(Archive& archive, const char* key);
    float GetXPos() const;
    float GetYPos() const;
};

// A rectangle relative to one of nine anchors; its size is scaled by the
// pixel-aspect factors.
class CGraphicInfo {
public:
    enum AspectCorrectionEnum : int32_t { WIDTH = 0, HEIGHT = 1, NONE = 2 };
    CPositionInfo::AlignmentEnum m_eAlignment = CPositionInfo::TOPLEFT;
    float m_fX = 0.0f, m_fY = 0.0f, m_fWidth = 0.0f, m_fHeight = 0.0f;
    AspectCorrectionEnum m_eAspectCorrection = HEIGHT;

    CGraphicInfo() = default;
    CGraphicInfo(CPositionInfo::AlignmentEnum alignment, AspectCorrectionEnum aspect, float x, float y, float width,
                 float height)
        : m_eAlignment(alignment), m_fX(x), m_fY(y), m_fWidth(width), m_fHeight(height), m_eAspectCorrection(aspect) {}
    // Any letter case; an unknown name gives HEIGHT.
    static AspectCorrectionEnum ParseAspectCorrection(const char* name);
    // "ALIGNMENT x y width height ASPECT".
    bool ReadFromArchive(Archive& archive, const char* key);
    float GetWidth() const;
    float GetHeight() const;
    float GetLeft() const;
    float GetTop() const;
};

// How a text is drawn: justification, size, offsets, line spacing, colour
// and the lists' shadow and emphasis flags. A misspelt name reads as -1.
class CTextStyle {
public:
    int32_t m_eJustification = JustificationEnum::LEFT;
    int32_t m_eSize = TextSizeEnum::GENERIC;
    float m_fXOffset = 0.0f, m_fYOffset = 0.0f, m_fLineSpacing = 0.0f;
    int32_t m_eColour = TextColourEnum::GREYED_OUT;
    uint8_t m_bDropShadow = 1;
    uint8_t m_bEmphasis = 0;

    CTextStyle() = default;
    CTextStyle(JustificationEnum::Enum justification, TextSizeEnum::Enum size, float xOffset, float yOffset,
               float lineSpacing, TextColourEnum::Enum colour)
        : m_eJustification(justification), m_eSize(size), m_fXOffset(xOffset), m_fYOffset(yOffset),
          m_fLineSpacing(lineSpacing), m_eColour(colour), m_bDropShadow(0), m_bEmphasis(0) {}
    // "JUSTIFICATION SIZE xOffset yOffset lineSpacing COLOUR".
    bool ReadFromArchive(Archive& archive, const char* key);
    JustificationEnum::Enum Justification() const { return JustificationEnum::Enum(m_eJustification); }
    TextSizeEnum::Enum Size() const { return TextSizeEnum::Enum(m_eSize); }
    TextColourEnum::Enum Colour() const { return TextColourEnum::Enum(m_eColour); }
};

// Reports a value of the layout that does not scan: through the layout
// archive (file and line) when it is one, else on stderr.
void FELayoutFault(Archive& archive, const char* key, const char* what);
