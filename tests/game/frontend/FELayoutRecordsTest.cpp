// The layout's records as screens read them: alignment and aspect names in
// any letter case with their fallbacks, placement on the virtual screen,
// text styles whose misspelt names are named and keep their field, and the
// name tables' edges.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Sprite2d.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FELayout.h"

namespace {

using formats::LayoutArchive;

// Builds small layout archives in memory, enters a block with ReadT_Begin and has each record read
// one named value. A bad name usually costs only its own field and adds a fault to the archive, so
// the tests look at both the record and the fault text. Placement also depends on the static
// screen size and pixel aspect, which the fixture fixes at 640 by 480 with square pixels and puts
// back afterwards.
class FELayoutRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Silences the printing only; the archive still collects its faults, and Faults below
        // reads them from there.
        LayoutArchive::ms_bPrintFaults = false;
        m_savedPar[0] = CSprite2d::s_gPAR_x;
        m_savedPar[1] = CSprite2d::s_gPAR_y;
        m_savedPar[2] = CSprite2d::s_gPhysical_PAR_x;
        m_savedPar[3] = CSprite2d::s_gPhysical_PAR_y;
        m_savedSize[0] = SCREEN_WIDTH;
        m_savedSize[1] = SCREEN_HEIGHT;
        SCREEN_WIDTH = 640;
        SCREEN_HEIGHT = 480;
        CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);
    }
    void TearDown() override {
        // Not saved in SetUp: printing ends up on, whatever it was before the test.
        LayoutArchive::ms_bPrintFaults = true;
        CSprite2d::SetPixelAspectRatio(m_savedPar[0], m_savedPar[1], m_savedPar[2], m_savedPar[3]);
        SCREEN_WIDTH = m_savedSize[0];
        SCREEN_HEIGHT = m_savedSize[1];
    }
    // Joins the faults into one string, so a single find searches them all and a failed check can
    // show the whole list.
    static std::string Faults(const LayoutArchive& archive) {
        std::string all;
        for (const std::string& f : archive.Faults()) all += f + "\n";
        return all;
    }

private:
    float m_savedPar[4] = {};
    uint32_t m_savedSize[2] = {};
};

TEST_F(FELayoutRecords, PositionsPlaceFromTheirAnchor) {
    struct Case {
        const char* value;
        CPositionInfo::AlignmentEnum alignment;
        float x, y;
    };
    // The offsets are added to the anchor: center -20 10 gives 320 - 20 = 300 and 240 + 10 = 250,
    // and BOTTOMRIGHT -10 -10 gives 630 and 470. The unknown name lands on LEFT, so 0 + 4 and 240
    // + 4 = 244.
    const Case cases[] = {
        {"TopLeft 5 6", CPositionInfo::TOPLEFT, 5, 6},
        {"center -20 10", CPositionInfo::CENTER, 300, 250},
        {"BOTTOMRIGHT -10 -10", CPositionInfo::BOTTOMRIGHT, 630, 470},
        {"top 0 0", CPositionInfo::TOP, 320, 0},
        {"Middle 4 4", CPositionInfo::LEFT, 4, 244},  // unknown: left column, centre row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LayoutArchive archive(std::string("S\nBEGIN\n\tPos \"") + c.value + "\"\nEND\n", "Frontend.HDT");
        archive.ReadT_Begin("S");
        CPositionInfo position;
        // True for the unknown alignment too: the value was read, and only its name fell back.
        EXPECT_TRUE(position.ReadFromArchive(archive, "Pos"));
        EXPECT_EQ(position.m_eAlignment, c.alignment);
        EXPECT_FLOAT_EQ(position.GetXPos(), c.x);
        EXPECT_FLOAT_EQ(position.GetYPos(), c.y);
    }
    LayoutArchive unknown("S\nBEGIN\n\tPos \"Middle 4 4\"\nEND\n", "Frontend.HDT");
    unknown.ReadT_Begin("S");
    CPositionInfo position;
    position.ReadFromArchive(unknown, "Pos");
    EXPECT_NE(Faults(unknown).find("line 3: \"Pos\": \"Middle\" is not an alignment"), std::string::npos)
        << Faults(unknown);
}

TEST_F(FELayoutRecords, GraphicsScaleTheirSizeAndTouchTheirEdge) {
    // Pixels of aspect 0.75 make the size correction visible: the width of 100 becomes 75 under
    // WIDTH, and the 80 becomes 60 under NONE as well, while the height of 20 stays.
    CSprite2d::SetPixelAspectRatio(0.75f, 1.0f, 0.75f, 1.0f);
    LayoutArchive archive(
        "S\nBEGIN\n\tA \"BOTTOMRIGHT 0 0 100 40 width\"\n\tB \"center 10 5 80 20 NONE\"\n"
        "\tC \"TOPLEFT 1 2 3 4 sideways\"\n\tD \"TOPLEFT 1 2 3\"\nEND\n",
        "Frontend.HDT");
    archive.ReadT_Begin("S");
    // The nines appear nowhere in the archive text, so finding one afterwards proves that the
    // field was not written.
    CGraphicInfo a, b, c, d(CPositionInfo::TOP, CGraphicInfo::NONE, 9, 9, 9, 9);
    ASSERT_TRUE(a.ReadFromArchive(archive, "A"));
    ASSERT_TRUE(b.ReadFromArchive(archive, "B"));
    ASSERT_TRUE(c.ReadFromArchive(archive, "C"));
    // A missing number refuses the whole value, whereas the unknown word in C costs only the
    // aspect, which falls back to HEIGHT.
    EXPECT_FALSE(d.ReadFromArchive(archive, "D"));
    EXPECT_EQ(a.m_eAspectCorrection, CGraphicInfo::WIDTH);
    EXPECT_EQ(b.m_eAspectCorrection, CGraphicInfo::NONE);
    EXPECT_EQ(c.m_eAspectCorrection, CGraphicInfo::HEIGHT);
    EXPECT_FLOAT_EQ(a.GetWidth(), 75.0f);
    // With offsets of 0 the anchored corner touches the screen's corner: the left edge is 640 - 75
    // = 565.
    EXPECT_FLOAT_EQ(a.GetLeft() + a.GetWidth(), 640.0f);
    EXPECT_FLOAT_EQ(a.GetTop() + a.GetHeight(), 480.0f);
    // A centred graphic is placed by its corrected size: 10 + (640 - 60) / 2 = 300 across and 5 +
    // (480 - 20) / 2 = 235 down.
    EXPECT_FLOAT_EQ(b.GetLeft(), 10.0f + (640.0f - 60.0f) * 0.5f);
    EXPECT_FLOAT_EQ(b.GetTop(), 5.0f + (480.0f - 20.0f) * 0.5f);
    // The value that does not scan leaves the record as it was.
    EXPECT_EQ(d.m_eAlignment, CPositionInfo::TOP);
    // The text does give a width, 3, before it runs out, yet the 9 stays: a value that fails part
    // of the way leaves no field half changed.
    EXPECT_FLOAT_EQ(d.m_fWidth, 9.0f);
    EXPECT_NE(Faults(archive).find("line 6: \"D\": no height; the record keeps its default"), std::string::npos)
        << Faults(archive);
}

TEST_F(FELayoutRecords, TextStylesNameAMisspeltNameAndKeepThatField) {
    LayoutArchive archive(
        "S\nBEGIN\n\tGood \"Right Large 2 3 14 Yellow\"\n\tBad \"Right Huge 2 3 14 white\"\nEND\n", "Frontend.HDT");
    archive.ReadT_Begin("S");
    CTextStyle good, bad;
    ASSERT_TRUE(good.ReadFromArchive(archive, "Good"));
    EXPECT_EQ(good.Justification(), JustificationEnum::RIGHT);
    EXPECT_EQ(good.Size(), TextSizeEnum::LARGE);
    EXPECT_EQ(good.Colour(), TextColourEnum::YELLOW);
    EXPECT_FLOAT_EQ(good.m_fLineSpacing, 14.0f);
    EXPECT_EQ(good.m_bDropShadow, 1);

    // Still true with two bad names. The justification is taken from the text, while size and
    // colour keep what a default-made style holds.
    ASSERT_TRUE(bad.ReadFromArchive(archive, "Bad"));
    EXPECT_EQ(bad.Justification(), JustificationEnum::RIGHT);
    EXPECT_EQ(bad.Size(), TextSizeEnum::GENERIC);
    EXPECT_EQ(bad.Colour(), TextColourEnum::GREYED_OUT);
    const std::string faults = Faults(archive);
    EXPECT_NE(faults.find("line 4: \"Bad\": \"Huge\" is not a text size"), std::string::npos) << faults;
    // Colour names must match in letter case, unlike alignments, so white is refused where White
    // would do. Both faults come from one value, so reading goes on after the first bad name.
    EXPECT_NE(faults.find("line 4: \"Bad\": \"white\" is not a text colour"), std::string::npos) << faults;

    // A style made from its six values has no drop shadow, while the one read from the text above
    // has it set.
    const CTextStyle made(JustificationEnum::CENTRE, TextSizeEnum::SMALL, 1, 2, 3, TextColourEnum::RED);
    EXPECT_EQ(made.m_bDropShadow, 0);
    EXPECT_EQ(made.m_bEmphasis, 0);
}

TEST_F(FELayoutRecords, NameTablesAnswerTheirEdges) {
    EXPECT_STREQ(FrontEndScreenEnum::GetName(0), "Load");
    // 27 is the last screen with a name. One past it and -1 both answer INVALID, so a caller gets
    // a printable string for a bad index too.
    EXPECT_STREQ(FrontEndScreenEnum::GetName(27), "FEAbortTournament");
    EXPECT_STREQ(FrontEndScreenEnum::GetName(28), "INVALID");
    EXPECT_STREQ(FrontEndScreenEnum::GetName(-1), "INVALID");
    EXPECT_EQ(TextColourEnum::GetType("White"), TextColourEnum::WHITE);
    EXPECT_EQ(TextColourEnum::GetType("white"), -1);
    EXPECT_STREQ(TextColourEnum::GetName(11), "INVALID");
    EXPECT_EQ(TextSizeEnum::GetType("VeryLarge"), TextSizeEnum::VERYLARGE);
    EXPECT_EQ(JustificationEnum::GetValue("Full"), JustificationEnum::FULL);
    EXPECT_EQ(ScreenTypeEnum::GetType("OtherMenu"), ScreenTypeEnum::OTHER_MENU);
    EXPECT_EQ(SeparatorTypeEnum::GetType("GrispCrest"), SeparatorTypeEnum::GRISP_CREST);
    // A null name is answered like an unknown one, with -1, and is not read.
    EXPECT_EQ(SeparatorTypeEnum::GetType(nullptr), -1);
}

}  // namespace
