#pragma once
// Door props for tests: the sample's door tree compiled from its text and
// hung under a root of its own while the scope lives, and props standing
// in the world with a stand-in drawn object, a door playing that tree.
#include <memory>
#include <string>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

class SampleDoorTree {
public:
    // False, with the reason, when the tree does not compile.
    bool Load(std::string* error) {
        EnsureRegistries();
        GlobalNameInit();
        tree_ = test_trees::CompileSampleTree("Door.txt", error);
        if (!tree_) return false;
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());
        return true;
    }
    void Reset() { tree_.reset(); }

private:
    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
};

// A prop of the model at the place, known by the hash, drawn (it has the
// stand-in object); a door (door true) plays the door tree.
inline CPropAnim* PlaceTestProp(int model, const CVector& at, uint32_t hash, NrBase* drawn, bool door) {
    auto* prop = new CPropAnim;
    prop->SetModelIndexNoCreate(model);
    prop->SetPosition(at);
    prop->m_nHashID = hash;
    prop->m_pQvlObject = drawn;
    CWorld::Add(prop);
    prop->PostConstructor(model, nullptr);
    if (door) prop->SetActionTree(ActionNode::Find("/Global/Door/", nullptr), -1);
    return prop;
}
