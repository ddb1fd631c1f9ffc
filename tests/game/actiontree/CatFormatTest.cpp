/*
 * Builds compressed action tree images in memory, by hand or with CatWriter, and loads them
 * through CompressedActionTree::decompress. Good images are checked by walking the nodes, matching
 * them against a context whose controller supplies the node time, and building tracks from their
 * records. Broken images must give a null tree, and the layout cases also check the message. The
 * loaded tree belongs to a unique_ptr, while each track built from a record is a new object that
 * the caller must delete.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionGroup.h"
#include "formats/CatFile.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "engine/actiontree/registry/EngineTracks.h"
#include "engine/actiontree/registry/TrackRegistry.h"

using namespace formats;

namespace {

using Tree = std::unique_ptr<ActionNodeBankWithCompressedData>;

// The registries have to be filled before decoding, because conditions are created by class during
// the load. A rejected image gives a null Tree, and the name passed here is what the error message
// starts with.
Tree Load(const std::vector<uint8_t>& image, std::string* error = nullptr) {
    EnsureRegistries();
    return Tree(CompressedActionTree::decompress(image.data(), image.size(), "Test.cat", error));
}

// Writes the high byte first: 0x80000010 becomes 80 00 00 10.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A tree of the smallest kind, byte by byte: a root with the given name word
// and a kept part of the given bytes.
std::vector<uint8_t> MinimalImage(uint32_t nameWord, const std::vector<uint8_t>& kept) {
    std::vector<uint8_t> image;
    // The kept part starts behind a header of nine words (36), the group count (4), the type byte
    // (1), the name word (4), the condition count (1) and the child count (2), which is 48. With
    // 22 kept bytes the total size in the first word is 70. A field added below must be added to
    // this sum too.
    const uint32_t first = 36 + 4 + 1 + 4 + 1 + 2;
    Put32(image, first + static_cast<uint32_t>(kept.size()));
    Put32(image, first);
    Put32(image, first);  // data origin: the start of the kept part
    Put32(image, first);  // condition-list area (empty)
    for (int i = 0; i < 5; ++i) Put32(image, 0);
    Put32(image, 0);  // group count
    image.push_back('b');
    Put32(image, nameWord);
    image.push_back(0);  // conditions
    image.push_back(0);  // children
    image.push_back(0);
    image.insert(image.end(), kept.begin(), kept.end());
    return image;
}

// Player { Early [group(time < 1)] (track), Late [time >= 1], Never [F OR F],
//          file reference, Sub (raw key) { Deep } }
struct FixtureTree {
    std::vector<uint8_t> image;
    FixtureTree() {
        CatWriter w;
        // The second argument picks the comparison: 2 is time < 1 and 5 is time >= 1. At exactly
        // 1.0 Early therefore fails and Late holds.
        int early = w.AddCondition(PlayTimeCondition(1.0f, 2));
        int late = w.AddCondition(PlayTimeCondition(1.0f, 5));
        int no = w.AddCondition(SimpleCondition("False"));
        int orMarker = w.AddCondition(SimpleCondition("OR"));
        int group = w.AddGroup({early});
        CatCondition groupCondition;
        groupCondition.m_ClassName = "ConditionGroup";
        groupCondition.m_ImageSize = 8;
        // Offset 4 of the 8-byte condition image is filled with a reference to the group, so
        // evaluating this condition evaluates the nested list.
        groupCondition.m_Groups = {{4, group}};
        int nested = w.AddCondition(groupCondition);
        CatCondition print;
        print.m_ClassName = "Print";
        print.m_ImageSize = 8;
        print.m_Texts = {{4, "said"}};
        int printA = w.AddCondition(print);
        int printB = w.AddCondition(print);
        CatCondition unknown;
        // No class is registered under this key. The loader drops such a condition and keeps the
        // tree, so Early ends up with two of its three.
        unknown.m_ClassKey = 0x1234567;
        int stranger = w.AddCondition(unknown);

        CatTrack base;
        base.m_ClassName = "Print";
        base.m_Values = {F32(12, 0.5f), F32(16, 2.0f), S32(24, 7)};
        int baseTrack = w.AddTrack(base);
        // This record names no class and takes Print from its base. It replaces the end time 2.0
        // with 3.0 and adds a text, while the start 0.5 and the value 7 come through from the
        // base.
        CatTrack derived;
        derived.m_Base = baseTrack;
        derived.m_Values = {F32(16, 3.0f)};
        derived.m_Texts = {{28, "track text"}};
        int track = w.AddTrack(derived);
        CatTrack ghost;
        // Unlike an unknown condition, an unknown track keeps its place in the list, so the dialog
        // line stays at index 2 and only building index 1 gives null.
        ghost.m_ClassName = "NoSuchTrack";
        int unknownTrack = w.AddTrack(ghost);
        CatTrack line;
        line.m_ClassName = "DialogLine";
        line.m_Values = {F32(12, 1.25f), S32(52, 9)};
        int lineTrack = w.AddTrack(line);

        CatNode root;
        root.m_Name = "Player";
        CatNode& e = root.Add(CatNode{'l', "Early"});
        e.m_Conditions = {nested, printA, stranger};
        e.m_Tracks = {track, unknownTrack, lineTrack};
        root.Add(CatNode{'n', "Late"}).m_Conditions = {late, printB};
        // OR is an entry of the list like any condition and splits it into alternatives; both are
        // false here.
        root.Add(CatNode{'l', "Never"}).m_Conditions = {no, orMarker, no};
        CatNode file{'r'};
        file.m_FileName = "Weapons.act";
        file.m_Folder = "Act/Weapons/";
        root.Add(file);
        CatNode sub{'b'};
        sub.m_bRawKey = true;
        sub.m_Key = 0x1234;
        sub.Add(CatNode{'l', "Deep"});
        root.Add(sub);
        image = w.Write(root);
    }
};

}  // namespace

TEST(CompressedActionTree, SmallestTree) {
    // The top bit marks the word as a raw key and the remaining bits are the key, 0x10 = 16. The
    // second image has the same word without that bit, which makes it an offset into the kept
    // part.
    Tree tree = Load(MinimalImage(0x80000010u, {}));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetName().m_Value, 16u);  // raw key, no text read
    EXPECT_EQ(tree->GetChildCount(), 0);
    EXPECT_EQ(tree->GetConditionGroup(), nullptr);

    // Sixteen filler bytes put the name at offset 16. The explicit length 6 keeps the terminating
    // zero, which a view made from the literal alone would lose.
    std::vector<uint8_t> kept(16, 'x');
    for (char c : std::string_view("Named\0", 6)) kept.push_back(static_cast<uint8_t>(c));
    Tree named = Load(MinimalImage(16, kept));
    ASSERT_TRUE(named);
    // The name is stored as "Named", so equal keys show that case is ignored.
    EXPECT_EQ(named->GetName(), ActionTreeName("NAMED"));
}

TEST(CompressedActionTree, RoundTripThroughMatching) {
    FixtureTree fixture;
    std::string error;
    Tree tree = Load(fixture.image, &error);
    ASSERT_TRUE(tree) << error;
    ASSERT_EQ(tree->GetChildCount(), 5);
    ActionNode* early = tree->GetChild(0);
    ActionNode* late = tree->GetChild(1);
    EXPECT_EQ(early->GetName(), ActionTreeName("Early"));
    EXPECT_EQ(early->m_pParent, tree.get());
    EXPECT_EQ(early->GetConditionCount(), 2);  // the unknown class is dropped
    EXPECT_EQ(tree->GetChild(4)->GetName().m_Value, 0x1234u);
    EXPECT_EQ(tree->GetChild(4)->GetChild(0)->GetName(), ActionTreeName("Deep"));

    auto* file = static_cast<ActionNodeFileReference*>(tree->GetChild(3));
    ASSERT_TRUE(file->IsType(ActionNodeFileReference::GetActionNodeFileReference()));
    EXPECT_STREQ(file->m_FileRecord.m_FileName.GetString(), "Weapons.act");
    EXPECT_STREQ(file->m_FileRecord.m_PathName.GetString(), "Act/Weapons/");
    EXPECT_EQ(file->m_bInclude, 0);

    // Two fix-up sites with the same target get the same text.
    auto* printA = static_cast<ConditionPrint*>(early->GetCondition(1));
    auto* printB = static_cast<ConditionPrint*>(late->GetCondition(1));
    EXPECT_STREQ(printA->m_Text.GetString(), "said");
    // This compares the pointers, not the characters: both conditions must refer to one stored
    // string.
    EXPECT_EQ(printA->m_Text.GetString(), printB->m_Text.GetString());

    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    controller.m_fNodeTime = 0.5f;
    EXPECT_EQ(tree->Match(&context), early);  // through the nested group
    controller.m_fNodeTime = 1.0f;
    EXPECT_EQ(tree->Match(&context), late);

    RootScope scope;
    scope.root()->AddChildActionNode(tree.get());
    EXPECT_EQ(ActionNode::Find("/Global/Player/Late", nullptr), late);
    EXPECT_EQ(ActionNode::Find("Deep", nullptr), tree->GetChild(4)->GetChild(0));
    EXPECT_EQ(early->GetRootPriority(), static_cast<int32_t>(ActionTreeName("Player").m_Value));
    // The unique_ptr still owns the tree, so it is taken off the root's list before both go out of
    // scope. Otherwise the root would list nodes that are about to be freed.
    scope.root()->m_Children.Clear();
}

TEST(CompressedActionTree, TracksAreBuiltFromLayeredRecords) {
    FixtureTree fixture;
    Tree tree = Load(fixture.image);
    ASSERT_TRUE(tree);
    ActionNode* early = tree->GetChild(0);
    ASSERT_EQ(early->GetTrackCount(), 3);
    CompressedTrack* record = early->GetCompressedTrack(0);
    EXPECT_EQ(record->findClassName(), ActionTreeName("Print"));

    std::unique_ptr<Track> first(early->DecompressTrack(0));
    // Building from a record does not use it up: a second call gives a separate track with the
    // same values.
    std::unique_ptr<Track> second(early->DecompressTrack(0));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    auto* print = static_cast<PrintTrack*>(first.get());
    EXPECT_EQ(print->m_fTimeStart, 0.5f);  // from the base
    EXPECT_EQ(print->m_fTimeEnd, 3.0f);    // the record overrides its base
    EXPECT_EQ(print->m_Unused, 7);
    EXPECT_STREQ(print->m_Text.GetString(), "track text");
    EXPECT_EQ(print->m_pCompressedTrack, record);
    EXPECT_EQ(static_cast<PrintTrack*>(second.get())->m_fTimeEnd, 3.0f);
    EXPECT_STREQ(static_cast<PrintTrack*>(second.get())->m_Text.GetString(), "track text");

    RandomDiceRollTrack stranger;  // a record only fits its own class
    // The class is checked before anything is written, so the refused track keeps its slot index
    // of 0.
    EXPECT_FALSE(record->decompress(&stranger));
    EXPECT_EQ(stranger.m_SlotIndex, 0);

    EXPECT_EQ(early->DecompressTrack(1), nullptr);  // unknown class
    // One past the last of the three tracks gives null rather than a read outside the list.
    EXPECT_EQ(early->DecompressTrack(3), nullptr);
    std::unique_ptr<Track> line(early->DecompressTrack(2));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->m_fTimeStart, 1.25f);
    ASSERT_TRUE(line->IsType(DialogLineTrack::GetDialogLineTrack()));
    EXPECT_EQ(static_cast<DialogLineTrack*>(line.get())->m_nSpeaker, 9);
    // The record sets only offsets 12 and 52, so this 1 must come from the class's defaults, which
    // are applied before the record.
    EXPECT_EQ(static_cast<DialogLineTrack*>(line.get())->m_bPlaySpeech, 1) << "defaults under the record";
}

TEST(CompressedActionTree, EntryCodesAndPartialWrites) {
    // Spelled-out records over "Print": a record of 8 bytes whose base
    // follows it, as the format describes.
    CatWriter w;
    CatTrack base;
    base.m_ClassName = "Print";
    base.m_Values = {S32(24, 11), F32(12, 1.0f)};
    int b = w.AddTrack(base);
    CatTrack odd;  // one byte at 12 over a base that set 1.0: 0x3F80.. -> 0x4080..
    odd.m_Base = b;
    // Record offsets count bytes from the high end, so offset 12 is the top byte of the start
    // time. 0x3F800000 (1.0) becomes 0x40800000, which is 4.0.
    odd.m_Values = {CatScalar{12, 1, 0x40}};
    int o = w.AddTrack(odd);
    CatTrack top;
    top.m_Base = b;
    top.m_Values = {S32(24, 22)};
    int t = w.AddTrack(top);
    CatTrack wide;  // 8 bytes at 12: both times at once
    wide.m_ClassName = "Print";
    // The high word lands at the lower offset: 2.0 goes to the start time at 12 and 4.0 to the end
    // time at 16.
    wide.m_Values = {CatScalar{12, 8, (uint64_t(FloatBits(2.0f)) << 32) | FloatBits(4.0f)}};
    int wi = w.AddTrack(wide);
    CatNode root;
    root.m_Name = "R";
    root.Add(CatNode{'l', "L"}).m_Tracks = {t, wi, o};
    std::vector<uint8_t> image = w.Write(root);

    Tree tree = Load(image);
    ASSERT_TRUE(tree);
    ActionNode* leaf = tree->GetChild(0);
    const CompressedActionTreeKeptData* kept = tree->m_pKeptData;
    // The top record: base field 8, one entry 0x00C4 with its value.
    const uint8_t* rec = kept->Kept() + leaf->GetCompressedTrack(0)->m_KeptOffset;
    // Two bytes of base field, two of entry and four of value make 8, which leads to the base
    // right behind this record. Bytes 10 and 11 are therefore the second field of the base.
    EXPECT_EQ((rec[0] << 8) | rec[1], 8);
    EXPECT_EQ((rec[2] << 8) | rec[3], 0x00C4);
    EXPECT_EQ((rec[10] << 8) | rec[11], 0x0005);  // the base record: no base, then its class entry

    std::unique_ptr<Track> layered(leaf->DecompressTrack(0));
    EXPECT_EQ(static_cast<PrintTrack*>(layered.get())->m_Unused, 22);
    EXPECT_EQ(layered->m_fTimeStart, 1.0f);
    std::unique_ptr<Track> both(leaf->DecompressTrack(1));
    EXPECT_EQ(both->m_fTimeStart, 2.0f);
    EXPECT_EQ(both->m_fTimeEnd, 4.0f);
    std::unique_ptr<Track> partial(leaf->DecompressTrack(2));
    EXPECT_EQ(partial->m_fTimeStart, 4.0f);
}

TEST(CompressedActionTree, ClasslessRecordBuildsNothing) {
    CatWriter w;
    CatTrack noClass;
    // Neither the record nor a base names a class. The tree still loads; the class name reads as 0
    // and no track can be built.
    noClass.m_Values = {F32(12, 1.0f)};
    int t = w.AddTrack(noClass);
    CatNode root;
    root.Add(CatNode{'l', "L"}).m_Tracks = {t};
    Tree tree = Load(w.Write(root));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetChild(0)->GetCompressedTrack(0)->findClassName().m_Value, 0u);
    EXPECT_EQ(tree->GetChild(0)->DecompressTrack(0), nullptr);
}

TEST(CompressedActionTree, RejectsDataThatBreaksItsLayout) {
    struct Case {
        const char* what;  // also a part of the expected message
        std::vector<uint8_t> image;
    };
    std::vector<Case> cases;
    // A leaf with one Print track record of the given entry.
    auto printTrackTree = [](const CatScalar& entry) {
        CatWriter w;
        CatTrack t;
        t.m_ClassName = "Print";
        t.m_Values = {entry};
        CatNode root;
        root.Add(CatNode{'l', "L"}).m_Tracks = {w.AddTrack(t)};
        return w.Write(root);
    };
    // An entry past PrintTrack's 36 stored bytes; half of a text word; a text
    // word that no fix-up explains.
    for (const CatScalar& entry : {S32(36, 1), CatScalar{30, 2, 0x1234}, S32(28, 0x40)})
        cases.push_back({"does not fit its class's layout", printTrackTree(entry)});
    {
        FixtureTree f;  // the first child's type byte replaced by an unknown one
        std::vector<uint8_t> image = f.image;
        uint32_t first = (image[4] << 24) | (image[5] << 16) | (image[6] << 8) | image[7];
        // The search runs from the end of the header to the start of the kept part, so it changes
        // node data and not text. The first hit is Early, the first child of a root with five
        // children.
        for (uint32_t i = 36; i < first; ++i)
            if (image[i] == 'l' && image[i - 1] == 5 && image[i - 2] == 0) {  // child count 5, then 'l'
                image[i] = 'q';
                break;
            }
        cases.push_back({"unknown node type byte", image});
    }
    {
        CatWriter w;  // a condition image that runs past the kept part
        CatNode root;
        root.m_Conditions = {w.AddCondition(SimpleCondition("ActionNodePlayTime"))};
        cases.push_back({"runs past the kept part", w.Write(root)});
    }
    {
        CatWriter w;  // a group that contains itself through a group condition
        CatCondition nested;
        nested.m_ClassName = "ConditionGroup";
        nested.m_ImageSize = 8;
        nested.m_Groups = {{4, 0}};
        // The first group added gets index 0, the index that the nested condition already refers
        // to, which closes the circle. No node uses the group, so the check has to cover groups on
        // their own.
        w.AddGroup({w.AddCondition(nested)});
        CatNode root;
        cases.push_back({"contains itself", w.Write(root)});
    }
    {
        CatWriter w;  // lists that nest a hundred-fold four times over
        int orMarker = w.AddCondition(SimpleCondition("OR"));
        for (int level = 0; level < 4; ++level) {
            std::vector<int> list;
            if (level < 3) {
                CatCondition nested;
                nested.m_ClassName = "ConditionGroup";
                nested.m_ImageSize = 8;
                nested.m_Groups = {{4, level + 1}};
                int next = w.AddCondition(nested);
                // Three levels of 100 references each reach the last group 100 * 100 * 100 =
                // 1,000,000 times, from only about 600 list entries. The loader must limit the
                // expanded cost, not the size of the image.
                for (int k = 0; k < 100; ++k) list.insert(list.end(), {next, orMarker});
            } else {
                list = {orMarker};
            }
            w.AddGroup(list);
        }
        CatNode root;
        cases.push_back({"costs more than", w.Write(root)});
    }
    for (const Case& c : cases) {
        std::string error;
        Tree tree = Load(c.image, &error);
        EXPECT_FALSE(tree) << c.what;
        EXPECT_EQ(error.rfind("Test.cat: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(CompressedActionTree, TruncatedAndCorruptImagesAreRejectedCleanly) {
    FixtureTree fixture;
    const std::vector<uint8_t>& image = fixture.image;
    for (size_t n = 0; n < image.size(); ++n) {
        // The first round passes an empty vector, whose data pointer may be null.
        std::vector<uint8_t> cut(image.begin(), image.begin() + n);
        EXPECT_FALSE(Load(cut)) << n;
        // The header still claims the full size: shortening the block alone
        // must be caught too.
    }

    // Random damage: every outcome is either a clean rejection or a tree
    // that can be walked, matched and played.
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    // A fixed seed gives the same damage on every run, so a failing round can be repeated. The
    // shift drops the low bits, which repeat after short periods in a generator of this kind.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int loaded = 0;
    for (int round = 0; round < 8000; ++round) {
        std::vector<uint8_t> damaged = image;
        int flips = 1 + next() % 4;
        // Every other round damages only the first part, where the structure is.
        size_t span = round % 2 ? damaged.size() : (damaged[6] << 8 | damaged[7]);
        for (int k = 0; k < flips; ++k) damaged[next() % span] = static_cast<uint8_t>(next());
        Tree tree = Load(damaged);
        if (!tree) continue;
        ++loaded;
        tree->Match(&context);
        std::vector<ActionNode*> stack{tree.get()};
        while (!stack.empty()) {
            ActionNode* node = stack.back();
            stack.pop_back();
            // A damaged record may give null, which delete accepts.
            for (int t = 0; t < node->GetTrackCount(); ++t) delete node->DecompressTrack(t);
            for (int c = 0; c < node->GetChildCount(); ++c) stack.push_back(node->GetChild(c));
        }
    }
    // If every image were rejected, the walk above would never run and the test would prove
    // nothing.
    EXPECT_GT(loaded, 0);
}
