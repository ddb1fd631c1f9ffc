// The interactive prop part of PedTarget: the scan of the props and objects
// around a ped, their scores and the second-best candidates, the test of the
// prop-targeting conditions, and the player's help text.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Hash.h"
#include "engine/actiontree/ActionController.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PedTarget.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameTime.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Object.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

// The use range of a prop without tuning, the record's own default.
constexpr float kDefaultPropUseRange = 2.0f;
// How far back along its facing the ped stands for a door's approach.
constexpr float kDoorApproachSetBack = 0.15f;
// A garbage can or planter is reached from further with a weapon in hand.
constexpr float kBinReachArmed = 2.0f;
constexpr float kBinReachUnarmed = 1.2f;
// Flowers are offered to a player this close to the plant (and looked at
// from this far, across the ground).
constexpr float kFlowerPickRange = 1.0f;
constexpr float kFlowerLookRange = 10.0f;

bool IsModel(const CEntity* entity, int model) {
    return model >= 0 && static_cast<int>(entity->m_nModelIndex) == model;
}

const CPAnimModelInfo* PropModelOf(const CEntity* entity) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    return info != nullptr && info->m_type == MODELINFO_PANIM ? static_cast<const CPAnimModelInfo*>(info) : nullptr;
}

bool PropPlays(CPropAnim* prop, const char* node) {
    if (prop->m_pActionTree == nullptr) return false;
    prop->PreActionTreeUsage();
    return prop->m_ActionController.IsPlaying(node, true, true);
}

CVector PropFlat(const CVector& v) { return groundplane::Horizontal(v); }

// The tuning of a prop entity; null for anything else or a prop without.
const PropButes* PropButesOf(const CEntity* entity) {
    if (entity == nullptr || entity->GetType() != ENTITY_TYPE_PROPANIM) return nullptr;
    const CPAnimModelInfo* model = PropModelOf(entity);
    return model != nullptr ? model->GetPropButes() : nullptr;
}

// The candidate becomes the best so far.
void TakeBest(PedInteractiveTarget* best, float* bestScore, bool* found, CEntity* entity, uint32_t id,
              float score) {
    best->m_pEntity = entity;
    best->m_nId = id;
    best->m_fScore = score;
    *bestScore = score;
    *found = true;
}

// Whether the prop is kept for the player's own actions (or, for the
// others, for theirs); lockers never are.
bool KeptFor(const PropButes* butes, bool player) {
    static const uint32_t kLocker = HashUCstring("LOCKER");
    if (butes == nullptr || butes->m_nClassName.GetValue() == kLocker) return false;
    return (player ? butes->m_nPlayerOnly : butes->m_nNonPlayerOnly) != 0;
}

}  // namespace

bool PedTarget::SatisfiesHeadingConstraint(const CVector& direction, const CVector& facing, float degrees,
                                           bool reverse) {
    CVector d = reverse ? direction * -1.0f : direction;
    CVector f = facing;
    d.Normalize();
    f.Normalize();
    const float dot = std::clamp(DotProduct(d, f), -1.0f, 1.0f);
    float angle = std::acos(dot);
    constexpr float kPi = std::numbers::pi_v<float>;
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return std::fabs(angle) <= degrees * kPi / 180.0f;
}

void PedTarget::DropInteractiveTarget(const CEntity* entity) {
    PedInteractiveTarget& current = m_pOwner->m_PedMemory.m_InteractiveTarget;
    if (current.m_pEntity.Get() == entity) {
        current.m_pEntity = nullptr;
        current.m_nId = 0;
    }
}

bool PedTarget::UpdatePropTarget(float range, bool checkHeight, float heightTolerance, bool skipUsageChecks) {
    PedMemory& memory = m_pOwner->m_PedMemory;
    if (memory.m_pUsedProp.Get() != nullptr) {
        HudService().SetNewHelpMessage(nullptr);
        return true;
    }
    memory.m_SecondaryPropTargets.Clear();
    CEntity* current = memory.m_InteractiveTarget.m_pEntity.Get();
    if (current != nullptr && current->GetType() == ENTITY_TYPE_OBJECT &&
        static_cast<CObject*>(current)->IsPickup())
        return false;
    // A rail ridden is the one prop the player may act on.
    if (auto* player = dynamic_cast<CPlayerPed*>(m_pOwner);
        player != nullptr && player->m_PedFlags.Get(kPedFlagOnRails) && player->m_pRailProp.Get() != nullptr) {
        memory.m_InteractiveTarget = PedInteractiveTarget{};
        memory.m_InteractiveTarget.m_pEntity = player->m_pRailProp.Get();
        return true;
    }
    return Method2(range, checkHeight, heightTolerance, skipUsageChecks);
}

bool PedTarget::Method2(float range, bool checkHeight, float heightTolerance, bool skipUsageChecks) {
    CPed& ped = *m_pOwner;
    PedMemory& memory = ped.m_PedMemory;
    const CVector pedPos = ped.GetPosition();
    const CVector pedForward = ped.GetForwardVector();
    PedInteractiveTarget bestProp;
    PedInteractiveTarget bestObject;
    float bestPropScore = kStartScore;
    float bestObjectScore = kStartScore;
    bool foundProp = false;
    bool foundObject = false;
    if (CWorld::ms_aSectors != nullptr) {
        CRect box;
        box.left = pedPos.x - kPropScanRange;
        box.right = pedPos.x + kPropScanRange;
        box.bottom = pedPos.y - kPropScanRange;
        box.top = pedPos.y + kPropScanRange;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        CWorld::GetSectorRange(box, x0, y0, x1, y1);
        const CWorldScan scan;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (CPtrNode* node = CWorld::GetSector(x, y)->m_lists[1].GetFirst(); node != nullptr;) {
                    CPtrNode* next = node->GetNextPtr();
                    CEntity* entity = node->GetEntity();
                    node = next;
                    if (entity == nullptr || entity == &ped || !scan.Visit(entity)) continue;
                    const CVector where = entity->GetPosition();
                    if (entity->GetType() == ENTITY_TYPE_OBJECT) {
                        // Objects keep no reservation, so none is held
                        // back for the player.
                        if (entity->IsDamageable() && !entity->IsDestroyed())
                            EvaluateObject(entity, pedPos, where, &bestObject, &bestObjectScore, &foundObject);
                    } else if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
                        auto* prop = static_cast<CPropAnim*>(entity);
                        // A prop without its tree, or one another ped uses, is not offered.
                        if (prop->m_pActionTree == nullptr) continue;
                        if (prop->GetUser() != nullptr && prop->GetUser() != GetPedAsEntity(&ped)) continue;
                        EvaluatePropAnim(prop, range, heightTolerance, checkHeight, skipUsageChecks, pedPos,
                                         pedForward, where, &bestProp, &bestPropScore, &foundProp);
                    }
                }
            }
        }
    }
    // Nothing the player carries keeps props from him: with a weapon out he
    // still opens doors and lockers (the weapon only lengthens the reach of
    // a garbage can or planter).
    if (foundProp) {
        memory.m_InteractiveTarget = bestProp;
    } else if (foundObject) {
        memory.m_InteractiveTarget = bestObject;
    } else if (ped.IsPlayer()) {
        memory.m_InteractiveTarget = PedInteractiveTarget{};
    }
    return foundProp || foundObject;
}

void PedTarget::EvaluateObject(CEntity* object, const CVector& pedPos, const CVector& objectPos,
                               PedInteractiveTarget* best, float* bestScore, bool* found) {
    const float score = (objectPos - pedPos).Magnitude();
    if (!m_pOwner->IsPlayer() && gExclusionManager.IsPointExcluded(m_pOwner, objectPos, false)) return;
    if (score < *bestScore) {
        TakeBest(best, bestScore, found, object, 0, score);
    }
}

void PedTarget::EvaluatePropAnim(CPropAnim* prop, float range, float heightTolerance, bool checkHeight,
                                 bool skipUsageChecks, const CVector& pedPos, const CVector& pedForward,
                                 const CVector& propPos, PedInteractiveTarget* best, float* bestScore, bool* found) {
    CPed& ped = *m_pOwner;
    PedMemory& memory = ped.m_PedMemory;
    const CPAnimModelInfo* model = PropModelOf(prop);
    if (model == nullptr) return;
    const PropButes* butes = model->GetPropButes();
    // The soccer ball is kicked about, never used.
    if (IsModel(prop, MI_PXSOCCER)) return;
    // A tag location the player may not tag now counts as unusable for him.
    const bool notUseable =
        PropPlays(prop, "NotUseable") || (ped.IsPlayer() && prop->isTag() && !prop->IsTagTargetable());
    // The player takes what an AI ped only reserved; an AI ped needs a prop
    // it may walk to, or the one it already reserved.
    const int wanted = ped.IsPlayer() ? PROP_USAGE_IN_USE_BY_PLAYER : PROP_USAGE_NPC_ROUTING_TO;
    const bool held = prop->m_UsageLock.GetPed() == GetPedAsEntity(&ped);
    if (!held && !prop->m_UsageLock.TestSetState(&ped, wanted)) return;
    bool lockedDoor = false;
    if (ped.IsPlayer()) {
        if (notUseable) {
            DropInteractiveTarget(prop);
            return;
        }
        lockedDoor = model->IsDoor() && prop->GetLocked();
    }
    // Standing at the bus stop takes it at once, whatever else is near.
    if (IsModel(prop, MI_BUSSTOP) && !PropPlays(prop, "NotUseable")) {
        const float reach = butes != nullptr ? butes->m_fUseRange : kDefaultPropUseRange;
        const float d2 = (propPos - pedPos).MagnitudeSqr();
        if (d2 < reach * reach) {
            TakeBest(best, bestScore, found, prop, CPAnimModelInfo::GetSyncHashName(0), d2);
            return;
        }
    }
    if (!ped.IsPlayer() && !skipUsageChecks && !MayUseProp(prop, butes, propPos)) {
        DropInteractiveTarget(prop);
        return;
    }
    if (notUseable) return;
    const bool bin = IsModel(prop, MI_PXGARB) || IsModel(prop, MI_PXPLANTER);
    if (range == 0.0f) {
        if (bin)
            range = ped.HasWeaponEquiped() ? kBinReachArmed : kBinReachUnarmed;
        else
            range = butes != nullptr ? butes->m_fUseRange : kDefaultPropUseRange;
    }

    const CVector toProp = propPos - pedPos;
    // A damageable prop or a locked door is taken whole, faced; a garbage
    // can or planter is dug in from its first sync point, and only the
    // player must face it.
    const bool struck = prop->IsDamageable() || lockedDoor;
    if (struck || bin) {
        const float d = toProp.Magnitude();
        const uint32_t id = struck ? 0 : CPAnimModelInfo::GetSyncHashName(0);
        const bool facing = (!struck && !ped.IsPlayer()) ||
                            SatisfiesHeadingConstraint(PropFlat(toProp), PropFlat(pedForward),
                                                       kHeadingConstraintDegrees, false);
        if (facing && d < range && d < *bestScore) {
            TakeBest(best, bestScore, found, prop, id, d);
        } else {
            memory.AddSecondaryPropTarget(prop, id, d);
        }
        return;
    }

    const bool doorLike = model->IsDoor() || model->IsGate();
    const CVector pedBack = pedPos - pedForward * CTempColModels::ms_PedSphereRadius;
    for (int i = 0; i < CPAnimModelInfo::GetNumSyncs(); ++i) {
        const uint32_t hash = CPAnimModelInfo::GetSyncHashName(i);
        if (hash == 0) continue;
        CMatrix socket;
        if (!G_GetSocketMat(prop, hash, &socket, false)) continue;
        const CVector offset = pedPos - socket.pos;
        if (checkHeight && std::fabs(offset.z) > heightTolerance) continue;
        const float d = offset.Magnitude();
        if (!(d < range && d < *bestScore)) {
            memory.AddSecondaryPropTarget(prop, hash, d);
            continue;
        }
        CVector approach;
        if (doorLike) {
            // Towards the door's middle line, from a little behind the ped.
            const CVector from = pedPos - pedForward * kDoorApproachSetBack;
            approach = CVector(propPos.x, propPos.y, pedPos.z) - from;
        } else {
            approach = (socket.pos + socket.forward) - pedBack;
        }
        if (doorLike || ped.IsPlayer()) {
            // A player backing up to the prop (strafing with his motion
            // against his facing) has it behind him.
            const bool reverse = ped.IsPlayer() && ped.IsStrafing() &&
                                 DotProduct(ped.GetMotionIntentionDirection(), pedForward) < 0.0f;
            if (!SatisfiesHeadingConstraint(PropFlat(approach), PropFlat(pedForward), kHeadingConstraintDegrees,
                                            reverse))
                continue;
        }
        TakeBest(best, bestScore, found, prop, hash, d);
    }
}

bool PedTarget::MayUseProp(CPropAnim* prop, const PropButes* butes, const CVector& propPos) const {
    CPed& ped = *m_pOwner;
    if (gExclusionManager.IsPointExcluded(&ped, propPos, false)) return false;
    if (butes != nullptr) {
        // A prop of the scripts is for their own peds only.
        if (butes->m_nScriptOnly != 0 && !ped.CreatedByScript()) return false;
        if (butes->m_nNonPlayerUse == 0) return false;
        const CPedModelInfo* info = ped.GetPedModelInfo();
        const bool female = info != nullptr && info->IsFemale();
        if ((female ? butes->m_nFemaleUse : butes->m_nMaleUse) == 0) return false;
    }
    if (ped.m_PedMemory.IsModelIndexInUsedPropQueue(prop->m_nModelIndex)) return false;
    return !PropPlays(prop, "NotUseable");
}

bool PedTarget::PropMatches(const PedInteractiveTarget& candidate, uint32_t classHash, float maxScore,
                            int modelIndex, bool anyEntityType) const {
    CEntity* entity = candidate.m_pEntity.Get();
    if (entity == nullptr) return false;
    if (maxScore != 0.0f && !(maxScore > candidate.m_fScore)) return false;
    const bool isProp = entity->GetType() == ENTITY_TYPE_PROPANIM;
    if (!anyEntityType && !isProp) return false;
    if (isProp && PropPlays(static_cast<CPropAnim*>(entity), "NotUseable")) return false;
    if (modelIndex != -1 && static_cast<int>(entity->m_nModelIndex) == modelIndex) return true;
    if (classHash == 0) return modelIndex == -1;
    if (classHash == HashUCstring("DAMAGEABLE") && entity->IsDamageable()) return true;
    return entity->GetClassHashName() == classHash;
}

bool PedTarget::IsPropTargeted(uint32_t classHash, float maxScore, int modelIndex, bool anyEntityType,
                               bool allowPlayerOnlyProps, bool allowNonPlayerOnlyProps) {
    PedMemory& memory = m_pOwner->m_PedMemory;
    auto choose = [&](const PedInteractiveTarget& target) {
        memory.m_ChosenProp.m_pEntity = target.m_pEntity.Get();
        memory.m_ChosenProp.m_nId = target.m_nId;
        return true;
    };
    // A prop kept for the player's own actions (or for the other peds') is
    // refused to him (or to them) unless the asker allows it; lockers are
    // never kept so.
    const bool player = m_pOwner->IsPlayer();
    const bool kept = KeptFor(PropButesOf(memory.m_InteractiveTarget.m_pEntity.Get()), player) &&
                      !(player ? allowPlayerOnlyProps : allowNonPlayerOnlyProps);
    if (!kept && PropMatches(memory.m_InteractiveTarget, classHash, maxScore, modelIndex, anyEntityType))
        return choose(memory.m_InteractiveTarget);
    if (maxScore != 0.0f) {
        for (const PedInteractiveTarget& second : memory.m_SecondaryPropTargets) {
            if (PropMatches(second, classHash, maxScore, modelIndex, anyEntityType)) return choose(second);
        }
    }
    return false;
}

void PedTarget::UpdateHUDHelpText() {
    CPed& ped = *m_pOwner;
    if (!ped.IsPlayer()) return;
    m_bHelpTextInProgress = true;
    m_bNoPropHelpShown = true;
    PedMemory& memory = ped.m_PedMemory;
    g_Tagging.m_targetedTag = nullptr;
    if (CEntity* used = memory.m_pUsedProp.Get(); used != nullptr) {
        HudService().SetNewHelpMessage(nullptr);
        const int model = used->m_nModelIndex;
        if (model >= 0 && (model == MI_TAGMED || model == MI_TAGSML || model == MI_TAGLRG || model == MI_2DSIGN))
            g_Tagging.m_targetedTag = used;
    } else if (ped.IsInVehicle()) {
        HudService().SetNewHelpMessage(nullptr);
    } else if (CEntity* target = memory.m_InteractiveTarget.m_pEntity.Get(); target != nullptr) {
        if (target->GetType() == ENTITY_TYPE_PROPANIM) {
            auto* prop = static_cast<CPropAnim*>(target);
            const PropButes* butes = PropButesOf(prop);
            // A prop kept for the player's own actions asks nothing of him
            // (a locker still does).
            const bool kept = KeptFor(butes, true);
            if (!PropPlays(prop, "StandardDamage") && !kept) {
                m_bNoPropHelpShown = false;
                if (butes == nullptr || butes->m_nShowsHelpText != 0) HudService().SetNewHelpMessage("USE_PROP");
                if (prop->isTag()) g_Tagging.m_targetedTag = target;
                if (s_pShowPropUseText != nullptr) s_pShowPropUseText(prop, &ped);
            }
        } else if (target->GetType() == ENTITY_TYPE_OBJECT && FlowersToPick(target)) {
            HudService().SetNewHelpMessage("USE_PICKFLOWERS");
        }
    }
    m_bHelpTextInProgress = false;
}

bool PedTarget::FlowersToPick(const CEntity* plant) const {
    const CPed& ped = *m_pOwner;
    if (!IsModel(plant, MI_PLANT4) && !IsModel(plant, MI_PLANT5)) return false;
    // In winter the plant need not be damageable.
    if (GameTime().CurrentSeason() != kSeasonWinter && !plant->IsDamageable()) return false;
    // As many flowers as the plant's tuning lets him carry (-1 no limit).
    const ObjectButes* butes = CModelInfo::Butes(plant->m_nModelIndex);
    if (butes == nullptr || MI_ITEM_FLOWER < 0) return false;
    if (butes->m_nMaxCarried != -1 && HudService().ItemCount(MI_ITEM_FLOWER) >= butes->m_nMaxCarried) return false;
    const float across = PropFlat(plant->GetPosition() - ped.GetPosition()).Magnitude();
    if (across > kFlowerLookRange) return false;
    // The bundle he would pick is streamed in while he looks at the plant.
    if (MI_ITEM_FLOWERBUND < 0 || !RequestWeaponModel(MI_ITEM_FLOWERBUND, 0)) return false;
    return across <= kFlowerPickRange;
}
