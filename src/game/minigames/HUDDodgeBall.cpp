/*
 * Places and draws the dodgeball HUD's texts. ReadFromArchive turns a layout record into the
 * screen positions and sizes kept in the members, and Draw later uses the countdown position for
 * the second message. On each Draw dodgeball_rules decides between the help page and the normal
 * view, and the two are not shown together. DrawHelp also writes back to those rules, closing the
 * help when the tutorial component is visible.
 */
#include "game/minigames/HUDDodgeBall.h"

#include <cmath>

#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/dodgeball/DodgeballMatchRules.h"

namespace {

constexpr int kTextMax = 256;
constexpr QvlRenderState kStates[3] = {QVLRS_ZTEST, QVLRS_ZWRITE, QVLRS_ALPHAUPDATE};
constexpr CRGBA kBox{16, 16, 16, 110}, kTitle{230, 230, 200, 255}, kBody{200, 200, 100, 255},
    kMessage{115, 32, 32, 255};

// Cuts towards zero, so 99.9 becomes 99 and -0.5 becomes 0.
int Trunc(float v) { return static_cast<int>(v); }

void Print(float x, float y, const char* key) {
    char16_t text[kTextMax];
    CFont::FormatText(text, TextManager::Get(key), kTextMax);
    CFont::PrintString(x, y, text);
}

}  // namespace

void HUDDodgeBall::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    // The values are, in order, the x and y of team 1 and of team 2, the health width, height and
    // spacing, the health text's y, then the x and y of the timer and of the countdown.
    int16_t v[12];
    for (int16_t& value : v) value = r.S16();
    // Names are 8 bytes in the record with no room for a terminator; the zeroed ninth byte ends
    // them.
    char names[kPairs][2][9] = {};
    for (auto& pair : names) {
        r.Bytes(pair[0], 8);
        r.Bytes(pair[1], 8);
    }
    // A record cut short places nothing.
    if (!r.Ok()) return;
    CVector2D points[kPairs];
    const int offsets[kPairs] = {0, 2, -1, 8, 10};  // pair 3 aligns only the health text's y
    for (int i = 0; i < kPairs; ++i) {
        // ReadAlignment leaves its result in the two alignment members, so they have to be read
        // before the next pair overwrites them. For i = 3 the offset is 8, and the timer is placed
        // from v[8] and v[9].
        ReadAlignment(names[i][0], names[i][1]);
        const auto h = HorizontalEnum::Enum(m_HorizontalAlignment);
        const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
        points[i] = offsets[i] >= 0
                        ? CSprite2d::CreatePointBasedOnAlignment(v[offsets[i]], v[offsets[i] + 1], h, vt)
                        : CSprite2d::CreatePointBasedOnAlignment(0.0f, v[7], h, vt);
    }
    // The component keeps the last pair's alignment, as each pair set it in turn.
    m_nTeam1X = Trunc(points[0].x);
    m_nTeam1Y = Trunc(points[0].y);
    m_nTeam2X = Trunc(points[1].x);
    m_nTeam2Y = Trunc(points[1].y);
    m_nHealthWidth = v[4];
    // Only the height is scaled by the pixel aspect; width and spacing stay as read.
    m_nHealthHeight = Trunc(float(v[5]) * CSprite2d::s_gPAR_y);
    m_nHealthSpacing = v[6];
    m_nHealthTextY = Trunc(points[2].y);
    m_nTimerX = Trunc(points[3].x);
    m_nTimerY = Trunc(points[3].y);
    m_nCountdownX = Trunc(points[4].x);
    m_nCountdownY = Trunc(points[4].y);
}

// Null or empty text leaves an empty string, which Draw takes as no message. Longer text is cut at
// kMessageUnits - 1 units, keeping the last place for the terminator.
void HUDDodgeBall::SetSecondMessage(const char16_t* text) {
    int n = 0;
    if (text != nullptr)
        for (; n < kMessageUnits - 1 && text[n] != 0; ++n) m_szSecondMessage[n] = text[n];
    m_szSecondMessage[n] = 0;
}

void HUDDodgeBall::DrawHelp() {
    const HUDComponent* tutorial = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TUTORIAL];
    if (tutorial != nullptr && tutorial->GetVisibility()) {
        // The tutorial's own box has the screen: the help gives way at once.
        dodgeball_rules::SetHelp(false);
        return;
    }
    const auto centre = HorizontalEnum::CENTRE;
    const auto middle = VerticalEnum::CENTRE;
    CSprite2d::DrawRect(CSprite2d::CreateRectBasedOnAlignment(0, 0, 500, 375, centre, middle, false), kBox);
    const CVector2D c = CSprite2d::CreatePointBasedOnAlignment(0, 0, centre, middle);
    CFont::Reset();
    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(kTitle);
    // The title has fixed coordinates, while the lines below are placed from the centre point c;
    // moving c would leave the title behind.
    Print(320.0f, 70.0f, "DBH_Title");

    CFont::SetFontStyle(1);
    CFont::ActuallySetScale(1.0f);
    CFont::SetColor(kBody);
    static const char* const kTutorial[5] = {"DBH_TUT1", "DBH_TUT2", "DBH_TUT3", "DBH_TUT4", "DBH_TUT5"};
    for (int i = 0; i < 5; ++i) Print(c.x, c.y - 120.0f + 20.0f * float(i), kTutorial[i]);

    static const char* const kOffence[3] = {"DBH_THROW", "DBH_JUMP", "DBH_PASS"};
    static const char* const kDefence[3] = {"DBH_CATCH", "DBH_DODGE", "DBH_SWITCH"};
    CFont::SetColor(kTitle);
    Print(c.x - 100.0f, c.y + 40.0f, "DBH_OFFENSE");
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::SetColor(kBody);
    // The three rows stand 30 apart, at 70, 100 and 130 below the centre; the defence column uses
    // the same heights, so the two lists line up.
    for (int i = 0; i < 3; ++i) Print(c.x - 150.0f, c.y + 70.0f + 30.0f * float(i), kOffence[i]);

    CFont::SetWrapX(float(SCREEN_WIDTH));
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(kTitle);
    Print(c.x + 100.0f, c.y + 40.0f, "DBH_DEFENSE");
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::SetColor(kBody);
    for (int i = 0; i < 3; ++i) Print(c.x + 50.0f, c.y + 70.0f + 30.0f * float(i), kDefence[i]);
    CHud::SetNewHelpMessage("DBH_BACK", 1.0f);
}

void HUDDodgeBall::Draw() {
    for (QvlRenderState state : kStates) QvlRenderStateSet(state, QvlRSValue(0));
    // Read once, because DrawHelp may switch the help off. That frame still counts as a help
    // frame, and the second message waits for the next Draw.
    const bool help = dodgeball_rules::HelpShown();
    if (help) {
        DrawHelp();
    } else if (dodgeball_rules::WinningTeam() == -1) {
        // Asked for again on each Draw as long as WinningTeam gives -1; with any other value the
        // call below passes null instead.
        CHud::SetNewHelpMessage("DBH_Text1", 1.0f);
    } else {
        CHud::SetNewHelpMessage(nullptr);
    }
    if (!help && m_szSecondMessage[0] != 0) {
        CFont::Reset();
        CFont::SetScale(TextSizeEnum::LARGE);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetColor(kMessage);
        CFont::PrintString(float(m_nCountdownX), float(m_nCountdownY), m_szSecondMessage);
    }
    // Sets the three states to 1 whatever they were before Draw. A return added above this line
    // would leave depth testing, depth writes and alpha updates at 0 for whatever is drawn next.
    for (QvlRenderState state : {QVLRS_ALPHAUPDATE, QVLRS_ZTEST, QVLRS_ZWRITE}) QvlRenderStateSet(state, QvlRSValue(1));
}
