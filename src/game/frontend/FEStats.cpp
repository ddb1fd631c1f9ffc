/*
 * Turns the flat statistics layout into pages, one per group line, and draws the chosen page as a
 * scrolling list. Entering allocates the rows and records where each shown group starts; turning
 * the page rebuilds the rows from that start. Each row formats its value once, when it is loaded,
 * so a page shows the values of that moment until it is loaded again. Rows find their text styles
 * through static pointers that the screen aims at its own members, so a screen has to exist while
 * rows are styled.
 */
#include "game/frontend/FEStats.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEPages.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/progress/Stats.h"

namespace {

constexpr int kStatsB = 7;  // pressed this frame, pad 0

// Works whichever edge is the larger, so the result is never negative for ordinary coordinates.
float Height(const CRect& r) { return r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom; }
float Width(const CRect& r) { return r.right > r.left ? r.right - r.left : r.left - r.right; }

void SetUpStyle(const CTextStyle* style) {
    if (style != nullptr) FEDraw::SetupFont(style->Colour(), style->Justification(), style->Size(), false);
}

// The layout's lines, never more than its table holds.
int LayoutLines() {
    const int n = CStats::GetNumLayoutItems();
    return n < CStats::kNumLayoutItems ? n : CStats::kNumLayoutItems;
}

}  // namespace

// A heading or a null line keeps an empty value. FormatStat gets 31 as its limit and the last
// element is then zeroed, so the 32-element text stays terminated even when it is full.
void FEStats::CStatItem::Init(const CStatLayout* line) {
    m_pLine = line;
    m_value[0] = 0;
    m_bSelectable = line == nullptr || !line->IsStat();
    if (line != nullptr && line->IsStat()) line->FormatStat(m_value, 31);
    m_value[31] = 0;
}

// The font is set up before measuring because the height depends on style and wrap width. Both
// have to match what Draw uses, or rows would overlap or drift apart.
void FEStats::CStatItem::GetDimensions(CRect& rect, float x, float width) const {
    using namespace FRONTEND_GENERIC_CONSTS;
    rect.left = x;
    rect.right = x + width;
    rect.top = rect.bottom = 0.0f;
    SetUpStyle(m_pLine != nullptr && m_pLine->IsStat() ? ms_pStatStyle : ms_pHeadingStyle);
    CFont::SetWrapX(x + width);
    const char16_t* label = TextManager::Get(m_pLine != nullptr ? m_pLine->m_nLabel : 0u);
    rect.bottom += Height(CFont::GetTextRect(x + kfScrollListIndent, 0.0f, label)) + kfTextHeightAdjust;
}

void FEStats::CStatItem::Draw(float x, float y, float width, float height, bool selected) const {
    using namespace FRONTEND_GENERIC_CONSTS;
    (void)height, (void)selected;
    if (m_pLine == nullptr) return;
    const char16_t* label = TextManager::Get(m_pLine->m_nLabel);
    if (!m_pLine->IsStat()) {
        if (ms_pHeadingStyle != nullptr) FEDraw::DrawShadedUnderlinedTitle(x, y, label, *ms_pHeadingStyle);
        return;
    }
    SetUpStyle(ms_pStatStyle);
    CFont::SetWrapX(x + width);
    // Both widths are measured so the periods fill just the gap between label and value. With x 0,
    // width 300, an indent of 10, a label 80 wide and a value 40 wide, they run from 90 to 250.
    // The label is measured and printed before the justification turns right for the value.
    const float labelWidth = Width(CFont::GetTextRect(x + kfScrollListIndent, y, label));
    CFont::PrintString(x + kfScrollListIndent, y, label);
    CFont::SetJustification(JustificationEnum::RIGHT);
    const float valueWidth = Width(CFont::GetTextRect(x + width - kfScrollListIndent, y, m_value));
    CFont::PrintString(x + width - kfScrollListIndent, y, m_value);
    CFont::DrawFonts();
    FEDraw::DrawLeadingPeriods(x + kfScrollListIndent + labelWidth, x + width - kfScrollListIndent - valueWidth, y);
}

FEStats::FEStats() : FrontEndScreen(FrontEndScreenEnum::STATS) { PointStyles(); }

FEStats::~FEStats() {
    // The pointers are shared by all screens of this class, so one is cleared only if it still
    // points here; a screen created later may have taken it over.
    if (CStatItem::ms_pHeadingStyle == &m_HeadingStyle) CStatItem::ms_pHeadingStyle = nullptr;
    if (CStatItem::ms_pStatStyle == &m_StatStyle) CStatItem::ms_pStatStyle = nullptr;
}

void FEStats::PointStyles() {
    CStatItem::ms_pHeadingStyle = &m_HeadingStyle;
    CStatItem::ms_pStatStyle = &m_StatStyle;
}

void FEStats::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_HeadingStyle.ReadFromArchive(archive, "HeadingStyle");
    m_StatStyle.ReadFromArchive(archive, "StatStyle");
    PointStyles();
}

const FEStats::CStatItem* FEStats::Row(int index) const {
    return m_pRows != nullptr && index >= 0 && index < m_nRowsUsed ? &m_pRows[index] : nullptr;
}

void FEStats::OnEnter() {
    m_GroupList.Initialise();
    m_pRows = std::make_unique<CStatItem[]>(kRows);
    // Groups past the list's twelve are not shown.
    for (int i = 0; i < LayoutLines() && m_GroupList.Count() < kGroups; ++i) {
        const CStatLayout* line = CStats::GetLayoutItem(i);
        if (line == nullptr || !line->IsGroup()) continue;
        m_aGroupStart[m_GroupList.Count()] = i;
        m_GroupList.AddItem(line->m_nLabel);
    }
    LoadGroupDataIntoStatsWindow();
}

void FEStats::OnExit() {
    // The list is emptied before its rows are freed, so it is not left filled with rows that are
    // gone.
    m_RowList.Initialise();
    m_nRowsUsed = 0;
    m_pRows.reset();
}

void FEStats::LoadGroupDataIntoStatsWindow() {
    m_RowList.Initialise();
    m_nRowsUsed = 0;
    const int group = m_GroupList.GetSelectedItemIndex();
    if (m_pRows == nullptr || group < 0 || group >= m_GroupList.Count()) return;
    // Begins one past the group's own title line and ends at the next group, a null line or the
    // end of the layout. Lines beyond the row store are passed over.
    for (int i = m_aGroupStart[group] + 1; i < LayoutLines(); ++i) {
        const CStatLayout* line = CStats::GetLayoutItem(i);
        if (line == nullptr || line->IsGroup()) break;
        if (m_nRowsUsed >= kRows) continue;
        CStatItem& row = m_pRows[m_nRowsUsed++];
        row.Init(line);
        m_RowList.AddItem(row);
    }
}

void FEStats::OnInput() { Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kStatsB), 0)); }

void FEStats::Input(bool b) {
    // When B leaves the page, the rest of the frame's input is skipped, so the same press can't
    // also turn or scroll.
    if (FEPages::BackToList(b)) return;
    if (FEPages::TurnPage(m_GroupList)) LoadGroupDataIntoStatsWindow();
    FEPages::ScrollRows(m_RowList);
}

void FEStats::OnUpdateActive() {
    FEDraw::SetFrontEndRenderStates();
    FEPages::DrawContentSeparators();
    m_GroupList.Draw();
    m_RowList.Draw(0.0f, 0.0f);
    FEDraw::DrawHelpTextWithBorder("FEST_CONTROLS");
}
