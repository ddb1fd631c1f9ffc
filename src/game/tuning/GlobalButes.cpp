/*
 * Turns the action tree of Act/Globals.act into a lighter tree of named nodes that own tuning
 * records, and answers lookups in it. Init drops the old tree, has ButesLoader convert the new
 * one, takes the root's first child as the globals node and then points each class's static at its
 * record there. Lookups start from that globals node and return borrowed pointers, valid until
 * Shutdown deletes the tree. The callback list and the class registration table are independent of
 * the tree, and Init and Shutdown leave both alone.
 */
#include "game/tuning/GlobalButes.h"

#include <cstdio>
#include <new>

#include "base/Trace.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/tuning/ActionMapButes.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"

// Owns the whole tree; deleting it frees every node and record below.
ButesTreeNode* GlobalButes::g_pRootNode = nullptr;
// Points into the tree under g_pRootNode, so it is cleared with the root and never deleted by
// itself.
ButesTreeNode* GlobalButes::g_pGlobalsNode = nullptr;
GlobalButes::CallbackEntry* GlobalButes::g_CBHead = nullptr;

// Entries and nodes.

ButesEntry::~ButesEntry() { delete m_pButes; }

// Deleting the child array runs this destructor for each child, so the whole subtree goes.
// Deleting the entry array runs ~ButesEntry, which frees the records.
ButesTreeNode::~ButesTreeNode() {
    delete[] m_pChildren;
    delete[] m_pEntries;
}

// Replaces the children instead of resizing: the old subtree is destroyed, and pointers to its
// nodes or records become invalid. The new nodes sit in one array, so their addresses hold until
// the next call. With n of 0 the pointer is null, which the destructor's delete[] accepts.
void ButesTreeNode::AllocateChildren(unsigned n) {
    delete[] m_pChildren;
    m_pChildren = n > 0 ? new ButesTreeNode[n] : nullptr;
    m_ChildCount = n;
}

// Works as AllocateChildren does, and also frees the records held by the old entries.
void ButesTreeNode::AllocateButes(unsigned n) {
    delete[] m_pEntries;
    m_pEntries = n > 0 ? new ButesEntry[n] : nullptr;
    m_EntryCount = n;
}

// Takes ownership of butes in every case. With an index past the end the record is deleted here,
// so the caller must not use or free it after the call. In range, the slot's previous record is
// freed before the new one goes in.
void ButesTreeNode::SetButes(unsigned i, const ActionTreeName& className, Butes* butes) {
    if (i >= m_EntryCount) {
        delete butes;
        return;
    }
    delete m_pEntries[i].m_pButes;
    m_pEntries[i].m_ClassName = className;
    m_pEntries[i].m_pButes = butes;
}

// Linear search in slot order; with two entries of one class name the lower slot wins. Only this
// node's entries are checked, not those of its children.
Butes* ButesTreeNode::FindButes(const ActionTreeName& className) const {
    for (uint32_t i = 0; i < m_EntryCount; ++i) {
        if (m_pEntries[i].m_ClassName == className) return m_pEntries[i].m_pButes;
    }
    return nullptr;
}

// Checks direct children only and returns the first of that name. The result points into
// m_pChildren, so the caller must not delete it.
ButesTreeNode* ButesTreeNode::FindChild(const ActionTreeName& name) const {
    for (uint32_t i = 0; i < m_ChildCount; ++i) {
        if (m_pChildren[i].m_Name == name) return &m_pChildren[i];
    }
    return nullptr;
}

// Building the tree.

ButesTreeNode* ButesLoader::LoadButesFile(const char* path) {
    // A bank that is already loaded is used as it is, and path is read only when the lookup finds
    // nothing. In the first case the path argument has no effect.
    ActionNode* node = ActionNode::Find("/Global/GlobalsBank", nullptr);
    if (node == nullptr) node = ActionNode::Load(path, nullptr, nullptr);
    if (node == nullptr) return nullptr;
    // The caller owns the returned tree. Init keeps it in g_pRootNode and Shutdown deletes it.
    ButesTreeNode* tree = new ButesTreeNode;
    ConvertActionNode(node, *tree);
    return tree;
}

// Copies one node and recurses into its children, so the recursion goes as deep as the action
// tree. Child and track indices are kept: a node with 3 tracks gets 3 slots even if only track 1
// is a tuning record, which then sits in slot 1.
void ButesLoader::ConvertActionNode(const ActionNode* node, ButesTreeNode& out) {
    out.m_Name = node->GetName();
    const int children = node->GetChildCount();
    // A negative count becomes 0 before the cast; otherwise it would wrap to a huge unsigned size.
    out.AllocateChildren(children > 0 ? unsigned(children) : 0u);
    for (int i = 0; i < children; ++i) {
        const ActionNode* child = node->GetChild(i);
        // A null child is skipped but its slot stays, so later children keep their index. The
        // GetChild index is in range because the array was just sized from the same count.
        if (child != nullptr) ConvertActionNode(child, *out.GetChild(unsigned(i)));
    }
    const int tracks = node->GetTrackCount();
    out.AllocateButes(tracks > 0 ? unsigned(tracks) : 0u);
    for (int i = 0; i < tracks; ++i) {
        const CompressedTrack* stored = node->GetCompressedTrack(i);
        if (stored == nullptr) continue;
        // The class name comes from the stored track, and it is the key that FindButes compares
        // later.
        const ActionTreeName className = stored->findClassName();
        Track* track = node->DecompressTrack(i);
        // The type check is what makes the downcast valid. On success SetButes takes the
        // decompressed track over.
        if (track != nullptr && track->IsType(Butes::GetButes())) {
            out.SetButes(unsigned(i), className, static_cast<Butes*>(track));
        } else {
            // Tracks of other types were decompressed only to be tested, so they are freed here. A
            // null track also lands here, where delete does nothing.
            delete track;
        }
    }
}

// Lookups.

ButesTreeNode* GlobalButes::FindNode(const ActionTreeNamePath& path) {
    // The walk starts below the bank's root, so paths are relative to the globals node and an
    // empty path returns that node itself. For two names, i = 0 finds the first among its children
    // and i = 1 the second among that child's children. A missing name makes node null and ends
    // the loop, as does a tree that is not loaded.
    ButesTreeNode* node = g_pGlobalsNode;
    for (int i = 0; node != nullptr && i < path.m_Count; ++i) node = node->FindChild(path.m_pNames[i]);
    return node;
}

// Null means either that the path does not exist or that its node lacks this class; callers cannot
// tell which.
Butes* GlobalButes::Find(const ActionTreeNamePath& path, const ActionTreeName& className) {
    ButesTreeNode* node = FindNode(path);
    return node != nullptr ? node->FindButes(className) : nullptr;
}

// Picks a child by position instead of by name, so with FindGetCount a caller can step through the
// children of a list node.
Butes* GlobalButes::Find(const ActionTreeNamePath& path, int index, const ActionTreeName& className) {
    ButesTreeNode* node = FindNode(path);
    // The negative test has to come before the cast to unsigned. With 3 children, indices 0 to 2
    // pass, and 3 or -1 gives null.
    if (node == nullptr || index < 0 || unsigned(index) >= node->GetChildCount()) return nullptr;
    return node->GetChild(unsigned(index))->FindButes(className);
}

namespace {

// Depth-first search that tests a node before its children, and finishes one child's subtree
// before it starts the next. A node with the right name but no record of the class does not end
// the search; it goes on below that node and then among its siblings.
Butes* FindInSubTree(const ButesTreeNode& node, const ActionTreeName& name, const ActionTreeName& className) {
    if (node.m_Name == name) {
        if (Butes* found = node.FindButes(className)) return found;
    }
    for (uint32_t i = 0; i < node.m_ChildCount; ++i) {
        if (Butes* found = FindInSubTree(node.m_pChildren[i], name, className)) return found;
    }
    return nullptr;
}

}  // namespace

// Searches the whole subtree under path, including the node at path itself, so nodeName may lie at
// any depth. When several nodes qualify, the first in depth-first order is returned.
Butes* GlobalButes::Find(const ActionTreeNamePath& path, const ActionTreeName& nodeName,
                         const ActionTreeName& className) {
    ButesTreeNode* node = FindNode(path);
    return node != nullptr ? FindInSubTree(*node, nodeName, className) : nullptr;
}

// Looks at the globals node's own entries only, without descending. LookUpPointers relies on this
// overload.
Butes* GlobalButes::Find(const ActionTreeName& className) {
    return g_pGlobalsNode != nullptr ? g_pGlobalsNode->FindButes(className) : nullptr;
}

int GlobalButes::FindGetCount(const ActionTreeNamePath& path) {
    ButesTreeNode* node = FindNode(path);
    return node != nullptr ? int(node->GetChildCount()) : 0;
}

// Overwrites each static, so a class absent from the new tree ends up null instead of keeping an
// old pointer. The casts rest on the class name: an entry is found only under the name stored with
// its track. Order does not matter, but each class here needs its matching reset in Shutdown.
void GlobalButes::LookUpPointers() {
    FightCamButes::s_pFightCamButes = static_cast<FightCamButes*>(Find(FightCamButes::m_MembersClassName));
    CoasterCamButes::s_pCoasterCamButes = static_cast<CoasterCamButes*>(Find(CoasterCamButes::m_MembersClassName));
    VehicleCamButes::s_pVehicleCamButes = static_cast<VehicleCamButes*>(Find(VehicleCamButes::m_MembersClassName));
    FollowCam3Butes::s_pFollowCam3Butes = static_cast<FollowCam3Butes*>(Find(FollowCam3Butes::m_MembersClassName));
    DodgeballCamButes::s_pDodgeballCamButes = static_cast<DodgeballCamButes*>(Find(DodgeballCamButes::m_MembersClassName));
    DodgeballPhysicsButes::s_pDodgeballPhysicsButes = static_cast<DodgeballPhysicsButes*>(Find(DodgeballPhysicsButes::m_MembersClassName));
    DodgeballAIButes::s_pDodgeballAIButes = static_cast<DodgeballAIButes*>(Find(DodgeballAIButes::m_MembersClassName));
    DodgeballAIRampButes::s_pDodgeballAIRampButes = static_cast<DodgeballAIRampButes*>(Find(DodgeballAIRampButes::m_MembersClassName));
    DodgeballGameButes::s_pDodgeballGameButes = static_cast<DodgeballGameButes*>(Find(DodgeballGameButes::m_MembersClassName));
    AIButes::s_pAIButes = static_cast<AIButes*>(Find(AIButes::m_MembersClassName));
    FightCollisionButes::s_pFightCollisionButes = static_cast<FightCollisionButes*>(Find(FightCollisionButes::m_MembersClassName));
    ButtonTriggerButes::s_pButtonTriggerButes = static_cast<ButtonTriggerButes*>(Find(ButtonTriggerButes::m_MembersClassName));
    TimePeriodButes::s_pTimePeriodButes = static_cast<TimePeriodButes*>(Find(TimePeriodButes::m_MembersClassName));
    TimeCycleButes::s_pTimeCycleButes = static_cast<TimeCycleButes*>(Find(TimeCycleButes::m_MembersClassName));
    DodgeballArenaButes::s_pDodgeballArenaButes = static_cast<DodgeballArenaButes*>(Find(DodgeballArenaButes::m_MembersClassName));
    DebugPlayerButes::s_pDebugPlayerButes = static_cast<DebugPlayerButes*>(Find(DebugPlayerButes::m_MembersClassName));
    PlayerButes::s_pPlayerButes = static_cast<PlayerButes*>(Find(PlayerButes::m_MembersClassName));
    FrisbeeButes::s_pFrisbeeButes = static_cast<FrisbeeButes*>(Find(FrisbeeButes::m_MembersClassName));
    FirstPersonCamButes::s_pFirstPersonCamButes = static_cast<FirstPersonCamButes*>(Find(FirstPersonCamButes::m_MembersClassName));
    OffsetCamButes::s_pOffsetCamButes = static_cast<OffsetCamButes*>(Find(OffsetCamButes::m_MembersClassName));
    ProjectileButes::s_pProjectileButes = static_cast<ProjectileButes*>(Find(ProjectileButes::m_MembersClassName));
    CrosshairButes::s_pCrosshairButes = static_cast<CrosshairButes*>(Find(CrosshairButes::m_MembersClassName));
    ActionMapButes::s_pActionMapButes = static_cast<ActionMapButes*>(Find(ActionMapButes::m_MembersClassName));
    PickupButes::s_pPickupButes = static_cast<PickupButes*>(Find(PickupButes::m_MembersClassName));
    ObjectButes::s_pObjectButes = static_cast<ObjectButes*>(Find(ObjectButes::m_MembersClassName));
    CinematicButes::s_pCinematicButes = static_cast<CinematicButes*>(Find(CinematicButes::m_MembersClassName));
    MenuButes::s_pMenuButes = static_cast<MenuButes*>(Find(MenuButes::m_MembersClassName));
    CinematicShotButes::s_pCinematicShotButes = static_cast<CinematicShotButes*>(Find(CinematicShotButes::m_MembersClassName));
    CinematicShotGroupButes::s_pCinematicShotGroupButes = static_cast<CinematicShotGroupButes*>(Find(CinematicShotGroupButes::m_MembersClassName));
    StimulusButes::s_pStimulusButes = static_cast<StimulusButes*>(Find(StimulusButes::m_MembersClassName));
    PunishmentButes::s_pPunishmentButes = static_cast<PunishmentButes*>(Find(PunishmentButes::m_MembersClassName));
    PropButes::s_pPropButes = static_cast<PropButes*>(Find(PropButes::m_MembersClassName));
    PropExtraButes::s_pPropExtraButes = static_cast<PropExtraButes*>(Find(PropExtraButes::m_MembersClassName));
    PickupListButes::s_pPickupListButes = static_cast<PickupListButes*>(Find(PickupListButes::m_MembersClassName));
    BikeButes::s_pBikeButes = static_cast<BikeButes*>(Find(BikeButes::m_MembersClassName));
    PhotoButes::s_pPhotoButes = static_cast<PhotoButes*>(Find(PhotoButes::m_MembersClassName));
    TaggingButes::s_pTaggingButes = static_cast<TaggingButes*>(Find(TaggingButes::m_MembersClassName));
    SurfaceSoundRangeButes::s_pSurfaceSoundRangeButes = static_cast<SurfaceSoundRangeButes*>(Find(SurfaceSoundRangeButes::m_MembersClassName));
    AreaTransitionButes::s_pAreaTransitionButes = static_cast<AreaTransitionButes*>(Find(AreaTransitionButes::m_MembersClassName));
    TrafficButes::s_pTrafficButes = static_cast<TrafficButes*>(Find(TrafficButes::m_MembersClassName));
    PlayerAwarenessButes::s_pPlayerAwarenessButes = static_cast<PlayerAwarenessButes*>(Find(PlayerAwarenessButes::m_MembersClassName));
    StoreCamButes::s_pStoreCamButes = static_cast<StoreCamButes*>(Find(StoreCamButes::m_MembersClassName));
    SoccerPButes::s_pSoccerPButes = static_cast<SoccerPButes*>(Find(SoccerPButes::m_MembersClassName));
    RadarButes::s_pRadarButes = static_cast<RadarButes*>(Find(RadarButes::m_MembersClassName));
    ArmWrestlingButes::s_pArmWrestlingButes = static_cast<ArmWrestlingButes*>(Find(ArmWrestlingButes::m_MembersClassName));
    MiscGameButes::s_pMiscGameButes = static_cast<MiscGameButes*>(Find(MiscGameButes::m_MembersClassName));
    ArcadeRaceCameraButes::s_pArcadeRaceCameraButes = static_cast<ArcadeRaceCameraButes*>(Find(ArcadeRaceCameraButes::m_MembersClassName));
    GlobalSpineControlButes::s_pGlobalSpineControlButes = static_cast<GlobalSpineControlButes*>(Find(GlobalSpineControlButes::m_MembersClassName));
    SpineControlWeightButes::s_pSpineControlWeightButes = static_cast<SpineControlWeightButes*>(Find(SpineControlWeightButes::m_MembersClassName));
}

void GlobalButes::Init() {
    MARROWFEN_TRACE("GlobalButes::Init");
    // Makes a repeated Init possible by freeing the previous tree first. It also leaves both node
    // pointers null, so after a failed load the Find overloads return null and FindGetCount
    // returns 0.
    Shutdown();
    g_pRootNode = ButesLoader::LoadButesFile("Act/Globals.act");
    if (g_pRootNode == nullptr) {
        std::fprintf(stderr, "Act/Globals.act: the tuning tree is not loaded; every tuning record keeps its defaults\n");
        return;
    }
    // Must be set before LookUpPointers, whose searches all start from this node.
    g_pGlobalsNode = g_pRootNode->GetChild(0);
    LookUpPointers();
}

// Clears the class pointers before deleting the tree, so none of them is left pointing at a freed
// record. It can be called before Init or twice in a row, since deleting a null root does nothing.
void GlobalButes::Shutdown() {
    FightCamButes::s_pFightCamButes = nullptr;
    CoasterCamButes::s_pCoasterCamButes = nullptr;
    VehicleCamButes::s_pVehicleCamButes = nullptr;
    FollowCam3Butes::s_pFollowCam3Butes = nullptr;
    DodgeballCamButes::s_pDodgeballCamButes = nullptr;
    DodgeballPhysicsButes::s_pDodgeballPhysicsButes = nullptr;
    DodgeballAIButes::s_pDodgeballAIButes = nullptr;
    DodgeballAIRampButes::s_pDodgeballAIRampButes = nullptr;
    DodgeballGameButes::s_pDodgeballGameButes = nullptr;
    AIButes::s_pAIButes = nullptr;
    FightCollisionButes::s_pFightCollisionButes = nullptr;
    ButtonTriggerButes::s_pButtonTriggerButes = nullptr;
    TimePeriodButes::s_pTimePeriodButes = nullptr;
    TimeCycleButes::s_pTimeCycleButes = nullptr;
    DodgeballArenaButes::s_pDodgeballArenaButes = nullptr;
    DebugPlayerButes::s_pDebugPlayerButes = nullptr;
    PlayerButes::s_pPlayerButes = nullptr;
    FrisbeeButes::s_pFrisbeeButes = nullptr;
    FirstPersonCamButes::s_pFirstPersonCamButes = nullptr;
    OffsetCamButes::s_pOffsetCamButes = nullptr;
    ProjectileButes::s_pProjectileButes = nullptr;
    CrosshairButes::s_pCrosshairButes = nullptr;
    ActionMapButes::s_pActionMapButes = nullptr;
    PickupButes::s_pPickupButes = nullptr;
    ObjectButes::s_pObjectButes = nullptr;
    CinematicButes::s_pCinematicButes = nullptr;
    MenuButes::s_pMenuButes = nullptr;
    CinematicShotButes::s_pCinematicShotButes = nullptr;
    CinematicShotGroupButes::s_pCinematicShotGroupButes = nullptr;
    StimulusButes::s_pStimulusButes = nullptr;
    PunishmentButes::s_pPunishmentButes = nullptr;
    PropButes::s_pPropButes = nullptr;
    PropExtraButes::s_pPropExtraButes = nullptr;
    PickupListButes::s_pPickupListButes = nullptr;
    BikeButes::s_pBikeButes = nullptr;
    PhotoButes::s_pPhotoButes = nullptr;
    TaggingButes::s_pTaggingButes = nullptr;
    SurfaceSoundRangeButes::s_pSurfaceSoundRangeButes = nullptr;
    AreaTransitionButes::s_pAreaTransitionButes = nullptr;
    TrafficButes::s_pTrafficButes = nullptr;
    PlayerAwarenessButes::s_pPlayerAwarenessButes = nullptr;
    StoreCamButes::s_pStoreCamButes = nullptr;
    SoccerPButes::s_pSoccerPButes = nullptr;
    RadarButes::s_pRadarButes = nullptr;
    ArmWrestlingButes::s_pArmWrestlingButes = nullptr;
    MiscGameButes::s_pMiscGameButes = nullptr;
    ArcadeRaceCameraButes::s_pArcadeRaceCameraButes = nullptr;
    GlobalSpineControlButes::s_pGlobalSpineControlButes = nullptr;
    SpineControlWeightButes::s_pSpineControlWeightButes = nullptr;
    // Frees the globals node too, as it is a child of the root.
    delete g_pRootNode;
    g_pRootNode = nullptr;
    g_pGlobalsNode = nullptr;
}

// Callbacks.

void GlobalButes::RegisterCB(void (*callback)(void*), void* data) {
    // Duplicates are not filtered: registering the same pair twice makes two entries, and each
    // needs its own UnRegisterCB. The list does not own data.
    g_CBHead = new CallbackEntry{callback, data, g_CBHead};
}

// Removes one entry, the newest whose callback and data both match; a pair that is not registered
// changes nothing.
void GlobalButes::UnRegisterCB(void (*callback)(void*), void* data) {
    // link holds the address of the pointer that leads to the current entry, so the head needs no
    // special case. In a list C, B, A, removing B finds link at C's m_pNext and sets it to A.
    for (CallbackEntry** link = &g_CBHead; *link != nullptr; link = &(*link)->m_pNext) {
        if ((*link)->m_pCallback == callback && (*link)->m_pData == data) {
            CallbackEntry* gone = *link;
            *link = gone->m_pNext;
            delete gone;
            return;
        }
    }
}

// Counts by walking the list, so there is no separate counter to keep in step; an empty list gives
// 0.
int GlobalButes::GetCBCount() {
    int count = 0;
    for (const CallbackEntry* e = g_CBHead; e != nullptr; e = e->m_pNext) ++count;
    return count;
}

// Registration, in the order of the s_p pointers.

namespace {

// Kept as a constant because RegisterClasses needs the count but cannot see the array inside
// ButesRows.
constexpr uint32_t kButesClassCount = 49;

// The array is a function-local static, built on the first call, and it lives until the program
// ends. The returned pointer therefore stays valid for a registry that keeps it.
const TrackRegistrationRow* ButesRows() {
    static const TrackRegistrationRow kButesRows[] = {
            AT_REGISTRATION_ROW("FightCamButes", FightCamButes),
            AT_REGISTRATION_ROW("CoasterCamButes", CoasterCamButes),
            AT_REGISTRATION_ROW("VehicleCamButes", VehicleCamButes),
            AT_REGISTRATION_ROW("FollowCam3Butes", FollowCam3Butes),
            AT_REGISTRATION_ROW("DodgeballCamButes", DodgeballCamButes),
            AT_REGISTRATION_ROW("DodgeballPhysicsButes", DodgeballPhysicsButes),
            AT_REGISTRATION_ROW("DodgeballAIButes", DodgeballAIButes),
            AT_REGISTRATION_ROW("DodgeballAIRampButes", DodgeballAIRampButes),
            AT_REGISTRATION_ROW("DodgeballGameButes", DodgeballGameButes),
            AT_REGISTRATION_ROW("AIButes", AIButes),
            AT_REGISTRATION_ROW("FightCollisionButes", FightCollisionButes),
            AT_REGISTRATION_ROW("ButtonTriggerButes", ButtonTriggerButes),
            AT_REGISTRATION_ROW("TimePeriodButes", TimePeriodButes),
            AT_REGISTRATION_ROW("TimeCycleButes", TimeCycleButes),
            AT_REGISTRATION_ROW("DodgeballArenaButes", DodgeballArenaButes),
            AT_REGISTRATION_ROW("DebugPlayerButes", DebugPlayerButes),
            AT_REGISTRATION_ROW("PlayerButes", PlayerButes),
            AT_REGISTRATION_ROW("FrisbeeButes", FrisbeeButes),
            AT_REGISTRATION_ROW("FirstPersonCamButes", FirstPersonCamButes),
            AT_REGISTRATION_ROW("OffsetCamButes", OffsetCamButes),
            AT_REGISTRATION_ROW("ProjectileButes", ProjectileButes),
            AT_REGISTRATION_ROW("CrosshairButes", CrosshairButes),
            AT_REGISTRATION_ROW("ActionMapButes", ActionMapButes),
            AT_REGISTRATION_ROW("PickupButes", PickupButes),
            AT_REGISTRATION_ROW("ObjectButes", ObjectButes),
            AT_REGISTRATION_ROW("CinematicButes", CinematicButes),
            AT_REGISTRATION_ROW("MenuButes", MenuButes),
            AT_REGISTRATION_ROW("CinematicShotButes", CinematicShotButes),
            AT_REGISTRATION_ROW("CinematicShotGroupButes", CinematicShotGroupButes),
            AT_REGISTRATION_ROW("StimulusButes", StimulusButes),
            AT_REGISTRATION_ROW("PunishmentButes", PunishmentButes),
            AT_REGISTRATION_ROW("PropButes", PropButes),
            AT_REGISTRATION_ROW("PropExtraButes", PropExtraButes),
            AT_REGISTRATION_ROW("PickupListButes", PickupListButes),
            AT_REGISTRATION_ROW("BikeButes", BikeButes),
            AT_REGISTRATION_ROW("PhotoButes", PhotoButes),
            AT_REGISTRATION_ROW("TaggingButes", TaggingButes),
            AT_REGISTRATION_ROW("SurfaceSoundRangeButes", SurfaceSoundRangeButes),
            AT_REGISTRATION_ROW("AreaTransitionButes", AreaTransitionButes),
            AT_REGISTRATION_ROW("TrafficButes", TrafficButes),
            AT_REGISTRATION_ROW("PlayerAwarenessButes", PlayerAwarenessButes),
            AT_REGISTRATION_ROW("StoreCamButes", StoreCamButes),
            AT_REGISTRATION_ROW("SoccerPButes", SoccerPButes),
            AT_REGISTRATION_ROW("RadarButes", RadarButes),
            AT_REGISTRATION_ROW("ArmWrestlingButes", ArmWrestlingButes),
            AT_REGISTRATION_ROW("MiscGameButes", MiscGameButes),
            AT_REGISTRATION_ROW("ArcadeRaceCameraButes", ArcadeRaceCameraButes),
            AT_REGISTRATION_ROW("GlobalSpineControlButes", GlobalSpineControlButes),
            AT_REGISTRATION_ROW("SpineControlWeightButes", SpineControlWeightButes),
    };
    // Stops the build when a row is added or removed without changing kButesClassCount, which
    // would otherwise make the registry read past the array or miss its last rows.
    static_assert(sizeof(kButesRows) / sizeof(kButesRows[0]) == kButesClassCount);
    return kButesRows;
}

}  // namespace

// Hands over the rows and their count as one table. The table object is a temporary, while the
// rows it points to are static.
void GlobalButes::RegisterClasses(TrackRegistry& registry) {
    registry.RegisterTable(TrackRegistrationTable{ButesRows(), kButesClassCount});
}
