/*
 * Compiles action trees written as text into images and checks the result in three ways. A valid
 * tree is loaded back, matched at two node times and has a track built from it. Faulty texts must
 * fail with a message that begins with the line number. Two spellings of the same tuning fields
 * must give identical bytes. Ids have to be declared before they are used, so conditions, groups
 * and tracks come ahead of the bank.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "writers/actiontree/CatText.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/EngineTracks.h"

TEST(CatText, CompilesATreeThatLoadsAndMatches) {
    // The track hi has "-" in place of a class and takes Print from base. It therefore starts at
    // 0.25 with the value 3 from base, and ends at 2.5 with its own text. "#77" gives a node a raw
    // key instead of a name.
    const char* text = R"(
// conditions first, then groups that use them, then the tree
condition early ActionNodePlayTime f32 4 1.0 s32 8 2
condition late  ActionNodePlayTime f32 4 1.0 s32 8 5
condition no    False
condition or    OR
group first early
condition nested ConditionGroup group 4 first
condition said  Print text 4 "hello there"
track base Print f32 12 0.25 s32 24 3
track hi   -     base base f32 16 2.5 text 28 "text"
bank Player {
  leaf Early if nested said play hi
  playable Late if late {
    leaf #77 if no or no
  }
  shared "Weapons.act" "Act/Weapons/"
}
)";
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    EnsureRegistries();
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Text.cat", &error));
    ASSERT_TRUE(tree) << error;
    ASSERT_EQ(tree->GetChildCount(), 3);
    EXPECT_EQ(tree->GetName(), ActionTreeName("Player"));
    EXPECT_EQ(tree->GetChild(1)->GetChild(0)->GetName().m_Value, 77u);

    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    EXPECT_EQ(tree->Match(&context), tree->GetChild(0));
    controller.m_fNodeTime = 3.0f;
    // At 3.0 Early's time < 1 fails and Late's time >= 1 holds. Late's only child needs a
    // condition that is false, so the match stops at Late itself.
    EXPECT_EQ(tree->Match(&context), tree->GetChild(1));

    std::unique_ptr<Track> track(tree->GetChild(0)->DecompressTrack(0));
    ASSERT_TRUE(track);
    auto* print = static_cast<PrintTrack*>(track.get());
    EXPECT_EQ(print->m_fTimeStart, 0.25f);
    EXPECT_EQ(print->m_fTimeEnd, 2.5f);
    EXPECT_EQ(print->m_Unused, 3);
    EXPECT_STREQ(print->m_Text.GetString(), "text");
}

TEST(CatText, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* prefix;
    };
    const Case cases[] = {
        {"bank A {\n  leaf B if missing\n}\n", "line 2: unknown id 'missing'"},
        {"condition c False\ncondition c False\n", "line 2: condition needs a new id"},
        {"bank A {\n", "line 1: missing '}'"},
        {"}\n", "line 1: unmatched '}'"},
        {"track t Print f32 0 1.0\n", "line 1: field offset '0'"},
        {"condition c Print text 4 \"open\n", "line 1: unterminated string"},
        {"leaf A\n", "line 1: the tree is one top-level bank block"},
        {"", "line 0: no tree"},
        {"track t ObjectButes m_sNoSuchField \"x\"\n", "line 1: 'm_sNoSuchField' is neither a field type nor a field of ObjectButes"},
        {"track t ActionMapButes m_Requests 1\n", "line 1: 'm_Requests' is neither"},     // a run needs an index
        {"track t ActionMapButes m_Requests[20] 1\n", "line 1: 'm_Requests[20]' is neither"},
        {"track t ProjectileButes m_nStreakRed\n", "line 1: field 'm_nStreakRed' needs a value"},
        {"track t Print m_nStreakRed 1\n", "line 1: 'm_nStreakRed' is neither"},        // not a tuning class
        {"track t ObjectButes m_nClassName DOOR\n", "line 1: 'm_nClassName' is neither"},  // another class's
        // A shared weighted condition would need two thresholds.
        {"condition half WeightedRandom f32 4 1\ncondition rest WeightedRandom f32 4 2\nbank A {\n  leaf B if half\n"
         "  leaf C if rest\n  bank D {\n    leaf E if half\n  }\n}\n",
         "line 9: condition 'half' is weighted in two choices with different thresholds"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(actc::CompileCatText(c.text, &image, &error)) << c.text;
        // Only the start of the message is compared, so the wording after the prefix is free to
        // change.
        EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << error;
    }
}

// A tuning field named by its member compiles to the same bytes as its type
// and offset, elements of runs included.
TEST(CatText, TuningFieldsByName) {
    // Elements of a run are four bytes apart: m_Requests[0] is at 24 and m_Requests[19] at 24 + 19
    // * 4 = 100.
    const char* byName = R"(
track p ProjectileButes m_nStreakRed 200 m_fRocketThrust 0.5 m_sFlyBySound "whirr" m_uWallDecal 7
track m ActionMapButes m_Requests[0] 3 m_Requests[19] 4
track d PropButes m_nClassName DOOR
bank B {
  leaf L play p m d
}
)";
    const char* byOffset = R"(
track p ProjectileButes s32 28 200 f32 264 0.5 text 180 "whirr" u16 362 7
track m ActionMapButes s32 24 3 s32 100 4
track d PropButes name 148 DOOR
bank B {
  leaf L play p m d
}
)";
    std::vector<uint8_t> named, offset;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(byName, &named, &error)) << error;
    ASSERT_TRUE(actc::CompileCatText(byOffset, &offset, &error)) << error;
    // The whole images are compared, so the two texts must also agree in ids, order and tree.
    EXPECT_EQ(named, offset);
}
