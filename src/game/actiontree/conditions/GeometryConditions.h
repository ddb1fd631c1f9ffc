/*
 * Declares conditions whose Match answers yes or no for an ActionContext, with their settings in
 * plain public fields. Where a class has fields of its own, Reset writes the same values as the
 * member initializers, so a fresh object and a reset one agree; change a default in both places.
 * The number after a field is its byte offset, starting at 4 and rising by 4 for every int32_t or
 * float, so field order and width matter. Classes built on ConditionValueCompare add neither
 * fields nor a Reset here.
 */
#pragma once
// The conditions that measure where the other party of a fight or grapple
// is: how far, at which bearing, how high, inside which box or combat
// zone, whether a weapon reaches, whether a swept sphere hits something and
// whether a grappling hook can anchor. JoinCombatZone,
// GrapplingHookAnchord and TargetRelativePosition also act.
#include <cstdint>

#include "game/actiontree/conditions/ConditionStatics.h"

// Conditions without settings need only a name here: the macro declares the class, and its Match
// is then written by hand like that of the others.
AT_BARE_CONDITION(ConditionIsTargetCrouching);
AT_BARE_CONDITION(ConditionInAttackCone);
AT_BARE_CONDITION(ConditionInWeaponRange);

// Not registered: the height of the target (else the interactive target,
// else the memory's slot entity), compared.
class ConditionHeightOfTarget : public ConditionValueCompare {
public:
    // This class adds no fields, so any value or operator used in the comparison has to come from
    // the base.
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

// The two limits start as an ordered pair, 0.5 below 0.8. The flag is a full int32_t, which keeps
// the floats at 8 and 12.
class ConditionTargetRelativeHeight : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bGrapple = 0, m_fLower = 0.5f, m_fUpper = 0.8f; }
    int32_t m_bGrapple = 0;  // 4
    float m_fLower = 0.5f;   // 8
    float m_fUpper = 0.8f;   // 12
    AT_CONDITION_STATICS_DECL;
};

// The limits are zone numbers held as integers, 0 and 2 by default, unlike the float distance in
// ConditionDistToTarget.
class ConditionIsTargetInRange : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_InnerZone = 0, m_OuterZone = 2; }
    int32_t m_InnerZone = 0;  // 4
    int32_t m_OuterZone = 2;  // 8
    AT_CONDITION_STATICS_DECL;
};

// The first default, 3.0, is larger than the second, 2.0, so the pair must not be read as a
// minimum followed by a maximum.
class ConditionIsTargetOutOfReach : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fReachA = 3.0f, m_fReachB = 2.0f; }
    float m_fReachA = 3.0f;  // 4
    float m_fReachB = 2.0f;  // 8
    AT_CONDITION_STATICS_DECL;
};

class ConditionLineOfFireClear : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bExtraCheck = 0; }
    int32_t m_bExtraCheck = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// By default the sweep has a radius of 0.35 and goes from (0, 0, 0) to (0, 1, 0), one unit along
// y, with a length scale of 1.
class ConditionHasSweptSphereCollision : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() {
        m_fRadius = 0.35f;
        m_fStartX = m_fStartY = m_fStartZ = 0.0f;
        m_fEndX = 0.0f, m_fEndY = 1.0f, m_fEndZ = 0.0f;
        m_bPeds = m_bNoDeadPeds = m_bNoBuildings = m_bNoVehicles = 0;
        // This is the one flag that starts at 1, so it has to stay out of the chained assignment
        // above, which would turn its default into 0.
        m_bIgnoreProjectiles = 1;
        m_bHookFrame = 0;
        m_fLengthScale = 1.0f;
    }
    float m_fRadius = 0.35f;                                      // 4
    float m_fStartX = 0.0f, m_fStartY = 0.0f, m_fStartZ = 0.0f;  // 8, 12, 16
    float m_fEndX = 0.0f, m_fEndY = 1.0f, m_fEndZ = 0.0f;        // 20, 24, 28
    int32_t m_bPeds = 0;                                          // 32
    int32_t m_bNoDeadPeds = 0;                                    // 36
    int32_t m_bNoBuildings = 0;                                   // 40
    int32_t m_bNoVehicles = 0;                                    // 44
    int32_t m_bIgnoreProjectiles = 1;                             // 48
    int32_t m_bHookFrame = 0;                                     // 52
    float m_fLengthScale = 1.0f;                                  // 56
    AT_CONDITION_STATICS_DECL;
};

class ConditionDistToTarget : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fDistance = 1.0f; }
    float m_fDistance = 1.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "GrapplingHookAnchord": the best free hook point, upright enough and at
// the height asked, becomes the ped's anchor.
class ConditionGrapplingHookAnchord : public Condition {
public:
    bool Match(ActionContext*) override;
    // The array is cleared element by element because a built-in array cannot be assigned as a
    // whole; a fifth entry would need its own assignment.
    void Reset() { m_fHeight = 0.0f, m_Op = 0, m_abSearch[0] = m_abSearch[1] = m_abSearch[2] = m_abSearch[3] = 0; }
    float m_fHeight = 0.0f;              // 4
    int32_t m_Op = 0;                    // 8
    int32_t m_abSearch[4] = {0, 0, 0, 0};  // 12 .. 24
    AT_CONDITION_STATICS_DECL;
};

class ConditionEngageDistance : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_bMidpoints = 0, m_bOuter = 0; }
    int32_t m_bMidpoints = 0;  // 4
    int32_t m_bOuter = 0;      // 8
    AT_CONDITION_STATICS_DECL;
};

// Starts at zone 4, the same number as ConditionJoinCombatZone, so an unset test and an unset join
// name the same zone. Changing one default alone would separate them.
class ConditionInCombatZone : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Zone = 4, m_fTolerance = 0.15f; }
    int32_t m_Zone = 4;          // 4
    float m_fTolerance = 0.15f;  // 8
    AT_CONDITION_STATICS_DECL;
};

class ConditionJoinCombatZone : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Unused = 0, m_Zone = 4; }
    // It still has to hold its place: without these four bytes m_Zone would move from offset 8 to
    // 4.
    int32_t m_Unused = 0;  // 4, not read
    int32_t m_Zone = 4;    // 8
    AT_CONDITION_STATICS_DECL;
};

// The operator starts at 4 here but at 0 in ConditionGrapplingHookAnchord, so the default
// comparison is not shared between the two.
class ConditionTargetRelativeCharacterSize : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Op = 4, m_Kind = 0; }
    int32_t m_Op = 4;    // 4
    int32_t m_Kind = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// Ground-plane distances, compared.
class ConditionRangeToFocus : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

class ConditionRangeToTarget : public ConditionValueCompare {
public:
    bool Match(ActionContext*) override;
    AT_CONDITION_STATICS_DECL;
};

class ConditionTargetRelativePositionInsideBox : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() {
        // Even indexes hold the minimums and odd ones the maximums, giving a default box from -1
        // to 1 on every axis, two units a side. Six floats from offset 4 end at 28, where m_Kind
        // begins.
        m_afBox[0] = m_afBox[2] = m_afBox[4] = -1.0f;
        m_afBox[1] = m_afBox[3] = m_afBox[5] = 1.0f;
        m_Kind = 0;
    }
    // x min, x max, y min, y max, z min, z max.
    float m_afBox[6] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};  // 4 .. 24
    int32_t m_Kind = 0;                                         // 28
    AT_CONDITION_STATICS_DECL;
};

class ConditionTargetRelativeOrientation : public Condition {
public:
    bool Match(ActionContext*) override;
    // The angles are in radians: 3.14159 is half a turn and 1.57 about a quarter turn.
    void Reset() { m_bGrapple = 0, m_fAngle = 3.14159f, m_fTolerance = 1.57f; }
    int32_t m_bGrapple = 0;      // 4
    float m_fAngle = 3.14159f;   // 8
    float m_fTolerance = 1.57f;  // 12
    AT_CONDITION_STATICS_DECL;
};

class ConditionTargetRelativePedCollisionSpheres : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_fMargin = 1.0f, m_fBearing = 0.0f, m_fTolerance = 1.57f; }
    float m_fMargin = 1.0f;      // 4
    float m_fBearing = 0.0f;     // 8
    float m_fTolerance = 1.57f;  // 12
    AT_CONDITION_STATICS_DECL;
};

class ConditionTargetRelativePosition : public Condition {
public:
    // A static constant takes no room in the object, so m_fMaxDistance still sits at offset 4.
    static constexpr int32_t kKindPOI = 14;
    bool Match(ActionContext*) override;
    void Reset() { m_fMaxDistance = 1.0f, m_fBearing = 0.0f, m_fTolerance = 1.57f, m_bPair = 0, m_Kind = 0; }
    float m_fMaxDistance = 1.0f;  // 4
    float m_fBearing = 0.0f;      // 8
    float m_fTolerance = 1.57f;   // 12
    int32_t m_bPair = 0;          // 16
    int32_t m_Kind = 0;           // 20
    AT_CONDITION_STATICS_DECL;
};

// All three settings are integer codes, with no distance or angle among them.
class ConditionRelativePosition : public Condition {
public:
    bool Match(ActionContext*) override;
    void Reset() { m_Subject = 0, m_Relation = 0, m_Reference = 2; }
    int32_t m_Subject = 0;    // 4
    int32_t m_Relation = 0;   // 8
    int32_t m_Reference = 2;  // 12
    AT_CONDITION_STATICS_DECL;
};
