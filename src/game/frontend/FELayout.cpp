/*
 * Turns the text records of the front-end layout into positions, graphics and text styles, and
 * computes screen coordinates from them. Each reader fetches the record's string, scans it into a
 * temporary value and copies that to the members only if the scan succeeds, so a bad record leaves
 * the defaults whole. Names are resolved through the tables in formats, and problems go to
 * FELayoutFault.
 */
#include "game/frontend/FELayout.h"

#include <cstdio>
#include <string>

#include "base/Archive.h"
#include "base/GameString.h"
#include "engine/render/Sprite2d.h"
#include "formats/FrontEndLayout.h"

using formats::LayoutNameIndex;
using formats::LayoutNameIndexNoCase;
using formats::LayoutNameOf;

const char* FrontEndScreenEnum::GetName(int value) {
    return LayoutNameOf(formats::kFrontEndScreenNames, formats::kFrontEndScreenCount, value);
}
// An index in a name table is used directly as the enum value, so each table has to stay in enum
// order. A name that is not found gives a negative index, which callers must test before storing
// it.
int ScreenTypeEnum::GetType(const char* name) { return LayoutNameIndex(formats::kScreenTypeNames, COUNT, name); }
int TextColourEnum::GetType(const char* name) { return LayoutNameIndex(formats::kTextColourNames, COUNT, name); }
const char* TextColourEnum::GetName(int value) { return LayoutNameOf(formats::kTextColourNames, COUNT, value); }
int TextSizeEnum::GetType(const char* name) { return LayoutNameIndex(formats::kTextSizeNames, COUNT, name); }
const char* TextSizeEnum::GetName(int value) { return LayoutNameOf(formats::kTextSizeNames, COUNT, value); }
int JustificationEnum::GetType(const char* name) { return LayoutNameIndex(formats::kJustificationNames, 4, name); }
int SeparatorTypeEnum::GetType(const char* name) { return LayoutNameIndex(formats::kSeparatorTypeNames, COUNT, name); }

void FELayoutFault(Archive& archive, const char* key, const char* what) {
    // A layout archive records the fault itself; for any other archive it is printed to stderr
    // under the layout file's name. Only the key may be null.
    if (auto* layout = dynamic_cast<formats::LayoutArchive*>(&archive)) {
        layout->Fault(key, what);
    } else {
        std::fprintf(stderr, "%s: \"%s\": %s\n", formats::kFrontEndLayoutFile,
                     key != nullptr ? key : "", what);
    }
}

namespace {

// The record's string, or false when it is not there or too long.
bool ReadRecordText(Archive& archive, const char* key, GameStringT<formats::kLayoutRecordChars>& text) {
    return archive.Read(&text, formats::kLayoutRecordChars + 1, key);
}

// "\"NAME\" <what>": a name a record does not know.
void ReportName(Archive& archive, const char* key, const char* name, const char* what) {
    char text[160];
    // The name is cut to 40 characters so that a long one still leaves room for the explanation.
    std::snprintf(text, sizeof text, "\"%.40s\" %s", name, what);
    FELayoutFault(archive, key, text);
}

// Alignments 0 to 8 form a 3 by 3 grid read row by row: 5 is column 2, row 1, so the right edge at
// mid height. A value out of range counts as column 0 and, in RowBase, row 0.
float ColumnBase(int alignment, float width) {
    const int column = alignment >= 0 && alignment <= 8 ? alignment % 3 : 0;
    return column == 0 ? 0.0f : (column == 1 ? width * 0.5f : width);
}

float RowBase(int alignment, float height) {
    const int row = alignment >= 0 && alignment <= 8 ? alignment / 3 : 0;
    return row == 0 ? 0.0f : (row == 1 ? height * 0.5f : height);
}

}  // namespace

CPositionInfo::AlignmentEnum CPositionInfo::ParseAlignment(const char* name) {
    // Alignment names match in either case, unlike the text style names below.
    const int i = LayoutNameIndexNoCase(formats::kAlignmentNames, 9, name);
    return AlignmentEnum(i < 0 ? LEFT : i);
}

bool CPositionInfo::ReadFromArchive(Archive& archive, const char* key) {
    GameStringT<formats::kLayoutRecordChars> text;
    if (!ReadRecordText(archive, key, text)) return false;
    formats::PositionValue v;
    std::string what;
    if (!formats::ScanPositionValue(text.c_str(), v, what)) {
        FELayoutFault(archive, key, (what + "; the record keeps its default").c_str());
        return false;
    }
    m_eAlignment = ParseAlignment(v.alignment.c_str());
    // ParseAlignment has already put LEFT in place of an unknown name, so the lookup is repeated
    // here just to report it. The record still counts as read and its coordinates are used.
    if (formats::LayoutNameIndexNoCase(formats::kAlignmentNames, 9, v.alignment.c_str()) < 0) {
        ReportName(archive, key, v.alignment.c_str(), "is not an alignment; LEFT is taken");
    }
    m_fX = v.x;
    m_fY = v.y;
    return true;
}

float CPositionInfo::GetXPos() const { return ColumnBase(m_eAlignment, float(SCREEN_WIDTH)) + m_fX; }
float CPositionInfo::GetYPos() const { return RowBase(m_eAlignment, float(SCREEN_HEIGHT)) + m_fY; }

CGraphicInfo::AspectCorrectionEnum CGraphicInfo::ParseAspectCorrection(const char* name) {
    const int i = LayoutNameIndexNoCase(formats::kAspectCorrectionNames, 3, name);
    // An unknown name becomes HEIGHT.
    return AspectCorrectionEnum(i < 0 ? HEIGHT : i);
}

bool CGraphicInfo::ReadFromArchive(Archive& archive, const char* key) {
    GameStringT<formats::kLayoutRecordChars> text;
    if (!ReadRecordText(archive, key, text)) return false;
    formats::GraphicValue v;
    std::string what;
    if (!formats::ScanGraphicValue(text.c_str(), v, what)) {
        FELayoutFault(archive, key, (what + "; the record keeps its default").c_str());
        return false;
    }
    m_eAlignment = CPositionInfo::ParseAlignment(v.alignment.c_str());
    if (formats::LayoutNameIndexNoCase(formats::kAlignmentNames, 9, v.alignment.c_str()) < 0) {
        ReportName(archive, key, v.alignment.c_str(), "is not an alignment; LEFT is taken");
    }
    m_fX = v.x;
    m_fY = v.y;
    m_fWidth = v.width;
    m_fHeight = v.height;
    m_eAspectCorrection = ParseAspectCorrection(v.aspect.c_str());
    return true;
}

// The stored size is multiplied by the pixel aspect ratio, so callers get the size as drawn;
// GetLeft and GetTop build on these values.
float CGraphicInfo::GetWidth() const { return m_fWidth * CSprite2d::s_gPAR_x; }
float CGraphicInfo::GetHeight() const { return m_fHeight * CSprite2d::s_gPAR_y; }
// Aligns within the space left over by the graphic, so its own edge meets the screen's: a drawn
// width of 100 in the right column starts 100 short of the screen's width, plus the offset.
// CPositionInfo aligns a bare point instead.
float CGraphicInfo::GetLeft() const { return m_fX + ColumnBase(m_eAlignment, float(SCREEN_WIDTH) - GetWidth()); }
float CGraphicInfo::GetTop() const { return m_fY + RowBase(m_eAlignment, float(SCREEN_HEIGHT) - GetHeight()); }

bool CTextStyle::ReadFromArchive(Archive& archive, const char* key) {
    GameStringT<formats::kLayoutRecordChars> text;
    if (!ReadRecordText(archive, key, text)) return false;
    formats::TextStyleValue v;
    std::string what;
    if (!formats::ScanTextStyleValue(text.c_str(), v, what)) {
        FELayoutFault(archive, key, (what + "; the record keeps its default").c_str());
        return false;
    }
    // A misspelt name is named and its field keeps what it held, rather
    // than turning into an index no table has.
    auto name = [&](int found, const std::string& word, const char* message, int32_t& into) {
        // Each name is judged on its own: one unknown word leaves only its field unchanged, while
        // the other names, the offsets and the line spacing are still taken and the read succeeds.
        if (found >= 0) {
            into = found;
        } else {
            ReportName(archive, key, word.c_str(), message);
        }
    };
    name(JustificationEnum::GetType(v.justification.c_str()), v.justification,
         "is not a justification; it keeps its default", m_eJustification);
    name(TextSizeEnum::GetType(v.size.c_str()), v.size, "is not a text size; it keeps its default", m_eSize);
    name(TextColourEnum::GetType(v.colour.c_str()), v.colour, "is not a text colour; it keeps its default", m_eColour);
    m_fXOffset = v.xOffset;
    m_fYOffset = v.yOffset;
    m_fLineSpacing = v.lineSpacing;
    return true;
}
