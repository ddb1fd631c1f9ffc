/*
 * Fills a scrolling list with either the running mission's objectives or the missions open to the
 * player, and draws it between two separators. OnEnter rebuilds everything: rows are taken in
 * order from one fixed array and each is added to the list straight after, so a list index is also
 * an array index, which Input relies on when A is pressed. Each row measures and draws itself
 * according to its kind. Whether a mission runs is asked again on every input, while the rows stay
 * as OnEnter built them.
 */
#include "game/frontend/FETasks.h"

#include <cstdio>
#include <vector>

#include "base/Hash.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEPages.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/progress/SeasonManager.h"

namespace {

constexpr int kTasksA = 9;  // pressed this frame, pad 0
constexpr int kTextChars = 512;

// The font and the wrap edge are set before measuring because the rectangle depends on both. The
// height comes out positive whichever of top and bottom is larger: top 30 and bottom 10 give 20,
// plus the fixed adjustment.
float TextHeight(float x, float width, const char16_t* text, TextColourEnum::Enum colour, TextSizeEnum::Enum size) {
    FEDraw::SetupFont(colour, JustificationEnum::LEFT, size, false);
    CFont::SetWrapX(x + width);
    const CRect r = CFont::GetTextRect(x + FRONTEND_GENERIC_CONSTS::kfScrollListIndent, 0.0f, text);
    return (r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom) + FRONTEND_GENERIC_CONSTS::kfTextHeightAdjust;
}

// The mission number is checked before its data is read, and a null key is replaced before the
// text lookup, so a row with a bad mission still has something to measure and print.
const char16_t* MissionTitle(int mission) {
    if (!g_MissionMgr.IsValidMission(mission)) return TextManager::INVALID_STRING;
    const char* key = g_MissionMgr.Data(mission).m_Title.GetString();
    return TextManager::Get(key != nullptr ? key : "");
}

}  // namespace

bool FETasks::OnMission() { return g_MissionMgr.PrimInst().IsOnMission(); }

FETasks::FETasks() : FrontEndScreen(FrontEndScreenEnum::TASKS) {}

void FETasks::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_ChapterStyle.ReadFromArchive(archive, "ChapterStyle");
    m_SeasonStyle.ReadFromArchive(archive, "SeasonStyle");
    m_CompletionStyle.ReadFromArchive(archive, "GameCompletionStyle");
    m_HeaderStyle.ReadFromArchive(archive, "TasksHeaderStyle");
}

const FETasks::CTaskItem* FETasks::Row(int index) const {
    // The bound is the number of rows in use, not the array size, so stale rows from an earlier
    // visit are not handed out.
    return index >= 0 && index < m_nRowsUsed ? &m_aRows[index] : nullptr;
}

// Callers must make sure that fewer than kRows rows are in use, as nothing is checked here. The
// row is reset to its defaults first, or it would keep the index, icon or key it had on the last
// visit.
FETasks::CTaskItem& FETasks::Take(CTaskItem::Kind kind, bool selectable) {
    CTaskItem& row = m_aRows[m_nRowsUsed++];
    row = CTaskItem{};
    row.m_kind = kind;
    row.m_bSelectable = selectable;
    row.m_pStyle = &m_HeaderStyle;
    return row;
}

// The row count and the list are cleared together so that their indices keep matching. The
// completion figure is copied once here and stays the same until the screen is entered again.
void FETasks::OnEnter() {
    m_nRowsUsed = 0;
    m_fCompletion = FrontEnd::ms_fCachedGameCompletionPct;
    m_RowList.Initialise();
    if (OnMission()) {
        SetupCurrentTask();
    } else {
        SetupAvailableTasks();
    }
}

void FETasks::SetupCurrentTask() {
    m_RowList.AddItem(Take(CTaskItem::TASK_TITLE, false));
    int added = 0;
    // Two passes put the open objectives ahead of the completed ones. The count runs on across
    // both, so the limit of ten is shared: 7 open and 5 completed objectives show as 7 and then 3.
    for (bool completed : {false, true}) {
        // Each pass walks the objectives from the start, so the iterator is reset before both.
        g_MissionObjectiveMgr.IteratorReset();
        int index = -1;
        // The limits are tested before the iterator is stepped, so a full list ends the pass
        // without fetching an objective that has no row.
        while (added < kObjectives && m_nRowsUsed < kRows &&
               (completed ? g_MissionObjectiveMgr.IteratorNextCompleted(&index)
                          : g_MissionObjectiveMgr.IteratorNextUncompleted(&index)) != nullptr) {
            CTaskItem& row = Take(CTaskItem::OBJECTIVE, true);
            row.m_index = index;
            m_RowList.AddItem(row);
            ++added;
        }
    }
    // This row is added only when neither pass found anything, so the title never stands alone.
    if (added == 0) {
        CTaskItem& row = Take(CTaskItem::NO_ITEMS, false);
        row.m_key = HashUCstring("FE_NOOBJECTIVES");
        m_RowList.AddItem(row);
    }
}

// Sorts the active, unhidden missions into two groups by type; a mission of another type appears
// in neither. The groups are gathered first because each section needs its whole group to choose
// the order and to know whether it is empty.
void FETasks::SetupAvailableTasks() {
    std::vector<int> tasks, classes;
    for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i) {
        if (!g_MissionMgr.State(i).Has(CMissionState::kActive) || g_MissionMgr.Data(i).m_bHidden) continue;
        const int type = g_MissionMgr.Data(i).m_nType;
        if (type == kMissionTypeClass) classes.push_back(i);
        if (type == kMissionTypeNormal || type == kMissionTypeSecondary) tasks.push_back(i);
    }
    // The titles and the empty-section rows always fit: the sections share
    // what is left of the list, tasks first.
    auto section = [&](const char* title, const char* none, const std::vector<int>& missions, bool highestFirst,
                       int reserve) {
        CTaskItem& heading = Take(CTaskItem::TITLE, false);
        heading.m_key = HashUCstring(title);
        m_RowList.AddItem(heading);
        int shown = 0;
        // The reserve keeps rows back for the section after this one. With 60 tasks, the heading
        // and 47 tasks bring the count to 48; the classes heading makes 49, and the last row goes
        // to one class or to the empty notice.
        for (size_t n = 0; n < missions.size() && m_nRowsUsed < kRows - reserve; ++n) {
            // Walking from the back turns missions 3, 8, 12 into 12, 8, 3. The loop condition
            // keeps n below the size, so the unsigned subtraction cannot wrap.
            const int mission = highestFirst ? missions[missions.size() - 1 - n] : missions[n];
            CTaskItem& row = Take(CTaskItem::AVAILABLE_TASK, true);
            row.m_index = mission;
            row.m_icon = g_MissionMgr.GetRadarIconForActiveMission(mission);
            m_RowList.AddItem(row);
            ++shown;
        }
        if (shown == 0) {
            CTaskItem& row = Take(CTaskItem::NO_ITEMS, false);
            row.m_key = HashUCstring(none);
            m_RowList.AddItem(row);
        }
    };
    // Two rows are held back for the classes: their heading and at least one row beneath it. The
    // classes come last and need no reserve.
    section("TASKS", "FE_NOTASKS", tasks, true, 2);
    section("CLASSES", "FE_NOCLASSES", classes, false, 0);
}

// The switch is kept in the mission's state, not in the row, so it outlasts a rebuild of the list.
// Draw reads the same flag each time, so the icon changes without the rows being set up again.
void FETasks::CTaskItem::OnButtonPress() {
    if (m_kind != AVAILABLE_TASK || !g_MissionMgr.IsValidMission(m_index)) return;
    CMissionState& state = g_MissionMgr.State(m_index);
    state.Set(CMissionState::kHiddenByPlayer, !state.Has(CMissionState::kHiddenByPlayer));
}

void FETasks::OnInput() { Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kTasksA), 0)); }

void FETasks::Input(bool a) {
    // During a mission the list only scrolls, and A has no effect.
    if (OnMission()) {
        FEPages::ScrollRows(m_RowList);
        return;
    }
    bool anyTask = false;
    // With headings and empty notices alone there is nothing to switch, so A is then ignored and
    // up or down can still be handled.
    for (int i = 0; i < m_nRowsUsed; ++i) anyTask = anyTask || m_aRows[i].m_kind == CTaskItem::AVAILABLE_TASK;
    const bool up = FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady();
    // Up wins when both directions are held, and A wins over either.
    const bool down = !up && FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady();
    if (a && anyTask) {
        FrontEnd::SetActionPerformed();
        const int selected = m_RowList.GetSelectedItemIndex();
        // The selection may be out of range, so it is checked before it indexes the array; rows of
        // other kinds ignore the press themselves.
        if (selected >= 0 && selected < m_nRowsUsed) m_aRows[selected].OnButtonPress();
    } else if (up || down) {
        // While the list is still gliding the selection is left alone and the input is held off.
        if (m_RowList.Gliding()) {
            FrontEnd::InhibitInput();
            return;
        }
        const int before = m_RowList.GetSelectedItemIndex();
        const int after = up ? m_RowList.SelectPreviousItem() : m_RowList.SelectNextItem();
        // At an end of the list the selection may not move; the input then counts as no action.
        if (after != before) {
            FrontEnd::GenerateInput();
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
}

// The top stays at zero, so the bottom is the row's height.
void FETasks::CTaskItem::GetDimensions(CRect& rect, float x, float width) const {
    rect.left = x;
    rect.right = x + width;
    rect.top = rect.bottom = 0.0f;
    switch (m_kind) {
        case TITLE: rect.bottom = TextHeight(x, width, TextManager::Get(m_key), TextColourEnum::DARK, TextSizeEnum::GENERIC); break;
        case TASK_TITLE:
            rect.bottom = TextHeight(x, width, TextManager::Get("FE_TASKTITLE"), TextColourEnum::DARK, TextSizeEnum::GENERIC);
            break;
        case AVAILABLE_TASK:
            rect.bottom = TextHeight(x, width, MissionTitle(m_index), TextColourEnum::DARK, TextSizeEnum::SMALL);
            break;
        case OBJECTIVE: {
            char16_t text[kTextChars] = {};
            g_MissionObjectiveMgr.GetObjectiveAtIndex(m_index)->GetObjectiveText(text, kTextChars);
            rect.bottom = TextHeight(x, width, text, TextColourEnum::DARK, TextSizeEnum::SMALL);
            break;
        }
        case NO_ITEMS:
            rect.bottom = TextHeight(x, width, TextManager::Get(m_key), TextColourEnum::GREYED_OUT, TextSizeEnum::SMALL);
            break;
    }
}

void FETasks::CTaskItem::Draw(float x, float y, float width, float height, bool selected) const {
    using namespace FRONTEND_GENERIC_CONSTS;
    (void)height;
    const float indent = x + kfScrollListIndent;
    switch (m_kind) {
        case TITLE:
            if (m_pStyle != nullptr) FEDraw::DrawShadedUnderlinedTitle(x, y, TextManager::Get(m_key), *m_pStyle);
            break;
        case TASK_TITLE: {
            const CMissionRunInst& inst = g_MissionMgr.PrimInst();
            // The mission's title is queued as a parameter before FormatText puts it into the
            // heading's text.
            CFont::AddFormatNumParam(MissionTitle(inst.m_nMission));
            char16_t text[kTextChars];
            CFont::FormatText(text, TextManager::Get("FE_TASKTITLE"), kTextChars);
            if (m_pStyle != nullptr) FEDraw::DrawShadedUnderlinedTitle(x, y, text, *m_pStyle);
            break;
        }
        case OBJECTIVE: {
            const CMissionObjective* objective = g_MissionObjectiveMgr.GetObjectiveAtIndex(m_index);
            char16_t text[kTextChars] = {};
            objective->GetObjectiveText(text, kTextChars);
            FEDraw::SetupFont(objective->IsCompleted() ? TextColourEnum::GREYED_OUT : TextColourEnum::DARK,
                              JustificationEnum::LEFT, TextSizeEnum::SMALL, false);
            CFont::SetWrapX(x + width);
            CFont::PrintString(indent, y, text);
            CFont::DrawFonts();
            break;
        }
        case NO_ITEMS:
            FEDraw::SetupFont(TextColourEnum::GREYED_OUT, JustificationEnum::LEFT, TextSizeEnum::SMALL, false);
            CFont::SetWrapX(x + width);
            CFont::PrintString(indent, y, TextManager::Get(m_key));
            CFont::DrawFonts();
            break;
        case AVAILABLE_TASK: {
            // The icon's column is set aside even when the icon is switched off, so the title does
            // not shift or wrap differently. With x 100, width 400 and a horizontal scale of 1,
            // the icon runs from 475 to 495, the title wraps at 475 and the dots stop at 471.
            const float iconW = 20.0f * CSprite2d::s_gPAR_x, iconH = 20.0f * CSprite2d::s_gPAR_y;
            const float right = x + width - iconW - 5.0f;
            const bool hidden = g_MissionMgr.IsValidMission(m_index) &&
                                g_MissionMgr.State(m_index).Has(CMissionState::kHiddenByPlayer);
            if (!hidden && m_icon >= 0) {
                if (CSprite2d* sprite = HUDRadar::GetRadarSprite(m_icon)) {
                    sprite->Draw(CRect(right, y - 2.0f, right + iconW, y - 2.0f + iconH), CRGBA(255, 255, 255, 255));
                }
            }
            FEDraw::SetupFont(selected ? TextColourEnum::YELLOW : TextColourEnum::DARK, JustificationEnum::LEFT,
                              TextSizeEnum::SMALL, false);
            if (selected) CFont::SetDropShadow(2, FEDraw::FontColour(TextColourEnum::GREYED_OUT));
            CFont::SetWrapX(right);
            const char16_t* title = MissionTitle(m_index);
            // The title is measured to find where its right edge falls, which is where the dots
            // begin.
            const CRect r = CFont::GetTextRect(indent, y, title);
            CFont::PrintString(indent, y, title);
            CFont::DrawFonts();
            FEDraw::DrawLeadingPeriods(r.right, right - 4.0f, y);
            break;
        }
    }
}

void FETasks::DrawAmbientInfo() const {
    CFont::AddFormatParamNum(m_fCompletion);
    char16_t text[kTextChars];
    CFont::FormatText(text, TextManager::Get("MISTATUS"), kTextChars);
    FEDraw::DrawActualText(int(FEDraw::GetScreenWidth() / 2.0f), 108, text, m_CompletionStyle);
}

void FETasks::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    FEDraw::SetFrontEndRenderStates();
    char chapter[16];
    // The chapter number counts from zero and the text keys from one, so chapter 0 looks up
    // CHAPTER1.
    std::snprintf(chapter, sizeof chapter, "CHAPTER%d", g_SeasonManager.GetChapter() + 1);
    FrontEnd::DrawFrontEndTitle(HashUCstring(chapter));
    const float mid = FEDraw::GetScreenWidth() / 2.0f;
    FEDraw::DrawHorizontalSeparator(mid, kfLineWidth, 130.0f, kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    FEDraw::DrawHorizontalSeparator(mid, kfLineWidth, kfBottomContentYPos, kDefaultHorizontalColour,
                                    kfDefaultHorizontalLineWidth);
    DrawAmbientInfo();
    m_RowList.Draw(0.0f, 0.0f);
    FEDraw::DrawHelpTextWithBorder("FE_SELECT_C");
}
