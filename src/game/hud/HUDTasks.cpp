/*
 * Shows one line of text at a time, naming either a task on offer or an objective of the running
 * mission, and flashes radar blips to match. Draw drives it all: it runs Update, which may choose
 * something new on a button press, then counts the timer down and prints according to
 * m_nDisplayType. The two FindNext methods choose an entry and hand it to a setter, which clears
 * the old display before starting the timer again. m_nLastTask and m_nObjective can outlive the
 * display, so a later press can repeat the entry or move on from it.
 */
#include "game/hud/HUDTasks.h"

#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Sprite2d.h"
#include "game/core/MinigameService.h"
#include "game/core/MissionProgress.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/hud/radar/HUDRadar.h"

namespace {

constexpr uint8_t kTaskStateHiddenByPlayer = 0x02, kTaskStateActive = 0x80;
constexpr int kTaskTypeNormal = 0, kTaskTypeClass = 1, kTaskTypeSecondary = 3;

// Normal tasks and secondary ones are told apart by type, so no mission passes for both values of
// the flag. Secondary offers also vanish during a class or minigame mission.
bool TaskOfferedOnRadar(int mission, bool secondary) {
    if (mission < 0) return false;
    const MissionTaskFacts f = MissionProgress().TaskFacts(mission);
    if (!f.valid || f.exclusion != 0) return false;
    // The active bit must be set and the hidden bit clear: flags of 0x80 pass, while 0x82 and 0x00
    // are refused.
    if ((f.stateFlags & kTaskStateHiddenByPlayer) != 0 || (f.stateFlags & kTaskStateActive) == 0) return false;
    if (!secondary) return f.type == kTaskTypeNormal;
    return (f.type == kTaskTypeClass || f.type == kTaskTypeSecondary) && !MissionProgress().OnClassMission() &&
           !MissionProgress().OnMinigameMission();
}

// The outlined display style all three kinds of task print in.
void TaskSetupTaskFont() {
    const CFontSetup& style = CFont::DisplayStyle(TextDisplayStyleEnum::SUBTITLE_LARGE);
    style.SetupFont();
    CFont::Details.flags |= CFontDetails::kOutline;
    // Adding 0.5 before the cast rounds to the nearest whole number: a style size of 0.9 gives
    // 2.7, then 3.2, and is stored as 3.
    CFont::Details.shadowSize = int16_t(3.0f * float(style.size) + 0.5f);
    // Round the letters in the style's shadow colour: in the text's own
    // colour, an outline as thick as this fills the gaps between them.
    CFont::Details.shadowColour = style.shadowColour;
}

}  // namespace

// The member initialisers have already set kNothing by now, so the clearing inside Reset looks up
// no blip here.
HUDTasks::HUDTasks() { HUDTasks::Reset(); }

bool HUDTasks::IsMissionOnRadar(int mission) { return TaskOfferedOnRadar(mission, false); }
bool HUDTasks::IsSecondaryOnRadar(int mission) { return TaskOfferedOnRadar(mission, true); }

void HUDTasks::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
    // Must come before the ids are wiped, because it finds the flashing blip through them.
    ClearTaskDisplayed();
    m_nMission = m_nMissionIcon = m_nSecondary = m_nSecondaryIcon = m_nObjective = m_nLastTask = -1;
}

// Relies on m_nMission or m_nSecondary still holding the entry on show, so the setters call it
// before storing a new id. It leaves the ids alone.
void HUDTasks::ClearTaskDisplayed() {
    if (m_nDisplayType == kMission || m_nDisplayType == kSecondary) {
        const int blip = HUDRadar::GetAssociatedBlipForMission(m_nDisplayType == kMission ? m_nMission : m_nSecondary);
        if (blip >= 0) HUDRadar::ClearExclusiveBlipFlashing(blip);
    }
    m_nDisplayType = kNothing;
    m_fDisplayTimer = -1.0f;
}

void HUDTasks::SetMissionDisplayed(int mission) {
    ClearTaskDisplayed();
    m_nDisplayType = kMission;
    m_nMission = mission;
    m_nMissionIcon = MissionProgress().RadarIconForActiveMission(mission);
    const int blip = HUDRadar::GetAssociatedBlipForMission(mission);
    // A task without a blip is still named on screen; only the flashing is left out.
    if (blip >= 0) HUDRadar::SetExclusiveBlipFlashing(blip);
    MARROWFEN_TRACE("HUDTasks::SetMissionDisplayed", mission, blip);
    m_fDisplayTimer = kDisplaySeconds;
}

void HUDTasks::SetSecondaryDisplayed(int mission) {
    ClearTaskDisplayed();
    m_nDisplayType = kSecondary;
    m_nSecondary = mission;
    m_nSecondaryIcon = MissionProgress().RadarIconForActiveMission(mission);
    if (const int blip = HUDRadar::GetAssociatedBlipForMission(mission); blip >= 0)
        HUDRadar::SetExclusiveBlipFlashing(blip);
    m_fDisplayTimer = kDisplaySeconds;
}

void HUDTasks::SetObjectiveDisplayed(int objective) {
    ClearTaskDisplayed();
    m_nDisplayType = kObjective;
    m_nObjective = objective;
    m_fDisplayTimer = kDisplaySeconds;
    HUDRadar::SetAllObjectiveBlipsFlashing();
}

// Walks the missions in a circle from m_nLastTask and shows the first one on offer. When none is,
// the display and m_nLastTask stay as they were.
void HUDTasks::FindNextAvailableTask() {
    const int n = MissionProgress().MissionCount();
    // While a task still shows the press moves on; after it ran out the
    // same one shows again.
    const bool running = m_nDisplayType != kNothing && m_fDisplayTimer > 0.0f;
    // Starting at 0 tries the last task again, starting at 1 moves past it. Running up to n brings
    // the search back to the last task at the end, so a lone offer is shown again.
    for (int k = m_nLastTask == -1 || running ? 1 : 0; k <= n; ++k) {
        int index = m_nLastTask + k;
        // With 10 missions and the last task at 8, k = 3 gives 11, which wraps to 1.
        if (index >= n) index -= n;
        if (IsMissionOnRadar(index)) {
            SetMissionDisplayed(index);
        } else if (IsSecondaryOnRadar(index)) {
            SetSecondaryDisplayed(index);
        } else {
            continue;
        }
        m_nLastTask = index;
        return;
    }
}

bool HUDTasks::IsValidObjective(int objective) {
    return objective >= 0 && MissionProgress().ObjectiveShown(objective);
}

void HUDTasks::FindNextAvailableObjective() {
    // Moves on only if an objective is on show now or the stored one no longer counts; otherwise
    // the stored one is simply shown again.
    if (m_nDisplayType == kObjective || !IsValidObjective(m_nObjective)) {
        const int after = IsValidObjective(m_nObjective) ? m_nObjective : -1;
        // If objectives 2 and 5 are open and 5 is stored, nothing follows 5 and the second search,
        // from -1, returns 2.
        int next = MissionProgress().NextUncompletedObjective(after);
        // The list wraps: past the last one the first comes again.
        if (next < 0 && after >= 0) next = MissionProgress().NextUncompletedObjective(-1);
        m_nObjective = next;
        if (next < 0) {
            ClearTaskDisplayed();
            return;
        }
    }
    SetObjectiveDisplayed(m_nObjective);
}

// Drops an objective that stopped being valid while on show. The timer keeps running, but Draw
// prints nothing for kNothing.
void HUDTasks::EnsureCurrentDisplayedIsValid() {
    if (m_nDisplayType == kObjective && !IsValidObjective(m_nObjective)) {
        m_nObjective = -1;
        m_nDisplayType = kNothing;
    }
}

void HUDTasks::Update() {
    if (CHud::IsBigTextMessageDisplayed() || MinigameService().ShowingCompletion()) {
        ClearTaskDisplayed();
        return;
    }
    const bool onMission = MissionProgress().OnMission();
    // Done before the validity check, so an objective still on show when the mission ends is
    // dropped in the same frame.
    if (!onMission) m_nObjective = -1;
    EnsureCurrentDisplayedIsValid();
    if (g_UserInputManager.IsInputEnabled() && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0)) {
        MARROWFEN_TRACE("HUDTasks::Press", int(onMission), MissionProgress().MissionCount());
        if (onMission) {
            FindNextAvailableObjective();
        } else {
            FindNextAvailableTask();
        }
    }
}

void HUDTasks::Draw() {
    Update();
    if (m_fDisplayTimer <= 0.0f) return;
    // Dividing by 50 turns the time step into seconds: a display of 1.5 lasts until the steps add
    // up to 75.
    m_fDisplayTimer -= CTimer::ms_fTimeStep / 50.0f;
    switch (m_nDisplayType) {
        case kMission:
        case kSecondary: {
            const bool mission = m_nDisplayType == kMission;
            const char* key = MissionProgress().MissionTitleKey(mission ? m_nMission : m_nSecondary);
            if (key != nullptr) DrawTaskMissionText(mission ? m_nMissionIcon : m_nSecondaryIcon, TextManager::Get(key));
            break;
        }
        case kObjective: {
            char16_t text[512] = {};
            if (MissionProgress().ObjectiveText(m_nObjective, text, 512)) DrawTaskObjectiveText(text);
            break;
        }
        default: break;
    }
    if (m_fDisplayTimer < 0.0f) ClearTaskDisplayed();
}

// Centres the icon, a gap of 6 and the text as one block, or the text alone when there is no icon.
void HUDTasks::DrawTaskMissionText(int icon, const char16_t* text) const {
    if (text == nullptr) return;
    TaskSetupTaskFont();
    CFont::SetJustification(JustificationEnum::LEFT);
    const CFontSetup& style = CFont::DisplayStyle(TextDisplayStyleEnum::SUBTITLE_LARGE);
    const float y = style.GetStartY();
    // Measured only after the font and justification are set, since the width depends on the font
    // in force.
    const CRect bounds = CFont::GetTextRect(0.0f, y, text);
    const float w = std::fabs(bounds.right - bounds.left);
    const float half = float(SCREEN_WIDTH) * 0.5f;
    CSprite2d* sprite = icon >= 0 ? HUDRadar::GetRadarSprite(icon) : nullptr;
    float x = half - w * 0.5f;
    if (icon >= 0) {
        const float iconW = 32.0f * CSprite2d::s_gPAR_x, iconH = 32.0f * CSprite2d::s_gPAR_y;
        // With a half width of 320, an icon 32 wide and text 200 wide, the block starts at 201,
        // the text at 239, and it ends at 439. The room is kept even if the sprite is missing.
        x = half - (w + 6.0f + iconW) * 0.5f;
        if (sprite != nullptr)
            CSprite2d::DrawRect(x, y - 2.0f, x + iconW, y - 2.0f + iconH, sprite->GetTexture(),
                                CRGBA{255, 255, 255, 255}, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        x += iconW + 6.0f;
    }
    CFont::PrintString(x, y, text);
    // CFont::Details is shared by all text, so an outline flag left on would carry over to
    // whatever is printed next.
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
}

void HUDTasks::DrawTaskObjectiveText(const char16_t* text) const {
    TaskSetupTaskFont();
    const CFontSetup& style = CFont::DisplayStyle(TextDisplayStyleEnum::SUBTITLE_LARGE);
    CFont::PrintString(style.GetStartX(), style.GetStartY(), text);
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
}
