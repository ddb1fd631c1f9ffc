/*
 * Takes an input whose value is zero or below.
 */
#include "camera/CameraManager.h"

#include "core/input/UserInput.h"

CameraManager g_CameraManager;

bool CameraManager::HandleUserInput(const UserInput& input) { return input.m_Value <= 0.0f; }
