#include "game/camera/CameraManager.h"

#include "base/Trace.h"
#include "engine/input/UserInput.h"

// Trace points mark the calls whose order tests check; real code keeps them.

CameraManager g_CameraManager;

bool CameraManager::HandleUserInput(const UserInput& input) { return input.m_Value <= 0.0f; }

void CameraManager::StartUp() { MARROWFEN_TRACE("CameraManager::StartUp"); }
void CameraManager::Reset() { MARROWFEN_TRACE("CameraManager::Reset"); }
void CameraManager::Update() { MARROWFEN_TRACE("CameraManager::Update"); }
void CameraManager::SetDefaultFOV() {
    MARROWFEN_TRACE("CameraManager::SetDefaultFOV");
    m_fFOV = 70.0f;
}

void CameraManager::SetScreenFade(float seconds, int status, bool flag) {
    m_ScreenFadeStatus = status;
    m_fFadeAlpha = status == 1 ? float(m_FadeColour[3]) : 0.0f;
}

void CameraManager::SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_FadeColour[0] = r;
    m_FadeColour[1] = g;
    m_FadeColour[2] = b;
    m_FadeColour[3] = a;
}
