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
};
