#pragma once
// What a ped is told to do: a small reference-counted record naming one task
// and its parameters. The ped's objective queue holds them; the action tree
// reads the current one and carries it out.
#include <cstdint>

#include "engine/actiontree/ClassId.h"

class CPed;

// The kind of an objective; 14, 25 and 27 name none, and action-tree
// conditions use kObjectiveNone for "no objective".
enum ObjectiveEnum : int32_t {
    kObjectiveMoveToPos = 0,
    kObjectiveMoveToEntity = 1,
    kObjectiveFaceHeading = 2,
    kObjectiveFacePosition = 3,
    kObjectiveFaceEntity = 4,
    kObjectiveEnterVehicle = 5,
    kObjectiveExitVehicle = 6,
    kObjectiveAttackPed = 7,
    kObjectiveBreakProp = 8,
    kObjectiveIdle = 9,
    kObjectiveWander = 10,
    kObjectiveAttackVehicle = 11,
    kObjectiveFollowPath = 12,
    kObjectiveFleeOnPathOnBike = 13,
    kObjectiveFollowEntity = 15,
    kObjectiveCover = 16,
    kObjectiveFollowFocus = 17,
    kObjectiveFleeOnRoadOnBike = 18,
    kObjectivePlayCatch = 19,
    kObjectivePassBall = 20,
    kObjectiveReceiveBall = 21,
    kObjectiveFlee = 22,
    kObjectivePickup = 23,
    kObjectiveMoveToStimulus = 24,
    kObjectiveJump = 26,
    kObjectiveClimbLadder = 28,
    kObjectiveFPPassenger = 29,
    kObjectiveRooftopAttacker = 30,
    kObjectiveUseProp = 31,
    kObjectiveSlinger = 32,
    kObjectiveBikeBrawl = 33,
    kObjectiveNone = 34,
};

// How an attacker picks its target (the combat tracks read it).
using TargetRuleEnum = int32_t;

// Each objective class that declares its own run-time type does so with
// AT_CLASS_ID(Class, Base); the others answer with their base's.
class Objective {
public:
    Objective(CPed* owner, ObjectiveEnum kind) : m_pPed(owner), m_eKind(kind) {}
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;
    virtual ~Objective() = default;

    static int16_t GetObjective() {
        static const int16_t s_Id = g_FakeRTTI_ID++;
        return s_Id;
    }
    static bool IsStaticType(int16_t id) { return id == GetObjective(); }
    virtual bool IsType(int16_t id) const { return IsStaticType(id); }
    // Asked once a frame by the queue for its current objective.
    virtual bool IsCompleted() { return false; }
    virtual void Render() {}

    void AddRef() { ++m_nRefCount; }
    // Destroys the objective when no reference is left.
    void Release() {
        if (--m_nRefCount <= 0) delete this;
    }
    int32_t GetRefCount() const { return m_nRefCount; }
    ObjectiveEnum GetKind() const { return m_eKind; }
    CPed* GetPed() const { return m_pPed; }

protected:
    // Kinds built on another kind's class take their own kind after it.
    void SetKind(ObjectiveEnum kind) { m_eKind = kind; }

private:
    CPed* m_pPed;
    ObjectiveEnum m_eKind;
    int32_t m_nRefCount = 0;
};

// The checked cast: the objective when its kind is T's kind, else null. A
// kind built on another class (cover on attack) is not that class here.
template <typename T>
T* ObjectiveCast(Objective* objective) {
    return objective != nullptr && objective->GetKind() == T::kKind ? static_cast<T*>(objective) : nullptr;
}
