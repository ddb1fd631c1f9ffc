// Mirrors: the table's reader and its guards, the zone that makes a mirror
// current, the reflection and the aspect ratio near it.
#include <gtest/gtest.h>

#include <string>

#include "formats/MirrorFile.h"
#include "game/core/GameState.h"
#include "game/core/VisibleArea.h"
#include "game/visuals/ReflectionManager.h"
#include "VisualsTestDoubles.h"

namespace {

// The text is built in memory; this name is handed to the reader, which puts it in its fault
// messages.
constexpr const char* kMirrorFile = "mirrors.dat";
constexpr int kMirrorArea = 34;

// A 2 × 2 mirror on the wall y = 5 facing -y, the camera zone before it
// and zone height 0..3.
formats::MirrorRecord MirrorRecordAt(float x, const char* area = "Poor_Cloth") {
    formats::MirrorRecord r;
    // Top pair first, then bottom pair, each from low x to high x. The reflection test relies on
    // this order giving a normal along -y.
    const float corners[4][3] = {{x, 5, 2}, {x + 2, 5, 2}, {x, 5, 0}, {x + 2, 5, 0}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) r.corners[c][k] = corners[c][k];
    r.area = area;
    // The zone reaches 3 units past the mirror on both sides in x and ends at the wall, y = 5. For
    // x = 0 it spans -3..5, for x = 10 it spans 7..15.
    r.zoneMin[0] = x - 3, r.zoneMin[1] = 0, r.zoneMin[2] = 0;
    r.zoneMax[0] = x + 5, r.zoneMax[1] = 5, r.zoneMax[2] = 3;
    r.farClip = 20.0f;
    r.highest = 3.0f;
    r.lowest = -3.0f;
    r.fogDistance = 15.0f;
    return r;
}

class Mirrors : public ::testing::Test {
protected:
    void SetUp() override {
        m_area = CGameState::currArea;
        CGameState::currArea = kMirrorArea;
        ReflectionManager::Create();
    }
    void TearDown() override {
        // One test points this at a function of its own; left set, it would keep later tests from
        // finding a mirror.
        ReflectionManager::ms_pClothingVisible = nullptr;
        ReflectionManager::Destroy();
        CGameState::currArea = m_area;
    }
    static void Load(const std::vector<formats::MirrorRecord>& mirrors) {
        // Records reach the manager as text, so these tests go through the writer and the reader
        // as well as the manager.
        const std::string text = formats::WriteMirrors(mirrors);
        ReflectionManager::LoadFromText(text.data(), text.size(), kMirrorFile);
    }
    visuals_test::PlacedCamera camera;
    int m_area = 0;
};

TEST(MirrorFile, ReadsWhatIsWrittenAndSkipsCommentsAndBlankLines) {
    // The skipped lines are a comment, an empty line, one with only blanks and a carriage return,
    // and a comment that follows two bytes above 127.
    const std::string text = "# a comment\n\n  \t\r\n\x90\x90 # comment after high bytes\n" +
                             formats::WriteMirrors({MirrorRecordAt(0), MirrorRecordAt(10)}).substr(0);
    const formats::MirrorTable t = formats::ReadMirrors(text.data(), text.size(), kMirrorFile);
    // front() is evaluated only when the expectation fails, that is, when there is a first entry
    // to show.
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
    ASSERT_EQ(t.mirrors.size(), 2u);
    EXPECT_EQ(t.mirrors[1].area, "Poor_Cloth");
    // Corner 1 is the right end of the top edge: 10 + 2 = 12.
    EXPECT_FLOAT_EQ(t.mirrors[1].corners[1][0], 12.0f);
    EXPECT_FLOAT_EQ(t.mirrors[1].zoneMax[2], 3.0f);
    EXPECT_FLOAT_EQ(t.mirrors[1].farClip, 20.0f);
    EXPECT_FLOAT_EQ(t.mirrors[1].fogDistance, 15.0f);
}

TEST(MirrorFile, BadLinesAreLeftOutAndNamed) {
    // Cuts off what the writer puts out even for an empty table, leaving one bare record line to
    // damage in different ways.
    const std::string good = formats::WriteMirrors({MirrorRecordAt(0)}).substr(formats::WriteMirrors({}).size());
    // Cutting at the last space removes the final field and the newline, so the newline is put
    // back.
    std::string shortLine = good.substr(0, good.rfind(' ')) + "\n";  // 24 fields
    std::string longLine = good;
    // The blanks go in before the newline and add no field, so length is the only thing wrong with
    // this line.
    longLine.insert(longLine.size() - 1, std::string(300, ' '));
    std::string wideName = good;
    // Replaces the first six letters only, so the name becomes 65 q's followed by "loth", 69
    // characters in all.
    wideName.replace(wideName.find("Poor_Cloth"), 6, std::string(65, 'q'));
    std::string commas = good;
    // Commas must separate fields just as blanks do, so this line is expected to read like the
    // good one.
    for (char& c : commas)
        if (c == ' ') c = ',';
    std::string notNumber = good;
    notNumber.replace(0, 1, "x");
    struct Case {
        const char* what;
        std::string line;
        const char* fault;  // null: read
    };
    const Case cases[] = {{"short", shortLine, "24 fields"},      {"over-long", longLine, "longer than 255"},
                          {"wide name", wideName, "area name"}, {"commas", commas, nullptr},
                          {"not a number", notNumber, "not a number"}};
    for (const Case& c : cases) {
        const std::string text = good + c.line;
        const formats::MirrorTable t = formats::ReadMirrors(text.data(), text.size(), kMirrorFile);
        if (c.fault == nullptr) {
            EXPECT_EQ(t.mirrors.size(), 2u) << c.what;
            EXPECT_TRUE(t.faults.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(t.mirrors.size(), 1u) << c.what;
        ASSERT_EQ(t.faults.size(), 1u) << c.what;
        EXPECT_NE(t.faults[0].find("mirrors.dat line 2"), std::string::npos) << t.faults[0];
        EXPECT_NE(t.faults[0].find(c.fault), std::string::npos) << t.faults[0];
    }
}

TEST(MirrorFile, ATwentySixthMirrorIsRefusedNamedOnce) {
    std::vector<formats::MirrorRecord> many;
    // Two records more than the 25 that are kept, so a reader that reported every refused record
    // would give two faults instead of one.
    for (int i = 0; i < 27; ++i) many.push_back(MirrorRecordAt(float(10 * i)));
    const std::string text = formats::WriteMirrors(many);
    const formats::MirrorTable t = formats::ReadMirrors(text.data(), text.size(), kMirrorFile);
    EXPECT_EQ(t.mirrors.size(), 25u);
    ASSERT_EQ(t.faults.size(), 1u);
    EXPECT_NE(t.faults[0].find("line 27"), std::string::npos) << t.faults[0];
}

TEST_F(Mirrors, TheCameraStrictlyInsideAZoneOfTheCurrentAreaMakesItsMirrorCurrent) {
    Load({MirrorRecordAt(0), MirrorRecordAt(10)});
    struct Case {
        CVector camera;
        int area;
        int mirror;
    };
    // The zones -3..5 and 7..15 don't touch, so x alone picks the mirror. The cases on a face use
    // y = 0, the zone's low side, and z = 3, its top; the last one changes only the area.
    const Case cases[] = {
        {CVector(1, 2, 1.5f), kMirrorArea, 0},  {CVector(11, 2, 1.5f), kMirrorArea, 1},
        {CVector(1, 0, 1.5f), kMirrorArea, -1},  // on the zone's face
        {CVector(1, 2, 3.0f), kMirrorArea, -1},  {CVector(1, 2, 1.5f), kMirrorArea + 1, -1},
    };
    for (const Case& c : cases) {
        camera.at = c.camera;
        CGameState::currArea = c.area;
        EXPECT_EQ(ReflectionManager::CheckForMirrors(), c.mirror != -1);
        EXPECT_EQ(ReflectionManager::ms_nCurrentMirrorIndex, c.mirror) << c.camera.x << " " << c.camera.y;
    }
}

TEST_F(Mirrors, TheMirrorInUseStaysCurrentWhereZonesOverlap) {
    Load({MirrorRecordAt(0), MirrorRecordAt(4)});  // zones -3..5 and 1..9 overlap in x
    // x = 6 lies only in the second zone, which makes mirror 1 current before the camera moves
    // into the overlap.
    camera.at = CVector(6, 2, 1);
    ASSERT_TRUE(ReflectionManager::CheckForMirrors());
    ASSERT_EQ(ReflectionManager::ms_nCurrentMirrorIndex, 1);
    // Rendering comes between the two checks so that mirror 1 counts as in use; at x = 3 a plain
    // search from the start of the table would give 0.
    ReflectionManager::RenderReflectedScene();
    camera.at = CVector(3, 2, 1);  // in both
    ReflectionManager::CheckForMirrors();
    EXPECT_EQ(ReflectionManager::ms_nCurrentMirrorIndex, 1) << "the one in use, not the first in the table";
}

TEST_F(Mirrors, NoMirrorWhileTheClothingScreenShows) {
    Load({MirrorRecordAt(0)});
    camera.at = CVector(1, 2, 1);
    // The camera stands inside the zone in the right area, so only this answer can account for the
    // missing mirror.
    ReflectionManager::ms_pClothingVisible = [] { return true; };
    EXPECT_FALSE(ReflectionManager::CheckForMirrors());
    EXPECT_EQ(ReflectionManager::ms_nCurrentMirrorIndex, -1);
}

TEST_F(Mirrors, ReflectionMirrorsPointsInThePlaneAndTheFacingBoxStandsBeforeIt) {
    Load({MirrorRecordAt(0)});
    const ReflectionInfo& m = ReflectionManager::Mirror(0);
    EXPECT_NEAR(m.Normal().y, -1.0f, 1e-6f) << "the mirror faces the room";
    CMatrix point;
    point.pos = CVector(1, 2, 1);
    // The plane is y = 5, so a point at y = 2 lands at 2 * 5 - 2 = 8, while x, which runs along
    // the wall, is unchanged.
    const CMatrix image = ReflectionManager::ReflectionMatrix(m) * point;
    EXPECT_NEAR(image.pos.y, 8.0f, 1e-5f) << "3 before the wall is 3 behind it";
    EXPECT_NEAR(image.pos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(image.forward.y, -1.0f, 1e-6f) << "looking at the mirror, the image looks back";
    ReflectionManager::ComputeFacing(m, CVector(0, 1, 0));
    // The dot product of the view direction (0, 1, 0) and the normal (0, -1, 0): -1 is straight
    // into the mirror, +1 would be straight away from it.
    EXPECT_NEAR(ReflectionManager::ms_fCurrentMirrorFacing, -1.0f, 1e-6f) << "the player looks into it";
    EXPECT_LT(ReflectionManager::ms_vecCurrentMirrorMin.y, 5.0f);
    // The box begins 1.25 units in front of the wall: 5 - 1.25 = 3.75.
    EXPECT_NEAR(ReflectionManager::ms_vecCurrentMirrorMin.y, 3.75f, 1e-5f);
}

TEST_F(Mirrors, TheAspectNearTheMirrorBlendsToTheCamerasOwn) {
    ReflectionInfo m;
    m.farClip = 20.0f;
    // With its aspect left at the default, the mirror has none of its own to blend from, and the
    // camera's 1.5 comes back at each distance.
    for (float d : {0.0f, 5.0f, 30.0f}) EXPECT_FLOAT_EQ(ReflectionManager::AspectAt(m, d, 1.5f), 1.5f) << d;
    m.aspect = 1.0f;
    EXPECT_FLOAT_EQ(ReflectionManager::AspectAt(m, 0.0f, 1.5f), 1.0f);
    // The blend runs over 10 units here, half the far clip set above: at 5 it is halfway from 1.0
    // to 1.5.
    EXPECT_FLOAT_EQ(ReflectionManager::AspectAt(m, 5.0f, 1.5f), 1.25f);
    EXPECT_FLOAT_EQ(ReflectionManager::AspectAt(m, 10.0f, 1.5f), 1.5f);
}

}  // namespace
