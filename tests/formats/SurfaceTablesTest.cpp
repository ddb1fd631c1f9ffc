// The surface tables: what the writers store the readers read back, and the
// damaged texts they refuse or report.
#include <gtest/gtest.h>

#include "formats/SurfaceTables.h"

namespace {

using Limits = float[formats::kNumAdhesionGroups][formats::kNumAdhesionGroups];

TEST(AdhesionTable, WrittenTableReadsBack) {
    // The table is symmetric, so the loop sets each pair of mirrored cells together and gives the
    // 21 pairs different values. These run from 0.375 to 5.375 in steps of a quarter, which a
    // float holds exactly.
    std::array<std::array<float, 6>, 6> limits{};
    float v = 0.125f;
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c <= r; ++c) limits[r][c] = limits[c][r] = (v += 0.25f);
    // Both mirrored cells have to change, or the table would no longer be symmetric.
    limits[4][2] = limits[2][4] = 0.0f;  // stored as '-'
    const std::string text = formats::BuildAdhesionTable(limits);
    // Left uninitialised on purpose of the check below: the reader must fill all 36 cells,
    // including those above the diagonal.
    Limits read;
    // The result is zero for a good table and positive for a damaged one, so it can't be used like
    // a success flag.
    EXPECT_EQ(formats::ReadAdhesionTable(text.c_str(), "adh.dat", read), 0);
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(read[r][c], limits[r][c]) << r << "," << c;
}

TEST(AdhesionTable, DamagedTablesLeaveZerosAndSaySo) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
        float cell10;  // the second row's first value as read
    };
    // Row n holds n values after its letter, parted by commas or spaces. A short row keeps what it
    // has, so B reads as 2, while a value that can't be used becomes 0. Infinity counts as not a
    // number, although common float parsers accept the word.
    const Case cases[] = {
        {"empty", "", "ends after 0 of 6 rows", 0.0f},
        {"only comments", "; nothing\n;more\n", "ends after 0 of 6 rows", 0.0f},
        {"short row", "A 1\nB 2\nC 3, 4, 5\n", "line 2: row 2 holds 1 of its 2 values", 2.0f},
        {"not a number", "A 1\nB x, 3\nC 1 1 1\nD 1 1 1 1\nE 1 1 1 1 1\nF 1 1 1 1 1 1\n",
         "line 2: adhesion value 1 of row 2 is not a number", 0.0f},
        {"infinite", "A 1\nB inf 2\n", "is not a number", 0.0f},
    };
    for (const Case& c : cases) {
        Limits read;
        // A marker that no case expects, so a cell the reader failed to set would show up.
        read[1][0] = 99.0f;
        // The details go to stderr and not to the caller. gtest allows one stderr capture at a
        // time, so each pass must collect its text before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_GT(formats::ReadAdhesionTable(c.text, "adh.dat", read), 0) << c.what;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("adh.dat"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_FLOAT_EQ(read[1][0], c.cell10) << c.what;
    }
}

TEST(SurfaceData, WrittenTableReadsBack) {
    // The 7 is there to show that a non-zero number is read as true and not kept as it is.
    const std::vector<std::array<int, 6>> records = {{0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 1}, {0, 7, 0, 0, 1, 0}};
    // Surfaces not set below point at record 0, so 3 and 66 are the two that show whether
    // positions are kept.
    std::vector<int> recordOf(formats::kNumSurfaceTypes, 0);
    recordOf[3] = 2;
    recordOf[66] = 1;
    formats::SurfaceDataTable read;
    std::string why;
    ASSERT_TRUE(formats::ReadSurfaceData(formats::BuildSurfaceData(records, recordOf), read, why)) << why;
    // Fatal, since the loop below indexes the records that were read.
    ASSERT_EQ(read.records.size(), records.size());
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(read.records[r][k], records[r][k] != 0) << r << "," << k;
    for (int s = 0; s < formats::kNumSurfaceTypes; ++s) EXPECT_EQ(read.recordOfSurface[size_t(s)], recordOf[size_t(s)]);
}

TEST(SurfaceData, DamagedTablesAreRefusedNamingTheLine) {
    // A valid tail with one index line for each surface type, so the cases that add it have no
    // fault other than their own.
    std::string surfaces;
    for (int s = 0; s < formats::kNumSurfaceTypes; ++s) surfaces += "0\n";
    const std::string record = "1 0 0 0 0 0\n";
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"empty", "", "line 0: the first line must hold the record count"},
        {"count is a word", "# c\nmany\n", "line 2: the first line must hold the record count"},
        {"negative count", "-1\n", "line 1: record count out of range"},
        {"huge count", "257\n", "line 1: record count out of range"},
        {"short record", "1\n1 0 0 0 0\n" + surfaces, "line 2: a record needs six integers"},
        {"surfaces cut short", "1\n" + record + surfaces.substr(0, 10), "line 7: each surface type needs one record index"},
        {"index past the records", "1\n" + record + "1\n" + surfaces, "line 3: record index out of range"},
    };
    for (const Case& c : cases) {
        formats::SurfaceDataTable read;
        std::string why;
        EXPECT_FALSE(formats::ReadSurfaceData(c.text, read, why)) << c.what;
        // Compares the whole message, so a change to its wording or its line number fails the
        // test.
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_TRUE(read.records.empty()) << c.what;
    }
    // Comments, blank lines, CR line ends and text after the numbers are fine.
    formats::SurfaceDataTable read;
    std::string why;
    // The count here is indented, has a word after it and ends in CR LF, and it comes after a
    // comment and a blank line.
    EXPECT_TRUE(formats::ReadSurfaceData("# head\r\n\n  1 trailing\r\n" + record + surfaces, read, why)) << why;
}

}  // namespace
