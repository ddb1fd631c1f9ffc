#pragma once
// A ped's target and its interactive prop. The target is the one entity the
// ped's combat, chase and facing act against: how firmly it is held (the
// target rule), whether another entity may be selected, the choice from the
// ped's objectives, its attacker and the peds around it, and the per-frame
// upkeep that drops a target gone out of sight or reach. The prop part finds
// the best prop or object to use nearby, keeps second-best candidates, and
// shows the player's help text for it.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/Objective.h"

class CEntity;
class CPed;
class CPedModelInfo;
class CPropAnim;
class PropButes;
struct PedInteractiveTarget;

namespace targetrule {
// Rules 0-3 from (lock, exit conditions): (no, yes), (no, no), (yes, yes),
// (yes, no). A locked target stays without being seen; a target without
// exit conditions is never dropped by the selection test.
constexpr TargetRuleEnum GetTargetRule(bool lock, bool exitConditions) {
    return (lock ? 2 : 0) + (exitConditions ? 0 : 1);
}
constexpr bool GetTargetRuleLock(TargetRuleEnum rule) { return rule == 2 || rule == 3; }
constexpr bool GetTargetRuleExitConditions(TargetRuleEnum rule) { return rule == 0 || rule == 2; }
}  // namespace targetrule

class PedTarget {
public:
    // How long a hit keeps its attacker in mind, in seconds.
    static constexpr float kHitMemorySeconds = 5.0f;
    // The farthest a weighted candidate may stand, squared.
    static constexpr float kMemoryPickRangeSq = 10000.0f;
    static constexpr int kMaxWeightedCandidates = 16;
    // The best score a prop or object starts from (metres).
    static constexpr float kStartScore = 100.0f;
    static constexpr float kPropScanRange = 10.0f;
    static constexpr float kHeadingConstraintDegrees = 60.0f;

    explicit PedTarget(CPed* owner) : m_pOwner(owner) {}
    PedTarget(const PedTarget&) = delete;
    PedTarget& operator=(const PedTarget&) = delete;

    // The initial values of the target fields.
    void InitTarget();

    // The target: a social partner while the exchange runs (unless hit
    // lately), the targeting system's for the player, else the memory's.
    CEntity* GetTarget() const;
    void SetTarget(CEntity* entity, TargetRuleEnum rule, const CVector& offset);
    void SetTarget(CEntity* entity) { SetTarget(entity, 0, CVector(0.0f, 0.0f, 0.0f)); }
    void SetTargetPed(CPed* ped, TargetRuleEnum rule);
    // The offset in the target's frame, in the world; zero without a target.
    CVector GetTargetPos() const;

    CPed* GetHitByPed() const;
    float GetHitByPedTime() const { return m_fHitByTime; }
    void RememberHitByPed(CPed* ped);

    bool CanSelectTarget(const CEntity* entity, TargetRuleEnum rule, bool checkRange) const {
        return CanSelectTarget2(entity, rule, checkRange, true);
    }
    bool CanSelectTarget2(const CEntity* entity, TargetRuleEnum rule, bool checkRange, bool excludeDead) const;
    bool IsValidTarget(const CEntity* entity) const;
    bool IsFriendly(const CEntity* entity) const;
    bool IsEnemy(const CEntity* entity) const;

    CEntity* PickTarget();
    bool PickTargetFromObjective();
    bool PickTargetFromHit();
    bool PickTargetFromMemory();
    bool AttackLastAttacker();
    CEntity* GetTargetFromObjective(TargetRuleEnum* rule);
    CEntity* GetTargetFromOffensiveObjective() const;
    CEntity* FindNewTarget(CEntity* unreachable);
    bool RemoveAttackObjective(const CEntity* entity);
    // Once a frame, after the memory and the objective queue.
    void UpdateTarget();
    CEntity* UpdateTargetSelection();

    // Props.
    bool UpdatePropTarget(float range, bool checkHeight, float heightTolerance, bool skipUsageChecks);
    bool Method2(float range, bool checkHeight, float heightTolerance, bool skipUsageChecks);
    void EvaluatePropAnim(CPropAnim* prop, float range, float heightTolerance, bool checkHeight,
                          bool skipUsageChecks, const CVector& pedPos, const CVector& pedForward,
                          const CVector& propPos, PedInteractiveTarget* best, float* bestScore, bool* found);
    void EvaluateObject(CEntity* object, const CVector& pedPos, const CVector& objectPos, PedInteractiveTarget* best,
                        float* bestScore, bool* found);
    static bool SatisfiesHeadingConstraint(const CVector& direction, const CVector& facing, float degrees,
                                           bool reverse);
    bool IsPropTargeted(uint32_t classHash, float maxScore, int modelIndex, bool anyEntityType,
                        bool allowPlayerOnlyProps, bool allowNonPlayerOnlyProps);
    // The player's help text for his interactive target.
    void UpdateHUDHelpText();
    // Shows the use text of the node the prop's own tree answers for the
    // player with, when that node carries one; false when none is shown.
    // The tracks rank above the targeting, so the action-tree catalogues
    // install it; without it the plain prompt stays.
    static inline bool (*s_pShowPropUseText)(CPropAnim* prop, CPed* player) = nullptr;

    // Target fields.
    TargetRuleEnum m_eTargetRule = 0;
    float m_fLostSightTime = 0.0f;  // seconds
    float m_fHitByTime = 0.0f;      // seconds since the hit-by ped's hit
    uint32_t m_nRepickTime = 0;     // ms
    CVector m_vecTargetOffset;
    bool m_bSelectionPending = true;
    bool m_bStrictCheck = false;

    // Prop fields.
    // Whether the prop-targeting conditions may pick projectiles for the ped.
    bool m_bPropTargetOn = true;
    bool m_bHelpTextInProgress = false;
    CPed* m_pOwner;
    bool m_bNoPropHelpShown = true;
    // The player's use prompt was asked for by a node considered for his
    // target prop (the use-text condition sets it).
    bool m_bDisplayUseText = false;

private:
    bool PropMatches(const PedInteractiveTarget& candidate, uint32_t classHash, float maxScore, int modelIndex,
                     bool anyEntityType) const;
    void DropInteractiveTarget(const CEntity* entity);
    // Whether a non-player ped may use the prop: outside its exclusion
    // zones, allowed by the prop's tuning, not one of its last two props,
    // and the prop not refusing use.
    bool MayUseProp(CPropAnim* prop, const PropButes* butes, const CVector& propPos) const;
    // Whether the player is close enough to a flowering plant to pick.
    bool FlowersToPick(const CEntity* plant) const;
};
