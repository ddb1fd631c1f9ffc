// The sample tuning's weapons: each weapon's record is found under its
// model's name, and names the projectile or the next damage level that the
// game looks up by name, so a misspelt link shows here rather than as a
// weapon that silently flies with the default record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/Hash.h"
#include "engine/actiontree/ActionNode.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "support/TuningTreeDisc.h"

namespace {

const ObjectButes* WeaponRecord(const char* model) {
    ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Info"), ActionTreeName(model)};
    return static_cast<const ObjectButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, names), ObjectButes::m_MembersClassName));
}

TEST(SampleWeaponButes, TheBallBouncesTheFireworkBurstsAndTheBatBreaksIntoItsStump) {
    std::ifstream file(MARROWFEN_SOURCE_DIR "/data/act/Globals.txt");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string tree = text.str();
    auto disc = MountTuningTree(tree.c_str());

    ObjectButes* ball = const_cast<ObjectButes*>(WeaponRecord("ball"));
    ObjectButes* firework = const_cast<ObjectButes*>(WeaponRecord("firework"));
    const ObjectButes* bat = WeaponRecord("bat");
    const ObjectButes* stump = WeaponRecord("batstump");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(firework, nullptr);
    ASSERT_NE(bat, nullptr);
    ASSERT_NE(stump, nullptr);

    ball->InitHidden();
    firework->InitHidden();
    ASSERT_NE(ball->m_pProjectileButes, nullptr);
    ASSERT_NE(firework->m_pProjectileButes, nullptr);
    EXPECT_NE(ball->m_pProjectileButes, ProjectileButes::s_pProjectileButes) << "its own record, not the default";
    EXPECT_GT(ball->m_pProjectileButes->m_fElasticity, 0.5f) << "it bounces";
    EXPECT_EQ(ball->m_pProjectileButes->m_bExplodeOnImpact, 0);
    EXPECT_EQ(firework->m_pProjectileButes->m_bExplodeOnImpact, 1);
    EXPECT_GT(firework->m_pProjectileButes->m_fExplosionRadius, 0.0f);
    EXPECT_GT(firework->m_pProjectileButes->m_fExplosionForce, 0.0f) << "it throws what stands near";

    EXPECT_EQ(bat->m_nNextDamageLevel.GetValue(), HashUCstring("batstump"));
    EXPECT_GT(bat->m_nDamageThreshold, 0);
    EXPECT_EQ(stump->m_nNextDamageLevel.GetValue(), 0u) << "the stump is the end of the chain";
    EXPECT_EQ(bat->m_nIsDistance, 0) << "held in the hand, not thrown";

    // The townsfolk's slingshot is found where the models look, and fires
    // pebbles.
    ObjectButes* slingshot = const_cast<ObjectButes*>(WeaponRecord("slingshot"));
    ASSERT_NE(slingshot, nullptr);
    slingshot->InitHidden();
    ASSERT_NE(slingshot->m_pProjectileButes, nullptr);
    EXPECT_NE(slingshot->m_pProjectileButes, ProjectileButes::s_pProjectileButes);

    GlobalButes::Shutdown();
    ActionNode::Shutdown();
}

}  // namespace
