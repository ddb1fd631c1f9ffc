/*
 * Builds handling records, writes them as text and reads them back, then checks what the reader
 * makes of damaged text. HandlingKart gives a record that passes, and the fault tests spoil one
 * field or one line of it at a time. HandlingReadTable reads under a fixed file name, and
 * HandlingSaysLine looks for that name and a line number among the faults. The rule behind the
 * tests is that a bad line costs only itself: it is named, and the good lines after it still
 * become records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/HandlingFile.h"

namespace {

using formats::HandlingCarLine;
using formats::HandlingTable;

// Every field that the reader checks must stay within its range here, because the fault tests
// expect this line to be read and blame a failure on the one field they change.
HandlingCarLine HandlingKart() {
    HandlingCarLine c;
    c.id = formats::HandlingIdOf("kart");
    c.mass = 150.0f;
    c.dimensions = {1.2f, 1.8f, 0.6f};
    c.centreOfMass = {0.0f, 0.0f, -0.1f};
    c.percentSubmerged = 85;
    c.tractionMultiplier = 1.1f;
    c.tractionLoss = 0.85f;
    c.tractionBias = 0.5f;
    c.gears = 1;
    c.maxVelocity = 80.0f;
    c.driveForce = 24.0f;
    c.driveType = 'R';
    c.engineType = 'P';
    c.brakeDeceleration = 8.0f;
    c.brakeBias = 0.5f;
    c.steeringLock = 30.0f;
    c.suspensionForce = 2.2f;
    c.suspensionDamping = 0.12f;
    c.collisionDamage = 0.3f;
    c.suspensionUpper = 0.15f;
    c.suspensionLower = -0.12f;
    c.suspensionBias = 0.5f;
    c.driveTorqueFactor = 0.4f;
    c.flags = 0x28000;
    c.frontLights = 1;
    c.rearLights = 2;
    c.knockDownDamage = 8.0f;
    return c;
}

HandlingTable HandlingReadTable(const std::string& text) {
    return formats::ReadHandling(text.data(), text.size(), "HANDLING.CFG");
}

bool HandlingSaysLine(const HandlingTable& t, int line) {
    const std::string mark = "line " + std::to_string(line) + ":";
    for (const std::string& f : t.faults)
        if (f.find(mark) != std::string::npos && f.find("HANDLING.CFG") != std::string::npos) return true;
    return false;
}

// The search returns the first entry that begins the token, so a name that is the start of a later
// one would hide it. Every name must therefore find its own index. A name not in the table gives
// the table's size, and so does null.
TEST(HandlingFile, IdentifiersAreNamedOnceAndNoneHidesALaterOne) {
    // The table is handed over as one run of characters, with kHandlingIdLength as the step from
    // entry to entry.
    const char* ids = &formats::kHandlingIdentifiers[0][0];
    for (int i = 0; i < formats::kHandlingIds; ++i) {
        const char* name = formats::kHandlingIdentifiers[i];
        ASSERT_GT(std::strlen(name), 0u) << i;
        ASSERT_LE(std::strlen(name), 9u) << name;
        EXPECT_EQ(formats::FindExactWord(name, ids, formats::kHandlingIdLength, formats::kHandlingIds), i) << name;
        EXPECT_EQ(formats::HandlingIdOf(name), i) << name;
    }
    EXPECT_EQ(formats::HandlingIdOf("nosuchcar"), formats::kHandlingIds);
    EXPECT_EQ(formats::HandlingIdOf(nullptr), formats::kHandlingIds);
    // The word search takes the first entry that begins the token.
    const char table[3][formats::kHandlingIdLength] = {"van", "vanette", "cab"};
    // "van" begins "vanette" and stands first, so the result is 0 although entry 1 matches in
    // full. "ca" below is shorter than "cab", no entry begins it, and the result is the count, 3.
    EXPECT_EQ(formats::FindExactWord("vanette", &table[0][0], formats::kHandlingIdLength, 3), 0);
    EXPECT_EQ(formats::FindExactWord("ca", &table[0][0], formats::kHandlingIdLength, 3), 3);
}

TEST(HandlingFile, WrittenRecordsReadBackWhole) {
    HandlingTable table;
    table.cars.push_back(HandlingKart());
    formats::HandlingBikeLine bike;
    bike.id = formats::HandlingIdOf("scooter");
    // Each position gets its own value, so two swapped fields would show, and multiples of 0.25
    // are exact in a float.
    for (size_t i = 0; i < bike.reals.size(); ++i) bike.reals[i] = 0.25f * static_cast<float>(i);
    table.bikes.push_back(bike);
    formats::HandlingBoatLine boat;
    boat.id = formats::HandlingIdOf("dinghy");
    for (size_t i = 0; i < boat.reals.size(); ++i) boat.reals[i] = 1.0f + static_cast<float>(i);
    table.boats.push_back(boat);

    const std::string text = formats::WriteHandling(table);
    EXPECT_NE(text.find(";the end\r\n"), std::string::npos);
    const HandlingTable back = HandlingReadTable(text);
    EXPECT_TRUE(back.faults.empty());
    EXPECT_TRUE(back.ended);
    ASSERT_EQ(back.cars.size(), 1u);
    const HandlingCarLine& c = back.cars[0];
    EXPECT_EQ(c.id, table.cars[0].id);
    EXPECT_EQ(c.mass, 150.0f);
    // 1.2, 1.8 and 0.6 have no exact binary form, yet they are compared exactly: the text must
    // carry enough digits to give the same floats again.
    EXPECT_EQ(c.dimensions, table.cars[0].dimensions);
    EXPECT_EQ(c.percentSubmerged, 85);
    EXPECT_EQ(c.driveType, 'R');
    EXPECT_EQ(c.flags, 0x28000u);
    EXPECT_EQ(c.knockDownDamage, 8.0f);
    ASSERT_EQ(back.bikes.size(), 1u);
    EXPECT_EQ(back.bikes[0].reals, bike.reals);
    ASSERT_EQ(back.boats.size(), 1u);
    EXPECT_EQ(back.boats[0].reals, boat.reals);
}

// Faults: each is named with the file and line, and the rest of the table
// still reads.
TEST(HandlingFile, CorruptLinesArePassedOverAndNamed) {
    const std::string good = formats::WriteHandlingCarLine(HandlingKart());
    HandlingCarLine weightless = HandlingKart();
    weightless.mass = 0.0f;
    HandlingCarLine flat = HandlingKart();
    flat.dimensions[2] = 0.0f;
    HandlingCarLine sunk = HandlingKart();
    sunk.percentSubmerged = 0;
    HandlingCarLine geared = HandlingKart();
    geared.gears = 6;
    formats::HandlingBikeLine carAsBike;
    // The identifier is a known one but belongs to a car, so the line fails on its kind and not on
    // its name.
    carAsBike.id = formats::HandlingIdOf("saloon");
    struct Case {
        const char* what;
        std::string line;
    } cases[] = {
        {"zero mass", formats::WriteHandlingCarLine(weightless)},
        {"zero size", formats::WriteHandlingCarLine(flat)},
        {"zero submerged share", formats::WriteHandlingCarLine(sunk)},
        {"six gears", formats::WriteHandlingCarLine(geared)},
        {"unknown identifier", "wheelbarrow 10 1 1 1"},
        {"a bike line outside the two-wheeler ids", formats::WriteHandlingBikeLine(carAsBike)},
        {"an over-long line", good + std::string(200, ' ') + "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandlingTable t = HandlingReadTable("; header\r\n" + c.line + "\r\n" + good + "\r\n;the end\r\n");
        EXPECT_TRUE(HandlingSaysLine(t, 2));
        // Most of the bad lines are car lines too, so a count of one also shows that the bad one
        // left no record.
        EXPECT_EQ(t.cars.size(), 1u) << "the good line after it";
        EXPECT_TRUE(t.bikes.empty());
        EXPECT_TRUE(t.ended);
    }
}

TEST(HandlingFile, CutAndForeignFilesReadWhatIsWhole) {
    const std::string good = formats::WriteHandlingCarLine(HandlingKart());
    // No end line: read to the last whole line, said.
    HandlingTable t = HandlingReadTable(good + "\r\n" + good + "\r\n");
    EXPECT_EQ(t.cars.size(), 2u);
    EXPECT_FALSE(t.ended);
    // The missing end line is the one fault; both records are whole.
    EXPECT_EQ(t.faults.size(), 1u);
    // Cut inside a line: the part line is not read.
    t = HandlingReadTable(good + "\r\n" + good.substr(0, 20));
    EXPECT_EQ(t.cars.size(), 1u);
    EXPECT_TRUE(HandlingSaysLine(t, 2));
    // Text after the end line is ignored; bare LF ends lines too.
    t = HandlingReadTable(good + "\n;the end\nwheelbarrow\n");
    // "wheelbarrow" would be an unknown identifier if it were read, so the empty fault list below
    // shows that reading stopped at the end line.
    EXPECT_EQ(t.cars.size(), 1u);
    EXPECT_TRUE(t.faults.empty());
    // Binary bytes, NULs among them, give no record and no overrun.
    std::string binary;
    // 7919 is odd, so the low byte goes through all 256 values in every 256 steps: 16 times each,
    // NUL and line feed included.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    t = HandlingReadTable(binary);
    EXPECT_TRUE(t.cars.empty());
    EXPECT_FALSE(t.faults.empty());
    // Null text with a length of 10, and no file name either: the result is an empty table.
    t = formats::ReadHandling(nullptr, 10, nullptr);
    EXPECT_TRUE(t.cars.empty());
}

}  // namespace
