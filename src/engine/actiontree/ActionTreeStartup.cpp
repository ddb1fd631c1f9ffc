/*
 * Sets up the action-tree system and loads the fixed list of trees. ActionNode::Init prepares the
 * track and condition classes, the root bank and the archive directory, then InitStaticActionTrees
 * loads the list out of one memory block. The order counts: decoding asks the track and condition
 * registries for classes, Load needs the directory, and finished trees are attached to the root.
 */
#include "engine/actiontree/ActionNode.h"

#include "base/Trace.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

namespace ActionTreeArchive {

// Every one of them must lie within the archive's first block.
const char* const StaticActionTrees[kStaticTreeCount + 1] = {
    "Act/Globals.act",
    "Act/Missions.act",
    "Act/CameraActions.act",
    "Act/Player.act",
    "Act/PlayerAI.act",
    "Act/Anim/GS_Female_A.act",
    "Act/AI/AI.act",
    "Act/Anim/N_Striker_B.act",
    "Act/Anim/N_Striker_A.act",
    "Act/Anim/N_Ranged_A.act",
    "Act/Anim/J_Striker_A.act",
    "Act/Anim/J_Grappler_A.act",
    "Act/Anim/J_Melee_A.act",
    "Act/Anim/G_Striker_A.act",
    "Act/Anim/G_Grappler_A.act",
    "Act/Anim/G_Melee_A.act",
    "Act/Anim/P_Striker_A.act",
    "Act/Anim/P_Grappler_A.act",
    "Act/Anim/P_Striker_B.act",
    "Act/Anim/DO_Grappler_A.act",
    "Act/Anim/DO_Striker_A.act",
    "Act/Anim/Authority.act",
    "Act/Anim/LE_Orderly_A.act",
    "Act/Anim/TE_Female_A.act",
    "Act/Anim/CV_Male_A.act",
    "Act/Anim/GS_Male_A.act",
    "Act/Anim/GS_Fat_A.act",
    "Act/Anim/B_Striker_A.act",
    "Act/Anim/CV_Female_A.act",
    "Act/Anim/J_Mascot.act",
    "Act/Anim/CV_OLD.act",
    "Act/Anim/AN_RAT.act",
    "Act/AI/AI_Rat.act",
    "Act/Anim/AN_DOG.act",
    "Act/AI/AI_Dog.act",
    "Act/Anim/G_Rivuzo.act",
    "Act/Globals/GlobalActions.act",
    "Act/Globals/SimpleLoco.act",
    "Act/HitTree.act",
    "Act/Weapons.act",
    "Act/Vehicles.act",
    "Act/WProps.act",
    "Act/Anim/Ambient.act",
    "Act/Globals/Cameras.act",
    "Act/Globals/PlayerFacial.act",
    "Act/Globals/NPCFacial.act",
    "Act/Globals/CutScene.act",
    "Act/Weapons/Basketball.act",
    "Act/Weapons/Bat.act",
    "Act/Weapons/BBGun.act",
    "Act/Weapons/Books.act",
    "Act/Weapons/FlashLight.act",
    "Act/Weapons/Gun.act",
    "Act/Weapons/KickMeSign.act",
    "Act/Weapons/JBroom.act",
    "Act/Weapons/NonWeapon.act",
    "Act/Weapons/Shields.act",
    "Act/Weapons/Slasher.act",
    "Act/Weapons/SledgeHammer.act",
    "Act/Weapons/SlingShot.act",
    "Act/Weapons/Spraycan.act",
    "Act/Weapons/SnowShovel.act",
    "Act/Weapons/Thrown.act",
    "Act/Weapons/Umbrella.act",
    "Act/Weapons/WCamera.act",
    "Act/Weapons/WFireExt.act",
    "Act/Weapons/WaterPipe.act",
    "Act/Weapons/ZorodShield.act",
    nullptr,
};

}  // namespace ActionTreeArchive

void ActionNode::Init() {
    MARROWFEN_TRACE("ActionNode::Init");
    {
        CMemIdScope memId(33);
        g_actionNodeNoName.SetString("ActionNode");
        Track::Init();
        Condition::Init();
        if (m_Root == nullptr) {
            auto* root = new ActionNodeBank;
            // Shared files are looked up by paths that begin with "/Global/", so the root has to
            // carry this name.
            root->m_Name.SetString("Global");
            m_Root = root;
        }
        ArchiveFileRecord::Init();
        ActionTreeNamePath::InitStatic();
    }
    // Last, because loading uses the registries, the root and the directory prepared above.
    InitStaticActionTrees();
}

// Fills the directory table that FindFile searches; until then a load by name finds nothing.
void ArchiveFileRecord::Init() { ActionTreeArchive::ReadDirectory(); }

void ActionNode::InitStaticActionTrees() {
    ActionTreeArchive::OpenStaticBlock();
    const ActionTreeLoaderHooks& hooks = GetActionTreeLoaderHooks();
    // The null entry behind the last name ends the loop, which is why the table has
    // kStaticTreeCount + 1 elements.
    for (const char* const* name = ActionTreeArchive::StaticActionTrees; *name != nullptr; ++name) {
        // With a null parent the tree goes under the root. One that fails to load is passed over
        // and the rest still load.
        ActionNode* tree = Load(*name, nullptr, nullptr);
        if (tree != nullptr && hooks.recordStaticTree) hooks.recordStaticTree(*name, tree, false);
    }
    // Gives back up to 0x300000 bytes; later loads read from the archive itself.
    ActionTreeArchive::CloseStaticBlock();
}
