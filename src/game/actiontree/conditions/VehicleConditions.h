#pragma once
// The conditions of the vehicle trees: the vehicle a ped rides, the one it
// is about to get on or off (its objective vehicle), the vehicles near it
// and the bike's state; some pick a vehicle, claim a bike or pair the ped
// with a rider as they answer.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// The member-less ones, each one test (image size 4).
AT_BARE_CONDITION(ConditionCanGetOnVehicleRightSide);
AT_BARE_CONDITION(ConditionCanGetOnVehicleLeftSide);
AT_BARE_CONDITION(ConditionCanGetOnVehicleHere);
AT_BARE_CONDITION(ConditionCanGetOffVehicleHereLeft);
AT_BARE_CONDITION(ConditionCanGetOffVehicleHere);
AT_BARE_CONDITION(ConditionBikeIsUpright);
AT_BARE_CONDITION(ConditionBikeIsLocked);
AT_BARE_CONDITION(ConditionIsPowerSliding);
AT_BARE_CONDITION(ConditionIsObjectiveVehicleOwner);
AT_BARE_CONDITION(ConditionIsFocusOnBike);
AT_BARE_CONDITION(ConditionIsTargetOnBike);
AT_BARE_CONDITION(ConditionInBikeRace);
AT_BARE_CONDITION(ConditionOnBike);
AT_BARE_CONDITION(ConditionInCar);
AT_BARE_CONDITION(ConditionPedIsDriver);
AT_BARE_CONDITION(ConditionTargetMyTargetsVehicle);
AT_BARE_CONDITION(ConditionTargetVehicleIsAlreadyOccupied);
AT_BARE_CONDITION(ConditionTargetVehicleOwnerDifferentFaction);
AT_BARE_CONDITION(ConditionTargetVehicleIsLastVehicleUsed);
AT_BARE_CONDITION(ConditionAttemptAnchorToVehicle);

// "VehicleHitOrientation": the angle of the last hit on the ped around its
// vehicle's centre lies within a range (a range whose lower end is not
// below its upper end wraps round).
class ConditionVehicleHitOrientation : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fLower = -1.5707964f;  // 4
    float m_fUpper = 1.5707964f;   // 8
    int32_t m_bVertical = 1; // 12
    int32_t m_bBikeFrame = 1;  // 16
    AT_CONDITION_STATICS_DECL;
};

// The one-value compares: a measure of the vehicle against a stored value.
#define MF_VEHICLE_COMPARE_CONDITION(Class, Type, defaultValue) \
    class Class : public Condition {                            \
    public:                                                     \
        bool Match(ActionContext*) override;                    \
        void Reset() {                                          \
            m_Value = defaultValue;                             \
            m_Operator = 4;                                     \
        }                                                       \
        Type m_Value = defaultValue; /* 4 */                    \
        int32_t m_Operator = 4;      /* 8 */                    \
        AT_CONDITION_STATICS_DECL;                              \
    }
// "SteeringFraction": a bike's steering as a share of its limit.
MF_VEHICLE_COMPARE_CONDITION(ConditionSteeringFraction, float, 0.0f);
// "Steering": the steering angle in degrees.
MF_VEHICLE_COMPARE_CONDITION(ConditionSteering, float, 0.0f);
MF_VEHICLE_COMPARE_CONDITION(ConditionDriveForce, float, 0.0f);
// "RangeToObjectiveVehicle": the ground distance to the objective vehicle.
MF_VEHICLE_COMPARE_CONDITION(ConditionRangeToObjectiveVehicle, float, 0.0f);
// "BikeSprintAmount": the boost built up.
MF_VEHICLE_COMPARE_CONDITION(ConditionBikeSprintAmount, float, 0.0f);
// "TimeSincePedalling": milliseconds.
MF_VEHICLE_COMPARE_CONDITION(ConditionTimeSincePedalling, int32_t, 0);
#undef MF_VEHICLE_COMPARE_CONDITION

// "IsVehicleInRange": the nearest vehicle on the ground plane within the
// range, of the kinds allowed; optionally made the ped's target.
class ConditionIsVehicleInRange : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fRange = 20.0f;       // 4
    int32_t m_bCars = 1;          // 8
    int32_t m_bBikes = 1;         // 12
    int32_t m_bMakeTarget = 1;    // 16
    AT_CONDITION_STATICS_DECL;
};

// "OnVehicleOfClass" (the vehicle ridden) and "TargetVehicleIs" (the
// objective vehicle): the vehicle's class.
class ConditionOnVehicleOfClass : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_nClass = 1; }
    int32_t m_nClass = 1;  // 4
    AT_CONDITION_STATICS_DECL;
};
class ConditionTargetVehicleIs : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_nClass = 1; }
    int32_t m_nClass = 1;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "VehicleWheelsOnGround": 0 asks for none down, 1 to 4 for at least that
// many.
class ConditionVehicleWheelsOnGround : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_nCount = 0; }
    int32_t m_nCount = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "TargetVehicleIsPlaying": the objective bike plays the named animation on
// its first track.
class ConditionTargetVehicleIsPlaying : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Animation = ActionTreeName(); }
    ActionTreeName m_Animation;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "TargetVehicleCar": picks a car to get into.
class ConditionTargetVehicleCar : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fRange = 2.0f;              // 4
    int32_t m_bAcceptOccupied = 0;      // 8
    int32_t m_bIgnoreBlindSpot = 0;     // 12
    AT_CONDITION_STATICS_DECL;
};

// "TargetVehicleBike" (a bike) and "TargetVehicle" (a bike, else a car):
// pick a vehicle, and may claim the bike and pair the ped with its rider.
class ConditionTargetVehicleBike : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset();
    float m_fRange = 2.0f;              // 4
    int32_t m_bAcceptTaken = 0;         // 8 claimed or occupied
    int32_t m_bIgnoreBlindSpot = 0;     // 12
    int32_t m_bClaim = 0;               // 16
    int32_t m_bPairWithRider = 0;       // 20
    int32_t m_bRefuseMission = 0;       // 24
    AT_CONDITION_STATICS_DECL;
};
class ConditionTargetVehicle : public ConditionTargetVehicleBike {
public:
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

