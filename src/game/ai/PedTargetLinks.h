#pragma once
// What target selection asks of the parts around it that are not its own
// (the tether test, weapons, social exchanges, the player's locomotion), in
// one replaceable place: tests install a double.
class CEntity;
class CPed;
class CVector;

class PedTargetLinks {
public:
    virtual ~PedTargetLinks() = default;
    // The ped's tether (and anti-tether) holds the point.
    virtual bool IsInsideTether(CPed& ped, const CVector& point, float margin);
    // A distance weapon with ammunition in hand.
    virtual bool HasRangedWeaponEquipped(CPed& ped);
    // The range of the ped's equipped distance weapon (0 without one, or
    // before its info has set one).
    virtual float DistanceWeaponRange(CPed& ped);
    // In a jump, or off the ground in the air.
    virtual bool IsPlayerJumping(CPed& player);
    // A participant of a running dodgeball match, played by the match's AI.
    virtual bool IsDrivenByDodgeballAI(CPed& ped);
    // The ped's social partner while its social state is not idle.
    virtual CPed* GetSocialPartner(CPed& ped);
    // 1 while the ped ignores attacks (set by scripts, races and character
    // triggers), else 0.
    virtual int GetIgnoreAttacksMode(CPed& ped);
    // Whether authority peds may pick the player as a target (not while he
    // is made safe).
    virtual bool PlayerMayBeTargeted(CPed& player);
};

// Null puts the built-in links back.
void SetPedTargetLinks(PedTargetLinks* links);
PedTargetLinks& PedTargetPeds();
