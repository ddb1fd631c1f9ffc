#pragma once
// The handling data: every vehicle model's driving record, read once at
// start-up from "Config/HANDLING.CFG" (formats/HandlingFile) and converted
// into the units the physics uses. A vehicle points at the general record
// of its model's handling id; a two-wheeler also has a record of its own.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "formats/HandlingFile.h"
#include "game/vehicles/Transmission.h"

class CVehicle;

// The general record, index = handling id.
struct tHandlingData {
    int32_t m_handlingId = 0;
    float m_mass = 0.0f;
    float m_invMass = 0.0f;
    float m_turnMass = 0.0f;
    CVector m_dimensions;
    CVector m_centreOfMass;
    uint8_t m_percentSubmerged = 0;
    float m_buoyancyConstant = 0.0f;
    float m_tractionMultiplier = 0.0f;
    cTransmission m_transmission;
    float m_brakeDeceleration = 0.0f;
    float m_brakeBias = 0.0f;
    bool m_token19 = false;
    float m_steeringLock = 0.0f;  // degrees
    float m_tractionLoss = 0.0f;
    float m_tractionBias = 0.0f;
    float m_suspensionForceLevel = 0.0f;
    float m_suspensionDampingLevel = 0.0f;
    float m_suspensionUpperLimit = 0.0f;
    float m_suspensionLowerLimit = 0.0f;
    float m_suspensionBias = 0.0f;
    float driveTorqueFactor = 0.0f;
    float m_collisionDamageMultiplier = 0.0f;
    float m_knockDownDamage = 0.0f;
    uint32_t m_flags = 0;
    float m_token23 = 0.0f;
    int32_t m_token25 = 0;
    uint8_t m_frontLights = 0;
    uint8_t m_rearLights = 0;
};

// The two-wheeler record, index = handling id - 85: tokens 2-23 of a '!'
// line in order. Tokens 6, 12 and 13 are kept as the sine of their angle,
// token 7 in radians.
struct tBikeHandlingData {
    int32_t m_handlingId = 0;
    float m_token2 = 0.0f, m_token3 = 0.0f, m_token4 = 0.0f, m_token5 = 0.0f;
    float maxLeanSine = 0.0f;
    float m_token7 = 0.0f;
    float leanSmoothing = 0.0f;
    float steerGripFactor = 0.0f;
    float m_token10 = 0.0f, m_token11 = 0.0f;
    float wheeliePitch = 0.0f;
    float stoppiePitch = 0.0f;
    float m_token14 = 0.0f, m_token15 = 0.0f, m_token16 = 0.0f;
    float minTurnFraction = 0.0f;
    float hopForce = 0.0f;
    float airYawRateTrick = 0.0f;
    float airPitchRateTrick = 0.0f;
    float airYawRate = 0.0f;
    float airPitchRate = 0.0f;
    float scooterDriveFactor = 0.0f;

    // The fields in token order.
    static float tBikeHandlingData::* const kTokenFields[formats::kHandlingBikeReals];
};

// The boat record, index = handling id - 100: tokens 2-8, then token 15,
// then tokens 9-11 and 12-14 as two vectors. Nothing else reads it.
struct tBoatHandlingData {
    int32_t m_handlingId = 0;
    float m_values[8] = {};
    CVector m_vecA;
    CVector m_vecB;
};

// The handling id ModifyHandlingValue is given, and the field (not read).
using tVehicleType = int32_t;
using tField = int32_t;

class cHandlingDataMgr {
public:
    static constexpr int kNumIds = formats::kHandlingIds;
    static constexpr int kFirstBike = formats::kHandlingFirstBike;
    static constexpr int kNumBikes = formats::kHandlingBikes;
    static constexpr int kFirstBoat = formats::kHandlingFirstBoat;
    static constexpr int kNumBoats = formats::kHandlingBoats;
    static constexpr int kNumFields = 26;

    // Made on first use and kept for the rest of the run.
    static cHandlingDataMgr* getInstance();

    // Reads the file, then sets the manager's constants.
    void Initialise();
    // Reads "Config/HANDLING.CFG" into the records. A file that cannot be
    // read is named once, and no vehicle can be made afterwards.
    void LoadHandlingData();
    // The records from a table's text (the file's bytes); false when it
    // holds no record.
    bool LoadHandlingText(const char* text, size_t size, const char* file);
    // Whether the file was tried and could not be read (no vehicle can be
    // made then).
    bool Missing() const { return m_missing; }

    // The index of the first identifier equal to name in its first 14
    // characters; kNumIds when none.
    static int GetHandlingId(const char* name);
    // The first of count entries whose whole text is a prefix of token;
    // count when none.
    static int FindExactWord(const char* token, const char* table, int entryLength, int count);

    // The general record of an id, null outside 0..119.
    tHandlingData* GetHandlingData(int id);
    // The two-wheeler record of an id, null outside 85..99.
    tBikeHandlingData* GetBikePointer(int id);
    // The boat record of ids 100..110; any other id gives the first one.
    tBoatHandlingData* GetBoatPointer(unsigned char id);

    void ConvertDataToGameUnits(tHandlingData* record);
    static void ConvertBikeDataToGameUnits(tBikeHandlingData* record);
    static void ConvertDataToWorldUnits(tHandlingData* record);

    // One tuning step of the field m_editField of the record of that id,
    // up or down (tools; the game does not call it).
    void ModifyHandlingValue(CVehicle* vehicle, const tVehicleType& id, const tField& field, const bool& increase);

    float wheelFriction = 0.0f;
    tHandlingData m_cars[kNumIds];
    tBikeHandlingData m_bikes[kNumBikes];
    tBoatHandlingData m_boats[kNumBoats];
    uint8_t m_editVehicle = 0;
    int8_t m_editField = 0;

private:
    cHandlingDataMgr() = default;
    bool m_missing = false;
};
