/*
 * Runs the photo shutter while the game's time scale is zero. Begin opens the iris fully and
 * freezes the picture, Update moves the opening by itself or from a control, and End opens it
 * again, requests the photo if asked and lets time run. The opening lives in the weapons display,
 * so Update reads it back on each call.
 */
#include "game/actiontree/tracks/CameraIrisControlTrack.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"

namespace {

const StoredField kIrisFields[] = {
    AT_STORED_FIELD(CameraIrisControlTrack, m_bTakePhoto, 24, S32),
    AT_STORED_FIELD(CameraIrisControlTrack, m_bPlayerDriven, 28, S32),
    AT_STORED_FIELD(CameraIrisControlTrack, m_fMin, 32, F32),
    AT_STORED_FIELD(CameraIrisControlTrack, m_fMax, 36, F32),
    AT_STORED_FIELD(CameraIrisControlTrack, m_fSpeed, 40, F32),
};

constexpr int kHoldControl = 15, kDriveControl = 19;

HUDWeapons* IrisWeapons() { return static_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]); }

void SetIris(float open) {
    if (HUDWeapons* weapons = IrisWeapons()) weapons->m_fIrisOpen = open;
}

}  // namespace

AT_TRACK_LAYOUT(CameraIrisControlTrack, kIrisFields);
ActionTreeName CameraIrisControlTrack::m_MembersClassName("CameraIrisControlTrack");

float PhotoIrisOpening() {
    const HUDWeapons* weapons = IrisWeapons();
    return weapons != nullptr ? weapons->m_fIrisOpen : 1.0f;
}

void CameraIrisControlTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_fTimeEnd = -1.0f;
    m_bTakePhoto = 1;
    m_bPlayerDriven = 1;
    m_fMin = 0.0f;
    m_fMax = 1.0f;
    m_fSpeed = 0.01f;
}

bool CameraIrisControlTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SetIris(1.0f);
    m_fDirection = kClosing;
    if (HUDPhoto* photo = HUDPhoto::Get()) photo->m_bPictureFreeze = true;
    // End restores this value, so Begin and End must pair: a second Begin in between would save
    // the zero.
    m_fSavedTimeScale = CTimer::ms_fTimeScale;
    CTimer::ms_fTimeScale = 0.0f;
    return true;
}

bool CameraIrisControlTrack::Update(float) {
    float open = PhotoIrisOpening();
    if (m_bPlayerDriven != 0) {
        // While the hold control is down the iris stays where it is. The player-driven branch
        // never returns false.
        if (Platform_GetUserInputState(UserInput::Type(kHoldControl), 0) != 0.0f) return true;
        open += Platform_GetUserInputState(UserInput::Type(kDriveControl), 0) * m_fSpeed;
        SetIris(std::clamp(open, m_fMin, std::max(m_fMin, m_fMax)));
        return true;
    }
    // The step is per call, not per second: at 0.01 the way from 1 to 0 takes about 100 updates.
    open += m_fSpeed * m_fDirection;
    if (open < m_fMin) {
        open = m_fMin;
        m_fDirection = kOpening;
    } else if (open > m_fMax) {
        open = m_fMax;
        // With a positive speed the end takes two passes: the first turns opening into opened, the
        // next steps past m_fMax again and returns false.
        if (m_fDirection == kOpened) {
            SetIris(open);
            return false;
        }
        if (m_fDirection == kOpening) m_fDirection = kOpened;
    }
    SetIris(open);
    return true;
}

bool CameraIrisControlTrack::End() {
    SetIris(1.0f);
    HUDPhoto* photo = HUDPhoto::Get();
    if (m_bTakePhoto != 0) {
        if (photo != nullptr) photo->m_bTakePhoto = true;
        CPed* player = FindPlayerPed();
        if (player != nullptr && player->IsPlayer()) static_cast<CPlayerPed*>(player)->OnPhotograph();
    }
    if (photo != nullptr) photo->m_bPictureFreeze = false;
    CTimer::ms_fTimeScale = m_fSavedTimeScale;
    return true;
}
