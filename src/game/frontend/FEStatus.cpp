/*
 * Lists the player's progress: a report card as one tall row, then the missions marked for the
 * log. Entering fills the list from the mission manager and takes the cached completion figure.
 * After that the list asks each row for its size and has it draw itself, while class grades,
 * failures and respect are read afresh at every draw. A row's measuring code and drawing code
 * therefore have to agree on text, font and width.
 */
#include "game/frontend/FEStatus.h"

#include <cstdio>

#include "base/Hash.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEPages.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/world/World.h"

namespace {

constexpr int kStatusChars = 512;
constexpr CRGBA kShade{16, 16, 16, 80};
constexpr CRGBA kCellLine{64, 64, 64, 128};
constexpr int kPassedMark = 120, kFailedMark = 121;  // HUD textures

// The index is the subject number used throughout: for the grades, for ClassGroup's table and for
// the two timetables below. Reordering one means reordering the others.
constexpr const char* kClassKeys[10] = {"CN_ART", "CN_CHEM", "CN_ENG", "CN_MAT",   "CN_BIO",
                                        "CN_GEO", "CN_GYM",  "CN_PHOTO", "CN_SHOP", "CN_MUS"};
struct Faction {
    int pedType;
    const char* key;
};
// Listed in display order: the first three fill the left column and the last three the right. The
// number is what GetRespectPct is asked for, not the position on the page.
constexpr Faction kFactions[6] = {{11, "STATUS_GRISPS"},   {1, "STATUS_NERDS"},    {2, "STATUS_JOCKS"},
                                  {5, "STATUS_PREPPIES"}, {4, "STATUS_GREASERS"}, {3, "STATUS_DROPOUTS"}};
// Subjects from top to bottom in the left column. Together with the afternoon's five, each subject
// from 0 to 9 appears exactly once.
constexpr int kMorning[5] = {1, 0, 8, 4, 5};
constexpr int kAfternoon[5] = {2, 6, 7, 9, 3};

// The subject is not checked, so it must be 0 to 9. The order follows kClassKeys.
const ActionTreeName& ClassGroup(int subject) {
    const ActionTreeName* groups[10] = {&CStats::ms_ClassArt,       &CStats::ms_ClassChem,  &CStats::ms_ClassEnglish,
                                        &CStats::ms_ClassMath,      &CStats::ms_ClassBiology, &CStats::ms_ClassGeography,
                                        &CStats::ms_WrestlingDummy, &CStats::ms_ClassPhotography,
                                        &CStats::ms_ClassShop,      &CStats::ms_ClassMusic};
    return *groups[subject];
}

// Without active mission data a class is not running. Subjects 6 and 7 count as running whenever
// there is such data; the others only if that mission is not repeatable.
bool ClassRunning(int subject) {
    const CMissionData* data = g_MissionMgr.GetGroupActiveMissionData(ClassGroup(subject), nullptr);
    if (data == nullptr) return false;
    return subject == 6 || subject == 7 || data->m_bRepeatable == 0;
}

float TextHeight(const CRect& r) { return r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom; }

void Print(float x, float y, const char16_t* text, TextColourEnum::Enum colour, JustificationEnum::Enum j) {
    FEDraw::SetupFont(colour, j, TextSizeEnum::SMALL, false);
    CFont::PrintString(x, y, text);
    CFont::DrawFonts();
}

}  // namespace

// Cells below the level are passed and only the cell at the level can show failure or running,
// with failure taking precedence. Level 2 with a failure gives two passes, a fail and two dashes;
// level 5 gives five passes, whatever the flags say.
FEStatus::Mark FEStatus::CellMark(int cell, int level, bool failed, bool running) {
    if (cell < level) return PASSED;
    if (cell == level && failed) return FAILED;
    return cell == level && running ? RUNNING_DASH : DASH;
}

TextColourEnum::Enum FEStatus::RespectColour(int pct) {
    return pct < 50 ? TextColourEnum::RED : pct < 75 ? TextColourEnum::BLUE : TextColourEnum::GREEN;
}

const FEStatus::CCompletedTask* FEStatus::Task(int index) const {
    return index >= 0 && index < m_nTasksUsed ? &m_aTasks[index] : nullptr;
}

void FEStatus::OnEnter() {
    m_nTasksUsed = 0;
    m_RowList.Initialise();
    // Copied once on entry, so the figure stays fixed while the page is open.
    m_ReportCard.m_Completed.m_fCompletion = FrontEnd::ms_fCachedGameCompletionPct;
    m_RowList.AddItem(m_ReportCard);
    // Past the store's rows, further completed tasks are not listed.
    for (int i = 0; i < g_MissionMgr.GetMissionsNum() && m_nTasksUsed < kTasks; ++i) {
        if (!g_MissionMgr.IsShownInMissionLog(i)) continue;
        m_aTasks[m_nTasksUsed].m_nMission = i;
        m_RowList.AddItem(m_aTasks[m_nTasksUsed++]);
    }
    if (m_nTasksUsed == 0) {
        // The negative number makes the row show the no-tasks text instead of looking up a
        // mission.
        m_NoTasks.m_nMission = -1;
        m_RowList.AddItem(m_NoTasks);
    }
}

void FEStatus::OnInput() { FEPages::ScrollRows(m_RowList); }

void FEStatus::OnUpdateActive() {
    FEDraw::SetFrontEndRenderStates();
    FrontEnd::DrawFrontEndTitle(HashUCstring("FE_STATUST"));
    FEPages::DrawContentSeparators();
    m_RowList.Draw(0.0f, 0.0f);
    FEDraw::DrawHelpTextWithBorder("FE_SELECT_C");
}

void FEStatus::CStatusItem::GetDimensions(CRect& rect, float x, float width) const {
    // A fixed height, so it must cover everything Draw places. The completion part starts 355
    // down, which leaves it 65 before the first task row.
    rect = CRect(x, 0.0f, x + width, kfStatusItemHeight);
}

void FEStatus::CStatusItem::PrintTitleWithBackground(float x, float y, const char* key) const {
    const float cx = FEDraw::GetScreenWidth() / 2.0f;
    // The band is centred on the screen; x places only the text. The two line up because Draw
    // passes the screen's centre as x.
    CSprite2d::DrawRect(CRect(cx - 220.0f, y, cx + 220.0f, y + 18.0f), CRGBA(64, 64, 64, 64));
    Print(x, y - 1.0f, TextManager::Get(key), TextColourEnum::DARK, JustificationEnum::CENTRE);
}

void FEStatus::CStatusItem::DrawClass(float x, float y, int subject) const {
    const CPlayerInfo& player = CWorld::Player;
    const int level = player.GetClassGrade(subject);
    const bool failed = player.GetClassFailed(subject);
    const bool running = ClassRunning(subject);
    Print(x, y, TextManager::Get(kClassKeys[subject]), TextColourEnum::DARK, JustificationEnum::LEFT);
    const float w = 100.0f * CSprite2d::s_gPAR_x, h = 18.0f * CSprite2d::s_gPAR_y, top = y + 22.0f;
    FEDraw::DrawBoxAndBorder(x, top, x + w, top + h, 2.0f, CRGBA(0, 0, 0, 0), kCellLine);
    // The box is split into five equal cells. With s_gPAR_x at 1 it is 100 wide, so the dividers
    // lie at 20, 40, 60 and 80 and the marks are centred at 10, 30, 50, 70 and 90.
    const float cell = w / 5.0f;
    for (int k = 1; k <= 4; ++k) CSprite2d::DrawRect(CRect(x + k * cell - 1.0f, top, x + k * cell + 1.0f, top + h), kCellLine);
    for (int k = 0; k < 5; ++k) {
        const float cx = x + (k + 0.5f) * cell, cy = top + h / 2.0f;
        const Mark mark = CellMark(k, level, failed, running);
        if (mark == PASSED || mark == FAILED) {
            const float hw = 8.0f * CSprite2d::s_gPAR_x, hh = 8.0f * CSprite2d::s_gPAR_y;
            CSprite2d::DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, CHud::m_HUDTexturePtrs[mark == PASSED ? kPassedMark : kFailedMark],
                                CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        } else {
            CSprite2d::DrawRect(CRect(cx - 5.0f, cy - 1.0f, cx + 5.0f, cy + 1.0f),
                                mark == RUNNING_DASH ? CRGBA(255, 154, 66, 215) : kCellLine);
        }
    }
}

void FEStatus::CStatusItem::Draw(float x, float y, float width, float height, bool selected) const {
    // The page is laid out around the screen's centre, not from x: each column is 190 wide, with
    // 40 between them.
    const float cx = FEDraw::GetScreenWidth() / 2.0f, left = cx - 210.0f, right = cx + 20.0f;
    PrintTitleWithBackground(cx, y, "REPORT_CARD");
    // The flag lives in the shared font details, so it is cleared after the two headings to keep
    // it from carrying over to later text.
    CFont::Details.flags |= CFontDetails::kItalic;
    Print(left + 95.0f, y + 24.0f, TextManager::Get("PER_MORN"), TextColourEnum::DARK, JustificationEnum::CENTRE);
    Print(right + 95.0f, y + 24.0f, TextManager::Get("PER_ANOON"), TextColourEnum::DARK, JustificationEnum::CENTRE);
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    for (float column : {left, right}) CSprite2d::DrawRect(CRect(column - 8.0f, y + 45.0f, column + 198.0f, y + 47.0f), kShade);
    // Rows are 42 apart. With s_gPAR_y at 1 the fifth starts 216 below y and its box ends 40
    // further down at 256, just above the next title at 268.
    for (int k = 0; k < 5; ++k) {
        DrawClass(left, y + 48.0f + 42.0f * k, kMorning[k]);
        DrawClass(right, y + 48.0f + 42.0f * k, kAfternoon[k]);
    }
    PrintTitleWithBackground(cx, y + 268.0f, "RESPECT");
    for (int i = 0; i < 6; ++i) {
        // Fills downwards, then across: entry 4 lands in the right column on its second line, at y
        // + 310.
        const float column = i < 3 ? left : right, row = y + 292.0f + 18.0f * float(i % 3);
        Print(column, row, TextManager::Get(kFactions[i].key), TextColourEnum::DARK, JustificationEnum::LEFT);
        const int pct = CWorld::Player.GetRespectPct(kFactions[i].pedType);
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", pct);
        char16_t value[16];
        // The text is plain ASCII, so widening it byte by byte is enough, and the terminator is
        // carried over with it. Even the longest 32-bit number with its percent sign fits in 16.
        for (int c = 0; c < 16; ++c) value[c] = char16_t(static_cast<unsigned char>(text[c]));
        FEDraw::DrawActualText(int(column + 190.0f), int(row), value, RespectColour(pct), JustificationEnum::RIGHT,
                               TextSizeEnum::SMALL, true);
    }
    CSprite2d::DrawRect(CRect(cx - 1.0f, y + 33.0f, cx + 1.0f, y + 244.0f), kShade);
    CSprite2d::DrawRect(CRect(cx - 1.0f, y + 301.0f, cx + 1.0f, y + 337.0f), kShade);
    // Drawn as part of this row, not as an item of its own in the list.
    m_Completed.Draw(x, y + 355.0f, width, height, selected);
}

void FEStatus::CCompletedHeader::GetDimensions(CRect& rect, float x, float width) const {
    CFont::AddFormatParamNum(m_fCompletion);
    char16_t text[kStatusChars];
    CFont::FormatText(text, TextManager::Get("MISTATUS"), kStatusChars);
    FEDraw::SetupFont(TextColourEnum::DARK, JustificationEnum::CENTRE, TextSizeEnum::SMALL, false);
    CFont::SetCentreSize(width);
    const float first = TextHeight(CFont::GetTextRect(x + width / 2.0f, 0.0f, text));
    FEDraw::SetupFont(TextColourEnum::DARK, JustificationEnum::LEFT, TextSizeEnum::GENERIC, false);
    const float second = TextHeight(CFont::GetTextRect(x, 0.0f, TextManager::Get("FE_COMP_TASKS")));
    rect = CRect(x, 0.0f, x + width, first + second);
}

void FEStatus::CCompletedHeader::Draw(float x, float y, float width, float height, bool selected) const {
    (void)height, (void)selected;
    CFont::AddFormatParamNum(m_fCompletion);
    char16_t text[kStatusChars];
    CFont::FormatText(text, TextManager::Get("MISTATUS"), kStatusChars);
    FEDraw::DrawActualText(int(x + width / 2.0f), int(y), text, TextColourEnum::DARK, JustificationEnum::CENTRE,
                           TextSizeEnum::SMALL, false);
    // Takes the height from the rectangle of the text just rendered, so a completion message that
    // wraps pushes the title down. Rendering other text in between would spoil the measure.
    const float below = y + TextHeight(FEDraw::ms_RenderedTextRect) + FRONTEND_GENERIC_CONSTS::kfTextHeightAdjust;
    const CTextStyle style(JustificationEnum::LEFT, TextSizeEnum::GENERIC, 0.0f, 0.0f, 0.0f, TextColourEnum::DARK);
    FEDraw::DrawShadedUnderlinedTitle(x, below, TextManager::Get("FE_COMP_TASKS"), style);
}

void FEStatus::CCompletedTask::GetDimensions(CRect& rect, float x, float width) const {
    FEDraw::SetupFont(TextColourEnum::DARK, JustificationEnum::LEFT, TextSizeEnum::SMALL, false);
    CFont::SetWrapX(x + width);
    // The sign is tested before the manager is asked, and the mission's data is read only once it
    // is known to be valid. A mission without a title is measured as the empty key.
    const char16_t* text = m_nMission >= 0 && g_MissionMgr.IsValidMission(m_nMission)
                               ? TextManager::Get(g_MissionMgr.Data(m_nMission).m_Title.GetString() != nullptr
                                                      ? g_MissionMgr.Data(m_nMission).m_Title.GetString()
                                                      : "")
                               : TextManager::Get("FE_NOTASKS");
    rect = CRect(x, 0.0f, x + width,
                 TextHeight(CFont::GetTextRect(x, 0.0f, text)) + FRONTEND_GENERIC_CONSTS::kfTextHeightAdjust);
}

void FEStatus::CCompletedTask::Draw(float x, float y, float width, float height, bool selected) const {
    (void)height, (void)selected;
    // Makes the same choice of text as GetDimensions. If one changes, the other must follow, or
    // the row's height will no longer fit what is printed.
    const bool none = m_nMission < 0 || !g_MissionMgr.IsValidMission(m_nMission);
    const char* key = none ? "FE_NOTASKS" : g_MissionMgr.Data(m_nMission).m_Title.GetString();
    FEDraw::SetupFont(none ? TextColourEnum::GREYED_OUT : TextColourEnum::DARK, JustificationEnum::LEFT,
                      TextSizeEnum::SMALL, false);
    CFont::SetWrapX(x + width);
    CFont::PrintString(x, y, TextManager::Get(key != nullptr ? key : ""));
    CFont::DrawFonts();
}
