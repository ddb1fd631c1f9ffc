#pragma once
// The camera of camera type 12, riding a fairground ride: it takes its frame
// from the ride's "Camera" socket, smooths the angles and the position, and
// plays a timed rumble script on the pad while the ride is the coaster.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/camera/CameraController.h"
#include "game/world/References.h"

class CEntity;
class CoasterCamButes;

namespace CoasterCameraController_Consts {
// Windows of ride time in seconds (start, end) that get the big rumble.
struct VibeWindow {
    float start;
    float end;
};
inline constexpr VibeWindow BIG_VIBES[11] = {
    {23.4f, 23.96f},          {25.5f, 26.8f},           {28.6f, 29.3f},         {30.912191f, 31.990442f},
    {33.809387f, 34.276463f}, {35.27126f, 36.49109f},   {40.146168f, 40.581947f}, {41.21584f, 41.388058f},
    {42.183334f, 42.28342f},  {44.05163f, 45.153534f},  {47.001026f, 47.78779f},
};
}  // namespace CoasterCameraController_Consts

class CoasterCameraController : public CameraController {
public:
    // Where the rumbles go: the pad layer, or a test's recorder.
    using RumbleFn = void (*)(int pad, short ms, unsigned char strength, bool flag);

    ~CoasterCameraController() override = default;

    void StartUp() override { Reset(); }
    void ShutDown() override;
    void Reset() override;
    void Update() override;

    // Follows the frame m (render order: right, up, at, position) with the
    // filtered angles and position.
    void UpdateWithFilter(CMatrix& m);
    // The ride's speed and time, and the rumble script.
    void UpdateVib(CMatrix& m);
    bool IsTimeForBIGVibe() const;
    // The ride whose "Camera" socket is nearest the player, with that
    // socket's matrix; ride stays as it was when no ride has the socket.
    void GetClosestRideAndCamera(CEntity*& ride, CMatrix* socket);

    // The default record, or its built-in defaults without a tuning tree.
    static const CoasterCamButes& DefaultButes();
    static void SetRumble(RumbleFn rumble);

    CEntity* GetRide() const { return m_pRide.Get(); }
    float GetRideTime() const { return m_fRideTime; }
    float GetRideSpeed() const { return m_fRideSpeed; }
    float GetPitch() const { return m_fPitch; }
    float GetYaw() const { return m_fYaw; }
    const CVector& GetFilteredPosition() const { return m_vecFilteredPos; }
    int GetCooldown() const { return m_nCooldown; }

private:
    void Rumble(short ms, int strength, bool flag) const;
    // One phase's pulse: every period frames, or every frame for period 0.
    void PhasePulse(int& counter, int period, int strength, bool flag) const;

    // Held by reference so that a ride that goes away leaves no stale pointer.
    CEntityPtr m_pRide;
    CMatrix m_LastFrame;
    int32_t m_nFrameCount = 0;
    float m_fDistanceSum = 0.0f;
    float m_fRideSpeed = 0.0f;
    float m_fRideTime = 0.0f;
    int32_t m_nCooldown = 0;
    float m_fPitch = 0.0f;
    float m_fYaw = 0.0f;
    CVector m_vecFilteredPos;
    int32_t m_nPhase1Counter = 0;
    int32_t m_nPhase2Counter = 0;

    static RumbleFn s_pRumble;
};
