#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/EngineTracks.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "formats/CatFile.h"

using namespace formats;

namespace {

using Tree = std::unique_ptr<ActionNodeBankWithCompressedData>;

// One leaf playing records over "Print": a layered pair, one entry over two
// fields, one byte over a base's value, and a record with a text.
Tree RecordTree() {
    CatWriter w;
    CatTrack base;
    base.m_ClassName = "Print";
    base.m_Values = {F32(12, 1.0f), F32(16, 2.0f), S32(24, 7)};
    const int b = w.AddTrack(base);
    CatTrack layered;
    layered.m_Base = b;
    layered.m_Values = {S32(24, 31), F32(12, 0.25f)};
    CatTrack wide;
    wide.m_ClassName = "Print";
    wide.m_Values = {CatScalar{12, 8, (uint64_t(FloatBits(5.0f)) << 32) | FloatBits(6.0f)}};
    CatTrack oneByte;  // 0x3F80.. -> 0x4080..: 4.0
    oneByte.m_Base = b;
    oneByte.m_Values = {CatScalar{12, 1, 0x40}};
    CatTrack text;
    text.m_Base = b;
    text.m_Texts = {{28, "moss lantern"}};
    CatNode root;
    root.m_Name = "Bog";
    root.Add(CatNode{'l', "Wade"}).m_Tracks = {w.AddTrack(layered), w.AddTrack(wide), w.AddTrack(oneByte),
                                              w.AddTrack(text)};
    const std::vector<uint8_t> image = w.Write(root);
    EnsureRegistries();
    return Tree(CompressedActionTree::decompress(image.data(), image.size(), "Bog.cat"));
}

}  // namespace

// Every build of a record starts from a new object and gives the same
// values, whether the record is written field by field or decoded afresh.
TEST(TrackRebuild, RepeatedBuildsGiveTheSameTrack) {
    Tree tree = RecordTree();
    ASSERT_TRUE(tree);
    ActionNode* leaf = tree->GetChild(0);
    struct Case {
        int index;
        float start, end;
        int32_t unused;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.25f, 2.0f, 31, nullptr},
        {1, 5.0f, 6.0f, 0, nullptr},
        {2, 4.0f, 2.0f, 7, nullptr},
        {3, 1.0f, 2.0f, 7, "moss lantern"},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "record " << c.index << " round " << round);
            std::unique_ptr<Track> track(leaf->DecompressTrack(c.index));
            ASSERT_TRUE(track);
            auto* print = static_cast<PrintTrack*>(track.get());
            EXPECT_EQ(print->m_fTimeStart, c.start);
            EXPECT_EQ(print->m_fTimeEnd, c.end);
            EXPECT_EQ(print->m_Unused, c.unused);
            if (c.text) {
                EXPECT_STREQ(print->m_Text.GetString(), c.text);
            }
            EXPECT_EQ(print->m_pCompressedTrack, leaf->GetCompressedTrack(c.index));
            // Changing one track leaves the next build alone.
            print->m_fTimeStart = -9.0f;
            print->m_Unused = -9;
        }
    }
}

// A record follows the registry: without its class it builds nothing, and
// with the class back it builds again.
TEST(TrackRebuild, BuildsFollowRegistryChanges) {
    Tree tree = RecordTree();
    ASSERT_TRUE(tree);
    CompressedTrack* record = tree->GetChild(0)->GetCompressedTrack(0);
    std::unique_ptr<Track> before(record->Build());
    ASSERT_TRUE(before);

    TrackFactoryNew* print = Track::m_TrackRegistry.GetFactory(ActionTreeName("Print"));
    ASSERT_NE(print, nullptr);
    Track::m_TrackRegistry.DeregisterTrackFactory(print);
    EXPECT_EQ(record->Build(), nullptr);
    Track::m_TrackRegistry.RegisterTrackFactory(print);
    std::unique_ptr<Track> after(record->Build());
    ASSERT_TRUE(after);
    EXPECT_EQ(static_cast<PrintTrack*>(after.get())->m_Unused, 31);
}
