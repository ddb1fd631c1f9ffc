// Breakable props playing the sample's damage tree: a hit is dealt to the
// prop once, in the frame it came in, and the hits add up through the
// stages until the prop breaks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimResources.h"
#include "game/peds/Ped.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace damage_tree {

constexpr int kCrate = 9731;

// A file that cannot be opened gives an empty string and no error of its own. Binary mode hands
// the text on with its line endings unchanged.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the damage tree anew for each test, hangs it under a root and registers one crate model
// with a minimum of 5 and a threshold of 30. The test then alternates Hit, which records, with
// Frame, in which the tree deals.
class DamageTree : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        GlobalNameInit();
        std::vector<uint8_t> image;
        std::string error;
        // The text is compiled to an image in memory and then unpacked into nodes, so the tree
        // passes through its compressed form on the way. The source directory macro must be a
        // string literal, because it is joined to the path at compile time.
        ASSERT_TRUE(actc::CompileCatText(ReadText(MARROWFEN_SOURCE_DIR "/data/act/StandardDamage.txt"), &image,
                                         &error))
            << error;
        tree_.reset(CompressedActionTree::decompress(image.data(), image.size(), "StandardDamage.cat", &error));
        ASSERT_TRUE(tree_) << error;
        // Both links are needed before Crate looks the tree up by its path from the root.
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());

        AddModel(kCrate, MODELINFO_PANIM, query_fixture::BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
        butes_.Reset();
        butes_.m_nClassName = GlobalName::DAMAGEABLE;
        butes_.m_nMinDamage = 5;
        butes_.m_nDamageThreshold = 30;
        butes_.m_nFadeOut = 0;
        CModelInfo::GetPAnimModelInfo(kCrate)->m_pPropButes = &butes_;
        CTimer::m_snTimeInMillisecondsPauseMode = 10000;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        // The model info points at a member of this fixture and must not keep it once the fixture
        // is gone.
        CModelInfo::GetPAnimModelInfo(kCrate)->m_pPropButes = nullptr;
        QueryWorld::TearDown();  // the props go before the tree they play
        tree_.reset();
    }
    CPropAnim* Crate() {
        CPropAnim* prop = Place<CPropAnim>(kCrate, {0, 0, 0});
        prop->m_pAnimInstance->m_pModel = &animModel_;
        prop->SetActionTree(ActionNode::Find("/Global/StandardDamage/", nullptr), -1);
        return prop;
    }
    // Tells whether the prop accepted the hit, not whether damage was done: a hit of 4 returns
    // true and still adds nothing.
    static bool Hit(CPropAnim* prop, CPed* hitter, float strength) {
        CVector at(0, -0.5f, 0.5f);
        return prop->PlayHitReaction(strength, 0, hitter, -1, &at, nullptr, nullptr, false, nullptr, false, 0, 0,
                                     false, false, false, 0, 0, CollisionType{});
    }
    static bool Plays(CPropAnim* prop, const char* name) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(name, true, true);
    }
    // A frame of the prop 200 ms on, past the damage's spacing.
    static void Frame(CPropAnim* prop) {
        // The clock goes first, so the update sees a hit recorded before it as 200 ms clear of the
        // last frame's damage.
        CTimer::m_snTimeInMillisecondsPauseMode += 200;
        prop->Update(0.2f);
    }

    PropButes butes_;
    AM_Model animModel_;

private:
    // Built with the fixture, before SetUp runs, and declared before the tree so that it is
    // destroyed after it.
    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
};

// The running total is 12, still 12 after the weak hit, then 27, then 37, which is past the
// threshold of 30. Each total is read after a Frame, because that is when the tree deals the hit.
TEST_F(DamageTree, EachHitIsDealtOnceInItsFrameAndTheLastBreaksTheProp) {
    CPed* hitter = Place<CPed>(-1, {0, -2, 0});
    CPropAnim* crate = Crate();
    Frame(crate);
    EXPECT_TRUE(Plays(crate, "Intact"));
    EXPECT_EQ(crate->m_nDamageTaken, 0);

    ASSERT_TRUE(Hit(crate, hitter, 12.0f));
    Frame(crate);
    EXPECT_TRUE(Plays(crate, "Hit"));
    EXPECT_EQ(crate->m_nDamageTaken, 12);
    // 600 ms pass here, enough for three more deals by spacing alone, so the total stays at 12
    // only because the hit has been used up.
    for (int i = 0; i < 3; ++i) Frame(crate);
    EXPECT_EQ(crate->m_nDamageTaken, 12) << "dealt once, not every frame the node plays";

    // A weak hit is recorded but deals nothing; the next one plays the hit
    // node again from where it stands.
    ASSERT_TRUE(Hit(crate, hitter, 4.0f));
    Frame(crate);
    EXPECT_EQ(crate->m_nDamageTaken, 12) << "at most the minimum";
    ASSERT_TRUE(Hit(crate, hitter, 15.0f));
    Frame(crate);
    EXPECT_EQ(crate->m_nDamageTaken, 27);
    EXPECT_FALSE(crate->IsDestroyed());
    // Weaker than the 15 before it, but a frame lies between them, so it is not refused as a
    // weaker hit in the same instant.
    ASSERT_TRUE(Hit(crate, hitter, 10.0f));
    Frame(crate);
    EXPECT_TRUE(crate->IsDestroyed()) << "past the threshold with no stage left to play";
    EXPECT_EQ(crate->m_nBreakerId, hitter->GetUniqueId());
}

}  // namespace damage_tree
