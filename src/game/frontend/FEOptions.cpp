/*
 * Runs the options screen as two modes switched by m_bEditing: moving between groups and rows, or
 * passing input to the one open option. The group is whatever title the group list has selected,
 * and m_iCurrentOption is the row inside it; together they give the active option for both input
 * and drawing. StoreCurrent has to come before any change to an option, so that B or leaving the
 * screen can undo it. Settings are read again on entry, and can be read and applied from outside
 * through the free function at the end.
 */
#include "game/frontend/FEOptions.h"

#include "base/Archive.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOptions.h"

namespace {

constexpr int kOptionsA = 9, kOptionsB = 7;  // pressed this frame, pad 0
bool OptionsPressed(int type) { return Platform_GetUserInputState_IsBeingPressed(UserInput::Type(type), 0); }

}  // namespace

// Options given *this only keep the reference, as the screen is still being built. The order of
// the calls is the order of the rows, and the titles must follow ItemIndexEnum, because the
// selected title's index is used as the group number.
FEOptions::FEOptions()
    : FrontEndScreen(FrontEndScreenEnum::OPTIONS), m_Music(*this), m_Reset(*this), m_AspectRatio(*this),
      m_Language(*this) {
    AddOptionToGroup(AUDIO, &m_Music);
    AddOptionToGroup(AUDIO, &m_Effects);
    AddOptionToGroup(AUDIO, &m_Speech);
    AddOptionToGroup(DISPLAY, &m_Brightness);
    AddOptionToGroup(DISPLAY, &m_Subtitles);
    AddOptionToGroup(DISPLAY, &m_ScreenPos);
    AddOptionToGroup(MISC, &m_Reset);
    m_GroupList.Initialise();
    for (const char* title : {"FEO_AUD", "FEO_DIS", "FEO_MSC"}) m_GroupList.AddItem(title);
}

void FEOptions::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    archive.Read(&m_fTextStartX, "Text Start XPos");
    archive.Read(&m_fTextStartY, "Text Start YPos");
    archive.Read(&m_fDataXOffset, "Data XOffset");
    archive.Read(&m_fTextSpacing, "Text Spacing");
    archive.Read(&ms_fBarWidth, "Bar Width");
    archive.Read(&ms_fBarHeight, "Bar Height");
    m_GroupList.Initialise();
    for (const char* title : {"FEO_AUD", "FEO_DIS", "FEO_MSC"}) m_GroupList.AddItem(title);
}

// The table keeps plain pointers and owns nothing; the options put in here are members of the
// screen and live as long as it does.
void FEOptions::AddOptionToGroup(ItemIndexEnum group, COption* option) {
    if (group < 0 || group >= kGroups || option == nullptr || m_aGroupCounts[group] >= kGroupCapacity) return;
    m_aGroups[group][m_aGroupCounts[group]++] = option;
}

// Null for a group or row out of range, which GetActiveOption passes on, so its callers test for
// it.
const COption* FEOptions::GroupOption(int group, int index) const {
    if (group < 0 || group >= kGroups || index < 0 || index >= m_aGroupCounts[group]) return nullptr;
    return m_aGroups[group][index];
}

COption* FEOptions::GetActiveOption() { return const_cast<COption*>(GroupOption(CurrentGroup(), m_iCurrentOption)); }
const COption* FEOptions::GetActiveOption() const { return GroupOption(CurrentGroup(), m_iCurrentOption); }

// Reads without applying: the aspect ratio and language options call this from their own
// ApplyChanges.
void FEOptions::InitialiseOptions() {
    for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < m_aGroupCounts[g]; ++i) m_aGroups[g][i]->InitFromGame();
    }
}

void FEOptions::InitialiseOptionsAndApply() {
    for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < m_aGroupCounts[g]; ++i) {
            m_aGroups[g][i]->InitFromGame();
            m_aGroups[g][i]->ApplyChanges();
        }
    }
}

void FEOptions::OnEnter() {
    m_iCurrentOption = 0;
    m_bEditing = false;
    InitialiseOptions();
    m_GroupList.ResetWindow();
}

// An edit neither kept nor cancelled is undone, which also stops a music preview. m_bEditing stays
// set until OnEnter clears it.
void FEOptions::OnExit() {
    GameOptions().StopAllVibration();
    if (m_bEditing) {
        if (COption* option = GetActiveOption()) option->Revert();
    }
}

void FEOptions::OnInput() { Input(OptionsPressed(kOptionsA), OptionsPressed(kOptionsB)); }

// An open edit takes the whole frame's input, so rows and groups cannot move under it. Otherwise B
// comes before A, and either one ends the frame before any movement.
void FEOptions::Input(bool a, bool b) {
    COption* active = GetActiveOption();
    if (m_bEditing && active != nullptr) {
        if (b) {
            active->Revert();
            FrontEnd::SetActionPerformed();
            m_bEditing = false;
        }
        if (a) {
            active->AcceptChanges();
            FrontEnd::SetActionPerformed();
            m_bEditing = false;
        }
        if (active->GetKind() == COption::CYCLING) {
            if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
                if (active->CycleOption(false)) FrontEnd::SetActionPerformedRepeatable();
            } else if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
                if (active->CycleOption(true)) FrontEnd::SetActionPerformedRepeatable();
            }
        } else {
            active->HandleInput();
        }
        return;
    }
    if (b) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
        return;
    }
    if (a) {
        FrontEnd::SetActionPerformed();
        // Stored before editing begins, as Revert has only this value to go back to. For the reset
        // option it selects "FEM_NO".
        if (active != nullptr) active->StoreCurrent();
        m_bEditing = true;
        return;
    }
    const int count = GroupCount(CurrentGroup());
    if (FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady()) {
        // Rows wrap, unlike the values: in a group of three, up from 0 goes to 2 and down from 2
        // to 0.
        m_iCurrentOption = m_iCurrentOption > 0 ? m_iCurrentOption - 1 : count - 1;
        FrontEnd::SetActionPerformedRepeatable();
    } else if (FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady()) {
        m_iCurrentOption = m_iCurrentOption + 1 < count ? m_iCurrentOption + 1 : 0;
        FrontEnd::SetActionPerformedRepeatable();
    }
    const int group = CurrentGroup();
    int next = group;
    if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
        next = group + 1 < kGroups ? group + 1 : 0;
    } else if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
        next = group > 0 ? group - 1 : kGroups - 1;
    }
    // The row goes back to 0 because groups differ in length: row 2 of the display group does not
    // exist in misc, which has one, and GetActiveOption would return null.
    if (next != group) {
        m_GroupList.SetSelectedItemIndex(static_cast<int8_t>(next));
        FrontEnd::SetActionPerformedRepeatable();
        m_iCurrentOption = 0;
    }
}

void FEOptions::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    FEDraw::SetFrontEndRenderStates();
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    const COption* active = GetActiveOption();
    // The reset question replaces the rows, which would otherwise be drawn through it.
    if (m_bEditing && active == &m_Reset) {
        m_Reset.Draw(m_fTextStartX, 0.0f, m_fDataXOffset, true, true);
    } else {
        const int group = CurrentGroup();
        for (int i = 0; i < GroupCount(group); ++i) {
            const bool selected = i == m_iCurrentOption;
            // Rows lie m_fTextSpacing apart: with the default 160 and 24 the third is at 208.
            // m_fDataXOffset is passed as the width, so values end at 100 + 440 = 540.
            m_aGroups[group][i]->Draw(m_fTextStartX, m_fTextStartY + float(i) * m_fTextSpacing, m_fDataXOffset,
                                      selected, selected && m_bEditing);
        }
    }
    m_GroupList.Draw();
    FEDraw::DrawHelpTextWithBorder(m_bEditing ? "FEO_CHGCTRL" : "FEO_CONTROLS");
}

void InitialiseOptionsAndApply() {
    // The cast gives null both for an empty slot and for a screen of another type.
    auto* screen = dynamic_cast<FEOptions*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::OPTIONS]);
    if (screen != nullptr) screen->InitialiseOptionsAndApply();
}
