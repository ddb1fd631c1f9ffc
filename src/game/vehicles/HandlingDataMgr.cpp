/*
 * Turns the handling text into records in the units the game drives with, and lets single values
 * be tuned while it runs. Loading goes from the file through the parser to one record per car,
 * bike or boat line, each reset, filled and then, for cars and bikes, converted in place. The
 * conversions scale the very fields they read, so they must run once on fresh values.
 * ModifyHandlingValue therefore converts a record back, changes one field and converts it again,
 * which also renews the values derived from it.
 */
#include "game/vehicles/HandlingDataMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "game/core/GameState.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/TempColModels.h"

namespace {

// Applied once when a line is read. ConvertDataToWorldUnits does not undo it, so tuning works on
// the force already scaled by 0.4.
constexpr float kDriveForceRead = 0.4f;
constexpr float kDriveForceUnit = 0.0004f;
constexpr float kVelocityUnit = 0.00555556f;  // 1 / 180: km/h to units a step
constexpr float kBrakeUnit = 0.0004f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
// The top-speed search steps down by 0.01 a step: a bound of that many
// steps covers any speed the game drives at, and a record with an absurd
// top speed ends the search instead of running on.
constexpr int kTopSpeedSearchSteps = 100000;

// Starts from a blank record, so nothing of an earlier load survives. The values are still in the
// file's units, apart from the drive force, until ConvertDataToGameUnits runs.
void FillCar(tHandlingData& r, const formats::HandlingCarLine& c) {
    r = tHandlingData{};
    r.m_handlingId = c.id;
    r.m_mass = c.mass;
    r.m_dimensions = CVector(c.dimensions[0], c.dimensions[1], c.dimensions[2]);
    r.m_centreOfMass = CVector(c.centreOfMass[0], c.centreOfMass[1], c.centreOfMass[2]);
    r.m_percentSubmerged = static_cast<uint8_t>(c.percentSubmerged);
    r.m_tractionMultiplier = c.tractionMultiplier;
    r.m_tractionLoss = c.tractionLoss;
    r.m_tractionBias = c.tractionBias;
    r.m_transmission.m_numberOfGears = static_cast<uint8_t>(c.gears);
    r.m_transmission.m_maxVelocity = c.maxVelocity;
    r.m_transmission.m_driveForce = c.driveForce * kDriveForceRead;
    r.m_transmission.m_driveType = c.driveType;
    r.m_transmission.m_engineType = c.engineType;
    r.m_brakeDeceleration = c.brakeDeceleration;
    r.m_brakeBias = c.brakeBias;
    r.m_token19 = c.token19 != 0;
    r.m_steeringLock = c.steeringLock;
    r.m_suspensionForceLevel = c.suspensionForce;
    r.m_suspensionDampingLevel = c.suspensionDamping;
    r.m_token23 = c.token23;
    r.m_collisionDamageMultiplier = c.collisionDamage;
    r.m_token25 = c.token25;
    r.m_suspensionUpperLimit = c.suspensionUpper;
    r.m_suspensionLowerLimit = c.suspensionLower;
    r.m_suspensionBias = c.suspensionBias;
    r.driveTorqueFactor = c.driveTorqueFactor;
    r.m_flags = c.flags;
    // The transmission keeps only the low eight flag bits: 0x1234 leaves 0x34.
    r.m_transmission.m_flags = static_cast<uint8_t>(c.flags & 0xFFu);
    r.m_frontLights = static_cast<uint8_t>(c.frontLights);
    r.m_rearLights = static_cast<uint8_t>(c.rearLights);
    r.m_knockDownDamage = c.knockDownDamage;
}

// The letter after c in the cycle (the first after the last); any other
// letter stays.
char NextInCycle(char c, const char* cycle) {
    for (int i = 0; cycle[i] != 0; ++i) {
        if (cycle[i] == c) return cycle[i + 1] != 0 ? cycle[i + 1] : cycle[0];
    }
    return c;
}

bool IsBikeId(int id) {
    return id >= formats::kHandlingFirstBike && id < formats::kHandlingFirstBike + formats::kHandlingBikes;
}

}  // namespace

// Pairs the numbers of a bike's line with their fields: number k goes into entry k. The order of
// the entries is therefore the order in the file, and moving one sends values to the wrong fields.
float tBikeHandlingData::* const tBikeHandlingData::kTokenFields[formats::kHandlingBikeReals] = {
    &tBikeHandlingData::m_token2,          &tBikeHandlingData::m_token3,
    &tBikeHandlingData::m_token4,          &tBikeHandlingData::m_token5,
    &tBikeHandlingData::maxLeanSine,       &tBikeHandlingData::m_token7,
    &tBikeHandlingData::leanSmoothing,     &tBikeHandlingData::steerGripFactor,
    &tBikeHandlingData::m_token10,         &tBikeHandlingData::m_token11,
    &tBikeHandlingData::wheeliePitch,      &tBikeHandlingData::stoppiePitch,
    &tBikeHandlingData::m_token14,         &tBikeHandlingData::m_token15,
    &tBikeHandlingData::m_token16,         &tBikeHandlingData::minTurnFraction,
    &tBikeHandlingData::hopForce,          &tBikeHandlingData::airYawRateTrick,
    &tBikeHandlingData::airPitchRateTrick, &tBikeHandlingData::airYawRate,
    &tBikeHandlingData::airPitchRate,      &tBikeHandlingData::scooterDriveFactor,
};

// Made at the first call and never deleted, so the record pointers handed out stay valid until
// exit.
cHandlingDataMgr* cHandlingDataMgr::getInstance() {
    static cHandlingDataMgr* s_Instance = new cHandlingDataMgr();
    return s_Instance;
}

void cHandlingDataMgr::Initialise() {
    MARROWFEN_TRACE("cHandlingDataMgr::Initialise");
    LoadHandlingData();
    wheelFriction = 0.9f;
}

void cHandlingDataMgr::LoadHandlingData() {
    char path[64];
    std::snprintf(path, sizeof path, "Config/%s", "HANDLING.CFG");
    std::vector<uint8_t> own;
    uint8_t* buffer = _work_buff;
    // Uses the shared work buffer when there is one and otherwise a buffer of the same size that
    // lives for this call.
    if (buffer == nullptr) {
        own.resize(WORK_BUFF_SIZE);
        buffer = own.data();
    }
    const int size = CFileMgr::LoadFile(path, buffer, static_cast<int>(WORK_BUFF_SIZE), "r");
    if (size < 0) {
        // Says so once for a run of failed loads; a successful one arms the message again. Records
        // from an earlier load stay as they are.
        if (!m_missing) {
            const std::string why = CFileMgr::OpenFailure(path);
            std::fprintf(stderr, "%s: handling data not read%s%s; no vehicle can be made\n", path,
                         why.empty() ? "" : ": ", why.c_str());
        }
        m_missing = true;
        return;
    }
    m_missing = false;
    LoadHandlingText(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size), path);
}

// Only the records named in the text are replaced. False means that it held no car, bike or boat
// line at all.
bool cHandlingDataMgr::LoadHandlingText(const char* text, size_t size, const char* file) {
    const formats::HandlingTable table = formats::ReadHandling(text, size, file);
    for (const formats::HandlingCarLine& c : table.cars) {
        tHandlingData& record = m_cars[c.id];
        FillCar(record, c);
        ConvertDataToGameUnits(&record);
    }
    for (const formats::HandlingBikeLine& b : table.bikes) {
        tBikeHandlingData& record = m_bikes[b.id - kFirstBike];
        record = tBikeHandlingData{};
        record.m_handlingId = b.id;
        for (size_t k = 0; k < b.reals.size(); ++k) record.*tBikeHandlingData::kTokenFields[k] = b.reals[k];
        ConvertBikeDataToGameUnits(&record);
    }
    for (const formats::HandlingBoatLine& b : table.boats) {
        tBoatHandlingData& record = *GetBoatPointer(static_cast<unsigned char>(b.id));
        record = tBoatHandlingData{};
        record.m_handlingId = b.id;
        for (size_t k = 0; k < 7; ++k) record.m_values[k] = b.reals[k];
        // The boat's fourteen numbers are not stored in file order: 0 to 6 and 13 become the eight
        // values, while 7 to 9 and 10 to 12 form the two vectors.
        record.m_values[7] = b.reals[13];
        record.m_vecA = CVector(b.reals[7], b.reals[8], b.reals[9]);
        record.m_vecB = CVector(b.reals[10], b.reals[11], b.reals[12]);
    }
    return !table.cars.empty() || !table.bikes.empty() || !table.boats.empty();
}

int cHandlingDataMgr::GetHandlingId(const char* name) { return formats::HandlingIdOf(name); }

int cHandlingDataMgr::FindExactWord(const char* token, const char* table, int entryLength, int count) {
    return formats::FindExactWord(token, table, entryLength, count);
}

// Null for an id out of range, as with GetBikePointer for an id that is no bike's.
tHandlingData* cHandlingDataMgr::GetHandlingData(int id) { return id >= 0 && id < kNumIds ? &m_cars[id] : nullptr; }

tBikeHandlingData* cHandlingDataMgr::GetBikePointer(int id) {
    return IsBikeId(id) ? &m_bikes[id - kFirstBike] : nullptr;
}

// Never null: an id that is no boat's gets the first boat's record.
tBoatHandlingData* cHandlingDataMgr::GetBoatPointer(unsigned char id) {
    return id >= kFirstBoat && id < kFirstBoat + kNumBoats ? &m_boats[id - kFirstBoat] : &m_boats[0];
}

// Needs a mass and a submerged percentage above 0, since both are divided by. Running it twice
// without ConvertDataToWorldUnits in between would scale the speed, force and brakes down again.
void cHandlingDataMgr::ConvertDataToGameUnits(tHandlingData* r) {
    cTransmission& t = r->m_transmission;
    t.m_driveForce *= kDriveForceUnit;
    // 180 in the file becomes 1.0.
    t.m_maxVelocity *= kVelocityUnit;
    r->m_brakeDeceleration *= kBrakeUnit;

    // A mass of 1200 with dimensions 2 by 4 gives 1200 * (4 + 16) / 12 = 2000. Very small results
    // are raised fivefold.
    r->m_turnMass = r->m_mass * (r->m_dimensions.x * r->m_dimensions.x + r->m_dimensions.y * r->m_dimensions.y) / 12.0f;
    if (r->m_turnMass < 10.0f) r->m_turnMass *= 5.0f;
    r->m_invMass = 1.0f / r->m_mass;
    // At 100 percent this is 0.008 for each unit of mass, at 50 percent twice that.
    r->m_buoyancyConstant = 100.0f * 0.008f * r->m_mass / static_cast<float>(r->m_percentSubmerged);
    r->m_collisionDamageMultiplier = 2000.0f * r->m_collisionDamageMultiplier / r->m_mass;

    // The top speed against the air's drag.
    const float k = 0.5f * r->m_dimensions.x * r->m_dimensions.z / r->m_mass;
    float v = t.m_maxVelocity;
    // These starting values make the loop run at least once for any speed above 0.
    float push = 0.0f, loss = 100.0f;
    // Lowers the speed until the push covers the loss to drag, which grows with speed. A drive
    // force of 0.004 pushes with about 0.00067 here. The search uses the force before the wheels'
    // share is taken from it below.
    for (int step = 0; step < kTopSpeedSearchSteps && push < loss && v > 0.0f; ++step) {
        v -= 0.01f;
        push = t.m_driveForce / 6.0f;
        loss = v * (1.0f - 1.0f / (1.0f + k * v * v));
    }
    t.m_maxVelocity = v;

    if (IsBikeId(r->m_handlingId)) {
        t.m_maxReverseVelocity = -0.1f;
    } else {
        // Reverse is 35 percent of the top speed but never faster than 0.2: a top speed of 0.5
        // gives -0.175, and 1.0 gives -0.2.
        t.m_maxReverseVelocity = std::max(-0.2f, -0.35f * t.m_maxVelocity);
    }
    // Four-wheel drive takes a quarter of the force and the other types half, so the total is
    // shared among the driven wheels.
    t.m_driveForce *= t.m_driveType == '4' ? 0.25f : 0.5f;
    // Comes last, when the transmission's speeds and force have their final values.
    t.InitGearRatios();
}

// The three angles are kept as sines, so 30 degrees becomes 0.5; m_token7 stays an angle, in
// radians. There is no way back here, so it must run once for each loaded record.
void cHandlingDataMgr::ConvertBikeDataToGameUnits(tBikeHandlingData* r) {
    r->maxLeanSine = std::sin(r->maxLeanSine * kDegreesToRadians);
    r->wheeliePitch = std::sin(r->wheeliePitch * kDegreesToRadians);
    r->stoppiePitch = std::sin(r->stoppiePitch * kDegreesToRadians);
    r->m_token7 *= kDegreesToRadians;
}

// Leaves the turn mass, inverse mass, buoyancy, reverse speed and gear ratios alone, as
// ConvertDataToGameUnits works them out anew. The drive type must still be the one the force was
// converted with.
void cHandlingDataMgr::ConvertDataToWorldUnits(tHandlingData* r) {
    cTransmission& t = r->m_transmission;
    t.m_driveForce /= kDriveForceUnit;
    t.m_maxVelocity /= kVelocityUnit;
    r->m_brakeDeceleration /= kBrakeUnit;
    t.m_driveForce /= t.m_driveType == '4' ? 0.25f : 0.5f;
    r->m_collisionDamageMultiplier = r->m_collisionDamageMultiplier * r->m_mass / 2000.0f;
}

// The field changed is the one in m_editField; the tField argument is not used. The record is
// shared by its handling id, so a change is not limited to the vehicle passed in.
void cHandlingDataMgr::ModifyHandlingValue(CVehicle* vehicle, const tVehicleType& id, const tField&,
                                           const bool& increase) {
    tHandlingData* r = GetHandlingData(id);
    if (r == nullptr) return;
    const float s = increase ? 1.0f : -1.0f;
    cTransmission& t = r->m_transmission;
    ConvertDataToWorldUnits(r);
    bool suspension = false;
    switch (m_editField) {
    case 0:
        // Moves the selection and wraps at both ends; the record itself is not edited.
        m_editVehicle = static_cast<uint8_t>(increase ? (m_editVehicle >= kNumIds - 1 ? 0 : m_editVehicle + 1)
                                                      : (m_editVehicle == 0 ? kNumIds - 1 : m_editVehicle - 1));
        break;
    case 1:
        // Steps of 50 above 50 and of 5 above 5: 100 goes to 50, then to 45. A mass of 5 or less
        // is left alone, which keeps it above 0 for the divisions in the conversion.
        if (r->m_mass > 50.0f) {
            r->m_mass += 50.0f * s;
        } else if (r->m_mass > 5.0f) {
            r->m_mass += 5.0f * s;
        }
        break;
    case 2: r->m_centreOfMass.x += 0.05f * s; CTempColModels::Initialise(); break;
    case 3: r->m_centreOfMass.y += 0.05f * s; CTempColModels::Initialise(); break;
    case 4: r->m_centreOfMass.z += 0.05f * s; CTempColModels::Initialise(); break;
    case 5: r->m_tractionMultiplier += 0.01f * s; break;
    case 6: r->m_tractionLoss += 0.02f * s; break;
    case 7: r->m_tractionBias += 0.02f * s; break;
    // The cycle is F, R, 4 and back to F. The force has already been divided by the old type's
    // share, so converting back applies the new one.
    case 8: t.m_driveType = NextInCycle(t.m_driveType, "FR4"); break;
    case 9: t.m_engineType = NextInCycle(t.m_engineType, "PDE"); break;
    case 10: t.m_driveForce += s; break;
    case 11: t.m_maxVelocity += 5.0f * s; break;
    case 12: {
        // The transmission keeps five forward gears at most.
        const int gears = static_cast<int>(t.m_numberOfGears) + (increase ? 1 : -1);
        t.m_numberOfGears = static_cast<uint8_t>(std::clamp(gears, 1, cTransmission::kMaxGears));
        break;
    }
    case 13: r->m_brakeDeceleration += 0.1f * s; break;
    case 14: r->m_brakeBias += 0.05f * s; break;
    case 15: r->m_token19 = !r->m_token19; break;
    case 16: r->m_suspensionForceLevel += 0.05f * s; break;
    case 17: r->m_suspensionDampingLevel += 0.01f * s; break;
    case 18: r->m_suspensionUpperLimit += 0.02f * s; suspension = true; break;
    case 19: r->m_suspensionLowerLimit += 0.02f * s; suspension = true; break;
    case 20: r->m_token23 += 0.02f * s; break;
    case 21: r->m_suspensionBias += 0.05f * s; break;
    case 22: r->m_steeringLock += s; break;
    case 23: r->m_collisionDamageMultiplier += 0.05f * s; break;
    case 24: {
        // The share is divided by when the record is converted back: it
        // stays above 0.
        const int percent = static_cast<int>(r->m_percentSubmerged) + (increase ? 5 : -5);
        // The clamp also keeps the byte from wrapping: 253 raised by 5 would otherwise become 2.
        r->m_percentSubmerged = static_cast<uint8_t>(std::clamp(percent, 1, 255));
        break;
    }
    case 25:
        // This value belongs to the one car and not to the record; a null vehicle or one that is
        // no automobile is skipped.
        if (auto* car = dynamic_cast<CAutomobile*>(vehicle)) car->m_damageManager.m_wheelDamageEffect += 0.05f * s;
        break;
    default: break;
    }
    // The lines are set up again only for the vehicle passed in; a null one fails both casts and
    // is skipped.
    if (suspension) {
        if (auto* car = dynamic_cast<CAutomobile*>(vehicle)) car->SetupSuspensionLines();
        if (auto* bike = dynamic_cast<CBike*>(vehicle)) bike->SetupSuspensionLines(false);
        CTempColModels::Initialise();
    }
    // Must follow every edit, also one that changed nothing, because the record was taken out of
    // game units above.
    ConvertDataToGameUnits(r);
}
