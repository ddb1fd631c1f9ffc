/*
 * Lets action tree nodes change a prop and its surroundings: entity flags, obstacles, world
 * geometry, effects, projectiles and the link between a prop and the peds using it. Most tracks
 * act in Begin; the flag track acts in End, and the effect track holds its effect through Update
 * until End kills it. PropSetPedActionTrack leaves a node on the prop that PropInteractTrack later
 * matches and plays on a ped, while PlayOnPropTrack runs a node on the prop's own controller.
 * ShowPropUseText is no track: it matches a prop's tree against a player and shows the text stored
 * in the answering node.
 */
#include "game/actiontree/tracks/PropStateTracks.h"

#include <memory>

#include "base/Hash.h"
#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/actiontree/tracks/PropAnimationTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/core/EntityTypes.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/progress/Stats.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Tagging.h"
#include "game/world/World.h"

namespace {

const StoredField kPropEntityFlagsFields[] = {
    AT_STORED_FIELD(PropEntityFlagsTrack, m_nValue, 24, S32),
    AT_STORED_FIELD(PropEntityFlagsTrack, m_nFlag, 28, S32),
};
const StoredField kPropAlterObstacleFields[] = {
    AT_STORED_FIELD(PropAlterObstacleTrack, m_bOn, 24, S32),
};
const StoredField kPropGeometryFields[] = {
    AT_STORED_FIELD(PropGeometryTrack, m_bHidden, 40, S32),
    AT_STORED_FIELD(PropGeometryTrack, m_bSearch, 44, S32),
    AT_STORED_FIELD(PropGeometryTrack, m_Model, 48, Name),
    AT_STORED_FIELD(PropGeometryTrack, m_Socket, 52, Name),
    AT_STORED_FIELD(PropGeometryTrack, m_bSolid, 56, S32),
};
const StoredField kPropEffectFields[] = {
    AT_STORED_FIELD(PropEffectTrack, m_Socket, 24, Name),
    AT_STORED_FIELD(PropEffectTrack, m_Effect, 28, Name),
    AT_STORED_FIELD(PropEffectTrack, m_bFollow, 32, S32),
};
const StoredField kPropSetTargetSocketFields[] = {
    AT_STORED_FIELD(PropSetTargetSocketTrack, m_Socket, 24, Name),
};
const StoredField kPropUseTextFields[] = {
    AT_STORED_FIELD(PropUseTextTrack, m_Text, 24, String),
    AT_STORED_FIELD(PropUseTextTrack, m_nWord, 28, S32),
};
const StoredField kPropWeaponFireFields[] = {
    AT_STORED_FIELD(PropWeaponFireTrack, m_fUnusedA, 24, F32),
    AT_STORED_FIELD(PropWeaponFireTrack, m_fUnusedB, 28, F32),
    AT_STORED_FIELD(PropWeaponFireTrack, m_Tuning, 32, String),
    AT_STORED_FIELD(PropWeaponFireTrack, m_Socket, 36, String),
    AT_STORED_FIELD(PropWeaponFireTrack, m_Model, 40, String),
};
const StoredField kPropTransferOwnershipFields[] = {
    AT_STORED_FIELD(PropTransferOwnershipTrack, m_bShare, 24, S32),
};

// The world's model-name range the geometry track looks names up in.
constexpr int kLastWorldModel = 12199;
// The ped's strength, a percentage scaling a launch.
constexpr int kStrengthStat = 31;
// Potatoes the player has fired from props.
constexpr int kPotatoesFiredStat = 107;
// Every entity type the geometry track's search takes.
constexpr int kAnyEntityType = 31;

// The ped's interaction target when it is an animated prop.
CPropAnim* TargetPropOf(const CPed* ped) {
    return ped != nullptr ? GetEntityAsPropAnim(ped->m_pTargetProp) : nullptr;
}

}  // namespace

ActionTreeName PropEntityFlagsTrack::m_MembersClassName("PropEntityFlagsTrack");
ActionTreeName PropAlterObstacleTrack::m_MembersClassName("PropAlterObstacleTrack");
ActionTreeName PropGeometryTrack::m_MembersClassName("PropGeometryTrack");
ActionTreeName PropEffectTrack::m_MembersClassName("PropEffectTrack");
ActionTreeName PropWeaponFireTrack::m_MembersClassName("PropWeaponFireTrack");
ActionTreeName PropSetTargetSocketTrack::m_MembersClassName("PropSetTargetSocketTrack");
ActionTreeName PropUseTextTrack::m_MembersClassName("PropUseTextTrack");
ActionTreeName PropSetPedActionTrack::m_MembersClassName("PropSetPedActionTrack");
ActionTreeName PlayOnPropTrack::m_MembersClassName("PlayOnPropTrack");
ActionTreeName PropInteractTrack::m_MembersClassName("PropInteractTrack");
ActionTreeName PropTransferOwnershipTrack::m_MembersClassName("PropTransferOwnershipTrack");
ActionTreeName PropAttemptDoorTransitionTrack::m_MembersClassName("PropAttemptDoorTransitionTrack");
AT_TRACK_LAYOUT(PropEntityFlagsTrack, kPropEntityFlagsFields);
AT_TRACK_LAYOUT(PropAlterObstacleTrack, kPropAlterObstacleFields);
AT_DERIVED_TRACK_LAYOUT(PropGeometryTrack, NodeReferenceTrack, kPropGeometryFields);
AT_TRACK_LAYOUT(PropEffectTrack, kPropEffectFields);
AT_TRACK_LAYOUT(PropWeaponFireTrack, kPropWeaponFireFields);
AT_TRACK_LAYOUT(PropSetTargetSocketTrack, kPropSetTargetSocketFields);
AT_TRACK_LAYOUT(PropUseTextTrack, kPropUseTextFields);
AT_TRACK_LAYOUT(PropTransferOwnershipTrack, kPropTransferOwnershipFields);
// These four classes add no stored fields, so the table is null with a count of 0 and only the
// base's layout and the class's own size are given.
const StoredLayout PropSetPedActionTrack::s_StoredLayout{&NodeReferenceTrack::s_StoredLayout, nullptr, 0,
                                                         kStoredSize};
const StoredLayout PlayOnPropTrack::s_StoredLayout{&NodeReferenceTrack::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout PropInteractTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout PropAttemptDoorTransitionTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

// --- Flags and obstacles -------------------------------------------------

bool PropEntityFlagsTrack::End() {
    CPropAnim* prop = GetPropFromContext(m_pContext);
    // A word the entity does not have is refused rather than written past.
    if (prop == nullptr || m_nFlag < 0 || m_nFlag >= CEntityFlags::kNumFlags) return false;
    const bool on = m_nValue != 0;
    prop->SetFlag(m_nFlag, on);
    const CPAnimModelInfo* info = prop->GetPAnimInfo();
    // Only a gate that gains collision does this, and with the flag already set; switching the
    // flag off, or changing another flag, skips it.
    if (m_nFlag == EF_USES_COLLISION && on && info != nullptr && info->IsGate())
        PropDoor::RemoveOffendingCollidingObjects(*prop);
    return false;
}

bool PropAlterObstacleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return false;
    if (m_bOn != 0)
        CObstacleManager::RegisterProp(prop);
    else
        CObstacleManager::DeregisterEntity(prop);
    return false;
}

// --- World geometry --------------------------------------------------------

bool PropGeometryTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Looked up in 0 to 12199; a negative index means the name is not among them, which ends the
    // track only after the search part below has run.
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_Model.GetValue(), 0, kLastWorldModel);
    CEntity* entity = GetPropFromContext(context);
    if (m_bSearch != 0) {
        const CPed* ped = conditionpeds::Ped(context);
        // The prop in the context comes first. Only without one is the nearest entity of the model
        // within 1 unit of the ped taken, which needs both a ped and a known model.
        if (entity == nullptr && ped != nullptr && model >= 0)
            entity = CWorld::GetClosestEntity(model, ped->GetPosition(), 1.0f, kAnyEntityType);
        if (entity != nullptr) {
            // With the search on, this also applies to a prop from the context, even when the
            // model name is unknown. Visibility, collision and the obstacle entry go together, so
            // nothing unseen is left in the way.
            entity->SetFlag(EF_VISIBLE, false);
            entity->SetFlag(EF_USES_COLLISION, false);
            CObstacleManager::DeregisterEntity(entity);
        }
    }
    if (entity == nullptr || model < 0) return false;
    CVector point = entity->GetPosition();
    CMatrix socket;
    if (m_Socket.GetValue() != 0 && G_GetSocketMat(entity, m_Socket.GetValue(), &socket, false)) point = socket.pos;
    CWorld::Hide(model, point, m_bHidden != 0, m_bSolid != 0);
    return false;
}

// --- Effects -------------------------------------------------------------

bool PropEffectTrack::Place(CPropAnim* prop, bool fallBackToProp) {
    // True only when the effect took the socket's whole matrix, its turn included. Begin asks for
    // the fall-back so the effect starts at the prop; Update does not, so a socket that is unnamed
    // or cannot be read leaves the effect at its last place instead of making it jump to the
    // prop's origin.
    CMatrix socket;
    if (m_Socket.GetValue() != 0 && G_GetSocketMat(prop, m_Socket.GetValue(), &socket, false)) {
        m_Proxy.SetMatrix(socket, false);
        return true;
    }
    if (fallBackToProp) m_Proxy.SetLocation(prop->GetPosition(), false);
    return false;
}

bool PropEffectTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return true;
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromHash(m_Effect.GetValue());
    EffectManager::CreateEffect(id, &m_Proxy, false);
    Place(prop, true);
    return true;
}

bool PropEffectTrack::Update(float) {
    // Without following, the effect stays where Begin put it, even if the prop moves.
    if (m_bFollow == 0) return true;
    CPropAnim* prop = GetPropFromContext(m_pContext);
    if (prop == nullptr) return false;
    Place(prop, false);
    return true;
}

bool PropEffectTrack::End() {
    m_Proxy.KillEffect();
    return false;
}

// --- Projectiles ---------------------------------------------------------

bool PropWeaponFireTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Cleared first so that no record from an earlier run is left when the tuning has no name.
    m_pButes = nullptr;
    if (m_Tuning.GetString() == nullptr) return false;
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                              ActionTreeName(m_Tuning.GetString())};
    // The path reads Weapons, Projectiles, then the tuning's name. The static_cast checks nothing
    // itself, so the record must be of the class whose name is passed with the path.
    m_pButes = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName));
    CPropAnim* prop = GetPropFromContext(context);
    CPed* ped = conditionpeds::Ped(context);
    if (prop == nullptr || m_Socket.GetString() == nullptr || m_Model.GetString() == nullptr) return false;

    // The projectile record keeps no launch-speed pair or direction scale of
    // its own: the launch's two floats (10 each by default) bound the speed,
    // and the socket's forward row is taken as it stands.
    constexpr float kDirectionScale = 1.0f;
    // Drawn even without a tuning record, since the launch takes this number as well as the speed.
    const float r = base::RandomReal();
    float speed = 0.0f;
    // A point between the two bounds: 10 and 20 with r at 0.25 give 12.5, and a strength of 80
    // below makes that 10. Without a record the speed stays 0.
    if (m_pButes != nullptr)
        speed = m_pButes->m_fLaunchStimulusA + r * (m_pButes->m_fLaunchStimulusB - m_pButes->m_fLaunchStimulusA);
    if (ped != nullptr) speed *= static_cast<float>(ped->GetStat(kStrengthStat)) / 100.0f;

    const int socket = HelperGetSocketIndex(prop, HashUCstring(m_Socket.GetString()));
    if (socket < 0) return false;
    CMatrix orientation;
    CVector position;
    auto& animation = RV_AnimationManager::gAnimationManager;
    // Both calls answer 0 on success; without a place or a direction nothing is launched.
    if (animation.GetCurSocketPos(prop->m_pAnimInstance, socket, &position, nullptr) != 0 ||
        animation.GetCurSocketOrientation(prop->m_pAnimInstance, socket, &orientation, nullptr) != 0)
        return false;
    const CVector direction = orientation.GetForward() * kDirectionScale;

    int model = -1;
    if (CModelInfo::GetModelInfo(m_Model.GetString(), &model) == nullptr || model < 0) return false;
    // The ped may be null here: the projectile is then launched without one, at a speed not scaled
    // by strength.
    CProjectile* projectile = CProjectileInfo::AddProjectile(ped, model, position, direction, m_pButes, speed, r,
                                                             nullptr, 0, 0, CVector(0.0f, 0.0f, 0.0f),
                                                             CVector(0.0f, 0.0f, 0.0f), nullptr, false);
    if (projectile != nullptr) {
        if (CProjectileInfo* info = CProjectileInfo::GetProjectileInfo(projectile->GetProjectileInfoIndex()))
            info->UpdateStreak(projectile, 1.0f);
    }
    if (ped != nullptr && ped->IsPlayer() && model == MI_WEAPON_POTATO) CStats::AddToInt(kPotatoesFiredStat, 1);
    return false;
}

// --- The use text ---------------------------------------------------------

bool ShowPropUseText(CPropAnim* prop, CPed* player) {
    if (prop == nullptr || player == nullptr) return false;
    // A door standing shut or open holds one of its functions as its tree;
    // it is asked as a door all the same.
    ActionNode* tree = prop->m_pActionTree;
    const CPAnimModelInfo* info = prop->GetPAnimInfo();
    if (info != nullptr && info->IsDoor() && CPAnimModelInfo::sDoorRootAN != nullptr) tree = CPAnimModelInfo::sDoorRootAN;
    ActionContext* context = player->GetContext();
    if (tree == nullptr || context == nullptr) return false;
    // The player's context decides which node of the tree answers, so the text can differ with the
    // player's state; no match means no text.
    ActionNode* answer = tree->Match(context);
    if (answer == nullptr) return false;
    static const ActionTreeName kUseText("PropUseText");
    for (int i = 0; i < answer->GetTrackCount(); ++i) {
        const CompressedTrack* stored = answer->GetCompressedTrack(i);
        // Only the use-text record is built, and only to read its key.
        if (stored == nullptr || stored->findClassName() != kUseText) continue;
        // Owned here and freed at the end of each turn of the loop, so the text is handed on while
        // the track that holds it still lives.
        std::unique_ptr<Track> track(answer->DecompressTrack(i));
        const auto* use = dynamic_cast<const PropUseTextTrack*>(track.get());
        if (use == nullptr || use->GetUseText() == nullptr) continue;
        HudService().SetNewHelpMessage(use->GetUseText());
        return true;
    }
    return false;
}

// --- Peds and props --------------------------------------------------------

bool PropSetTargetSocketTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pTargetProp == nullptr || ped->m_pTargetProp->GetType() != ENTITY_TYPE_PROPANIM)
        return false;
    // The name's key is stored, not a socket index; a target that is not an animated prop leaves
    // the old value as it was.
    ped->m_nTargetPropSocket = m_Socket.GetValue();
    return false;
}

bool PropSetPedActionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPropAnim* prop = GetPropFromContext(context);
    // Whatever the reference yields is stored, null included, and a prop with a null node is one
    // that PropInteractTrack leaves alone.
    if (prop != nullptr) prop->m_pPedUseNode = m_Reference.GetActionNode(-1);
    return false;
}

bool PlayOnPropTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The reference is resolved with the context's current virtual ID; -1 stands in when there is
    // no context.
    ActionNode* node =
        m_Reference.GetActionNode(context != nullptr ? static_cast<int>(context->GetCurrentVirtualID()) : -1);
    if (node == nullptr) return false;
    CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return true;
    prop->PreActionTreeUsage();
    // The node runs on the prop's own controller, not on the ped's. Play comes before
    // StartSequencedTracks so that the tracks started, in this same call, are those of the new
    // node.
    prop->m_ActionController.Play(node);
    prop->PreActionTreeUsage();
    prop->m_ActionController.StartSequencedTracks(0.0f, false);
    // Asked after Play so that it sees the node just started: a tag now playing NotUseable is
    // reported as completed, with 0 for a missing trigger or ped.
    if (prop->isTag() && prop->m_ActionController.IsPlaying(GlobalName::NotUseable, true, false)) {
        const CPed* ped = conditionpeds::Ped(context);
        g_Tagging.SetTagCompleted(prop->m_pTrigger != nullptr ? prop->m_pTrigger->m_nNameHash : 0u,
                                  ped != nullptr ? ped->GetUniqueId() : 0u);
    }
    return true;
}

bool PropInteractTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CPropAnim* target = TargetPropOf(ped);
    // A prop no use node was set for is left alone, attach and all.
    if (target == nullptr || target->m_pPedUseNode == nullptr) return false;
    target->SetPropFlag(PropFlag::kNoWorldUpdate, false);
    ActionController* controller = ped->GetActionController();
    // The prop's use node is matched against the ped's context, and the answer is played on the
    // ped's controller. The ped is attached below even when nothing matched.
    if (ActionNode* answer = target->m_pPedUseNode->Match(context); answer != nullptr && controller != nullptr)
        controller->Play(answer);
    target->Attach(ped);
    return false;
}

bool PropTransferOwnershipTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* partner = ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    CPropAnim* prop = GetPropFromContext(context);
    if (partner == nullptr || prop == nullptr) return false;
    // Sharing only points the partner's memory at the prop: the ped keeps its own link, and
    // neither Release nor Attach is called.
    if (m_bShare != 0) {
        partner->m_PedMemory.m_pUsedProp = prop;
        return false;
    }
    // The ped lets go before the partner is attached. The ped's used prop, target and socket are
    // cleared as well, or its later tracks would still act on a prop it has given up.
    prop->Release(ped);
    ped->m_PedMemory.m_pUsedProp = nullptr;
    ped->m_pTargetProp = nullptr;
    ped->m_nTargetPropSocket = 0;
    prop->Attach(partner);
    return false;
}

bool PropAttemptDoorTransitionTrack::Begin(ActionContext* context) {
    CPropAnim* prop = GetPropFromContext(context);
    // Only a prop flagged for an area change passes on its trigger; the change itself is left to
    // the manager.
    if (prop != nullptr && prop->GetPropFlag(PropFlag::kAreaTransition))
        theAreaTransitionManager().SetTransitionTrigger(prop->m_pTrigger);
    return false;
}
