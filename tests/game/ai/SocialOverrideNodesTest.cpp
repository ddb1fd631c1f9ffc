// The social actions' override nodes: the sample trees offer all 38 with
// their default files loaded; a missing or broken default file leaves its
// node empty and is named once; a script's file is swapped back for the
// default one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/ai/SocialOverrideNodes.h"
#include "support/ActSource.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/SampleSocialTrees.h"

namespace {

using act_source::Compile;

// Each test builds its own disc and action trees by calling Start first, with the default files it
// wants left out or added. Nothing is loaded before that call, so the helpers below mean something
// only after it.
class SocialOverrides : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureRegistries(); }
    void TearDown() override {
        // This undoes Start in reverse: the trees are shut down while the disc they were read from
        // still exists.
        ActionNode::Shutdown();
        disc_.reset();
    }
    // The sample's ambient and player trees with the default files, less
    // those left out, and with extra members.
    void Start(const std::vector<std::string>& leaveOut, std::vector<formats::NamedBytes> extra = {}) {
        std::vector<formats::NamedBytes> members = {{"Ambient.cat", Compile(act_source::Read("Ambient.txt"))},
                                                    {"Player.cat", Compile(act_source::Read("Player.txt"))}};
        for (const std::string& name : tools::SampleSocialTreeNames()) {
            bool left = false;
            for (const std::string& l : leaveOut) left = left || l == name;
            if (!left) members.push_back({name + ".cat", Compile(tools::SampleSocialTreeText(name))});
        }
        // Extra members are added after the defaults and replace nothing. A test that supplies its
        // own version of a default file must also leave the default out, or the archive would hold
        // two members of one name.
        for (formats::NamedBytes& m : extra) members.push_back(std::move(m));
        const formats::DirImage archive = formats::BuildDirImage(members);
        // The disc has to be in place before ActionNode::Init, which reads the trees from it.
        disc_ = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
    }
    // A null result has two causes: there is no such override node, or the node is there but holds
    // no file. Tests that need to tell these apart ask FindOverrideNode as well.
    static ActionNode* Held(bool player, int action) {
        ActionNodeFileReference* node = socialoverride::FindOverrideNode(player, action);
        return node != nullptr ? node->GetActionNode(-1) : nullptr;
    }
    // The leaf under the override node, which names the file it came from.
    static bool HoldsLeaf(bool player, int action, const char* leaf) {
        // The action must be within its table. OverridePath gives null for one that is not, and a
        // std::string cannot be built from null.
        const std::string path = std::string(socialoverride::OverridePath(player, action)) + "/" + leaf;
        return ActionNode::Find(path.c_str(), nullptr) != nullptr;
    }

    std::unique_ptr<CacheDisc> disc_;
};

// Goes through both tables, 25 ambient actions and 13 of the player, which makes the 38 nodes. The
// checks after the loops ask for positions just outside them and expect null.
TEST_F(SocialOverrides, TheSampleTreesOfferEveryNodeWithItsDefaultFile) {
    Start({});
    for (int p = 0; p < 2; ++p) {
        const bool player = p == 1;
        const int count = player ? socialoverride::kPlayerCount : socialoverride::kAmbientCount;
        for (int action = 0; action < count; ++action) {
            ActionNodeFileReference* node = socialoverride::FindOverrideNode(player, action);
            ASSERT_NE(node, nullptr) << socialoverride::OverridePath(player, action);
            EXPECT_EQ(ActionNode::Find(socialoverride::OverridePath(player, action), nullptr), node)
                << "the full path reaches the node once its file is in";
            // The leaf is named after its file without the ending, so the last four characters are
            // cut: "SocialFlee.act" becomes "SocialFlee".
            std::string leaf = socialoverride::DefaultFile(player, action);
            leaf.resize(leaf.size() - 4);
            EXPECT_TRUE(HoldsLeaf(player, action, leaf.c_str())) << leaf;
        }
    }
    EXPECT_EQ(socialoverride::OverridePath(false, 25), nullptr);
    EXPECT_EQ(socialoverride::DefaultFile(true, 13), nullptr) << "the empty row ends the table";
    EXPECT_EQ(socialoverride::FindOverrideNode(true, -1), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(socialoverride::ReportEmptyOverrideNodes(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SocialOverrides, AMissingOrBrokenDefaultFileLeavesItsNodeEmptyAndIsNamedOnce) {
    // A member whose header is nonsense.
    const std::vector<uint8_t> broken(64, 0xEE);
    // Two ways to fail are set up together. SocialFlee has no member at all, while PlayerGreet is
    // left out so that the broken bytes are the only member of that name.
    Start({"SocialFlee", "PlayerGreet"}, {{"PlayerGreet.cat", broken}});
    EXPECT_EQ(Held(false, 19), nullptr);
    EXPECT_EQ(Held(true, 12), nullptr);
    EXPECT_NE(socialoverride::FindOverrideNode(false, 19), nullptr) << "the empty node is still found";
    EXPECT_NE(Held(false, 18), nullptr) << "its neighbours load";

    // The return value and the message follow different rules. The count is of the nodes that are
    // empty now, so it is 2 on both calls, while the text is written on the first call only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(socialoverride::ReportEmptyOverrideNodes(), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"SocialFlee.act\""), std::string::npos) << said;
    EXPECT_NE(said.find("\"PlayerGreet.act\""), std::string::npos) << said;
    testing::internal::CaptureStderr();
    EXPECT_EQ(socialoverride::ReportEmptyOverrideNodes(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "each file is named once";
}

TEST_F(SocialOverrides, AScriptsFileIsSwappedBackForTheDefault) {
    // SocialTattle is left out for the end of the test, where a restore needs a default file that
    // cannot be loaded. The extra member is named .cat on the disc, although the node asks for it
    // as .act.
    Start({"SocialTattle"}, {{"WaveOfOurOwn.cat", Compile("bank Override {\n  leaf Ours\n}\n")}});
    ActionNodeFileReference* wave = socialoverride::FindOverrideNode(false, 14);
    ASSERT_NE(wave, nullptr);
    // What a script's load does to the node.
    wave->Delete();
    wave->SetFileName("WaveOfOurOwn.act", true);
    // The node has already tried to read its default file during Start. The mark of that attempt
    // is cleared so that ReadFile tries again under the new name.
    wave->m_bReadTried = false;
    wave->ReadFile();
    ASSERT_TRUE(HoldsLeaf(false, 14, "Ours"));

    EXPECT_TRUE(socialoverride::RestoreDefaultFile(wave, false, 14));
    EXPECT_TRUE(HoldsLeaf(false, 14, "SocialWave"));
    EXPECT_FALSE(HoldsLeaf(false, 14, "Ours"));

    // The path is a valid one, but it leads to a bank. RestoreDefaultFile has to look at the kind
    // of node it is given and refuse, as it also refuses an action beyond the table.
    ActionNode* bank = ActionNode::Find("/Global/Ambient/SocialAnims", nullptr);
    EXPECT_FALSE(socialoverride::RestoreDefaultFile(bank, false, 14)) << "not a file reference";
    EXPECT_FALSE(socialoverride::RestoreDefaultFile(wave, false, 25));
    EXPECT_TRUE(HoldsLeaf(false, 14, "SocialWave")) << "a refused restore leaves the node alone";

    // A failed load is not the same as a refusal. Here the node and the action fit, so the restore
    // is attempted; it returns false, names the file and leaves the node empty.
    ActionNodeFileReference* tattle = socialoverride::FindOverrideNode(false, 20);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(socialoverride::RestoreDefaultFile(tattle, false, 20));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"SocialTattle.act\""), std::string::npos);
    EXPECT_EQ(tattle->GetActionNode(-1), nullptr);

    ActionNodeFileReference* join = socialoverride::FindOverrideNode(true, 11);
    EXPECT_TRUE(socialoverride::RestoreDefaultFile(join, true, 11)) << "the player's table too";
    EXPECT_TRUE(HoldsLeaf(true, 11, "PlayerJoin"));
}

}  // namespace
