#pragma once
// The transmission: turns the accelerator and the forward speed into this
// frame's drive acceleration. Each general handling record embeds one; the
// current gear lives in the vehicle.
#include <cstdint>

class CVehicle;

struct tTransmissionGear {
    float m_maxVelocity = 0.0f;
    float m_changeUpVelocity = 0.0f;
    float m_changeDownVelocity = 0.0f;
};

class cTransmission {
public:
    static constexpr int kMaxGears = 5;  // forward gears; record 0 is reverse
    static constexpr int kRaceMinigame = 15;

    // Builds the gear records from the gear count and the top speeds.
    void InitGearRatios();
    // A negative gear reads the other end of gear -gear (reverse's mirror).
    float GetChangeUpVelocity(signed char gear) const;
    float GetChangeDownVelocity(signed char gear) const;

    // The geared form (bikes with more than one gear): may step the gear up
    // or down, several times in one call, before working out the force.
    float CalculateDriveAcceleration(const float& gas, unsigned char& gear, const float& velocity, CVehicle* vehicle,
                                     float hillFactor, float speedScale, float playerSpeedLimit);
    // The single-ratio form (cars).
    float CalculateDriveAccelerationNoGears(const float& gas, const float& velocity, CVehicle* vehicle,
                                            float hillFactor, float speedScale, float playerSpeedLimit);

    tTransmissionGear m_gears[kMaxGears + 1];
    char m_driveType = 0;   // 'F', 'R' or '4'
    char m_engineType = 0;  // 'P', 'D' or 'E'
    uint8_t m_numberOfGears = 0;
    uint8_t m_flags = 0;  // the handling flags' low byte: 0x01, 0x02 the low-gear boost
    float m_driveForce = 0.0f;
    float m_maxVelocity = 0.0f;
    float m_maxReverseVelocity = 0.0f;
    float m_currentVelocity = 0.0f;  // the speed of the last calculation

private:
    // The caps both forms share; false when there is no drive.
    bool PassesGate(float gas, float velocity, const CVehicle* vehicle, float speedScale, float playerSpeedLimit);
    // Steps 4-9 with the gear factor b.
    float DriveFromFactor(float b, float gas, float velocity, CVehicle* vehicle, float hillFactor, float speedScale);
};
