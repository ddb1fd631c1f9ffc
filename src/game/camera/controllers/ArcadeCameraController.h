#pragma once
// The camera of camera type 14, in arcade races: a fixed offset from the
// player along the world's axes, whatever way the player faces.
#include "game/camera/CameraController.h"

class ArcadeRaceCameraButes;

class ArcadeCameraController : public CameraController {
public:
    ~ArcadeCameraController() override = default;

    void StartUp() override { Reset(); }
    void ShutDown() override {}
    void Reset() override { m_pButes = &DefaultButes(); }
    void Update() override;
    // Null or a name with no record: the default record.
    bool SetShot(const char* name) override;

    const ArcadeRaceCameraButes* GetButes() const { return m_pButes; }
    // The default record, or its built-in defaults without a tuning tree.
    static const ArcadeRaceCameraButes& DefaultButes();

private:
    const ArcadeRaceCameraButes* m_pButes = nullptr;
};
