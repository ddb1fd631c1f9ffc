#pragma once
#include "base/Vector.h"

class UserInput;

// The base of every camera controller, one per camera type. A controller
// that does nothing of its own asks the manager for the follow camera each
// frame.
class CameraController {
public:
    virtual ~CameraController() = default;
    virtual void StartUp() {}
    virtual void ShutDown() {}
    virtual void Reset() {}
    // Made current without a reset.
    virtual void Switch() { Reset(); }
    virtual void ResetWithDirection(CVector) { Reset(); }
    virtual void ReseToPosition(CVector, bool) { Reset(); }
    virtual void Update();
    virtual bool SetShot(const char*) { return true; }
    virtual bool HandleUserInput(const UserInput&) { return false; }
    // The value a scene's camera flight hands the current controller each
    // update (-1: none handed); a controller that has a use for it reads it.
    void SetSceneValue(float value) { m_fSceneValue = value; }
    float GetSceneValue() const { return m_fSceneValue; }

private:
    float m_fSceneValue = -1.0f;
};
