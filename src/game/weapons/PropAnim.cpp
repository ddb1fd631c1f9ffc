/*
 * Runs the animated props of the world: placing them, playing their action trees, fading, lighting
 * and drawing them, and letting them go. Props share a single action context, so
 * PreActionTreeUsage must point it at a prop before that prop's nodes are matched or played. A
 * prop's tree comes from its model, from streaming or from a common root, and streamed trees are
 * counted by reference so the last user unloads them. Each frame ProcessNearCamera first gets the
 * tree ready, then lets Update step the fade, the controller, the light and the animation.
 * CreateFromPlacement builds a prop from its trigger's description, and the destructor hands back
 * what the prop took over its life.
 */
#include "game/weapons/PropAnim.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/anim/AnimationManager.h"
#include "game/world/TempColModels.h"
#include "game/core/HudService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Navigation.h"
#include "game/core/ScriptEvents.h"
#include "game/core/TagServices.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/RefCounter.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Coaster.h"
#include "game/weapons/PropMarkers.h"
#include "game/weapons/RailPointList.h"
#include "game/weapons/Tagging.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"

namespace {

// States of a streaming record told apart here: a loaded tree can be used or unloaded, a requested
// one is waited for without asking again.
constexpr int kStreamLoaded = 1;
constexpr int kStreamRequested = 2;
// Kept loaded and faded in at once, without the priority of a required model.
constexpr int kPropTreeRequestFlags = STREAMFLAGS_PROTECTED | STREAMFLAGS_NOFADEIN;
constexpr int kBlipKindProp = 7;
// The square of 15 units, compared with a squared distance so no root is needed.
constexpr float kWeaponRangeSquared = 225.0f;

// A negative id never matches, so a model of -1 is not mistaken for a special model whose own id
// is unset at -1.
bool IsModel(int model, int32_t global) { return global >= 0 && model == global; }

}  // namespace

// Built on the first call and then shared by the props. It holds whatever the last
// PreActionTreeUsage wrote, so its contents are good only until another prop takes its turn.
ActionContext& CPropAnim::SharedContext() {
    static ActionContext context;
    return context;
}

CPropAnim::CPropAnim() {
    SetType(ENTITY_TYPE_PROPANIM);
    m_pAnimInstance = &m_animObject;
}

CPropAnim::CPropAnim(int model, Trigger* trigger) { Construct(model, trigger); }

// Reads the tuning through the model argument, not through GetPropButes, because that looks up
// m_nModelIndex, which is not set here; CreateFromPlacement gives the prop its model after
// construction.
void CPropAnim::Construct(int model, Trigger* trigger) {
    SetType(ENTITY_TYPE_PROPANIM);
    m_pAnimInstance = &m_animObject;
    m_pTrigger = trigger;
    m_Flags.Clear();
    CBaseModelInfo* base = CModelInfo::GetModelInfo(model);
    // An index of -1 means the prop has no streamed tree; the lookups, the reference count and the
    // unloading test for it.
    m_nActionTreeIndex = base != nullptr ? base->GetActionTreeStreamIndex() : -1;
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(model);
    const bool proxy = mi != nullptr && mi->IsProxyProp();
    // A proxy prop takes no part in collision, and Render leaves it out as well.
    m_flags.Set(EF_USES_COLLISION, !proxy);
    m_flags.Set(8, !proxy);
    m_flags.Set(EF_STATIC, true);
    if (IsModel(model, MI_TAGTV)) {
        g_Tagging.AddTVRef();
        // Remembers that this prop took a reference, so the destructor gives back just what was
        // taken without testing the model again.
        m_bCountsAsTV = true;
    }
    // Rides take their slot by model for the ride drawing and the coaster
    // camera.
    Coaster::RegisterRide(this, model);
    if (const PropButes* butes = mi != nullptr ? mi->GetPropButes() : nullptr) {
        m_Flags.Set(PropFlag::kInvulnerable, butes->m_nInvulnerable != 0 ? 1u : 0u);
        // The pulse starts at its lower bound, rising; Update then swings it between 0.25 and 0.5.
        if (butes->m_nLightPulsates != 0) {
            m_bLightPulsate = true;
            m_fLightIntensity = 0.25f;
            m_bLightRising = true;
        }
    }
}

CPropAnim::~CPropAnim() {
    if (GetPropFlag(PropFlag::kSoundBank)) UnloadSound();
    if (m_bCountsAsTV) g_Tagging.RemoveTVRef();
    const CBaseModelInfo* base = CModelInfo::GetModelInfo(m_nModelIndex);
    const int ownIndex = base != nullptr ? const_cast<CBaseModelInfo*>(base)->GetActionTreeStreamIndex() : -1;
    // Must come before the controller stops, because it reads the node still playing. Force is
    // true when the prop's tree is not its model's own, so such a tag is kept even if its progress
    // has not reached 1.
    StorePersistentActionTree(m_nActionTreeIndex != ownIndex);
    StopPedsUsingThisProp(true);
    PreActionTreeUsage();
    m_ActionController.Stop();
    // A prop that does not live in the pool has no slot number, so there is no blip to look for.
    if (CPools::ms_pPropAnimPool != nullptr && CPools::ms_pPropAnimPool->GetIsValid(this))
        // The radar names a prop by its pool slot.
        HudService().ClearBlipForEntity(kBlipKindProp, CPools::ms_pPropAnimPool->GetIndexFromPool(this));
    WriteDoorStateBack();
    // A destroyed prop gives its tree back, so a streamed tree can leave.
    ReleaseTreeReference();
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Deleted);
    if (GetPropFlag(PropFlag::kWeaponRef)) {
        const PropButes* butes = GetPropButes();
        // The true gives back the reference that StreamWeapon took with false; the flag makes sure
        // it is returned once.
        if (butes != nullptr && butes->m_nWeaponModel != -1) ModifyRefCountForWeapon(butes->m_nWeaponModel, true);
        m_Flags.Set(PropFlag::kWeaponRef, 0);
    }
    // The shared context must not keep pointing at a prop that is gone.
    ActionContext& context = SharedContext();
    if (context.m_PropAnim.Get() == this) {
        context.m_PropAnim = nullptr;
        context.m_pHitRecord = nullptr;
        context.m_pParametricValue = nullptr;
        context.m_pController = nullptr;
    }
    Coaster::ForgetRide(this);
    // Children belong to their parent, with or without a render object.
    RemoveAttachments();
    Detach();
    // A rail owns its list, and the list its points.
    delete GetRailPointList();
    m_nRailListIndex = 0;
    // The instance goes with the object, before the member it lives in.
    DeleteQvlObject();
    // Cleared only while the trigger's slot still names this prop, so a successor already stored
    // there is left alone.
    if (m_ppTriggerProp != nullptr && *m_ppTriggerProp == this) *m_ppTriggerProp = nullptr;
    m_pAnimInstance = nullptr;
}

CPAnimModelInfo* CPropAnim::GetPAnimInfo() const { return CModelInfo::GetPAnimModelInfo(m_nModelIndex); }

const PropButes* CPropAnim::GetPropButes() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    return mi != nullptr ? mi->GetPropButes() : nullptr;
}

bool CPropAnim::IsDoor() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    return mi != nullptr && mi->IsDoor();
}

// A class hash of zero means no name, so an unnamed prop does not match even when zero is asked
// for.
bool CPropAnim::IsTypeNamed(uint32_t classHash) const {
    const PropButes* butes = GetPropButes();
    return butes != nullptr && butes->m_nClassName.GetValue() != 0 && butes->m_nClassName.GetValue() == classHash;
}

bool CPropAnim::GetNeedsTagRendering() const {
    const PropButes* butes = GetPropButes();
    if (butes == nullptr) return false;
    const uint32_t type = butes->m_nClassName.GetValue();
    return type != 0 && (type == GlobalName::TagLocation.GetValue() || type == GlobalName::TVScreen.GetValue() ||
                         type == GlobalName::Sign2D.GetValue());
}

bool CPropAnim::isTag() const { return IsTypeNamed(GlobalName::TagLocation.GetValue()); }

// While mission tags are in force only a trigger of kind 2 can be aimed at; otherwise the
// tagging's mission status decides for every tag alike.
bool CPropAnim::IsTagTargetable() const {
    if (g_Tagging.m_onlyMissionTags != 0) return TagServices().TriggerKind(m_pTrigger) == 2;
    return g_Tagging.GetMissionStatusOk();
}

const CPropAnim::Info* CPropAnim::GetInfo() const {
    // The object-data record's first words are not an Info; keep the class
    // name the pass reads in a small table by model.
    static thread_local Info info;
    const CObjectData* data = CObjectData::GetObjectData(static_cast<int>(m_nModelIndex));
    if (data == nullptr) return nullptr;
    info.m_nClassNameHash = data->m_className;
    return &info;
}

bool CPropAnim::HasObstacle() const { return m_bHasObstacle && !IsDoor(); }

void CPropAnim::Reset() {
    // The tree starts over first, while the flags cleared below still hold their old values, so
    // InitActionTree chooses by the state before the reset.
    ResetOnGeometryReload();
    m_nAlpha = 255;
    for (int f : {0, 1, 3, 11}) m_Flags.Set(f, 0);
    if (const PropButes* butes = GetPropButes()) m_Flags.Set(PropFlag::kInvulnerable, butes->m_nInvulnerable != 0 ? 1u : 0u);
    m_nDamageThresholdOverride = 0;
    // A door keeps its damage stage and collision flags through a reset; other props return to
    // stage 1 and become solid again.
    if (!IsDoor()) {
        m_nDamageStage = 1;
        m_flags.Set(EF_USES_COLLISION, true);
        m_flags.Set(8, true);
    }
}

void CPropAnim::ResetOnGeometryReload() {
    InitActionTree();
    m_flags.Set(EF_VISIBLE, true);
    // A fade time of -1 means no fade is running; Update counts down only while the value is above
    // it.
    m_fFadeTime = -1.0f;
    m_fFadeRate = 0.0f;
    m_nDamageTaken = 0;
    m_nLastDamageTime = 0;
    m_nBreakerId = 0;
    // Straight into the words: a reload raises no events.
    m_Flags.Set(PropFlag::kNoWorldUpdate, 0);
    m_Flags.Set(PropFlag::kUsed, 0);
    m_Flags.Set(PropFlag::kBroken, 0);
}

// --- The action tree ------------------------------------------------------

void CPropAnim::PreActionTreeUsage() {
    MARROWFEN_TRACE("CPropAnim::PreActionTreeUsage", m_nModelIndex);
    // Any other prop's turn leaves the context pointing there, so every field that depends on the
    // prop is written again. The opening branch root is taken from m_pActionTree, so a caller that
    // changes the tree must call this once more before matching.
    ActionContext& context = SharedContext();
    context.m_PropAnim = this;
    context.m_pHitRecord = &m_HitRecord;
    context.m_pParametricValue = &m_fParametricTime;
    context.m_pRenderObject = m_pAnimInstance;
    context.SetOpeningBranchRoot(m_pActionTree);
    m_ActionController.SetContext(&context);
    context.m_pController = &m_ActionController;
}

ActionContext* CPropAnim::GetContext() {
    PreActionTreeUsage();
    return &SharedContext();
}

void CPropAnim::ReleaseTreeReference() {
    if (!m_bTreeReferenced) return;
    // Cleared before the count drops, so a second call does nothing and a prop returns at most one
    // reference. The count is found by m_nActionTreeIndex, so release the tree before changing
    // that index.
    m_bTreeReferenced = false;
    if (m_nActionTreeIndex == -1) return;
    if (g_PropActionTreeRefCount.RemoveRef(m_nActionTreeIndex)) UnloadActionTree();
}

void CPropAnim::InitActionTree() {
    MARROWFEN_TRACE("CPropAnim::InitActionTree", m_nModelIndex);
    PreActionTreeUsage();
    m_ActionController.Stop();
    m_HitRecord.ClearHit();
    // Only a tag whose trigger has a valid index can have been kept; for any other prop this stays
    // null and the tree starts normally.
    const Tagging::SemiPersistentTag* saved = nullptr;
    if (g_Tagging.m_pSemiPersistentTags != nullptr && isTag()) {
        const int key = TagServices().TriggerIndex(m_pTrigger);
        if (key >= 0) saved = g_Tagging.GetSemiPersistentTagPath(key);
    }
    CPAnimModelInfo* mi = GetPAnimInfo();
    if (m_nActionTreeIndex != -1 && m_pActionTree == nullptr) {
        const int own = mi != nullptr ? mi->GetActionTreeStreamIndex() : -1;
        ActionNode* streamed = CStreaming::GetActionTree(m_nActionTreeIndex);
        // A streamed tree serves as root only when the prop was given one other than its model's.
        // Otherwise the model's own node is the root, and without it the prop stays treeless until
        // a later call.
        if (m_nActionTreeIndex != own && streamed != nullptr) {
            m_pActionTree = streamed;
        } else {
            m_pActionTree = mi != nullptr ? mi->m_pActionTreeNode : nullptr;
            if (m_pActionTree == nullptr) return;
        }
        // Starting the tree again must not count the same prop twice, or the count would never
        // fall to zero.
        if (!m_bTreeReferenced) {
            g_PropActionTreeRefCount.AddRef(m_nActionTreeIndex);
            m_bTreeReferenced = true;
        }
    }
    // Damageable props and doors without a tree of their own fall back on common roots, which
    // belong to no streamed index and so are not counted.
    if (m_pActionTree == nullptr && mi != nullptr) {
        if (mi->IsDamageable()) {
            m_pActionTree = CPAnimModelInfo::sDamageableRootAN;
        } else if (mi->IsDoor()) {
            m_pActionTree = CPAnimModelInfo::sDoorRootAN;
        }
    }
    // A door's root gives way to a function that matches its flags: one marked to stay open takes
    // the open function and is flagged open, one not flagged open takes the immediate close. A
    // door that is open but not marked to stay so keeps the root found above.
    if (mi != nullptr && mi->IsDoor()) {
        if (GetPropFlag(PropFlag::kStaysOpen) && !m_ActionController.IsPlaying("Opening", true, false)) {
            if (CPAnimModelInfo::sDoorFunctionOpenAN != nullptr) m_pActionTree = CPAnimModelInfo::sDoorFunctionOpenAN;
            m_Flags.Set(PropFlag::kOpen, 1);
        } else if (!GetPropFlag(PropFlag::kOpen) && !m_ActionController.IsPlaying("Closing", true, false)) {
            if (CPAnimModelInfo::sDoorFunctionCloseImmediateAN != nullptr)
                m_pActionTree = CPAnimModelInfo::sDoorFunctionCloseImmediateAN;
        }
    }
    if (m_pActionTree == nullptr) return;
    PreActionTreeUsage();
    if (saved != nullptr) {
        // A tag kept across the mission comes back finished, where it was.
        m_fProgress = 1.0f;
        ActionTreeName path[Tagging::kMaxPathDepth];
        std::copy(std::begin(saved->m_path), std::end(saved->m_path), path);
        // The clamp keeps the pointer below inside the array. The names fill the end of the path,
        // so a depth of 3 starts at entry kMaxPathDepth - 3 and reads the last three.
        const int depth = std::clamp<int>(saved->m_depth, 0, Tagging::kMaxPathDepth);
        ActionTreeNamePath names(depth, path + (Tagging::kMaxPathDepth - depth));
        ActionNode* node = ActionNode::Find(&names, nullptr);
        PreActionTreeUsage();
        if (ActionNode* match = node != nullptr ? node->Match(&SharedContext()) : nullptr) PlayNode(match);
        m_nActionTreeIndex = saved->m_value1;
        if (ITagTrack* track = Tagging::FindTagTrack(this))
            track->SetActualTXDName(static_cast<uint32_t>(saved->m_value2));
        // Leaves before the ordinary match, which would start the tag from its beginning over the
        // restored node.
        return;
    }
    if (ActionNode* node = m_pActionTree->Match(&SharedContext())) PlayNode(node);
}

void CPropAnim::DeInitActionTree() {
    MARROWFEN_TRACE("CPropAnim::DeInitActionTree", m_nModelIndex);
    PreActionTreeUsage();
    // Has to run while the controller still holds its node. Force is false, so only a tag whose
    // progress is exactly 1 is kept.
    StorePersistentActionTree(false);
    m_ActionController.Stop();
    // Every prop gives its reference back when its tree is taken, so the
    // last prop of a streamed tree lets it leave.
    ReleaseTreeReference();
    // Cleared after the release, because an unload climbs from this root to find the peds playing
    // the tree. The tree index stays, so PrepareActionTree can fetch the tree again.
    m_pActionTree = nullptr;
    m_pPedUseNode = nullptr;
}

void CPropAnim::UnloadActionTree() {
    if (m_nActionTreeIndex == -1) return;
    // Action trees have their own range of streaming slots: tree 5 sits at kFirstActionTree + 5.
    const int slot = StreamIndex::kFirstActionTree + m_nActionTreeIndex;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(slot);
    if (info == nullptr || info->m_status != kStreamLoaded) return;
    // Peds are stopped while the nodes still exist, and the props below drop their roots, all
    // before RemoveModel frees the tree. Moving the removal up would leave controllers on freed
    // nodes.
    StopPedsUsingThisProp(false);
    // Other props of the tree lose their roots with it.
    if (CPools::ms_pPropAnimPool != nullptr) {
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* other = CPools::ms_pPropAnimPool->GetSlot(i);
            if (other == nullptr || other == this || other->m_nActionTreeIndex != m_nActionTreeIndex) continue;
            other->PreActionTreeUsage();
            other->m_ActionController.Stop();
            other->m_pActionTree = nullptr;
        }
    }
    m_pActionTree = nullptr;
    m_ActionController.Stop();
    CStreaming::RemoveModel(slot);
    CModelInfo::RemovePropActionTree(m_nActionTreeIndex);
}

// With onlyUsers, stops the peds whose first context entity is this prop. Without it, stops every
// ped that uses a prop of the same tree or plays a node of its branch, as unloading the tree
// needs.
void CPropAnim::StopPedsUsingThisProp(bool onlyUsers) {
    if (CPools::ms_pPedPool == nullptr) return;
    ActionNode* top = nullptr;
    if (!onlyUsers && m_pActionTree != nullptr && m_nActionTreeIndex != -1) {
        // Climbs to the branch just below the global root, so a ped playing any part of the tree
        // is found, not only one below this prop's node.
        top = m_pActionTree;
        while (top->m_pParent != nullptr && top->m_pParent != ActionNode::m_Root) top = top->m_pParent;
    }
    const int count = CPools::ms_pPedPool->GetSize();
    for (int i = 0; i < count; ++i) {
        if (CPools::ms_pPedPool->GetIsFree(i)) continue;
        CEntity* ped = CPools::GetEntityInPool(POOL_TYPE_PED, i);
        if (ped == nullptr) continue;
        auto* used = GetEntityAsPropAnim(ped->GetPropContextEntity(0));
        ActionContext* context = ped->GetContext();
        ActionController* controller = context != nullptr ? context->m_pController : nullptr;
        if (controller == nullptr) continue;
        bool stop = false;
        if (onlyUsers) {
            stop = used == this;
        } else {
            stop = (used != nullptr && used->m_nActionTreeIndex == m_nActionTreeIndex) ||
                   (top != nullptr && controller->IsPlaying(top, true, false));
        }
        if (stop) controller->Stop();
    }
}

void CPropAnim::SetActionTree(ActionNode* node, int treeIndex) {
    const PropButes* butes = GetPropButes();
    // The same tree on a model that names its own node needs no new root: the node is simply
    // played, and the root and its reference stay as they are.
    if (treeIndex == m_nActionTreeIndex && butes != nullptr && butes->m_sActionTreeNode.GetString() != nullptr) {
        PlayNode(node);
        return;
    }
    if (m_pActionTree != nullptr && m_nActionTreeIndex != -1) {
        PreActionTreeUsage();
        m_ActionController.Stop();
        // The old tree is let go while m_nActionTreeIndex still names it; writing the new index
        // first would release the wrong tree.
        DeInitActionTree();
    }
    m_pActionTree = node;
    m_nActionTreeIndex = treeIndex;
    m_pPedUseNode = nullptr;
    // A null node leaves the prop without a root but with the new index, so PrepareActionTree can
    // still bring that tree in later.
    if (node == nullptr) return;
    if (treeIndex != -1) InitActionTree();
    PreActionTreeUsage();
    if (m_pActionTree != nullptr) {
        if (ActionNode* match = m_pActionTree->Match(&SharedContext())) PlayNode(match);
    }
}

void CPropAnim::PlayNode(ActionNode* node) {
    // A prop that had stopped updating wakes here; otherwise ProcessNearCamera would pass over the
    // node just started.
    m_Flags.Set(PropFlag::kNoWorldUpdate, 0);
    PreActionTreeUsage();
    m_ActionController.Play(node);
    PreActionTreeUsage();
    // Steps the node at once, so it takes effect in the frame it was started. The time step counts
    // fiftieths of a second: a step of 1 becomes 0.02 seconds.
    m_ActionController.Update(CTimer::ms_fTimeStep / 50.0f);
}

void CPropAnim::PlayNode(const char* nodePath) {
    MARROWFEN_TRACE("CPropAnim::PlayNode", m_nModelIndex, nodePath);
    if (nodePath == nullptr) return;
    if (ActionNode* node = ActionNode::Find(nodePath, nullptr)) PlayNode(node);
}

void CPropAnim::StorePersistentActionTree(bool force) {
    // Only a tag location's finished tag is kept, in the tagging's list of
    // kept tags while a mission runs one.
    if (!isTag() || g_Tagging.m_pSemiPersistentTags == nullptr) return;
    ActionNode* node = m_ActionController.GetCurrentNode();
    if (node == nullptr) return;
    // An unfinished tag is dropped unless the caller forces it.
    if (m_fProgress != 1.0f && !force) return;
    MARROWFEN_TRACE("CPropAnim::StorePersistentActionTree", m_nModelIndex, m_nActionTreeIndex);
    int texture = -1;
    PreActionTreeUsage();
    if (m_ActionController.IsPlaying(GlobalName::Tagged, true, true)) {
        if (const ITagTrack* track = Tagging::FindTagTrack(this))
            texture = static_cast<int>(track->GetActualTXDName());
    }
    // A location without a trigger of its own has no key to come back by.
    const int key = TagServices().TriggerIndex(m_pTrigger);
    if (key >= 0) g_Tagging.AddSemiPersistentTag(key, node, m_nActionTreeIndex, texture);
}

// Returns true once the prop has a root to play. Until then each call moves the loading along and
// returns false, so it is meant to be asked again every frame.
bool CPropAnim::PrepareActionTree() {
    if (m_pActionTree != nullptr) return true;
    if (m_nActionTreeIndex == -1) {
        InitActionTree();
        return m_pActionTree != nullptr;
    }
    const int slot = StreamIndex::kFirstActionTree + m_nActionTreeIndex;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(slot);
    const int state = info != nullptr ? info->m_status : 0;
    if (state == kStreamLoaded) {
        InitActionTree();
        return m_pActionTree != nullptr;
    }
    // A tree already on its way is not requested twice; in any other state the request is made
    // again on the next call.
    if (state != kStreamRequested) CStreaming::RequestModel(slot, kPropTreeRequestFlags);
    return false;
}

// --- Flags and usage ------------------------------------------------------

void CPropAnim::SetPropFlag(int flag, bool on) {
    // The old values are taken before the write, so the script events fire only when a flag goes
    // from clear to set. Setting a used prop to used again raises nothing, and neither does a
    // refused write.
    const bool used = GetPropFlag(PropFlag::kUsed);
    const bool broken = GetPropFlag(PropFlag::kBroken);
    if (!m_Flags.Set(flag, on ? 1u : 0u)) {
        MARROWFEN_TRACE("CPropAnim::SetPropFlag refused", flag);
        return;
    }
    if (!used && GetPropFlag(PropFlag::kUsed)) ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Used);
    if (!broken && GetPropFlag(PropFlag::kBroken)) ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Broken);
}

void CPropAnim::Attach(CPed* ped) {
    CEntity* entity = GetPedAsEntity(ped);
    const bool player = entity != nullptr && entity->IsPlayerPed();
    m_UsageLock.SetState(ped, player ? PROP_USAGE_IN_USE_BY_PLAYER : PROP_USAGE_IN_USE_BY_PED);
    m_pUser = entity;
    if (entity != nullptr) entity->TakeUsedProp(this);
}

void CPropAnim::Release(CPed* ped) {
    m_UsageLock.SetState(ped, PROP_USAGE_FREE);
    CEntity* user = m_pUser.Get();
    // A user that still exists is just forgotten. If the user is gone, the prop's own controller
    // is stopped, so it does not go on playing for nobody.
    if (user != nullptr && CEntity::IsEntityPointerValid(user)) {
        m_pUser = nullptr;
    } else {
        PreActionTreeUsage();
        m_ActionController.Stop();
    }
}

// --- The frame ------------------------------------------------------------

void CPropAnim::StreamWeapon(const CVector&) {
    MARROWFEN_TRACE("CPropAnim::StreamWeapon", m_nModelIndex);
    if (GetPropFlag(PropFlag::kWeaponRef)) return;
    const PropButes* butes = GetPropButes();
    if (butes == nullptr || butes->m_nWeaponModel == -1) return;
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    if (player == nullptr) return;
    // Measured from the player, not the camera: at 12 units 144 passes, at 16 units 256 does not.
    if ((player->GetPosition() - GetPosition()).MagnitudeSqr() > kWeaponRangeSquared) return;
    // The reference and its flag are set only when the request succeeds; until then each frame in
    // range tries again. Once taken, the reference is held until the prop is destroyed.
    if (RequestWeaponModel(butes->m_nWeaponModel, 0)) {
        ModifyRefCountForWeapon(butes->m_nWeaponModel, false);
        m_Flags.Set(PropFlag::kWeaponRef, 1);
    }
}

void CPropAnim::SetLightPulsate(bool on) {
    m_bLightPulsate = on;
    if (!on) m_fLightIntensity = 1.0f;
}

void CPropAnim::ProcessNearCamera(const CVector& camera, float step) {
    // Runs ahead of the tree check, so a prop still waiting for its tree has its sounds updated
    // too.
    if (GetInfo() != nullptr) UpdatePropSounds();
    if (!PrepareActionTree()) {
        // A rail whose model has no tree still holds the player.
        if (m_nActionTreeIndex == -1) HandleRailOrBeam();
        // A prop whose model has no tree at all still moves through its
        // animation, as a placed animated object is expected to.
        if (m_nActionTreeIndex == -1 && !GetPropFlag(PropFlag::kNoWorldUpdate)) {
            const CPAnimModelInfo* mi = GetPAnimInfo();
            if (mi == nullptr || !mi->IsProxyProp()) UpdateAnim();
            UpdateAnimPreRender();
        }
        return;
    }
    if (static_cast<int>(m_nModelIndex) == kRailModel) {
        HandleRailOrBeam();
    } else if (GetNeedsTagRendering()) {
        g_Tagging.TagNeedsRendering(this);
    }
    StreamWeapon(camera);
    if (!GetPropFlag(PropFlag::kNoWorldUpdate) && m_pActionTree != nullptr) {
        // Update raises kUpdated, so a prop already stepped elsewhere since the last pass only
        // gets its pre-render work and does not advance twice. The flag is cleared either way,
        // ready for the next frame.
        if (!GetPropFlag(PropFlag::kUpdated)) {
            Update(step / 50.0f);
        } else {
            UpdateAnimPreRender();
        }
        m_Flags.Set(PropFlag::kUpdated, 0);
    } else if (m_pQvlObject != nullptr) {
        // Doors and lockers get this work from Update, which is skipped while kNoWorldUpdate is
        // set, so it is done here instead.
        if (IsDoor()) {
            HandleDoors();
        } else if (IsTypeNamed(GlobalName::LOCKER.GetValue())) {
            HandleLockerEffects();
        }
    }
}

void CPropAnim::UpdateInCutscene(float step) {
    PreActionTreeUsage();
    m_ActionController.Update(step / 50.0f);
    UpdateAnim();
    ProcessControl();
}

void CPropAnim::Update(float seconds) {
    MARROWFEN_TRACE("CPropAnim::Update", m_nModelIndex, seconds);
    m_Flags.Set(PropFlag::kUpdated, 1);
    if (m_bCountsAsTV) g_Tagging.SetTVPosition(this);
    const CPAnimModelInfo* mi = GetPAnimInfo();
    if (mi != nullptr && mi->IsDoor()) {
        HandleDoors();
        PreActionTreeUsage();
        // The door state drives a parametric door.
        if (m_ActionController.IsPlaying("OpenParametric", true, true)) return;
    } else if (IsTypeNamed(GlobalName::LOCKER.GetValue())) {
        HandleLockerEffects();
    } else {
        if (IsModel(m_nModelIndex, MI_FUNHOUSE_CART)) Coaster::FunhouseCartNeedsRendering(this);
        PropMarkers::UpdateMarkers(*this);
    }
    if (m_fFadeTime > -1.0f) {
        m_fFadeTime -= seconds;
        // Tests the alpha left by the previous update. The pickups appear once the prop has nearly
        // vanished, and clearing the flag keeps them from being made twice.
        if (m_bPickupsPending && m_nAlpha < 60) {
            if (mi != nullptr) mi->GeneratePickups(this);
            m_bPickupsPending = false;
        }
        // The rate is the inverse of the fade's length: with a rate of 0.5, one second left gives
        // an alpha of 127. Time left beyond the full length is capped at 255.
        m_nAlpha = static_cast<int16_t>(std::min(255.0f, 255.0f * m_fFadeTime * m_fFadeRate));
        if (m_nAlpha < 0 || m_fFadeTime < 0.0f) {
            m_nAlpha = 0;
            m_fFadeTime = -1.0f;
            m_flags.Set(EF_VISIBLE, false);
        }
    }
    PreActionTreeUsage();
    // When nothing is playing, the tree is matched again from its root, so the prop falls back to
    // whichever node suits its state now.
    if (m_pActionTree != nullptr && m_ActionController.GetCurrentNode() == nullptr) {
        if (ActionNode* node = m_pActionTree->Match(&SharedContext())) m_ActionController.Play(node);
    }
    // A hit's push lives for the frame it came in.
    m_HitRecord.m_fHitParamB = 0.0f;
    PreActionTreeUsage();
    m_ActionController.Update(seconds);
    m_ActionController.StartSequencedTracks(0.0f, false);
    // The record ages after the controller's step, so the nodes see a new hit before its time runs
    // down.
    m_HitRecord.Update(seconds);
    if (m_bLightPulsate) {
        if (IsDestroyed()) m_bLightPulsate = false;
        // The step is per update, not per second. From 0.25 eight steps reach 0.49; the ninth
        // would give 0.52, is held at 0.5 and turns the pulse downward.
        m_fLightIntensity += m_bLightRising ? 0.03f : -0.03f;
        if (m_fLightIntensity > 0.5f) {
            m_fLightIntensity = 0.5f;
            m_bLightRising = false;
        } else if (m_fLightIntensity < 0.25f) {
            m_fLightIntensity = 0.25f;
            m_bLightRising = true;
        }
        m_LightColour = RGBAReal{m_fLightIntensity, m_fLightIntensity, m_fLightIntensity, 1.0f};
    }
    if (mi == nullptr || !mi->IsProxyProp()) UpdateAnim();
    UpdateAnimPreRender();
}

void CPropAnim::Render() {
    if (m_flags.Get(EF_NOT_DRAWN)) return;
    // Marked before the checks for a render object and a proxy, so a ride counts as rendered even
    // if nothing of it is drawn.
    Coaster::MarkRideRendered(this);
    if (CGameState::currArea == Coaster::kHouseOfMirrorsArea && IsModel(m_nModelIndex, MI_FUNHOUSE_CART))
        Coaster::FunhouseCartWasRendered(this);
    const CPAnimModelInfo* mi = GetPAnimInfo();
    if (m_pQvlObject == nullptr || (mi != nullptr && mi->IsProxyProp())) return;
    // The faded draw of the render lists reads the prop's alpha.
    CEntity::Render();
    for (size_t i = 0; i < m_children.size(); ++i) {
        // A child's handle may be empty after the child is gone, so each is tested. Children draw
        // through the same method, which carries on down to their own children.
        if (CPropAnim* child = m_children[i].Get()) child->Render();
    }
}

float CPropAnim::GetStartFadingDistance() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    return mi != nullptr ? mi->GetStartFadingDistance() : 60.0f;  // as without a record
}

float CPropAnim::GetFinishFadingDistance() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    return mi != nullptr ? mi->GetFinishFadingDistance() : 30.0f;
}

// --- Lookups --------------------------------------------------------------

CPropAnim* GetEntityAsPropAnim(CEntity* e) {
    // The type is tested before the cast, so null or an entity of another kind gives null and
    // callers need no check of their own.
    return e != nullptr && e->GetType() == ENTITY_TYPE_PROPANIM ? static_cast<CPropAnim*>(e) : nullptr;
}

CPropAnim* GetPropFromContext(ActionContext* context) {
    if (context == nullptr) return nullptr;
    // The folder knows peds by name: the ped's entity is the word itself.
    CEntity* ped = *context->m_Ped.Slot();
    if (ped == nullptr) return context->m_PropAnim.Get();
    // With a ped in the context, its three context entities are searched in order and the first
    // prop wins; m_PropAnim is not consulted, even when none is found.
    for (int which = 0; which < 3; ++which) {
        if (CPropAnim* prop = GetEntityAsPropAnim(ped->GetPropContextEntity(which))) return prop;
    }
    return nullptr;
}

CEntity* GetEntityFromContext(ActionContext* context) {
    if (context == nullptr) return nullptr;
    // The folder knows peds by name: the ped's entity is the word itself.
    CEntity* ped = *context->m_Ped.Slot();
    if (ped == nullptr) return context->m_PropAnim.Get();
    // Unlike GetPropFromContext, takes the first entity of any type. If entry 0 holds something
    // else and entry 1 a prop, this returns entry 0 and the other returns the prop.
    for (int which = 0; which < 3; ++which) {
        if (CEntity* e = ped->GetPropContextEntity(which)) return e;
    }
    return nullptr;
}


bool IsPropAnimPointerValid(const CPropAnim* prop) {
    // A freed slot is no prop, whatever it held.
    if (prop == nullptr || CPools::ms_pPropAnimPool == nullptr) return false;
    // Works from the address alone and does not read through the pointer, so it can be asked about
    // a prop that has already been deleted.
    const int slot = CPools::ms_pPropAnimPool->GetIndexFromPool(prop);
    return slot >= 0 && !CPools::ms_pPropAnimPool->GetIsFree(slot);
}

CMatrix CPropAnim::PlacementMatrix(const CVector& yawPitchRoll, float yaw, const CVector& position) {
    constexpr float kPi = 3.1415927f;
    constexpr float kRad = kPi / 180.0f;
    CMatrix rz, ry, rx, zy, m;
    // The placement angles are in degrees but yaw is in radians, so yaw is converted before it is
    // subtracted: an angle of 90 with a yaw of half pi leaves no turn.
    rz.SetRotateZ((yawPitchRoll.x - yaw * 180.0f / kPi) * kRad);
    ry.SetRotateY(yawPitchRoll.y * kRad);
    rx.SetRotateX(yawPitchRoll.z * kRad);
    MatrixMult(zy, ry, rz);
    MatrixMult(m, rx, zy);
    // Set after the products, so the rotations do not move the prop away from its place.
    m.pos = position;
    return m;
}

CPropAnim* CPropAnim::CreateFromPlacement(const PropPlacement& placement, Trigger* trigger, bool doorTransition,
                                          int modelOverride, bool hasObstacle) {
    if (placement.model == -1) return nullptr;
    // The description is the trigger's model's, whatever model the prop takes.
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(placement.model);
    if (mi == nullptr) return nullptr;
    // The override changes only what the prop is built as; the collision fallback, the bounding
    // box and the door test below go on using the trigger's own model.
    const int propModel = modelOverride != -1 ? modelOverride : placement.model;
    auto* prop = new CPropAnim(propModel, trigger);
    if (prop == nullptr) return nullptr;
    const CVector& r = placement.yawPitchRoll;
    // A tilted trigger needs the full matrix.
    if (r.y != 0.0f || r.z != 0.0f) prop->AllocateMatrix();
    prop->m_bHasObstacle = hasObstacle;
    prop->SetPropFlag(PropFlag::kAreaTransition, doorTransition);
    prop->m_nHashID = placement.nameHash;
    prop->m_bTriggerLocked = placement.locked;
    prop->m_ppTriggerProp = placement.propSlot;
    if (placement.propSlot != nullptr) *placement.propSlot = prop;
    // A model without collision gets the common bounding box model before the prop is given its
    // model and enters the world.
    if (mi->GetColModel() == nullptr) mi->SetColModel(CTempColModels::ms_colModelBBox, false);
    prop->SetModelIndexNoCreate(static_cast<unsigned>(propModel));
    prop->SetMatrix(PlacementMatrix(placement.yawPitchRoll, placement.yaw, placement.position), false);
    prop->UpdateQvlMatrix();
    prop->m_nAreaCode = static_cast<uint8_t>(placement.area);
    CWorld::Add(prop);
    // Widens the box of the model's collision slot to take in this prop's bounds, which are known
    // only after the matrix is set.
    if (mi->GetColModel() != nullptr) CColStore::GetBoundingBox(mi->GetColModel()->m_colSlot) += prop->GetBoundRect();
    ScriptEvents().PropCreated(prop);
    prop->PostConstructor(propModel, trigger);
    // Navigation learns of a new door at once: one locked to peds is reported as not pathable, any
    // other as open to them.
    if (CPAnimModelInfo::IsDoor(*mi)) Navigation().DoorPathableChanged(prop, !prop->GetPropFlag(PropFlag::kLockedToPeds));
    return prop;
}
