/*
 * Turns the up and down inputs into field-of-view requests to the camera manager, either in whole
 * steps or through a continuous level from 0 to 1. Begin clears the levels, asks for the reference
 * view and sets the weapon HUD's mode; Update reads the inputs and hands them to ChangeAnalogLevel
 * or UpdateZoom; End turns the zoom off and resets the HUD mode. Both kinds scale the reference
 * view by a power of m_fRatio, so a ratio below 1 narrows the view. The levels are references to
 * CameraManager statics, so all instances share them.
 */
#include "game/actiontree/tracks/CameraZoomControlTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Pads.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"

namespace {

const StoredField kZoomControlFields[] = {
    AT_STORED_FIELD(CameraZoomControlTrack, m_fZoomSeconds, 24, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_fRatio, 28, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_fSteps, 32, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_bAnalog, 36, S32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_fAnalogSpeed, 40, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_HudMode, 44, S32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_fBlurRate, 48, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_BlurScale, 52, S32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_fUnread56, 56, F32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_Unread60, 60, S32),
    AT_STORED_FIELD(CameraZoomControlTrack, m_bZoomControl, 64, S32),
};

// Seconds from data as whole milliseconds, held to an int's range.
int ZoomMs(float seconds) {
    const float ms = 1000.0f * seconds;
    // The negated test also sends NaN to 0, since NaN fails every ordered comparison.
    if (!(ms > 0.0f)) return 0;
    // As a float this limit rounds up to 2147483648, so anything the cast could not hold stops
    // here. An input of 0.25 passes both tests and gives 250.
    if (ms >= 2147483647.0f) return 2147483647;
    return static_cast<int>(ms);
}

float ZoomInput(UserInput::Type type) { return Platform_GetUserInputState(type, 0); }

// The cast is unchecked, so the slot must hold a HUDWeapons or null; Begin and End test for null.
HUDWeapons* ZoomWeapons() { return static_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]); }

void ShowZoomLevel(float level) {
    if (HUDPhoto* photo = HUDPhoto::Get()) photo->m_fZoom = level;
}

bool PictureFrozen() {
    const HUDPhoto* photo = HUDPhoto::Get();
    return photo != nullptr && photo->m_bPictureFreeze;
}

}  // namespace

AT_TRACK_LAYOUT(CameraZoomControlTrack, kZoomControlFields);
ActionTreeName CameraZoomControlTrack::m_MembersClassName("CameraZoomControlTrack");

void CameraZoomControlTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeEnd = -1.0f;
    m_fZoomSeconds = 1.0f;
    m_fRatio = 2.0f;
    m_fSteps = 2.0f;
    m_bAnalog = 0;
    m_fAnalogSpeed = 0.1f;
    m_HudMode = 1;
    m_fBlurRate = 0.1f;
    m_BlurScale = 128;
    m_fUnread56 = 0.02f;
    m_Unread60 = 1000;
    m_bZoomControl = 1;
    m_RunTime = 0;
}

int CameraZoomControlTrack::StepCount() const {
    // A stored count below one step, or not a number, still gives step 0.
    if (!(m_fSteps >= 1.0f)) return 1;
    // The fraction is dropped: 2.5 gives two steps, numbered 0 and 1. The cap also bounds the loop
    // in UpdateZoom.
    return m_fSteps >= 64.0f ? 64 : static_cast<int>(m_fSteps);
}

bool CameraZoomControlTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (HUDWeapons* weapons = ZoomWeapons()) {
        weapons->m_nFirstPersonMode = m_HudMode;
        weapons->m_fIrisOpen = 1.0f;
    }
    ms_fAnalogZoomLevel = 0.0f;
    ms_iAutoZoomLevel = 0;
    // The analogue zoom holds the reference view with a time of 0, while the stepped one returns
    // to it over m_fZoomSeconds.
    if (m_bAnalog != 0) g_CameraManager.SetZoom(ReferenceFOV(), 0, CameraManager::ZOOM_HOLD, m_fBlurRate, m_BlurScale);
    else SetZoomLevel(0);
    ShowZoomLevel(ms_fAnalogZoomLevel);
    m_RunTime = 0;
    g_CameraManager.m_bZoomControl = m_bZoomControl != 0;
    return true;
}

void CameraZoomControlTrack::ChangeAnalogLevel(float input) {
    // std::clamp lets NaN through because its comparisons fail, so the next line has to catch it
    // before it reaches the shared level.
    const float level = std::clamp(ms_fAnalogZoomLevel + input * m_fAnalogSpeed, 0.0f, 1.0f);
    ms_fAnalogZoomLevel = std::isnan(level) ? 0.0f : level;
    // Resting controls make no new request. With a ratio of 0.25, level 0.5 asks for half the
    // reference view, as 0.25 to the power 0.5 is 0.5.
    if (std::fabs(input) > 0.001f) {
        g_CameraManager.SetZoom(ReferenceFOV() * std::pow(m_fRatio, ms_fAnalogZoomLevel), 0, CameraManager::ZOOM_HOLD,
                                m_fBlurRate, m_BlurScale);
        // Update divided the input by 5, so this restores the raw difference: a full push of 1
        // arrives as 0.2 and lifts the speed to at least 1.
        g_CameraManager.m_fZoomSpeed = std::max(g_CameraManager.m_fZoomSpeed, std::fabs(5.0f * input));
    }
}

bool CameraZoomControlTrack::Update(float) {
    g_CameraManager.m_bZoomControl = m_bZoomControl != 0;
    // The picture is being taken: the zoom holds still.
    if (PictureFrozen()) return true;
    if (m_bAnalog != 0) {
        // With the default speed of 0.1, a full push moves the level by 0.2 * 0.1 = 0.02 per
        // update.
        ChangeAnalogLevel((ZoomInput(UserInput::INPUT_UP) - ZoomInput(UserInput::INPUT_DOWN)) / 5.0f);
        ShowZoomLevel(ms_fAnalogZoomLevel);
        return true;
    }
    const int mode = g_CameraManager.m_ZoomMode;
    // Input is ignored while a step is still under way, so a held control does not start another
    // step in the middle of one.
    if (mode == CameraManager::ZOOM_BACK || mode == CameraManager::ZOOM_TO) return true;
    const float direction = ZoomInput(UserInput::INPUT_UP) - ZoomInput(UserInput::INPUT_DOWN);
    if (direction != 0.0f) UpdateZoom(direction);
    return true;
}

// Works out the current step from the actual field of view rather than from ms_iAutoZoomLevel.
// With a reference of 80, a ratio of 0.5 and 3 steps, the views are 80, 40 and 20; at 40 the loop
// stops on step 1, and a push up asks for step 2.
void CameraZoomControlTrack::UpdateZoom(float direction) {
    const int steps = StepCount();
    const float fov = g_CameraManager.GetFOV();
    float stepFov = ReferenceFOV();
    int current = 0;
    while (current < steps) {
        const bool reached = m_fRatio > 1.0f ? fov <= stepFov : fov >= stepFov;
        if (reached) break;
        stepFov *= m_fRatio;
        ++current;
    }
    // A view beyond the last step leaves current equal to steps, and the clamp brings it back into
    // range. At either end wanted equals current, so nothing is requested.
    const int wanted = std::clamp(direction > 0.0f ? current + 1 : current - 1, 0, steps - 1);
    if (wanted != current) SetZoomLevel(wanted);
}

void CameraZoomControlTrack::SetZoomLevel(int step) {
    ms_iAutoZoomLevel = step;
    const int ms = ZoomMs(m_fZoomSeconds);
    if (step == 0) g_CameraManager.SetZoom(0.0f, ms, CameraManager::ZOOM_BACK, m_fBlurRate, m_BlurScale);
    else
        g_CameraManager.SetZoom(ReferenceFOV() * std::pow(m_fRatio, float(step)), ms, CameraManager::ZOOM_TO,
                                m_fBlurRate, m_BlurScale);
}

bool CameraZoomControlTrack::End() {
    g_CameraManager.SetZoom(0.0f, 1000, CameraManager::ZOOM_OFF, 0.5f, 0);
    if (HUDWeapons* weapons = ZoomWeapons()) weapons->m_nFirstPersonMode = 0;
    // Begin handed m_HudMode to the weapon HUD; the photo HUD is told of the end just for mode 2.
    if (m_HudMode == 2) {
        if (HUDPhoto* photo = HUDPhoto::Get()) photo->NotifyEndZoomControl();
    }
    ms_fAnalogZoomLevel = 0.0f;
    ms_iAutoZoomLevel = 0;
    return true;
}
