/*
 * Checks the reader and writer of the vehicle population table, in which an area's name is
 * followed by four lines of four counts. Text goes through ReadVehPopText, which returns the
 * parsed table together with what the reader printed to stderr. The tests cover a written table
 * read back, count lines that spoil their block, and input that is cut short, empty or too long.
 * Area names and numbers are translated by two small callbacks that must agree with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/VehPopFile.h"

namespace {

// Two invented areas: "Quayside" 0 and "Loft_Halls" 7.
int VehPopTestArea(const char* name) {
    if (std::strcmp(name, "Quayside") == 0) return 0;
    if (std::strcmp(name, "Loft_Halls") == 0) return 7;
    // A negative number tells the reader that the name is not an area.
    return -1;
}

const char* VehPopTestName(int area) { return area == 0 ? "Quayside" : area == 7 ? "Loft_Halls" : nullptr; }

struct VehPopRead {
    formats::VehPopTable table;
    std::string said;
};

VehPopRead ReadVehPopText(const std::string& text) {
    // The capture has to be closed again before the next one starts, as googletest allows one at a
    // time for a stream.
    testing::internal::CaptureStderr();
    VehPopRead r{formats::ReadVehPop(text.data(), text.size(), "traffic.dat", VehPopTestArea), ""};
    r.said = testing::internal::GetCapturedStderr();
    return r;
}

TEST(VehPopFile, WrittenTableReadsBackPastCommentsAndUnknownNames) {
    formats::VehPopTable source;
    formats::VehPopArea loft;
    loft.area = 7;
    // Every row differs from the others, so periods read back in the wrong order would not compare
    // equal.
    loft.periods = {{{5, 3, 2, 1}, {4, 2, 2, 0}, {3, 1, 1, 1}, {0, 0, 0, 0}}};
    source.areas = {loft};
    // An unknown name before the block is passed over; the block still reads.
    const std::string text = "Nowhere_Street\n\n# a note\n" + formats::WriteVehPop(source, VehPopTestName);
    const VehPopRead r = ReadVehPopText(text);
    EXPECT_TRUE(r.table.faults.empty()) << r.said;
    ASSERT_EQ(r.table.areas.size(), 1u);
    EXPECT_EQ(r.table.areas[0].area, 7);
    EXPECT_EQ(r.table.areas[0].periods, loft.periods);
}

// Each malformed count line is named with the file and its line, and its
// whole block is left out; the next block still reads.
TEST(VehPopFile, MalformedCountLineSkipsItsBlock) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"4 2 1", "short"},
        {"4 2 x 1", "not a number"},
        {"4 2 1.5 1", "not whole"},
        {"4 2 300 1", "beyond a byte"},
        {"-1 0 0 0", "negative total"},
        {"99999999999999999999 1 1 1", "overflow"},
    };
    for (const Case& c : cases) {
        // The faulty line is the second count line of Quayside and the third line of the text. Two
        // good lines follow it, which the reader must pass over before it can find Loft_Halls.
        const std::string text = std::string("Quayside\n1 1 0 0\n") + c.line + "\n1 1 0 0\n1 1 0 0\nLoft_Halls\n" +
                                  "2 1 1 0\n2 1 1 0\n2 1 1 0\n2 1 1 0\n";
        const VehPopRead r = ReadVehPopText(text);
        ASSERT_EQ(r.table.faults.size(), 1u) << c.why;
        EXPECT_NE(r.table.faults[0].find("traffic.dat: line 3"), std::string::npos) << c.why << ": " << r.said;
        ASSERT_EQ(r.table.areas.size(), 1u) << c.why;
        EXPECT_EQ(r.table.areas[0].area, 7) << c.why;
    }
}

TEST(VehPopFile, CutShortOrEmptyInputGivesNoAreas) {
    const VehPopRead cut = ReadVehPopText("Quayside\n1 1 0 0\n2 1 1 0\n");
    EXPECT_TRUE(cut.table.areas.empty());
    ASSERT_EQ(cut.table.faults.size(), 1u);
    EXPECT_NE(cut.table.faults[0].find("line 1"), std::string::npos);

    const VehPopRead none = ReadVehPopText("");
    EXPECT_TRUE(none.table.areas.empty());
    EXPECT_TRUE(none.table.faults.empty());
    testing::internal::CaptureStderr();
    // Null data with a length of 10 must still give an empty table, with the file name null as
    // well. The captured output is thrown away, as nothing is asked of its wording.
    EXPECT_TRUE(formats::ReadVehPop(nullptr, 10, nullptr, VehPopTestArea).areas.empty());
    testing::internal::GetCapturedStderr();

    // A line past the loader's length is cut, told, and the rest ignored.
    const VehPopRead longLine = ReadVehPopText("Quayside\n1 1 0 0 " + std::string(400, '7') + "\n1 1 0 0\n1 1 0 0\n1 1 0 0\n");
    EXPECT_FALSE(longLine.table.faults.empty());
    EXPECT_NE(longLine.said.find("too long"), std::string::npos);
}

}  // namespace
