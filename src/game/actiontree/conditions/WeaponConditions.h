#pragma once
// The weapon side of a ped: what it holds, what it wants to hold next, how
// many it carries, its accessories, and what kind of weapon hit it. Two act
// too: "WeaponCount" may set the desired weapon and "WeaponDesiredIsEquiped"
// clears a met wish for no weapon. The name-based ones look the weapon up
// once and keep the id in their own image (-1000 until then).
#include <cstdint>

#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionStatics.h"

namespace weaponconditions {
constexpr int32_t kNotLookedUp = -1000;
}

// "WeaponFlags": the held weapon's flag word (its inventory record's when
// it has one); a word outside 0 to 7 answers false.
class ConditionWeaponFlags : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Flag = 0; }
    int32_t m_Unused = 0;  // 4
    int32_t m_Flag = 0;    // 8
    AT_CONDITION_STATICS_DECL;
};

AT_BARE_CONDITION(ConditionWeaponCanBeUsedOnBike);
AT_BARE_CONDITION(ConditionIsWeaponFiredWhenDropped);
AT_BARE_CONDITION(ConditionWeaponIsThrowable);
AT_BARE_CONDITION(ConditionWeaponDamaged);
AT_BARE_CONDITION(ConditionWeaponDesiredIsEquiped);
AT_BARE_CONDITION(ConditionDamageFromExplosion);
AT_BARE_CONDITION(ConditionDamageFromBurningFire);
AT_BARE_CONDITION(ConditionAltWeaponCollisionType);
AT_BARE_CONDITION(ConditionWeaponNeedInit);
AT_BARE_CONDITION(ConditionWeaponIsInventory);

// "WeaponModelRequest": asks for the named (or desired) weapon's models;
// true once they are in.
class ConditionWeaponModelRequest : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Name.SetString(nullptr);
        m_bFlagged = 0;
    }
    ActionTreeString m_Name;  // 4
    int32_t m_bFlagged = 0;   // 8: request with streaming flags 12
    AT_CONDITION_STATICS_DECL;
};

// "WeaponDesiredSocket": the desired weapon's tuned sockets against one or
// two names.
class ConditionWeaponDesiredSocket : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_First = ActionTreeName();
        m_Second = ActionTreeName();
    }
    ActionTreeName m_First;   // 4
    ActionTreeName m_Second;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "WeaponDesiredIsFocusWeapon": the player's wish against the weapon the
// weapons display shows; may adopt it.
class ConditionWeaponDesiredIsFocusWeapon : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_bAdopt = 1; }
    int32_t m_bAdopt = 1;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "WeaponEquipedType": the kind of the held (or last) weapon.
class ConditionWeaponEquipedType : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Kind = 2;
        m_bLastWeapon = 0;
    }
    int32_t m_Kind = 2;         // 4: 0 throwable, 1 throwable and distance, 2 distance
    int32_t m_bLastWeapon = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "WeaponEquipedSocket": whether the held weapon hangs on a socket.
class ConditionWeaponEquipedSocket : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_bTunedSocket = 0;
        m_Socket = ActionTreeName();
        m_bLastWeapon = 0;
    }
    int32_t m_bTunedSocket = 0;  // 4: the weapon's own owner socket
    ActionTreeName m_Socket;     // 8
    int32_t m_bLastWeapon = 0;   // 12: then always false
    AT_CONDITION_STATICS_DECL;
};

// "WeaponAmmo": the ammunition of the held weapon (or the player's focus
// weapon) against a value.
class ConditionWeaponAmmo : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 0.0f;
        m_Operator = Conditional::Greater;
        m_bFocusWeapon = 0;
    }
    float m_fValue = 0.0f;                      // 4
    int32_t m_Operator = Conditional::Greater;  // 8
    int32_t m_bFocusWeapon = 0;                 // 12
    AT_CONDITION_STATICS_DECL;
};

// "FireInRange": a fire ahead of the weapon's nozzle.
class ConditionFireInRange : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 3.0f; }
    float m_fRadius = 3.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// The shape "WeaponDesired" and "WeaponLast" share: a weapon id against a
// name ("any" or none: any weapon), true when the match equals expected; no
// weapon answers the inverse of expected.
class ConditionWeaponByName : public Condition {
public:
    void Reset() {
        m_Name.SetString(nullptr);
        m_Expected = 1;
        m_CachedId = weaponconditions::kNotLookedUp;
    }
    bool MatchId(int id, bool none);
    ActionTreeString m_Name;                                // 4
    int32_t m_Expected = 1;                                 // 8
    int32_t m_CachedId = weaponconditions::kNotLookedUp;    // 12
};

// "WeaponDesired": the desired weapon.
class ConditionWeaponDesired : public ConditionWeaponByName {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "WeaponLast": the last weapon.
class ConditionLastWeapon : public ConditionWeaponByName {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "WeaponEquiped": the held (or last) weapon by name, "any" or "unarmed".
class ConditionWeaponEquiped : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Name.SetString(nullptr);
        m_bFalseWhenArmed = 1;
        m_bLastWeapon = 0;
    }
    ActionTreeString m_Name;       // 4
    int32_t m_bFalseWhenArmed = 1; // 8: with a weapon and no name
    int32_t m_bLastWeapon = 0;     // 12
    int32_t m_Unused = 0;          // 16
    AT_CONDITION_STATICS_DECL;
};

// "WeaponCount": how many of the named weapon the ped carries.
class ConditionWeaponCount : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Name.SetString(nullptr);
        m_fValue = 0.0f;
        m_Operator = Conditional::Greater;
        m_bMakeDesired = 0;
        m_bNeedsAmmo = 0;
    }
    ActionTreeString m_Name;                  // 4
    float m_fValue = 0.0f;                    // 8
    int32_t m_Operator = Conditional::Greater;  // 12
    int32_t m_bMakeDesired = 0;               // 16
    int32_t m_bNeedsAmmo = 0;                 // 20
    AT_CONDITION_STATICS_DECL;
};

// "PropAttached": the weapon accessories hung on the ped: none (no name),
// some ("any"), or one of the named model.
class ConditionPropAttached : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Name.SetString(nullptr); }
    ActionTreeString m_Name;  // 4
    int32_t m_Unused = 0;     // 8
    AT_CONDITION_STATICS_DECL;
};

// "CollisionWeaponType": what the last hit on the owner was made with.
class ConditionCollisionWeaponType : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Kind = 2;
        m_bByName = 1;
        m_Name.SetString(nullptr);
        m_CachedId = weaponconditions::kNotLookedUp;
    }
    int32_t m_Kind = 2;                                   // 4
    int32_t m_bByName = 1;                                // 8
    ActionTreeString m_Name;                              // 12
    int32_t m_CachedId = weaponconditions::kNotLookedUp;  // 16
    AT_CONDITION_STATICS_DECL;
};
