/*
 * Binds one ped to an action, a task and a facial controller, picks the root node for each, and
 * steps them every frame. The three contexts share the ped, one hit record and one cycle info,
 * while each has its own controller. Init must run before the trees have a ped or roots; after
 * that a root left null simply means that tree is not started from its opening branch. In Update
 * the tasks run first and the actions last of the three, with the throttle limited against walls
 * in between. Setting a tree only stops the controller and changes the root, and the next update
 * that finds the controller idle starts the new opening branch.
 */
#include "game/peds/PedActionTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Maths.h"
#include "engine/actiontree/ActionNode.h"
#include "game/core/CameraService.h"
#include "game/core/HudService.h"
#include "game/core/ScriptAnswers.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/PropAnim.h"

float CPedActionTree::s_WallGrade = std::sin(CMaths::PI / 4.0f);
float CPedActionTree::s_WallWalkAngle = std::sin(CMaths::PI / 3.0f);

namespace {

// Copies at most size - 1 characters; null gives an empty text.
void PedTreeCopyText(char* to, const char* from, size_t size) {
    to[0] = '\0';
    if (from == nullptr) return;
    std::strncpy(to, from, size - 1);
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // by hand.
    to[size - 1] = '\0';
}

// The node at a name, loaded from the file when missing and a file is given.
ActionNode* PedTreeFindOrLoad(const char* name, const char* file) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    ActionNode* node = ActionNode::Find(name, nullptr);
    // The file is only read when the lookup fails, so a node already loaded wins over the file
    // given with it.
    if (node == nullptr && file != nullptr && file[0] != '\0') node = CPedActionTree::LoadActionNode(file, name);
    return node;
}

const CPedModelInfo* PedTreeModelInfo(const CPed* ped) {
    return ped != nullptr ? pedcategory::PedModelInfoOf(ped->m_nModelIndex) : nullptr;
}

void PedTreePlayOn(ActionController& controller, ActionContext& context, ActionNode* node) {
    controller.SetContext(&context);
    controller.Play(node);
}

}  // namespace

// No tree is chosen here; the names are emptied so that Init turns to the model's trees unless a
// script names others first.
CPedActionTree::CPedActionTree() {
    Clear();
    ActionIntention::Clear();
}

CPed* CPedActionTree::GetPed() const { return m_ActionContext.m_Ped; }

// The script's tree names are not cleared, so names set earlier still decide the roots when a ped
// is bound again. With a null ped the contexts are tied to nothing, no model or facial tree is
// taken, and only trees named by a script can give roots.
void CPedActionTree::Init(CPed* ped) {
    Term();
    ActionIntention::Clear();
    m_bStationary = false;
    m_HitRecord.ClearHit();
    ActionController* controllers[3] = {&m_ActionController, &m_TaskController, &m_FacialController};
    ActionContext* contexts[3] = {&m_ActionContext, &m_TaskContext, &m_FacialContext};
    for (int i = 0; i < 3; ++i) {
        ActionContext& c = *contexts[i];
        c.m_pRenderObject = ped != nullptr ? ped->m_pAnimInstance : nullptr;
        c.m_Ped = ped;
        c.m_pHitRecord = &m_HitRecord;
        c.m_pCycleInfo = &m_CycleInfo;
        c.m_pController = controllers[i];
        controllers[i]->SetContext(&c);
        c.m_bLeadsConversation = false;
        c.m_bRootOverridden = false;
    }
    if (ped != nullptr) {
        ped->m_PedFlags.Set(kPedFlagHitsDisabled, false);
        ped->m_PedFlags.Set(kPedFlagInteractionsDisabled, false);
    }
    m_pActionRoot = m_pTaskRoot = m_pFacialRoot = nullptr;
    m_pHitReactionNode = ActionContext::m_HitTree;

    const CPedModelInfo* info = PedTreeModelInfo(ped);
    // A script's tree counts only when both its name and its file are set. If that pair leads to
    // no node the root stays null, with no second try at the model's tree.
    if (m_TaskTreeName[0] != '\0' && m_TaskTreeFile[0] != '\0')
        m_pTaskRoot = PedTreeFindOrLoad(m_TaskTreeName, m_TaskTreeFile);
    else if (info != nullptr)
        m_pTaskRoot = PedTreeFindOrLoad(info->GetTaskTreePath(), info->GetTaskTreeFile());
    if (m_ActionTreeName[0] != '\0' && m_ActionTreeFile[0] != '\0')
        m_pActionRoot = PedTreeFindOrLoad(m_ActionTreeName, m_ActionTreeFile);
    else if (info != nullptr)
        m_pActionRoot = PedTreeFindOrLoad(info->GetActionTreePath(), info->GetActionTreeFile());

    // The player's face tree is looked up by name and not loaded here. Dogs and rats get no facial
    // root, which keeps CalcFacialActive false for them.
    if (ped != nullptr && ped->IsPlayer())
        m_pFacialRoot = ActionNode::Find("/Global/PlayerFacial", nullptr);
    else if (ped != nullptr && !ped->IsDog() && !ped->m_bIsRat)
        m_pFacialRoot = ActionContext::m_NPCFacialTree;

    if (m_pActionRoot != nullptr) m_ActionContext.SetOpeningBranchRoot(m_pActionRoot);
    if (m_pTaskRoot != nullptr) m_TaskContext.SetOpeningBranchRoot(m_pTaskRoot);
    if (m_pFacialRoot != nullptr) m_FacialContext.SetOpeningBranchRoot(m_pFacialRoot);
}

// The names and the ped pointer in the contexts stay, so GetPed still answers and a later Init
// finds the same script trees.
void CPedActionTree::Term() {
    StopAll();
    m_pActionRoot = m_pTaskRoot = m_pFacialRoot = nullptr;
}

// Only the names go. The roots and any playing nodes stay as they are until Init or a reset picks
// roots again.
void CPedActionTree::Clear() {
    m_ActionTreeName[0] = m_ActionTreeFile[0] = '\0';
    m_TaskTreeName[0] = m_TaskTreeFile[0] = '\0';
}

// A null node is ignored and whatever is playing goes on.
void CPedActionTree::SetActionNode(ActionNode* node) {
    if (node == nullptr) return;
    m_ActionContext.m_bRootOverridden = false;
    PedTreePlayOn(m_ActionController, m_ActionContext, node);
}

bool CPedActionTree::SetActionNode(const char* name, const char* file) {
    ActionNode* node = PedTreeFindOrLoad(name, file);
    if (node == nullptr) return false;
    SetActionNode(node);
    return true;
}

// Unlike SetActionNode, this leaves the context's m_bRootOverridden alone.
bool CPedActionTree::SetTaskNode(const char* name, const char* file) {
    ActionNode* node = PedTreeFindOrLoad(name, file);
    if (node == nullptr) return false;
    PedTreePlayOn(m_TaskController, m_TaskContext, node);
    return true;
}

// Lookups use the stored copies, so a name or path longer than 63 characters is searched for in
// its cut form. Nothing is played here; RestartIdleActionController starts the new root once it
// finds the controller without a node.
void CPedActionTree::SetActionTree(const char* name, const char* file) {
    m_ActionController.Stop();
    PedTreeCopyText(m_ActionTreeName, name, kNameSize);
    PedTreeCopyText(m_ActionTreeFile, file, kNameSize);
    if (m_ActionTreeName[0] != '\0' && m_ActionTreeFile[0] != '\0') {
        m_pActionRoot = PedTreeFindOrLoad(m_ActionTreeName, m_ActionTreeFile);
    } else if (const CPedModelInfo* info = PedTreeModelInfo(GetPed())) {
        // No file is passed, so the model's tree is found only if it is already loaded.
        m_pActionRoot = PedTreeFindOrLoad(info->GetActionTreePath(), nullptr);
    } else {
        m_pActionRoot = nullptr;
    }
    if (m_pActionRoot != nullptr) m_ActionContext.SetOpeningBranchRoot(m_pActionRoot);
}

// There is no way back to the model's tree here: an empty name gives a null root, and
// TaskControllerUpdate then starts nothing. ResetPedTaskTree restores the model's tree.
void CPedActionTree::SetTaskTree(const char* name, const char* file) {
    m_TaskController.Stop();
    PedTreeCopyText(m_TaskTreeName, name, kNameSize);
    PedTreeCopyText(m_TaskTreeFile, file, kNameSize);
    m_pTaskRoot = PedTreeFindOrLoad(m_TaskTreeName, m_TaskTreeFile);
    if (m_pTaskRoot != nullptr) m_TaskContext.SetOpeningBranchRoot(m_pTaskRoot);
}

namespace {

// Drops the names a script gave and takes the model's tree (path, file).
void PedTreeResetToModel(char* name, char* file, ActionNode*& root, ActionContext& context, const char* modelPath,
                         const char* modelFile) {
    name[0] = file[0] = '\0';
    root = PedTreeFindOrLoad(modelPath, modelFile);
    if (root != nullptr) context.SetOpeningBranchRoot(root);
}

}  // namespace

// The controller is not stopped, so a node already playing goes on and the model's root is used
// when the controller next goes idle. A null ped or a model without info leaves the root null.
void CPedActionTree::ResetActionTree(CPed* ped) {
    const CPedModelInfo* info = PedTreeModelInfo(ped);
    PedTreeResetToModel(m_ActionTreeName, m_ActionTreeFile, m_pActionRoot, m_ActionContext,
                        info ? info->GetActionTreePath() : nullptr, info ? info->GetActionTreeFile() : nullptr);
}

void CPedActionTree::ResetPedTaskTree(CPed* ped) {
    const CPedModelInfo* info = PedTreeModelInfo(ped);
    PedTreeResetToModel(m_TaskTreeName, m_TaskTreeFile, m_pTaskRoot, m_TaskContext,
                        info ? info->GetTaskTreePath() : nullptr, info ? info->GetTaskTreeFile() : nullptr);
}

void CPedActionTree::PlayInitial() {
    if (m_pActionRoot != nullptr) m_ActionContext.PlayOpeningBranch();
    if (m_pTaskRoot != nullptr) m_TaskContext.PlayOpeningBranch();
    if (m_pFacialRoot != nullptr) m_FacialContext.PlayOpeningBranch();
}

void CPedActionTree::StopAll() {
    m_TaskController.Stop();
    m_ActionController.Stop();
    m_FacialController.Stop();
}

void CPedActionTree::Update(float dt) {
    UpdateControllers(dt);
    m_HitRecord.Update(dt);
    ActionIntention::Update(dt);
    m_CycleInfo.Update(dt);
    ActionControllerPostUpdate();
}

// The wall limit sits after the tasks and before the actions, so a throttle set by a task is
// already limited when the action tree runs in the same frame.
void CPedActionTree::UpdateControllers(float dt) {
    TaskControllerUpdate(dt);
    FacialControllerUpdate(dt);
    MotionIntentionSpeedUpdate(dt);
    // The prop the ped uses moves with the ped; the world's prop pass then
    // leaves it for this frame.
    if (CPed* ped = GetPed()) {
        if (CPropAnim* prop = ped->m_PedMemory.m_pUsedProp.Get()) prop->Update(dt);
    }
    ActionControllerUpdate(dt);
}

// Death stops the tree, while sleep only clears the intention and skips the update, so a sleeping
// ped's current node is kept and carries on after waking.
void CPedActionTree::TaskControllerUpdate(float dt) {
    CPed* ped = GetPed();
    if (ped != nullptr && ped->m_bIsDead) {
        m_TaskController.Stop();
        ActionIntention::Clear();
        return;
    }
    if (CPed::gGlobalAISleep || (ped != nullptr && ped->m_PedFlags.Get(kPedFlagAsleep))) {
        ActionIntention::Clear();
        return;
    }
    if (m_TaskController.GetCurrentNode() == nullptr && m_pTaskRoot != nullptr) m_TaskContext.PlayOpeningBranch();
    m_TaskController.Update(dt);
}

// Stopping when the face goes out of range means it begins again from the opening branch on
// return, not from where it was.
void CPedActionTree::FacialControllerUpdate(float dt) {
    if (CalcFacialActive()) {
        if (m_FacialController.GetCurrentNode() == nullptr) m_FacialContext.PlayOpeningBranch();
        m_FacialController.Update(dt);
    } else if (m_FacialController.GetCurrentNode() != nullptr) {
        m_FacialController.Stop();
    }
}

bool CPedActionTree::CalcFacialActive() const {
    CPed* ped = GetPed();
    if (m_pFacialRoot == nullptr || ped == nullptr || !ped->m_flags.Get(EF_VISIBLE)) return false;
    const CVector d = ped->GetPosition() - CameraService().Position();
    return d.MagnitudeSqr() < kFacialRange * kFacialRange;
}

// The result is the target plus a share of 3 * dt of the excess over it. Walking square into a
// wall with s = 1, t = 0.485 and dt = 0.1 gives 0.485 + 0.515 * 0.3, about 0.64.
float CPedActionTree::WallLimitedSpeed(float s, float t, const CVector& forward, const WallSurroundings& wall,
                                       float dt) {
    if (s < t) return s;
    if (wall.sliding) return wall.touchedEntity ? t : s;
    if (!wall.hasWall) return s;
    const CVector& n = wall.wallNormal;
    if (n.z >= s_WallGrade) return s;
    // This is 1 when walking square into the wall and 0 when walking along it; the sign is
    // dropped, so facing away counts the same as facing in.
    const float a = std::fabs(-(forward.x * n.x + forward.y * n.y + forward.z * n.z));
    if (a == 0.0f) return s;
    float target = t;
    if (a < s_WallWalkAngle) {
        // The target rises from t towards s as the walk turns along the wall. With a = 0.433 the
        // ratio is 0.5 and k is about 0.52, and below roughly a = 0.137 the cap makes k 1, which
        // leaves the speed whole.
        const float k = std::min(std::asin(1.0f - a / s_WallWalkAngle), 1.0f);
        target = t + k * (s - t);
    }
    return std::min(target + (s - target) * 3.0f * dt, kMaxMotionSpeed);
}

CPedActionTree::WallSurroundings CPedActionTree::GatherWallSurroundings(const CPed& ped) const {
    WallSurroundings wall;
    wall.sliding = ped.m_fSlideTime > 0.0f;
    wall.touchedEntity = ped.m_nNumCollisionRecords > 0;
    // The wall the collision step captured ahead of the ped this frame.
    wall.hasWall = ped.m_bHitWall && ped.m_PedFlags.Get(kPedFlagWallContactCaptured);
    if (wall.hasWall) wall.wallNormal = ped.m_vecWallNormal;
    return wall;
}

void CPedActionTree::MotionIntentionSpeedUpdate(float dt) {
    if (m_bStationary) {
        m_fThrottle = 0.0f;
        return;
    }
    CPed* ped = GetPed();
    if (ped == nullptr) return;
    const float threshold = ped->IsPlayer() ? kPlayerWallSpeed : kPedWallSpeed;
    m_fThrottle = WallLimitedSpeed(m_fThrottle, threshold, ped->GetForwardVector(), GatherWallSurroundings(*ped), dt);
}

// This runs twice a frame, before and after the controllers' update, so a tree that runs out
// during the frame is started again before the frame ends. Clearing the flag keeps the HUD from
// being told twice about one conversation.
void CPedActionTree::RestartIdleActionController() {
    if (m_ActionController.GetCurrentNode() != nullptr) return;
    if (m_ActionContext.m_bLeadsConversation) {
        // The conversation this ped led has played out: it ends, and the
        // ped is left to its own tree again.
        HudService().ConversationNodeFinished();
        m_ActionContext.m_bLeadsConversation = false;
    }
    if (m_pActionRoot != nullptr) m_ActionContext.PlayOpeningBranch();
}

void CPedActionTree::ActionControllerUpdate(float dt) {
    RestartIdleActionController();
    m_ActionController.Update(dt);
}

void CPedActionTree::ActionControllerPostUpdate() {
    RestartIdleActionController();
    m_ActionController.StartSequencedTracks(0.0f, false);
}

ActionNode* CPedActionTree::LoadActionNode(const char* file, const char* name) {
    if (file == nullptr || ScriptAnswers().ScriptHoldsActionFile(file)) return nullptr;
    ActionNode::Load(file, nullptr, nullptr);
    // The second lookup decides success, so a file that loads without holding the name still gives
    // null.
    return ActionNode::Find(name, nullptr);
}
