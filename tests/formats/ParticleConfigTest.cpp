// The older particles' systems file: fields by token, and damaged files
// (no end line, empty lines, over-long lines, a seventh system, binary).
#include <gtest/gtest.h>

#include <string>

#include "formats/ParticleConfig.h"

namespace {

// A system line: its name, then tokens 1-40 where `set` gives (token,
// text) pairs and every other token is 0.
std::string SystemLine(const char* name, std::initializer_list<std::pair<int, const char*>> set) {
    // Slot 0 is the name and slots 1 to 40 the numbers, so a token's number in a test is also its
    // index here.
    std::string tokens[41];
    for (std::string& t : tokens) t = "0";
    tokens[0] = name;
    // The token number is not checked, so callers must keep it between 0 and 40.
    for (const auto& [k, text] : set) tokens[k] = text;
    std::string line;
    for (const std::string& t : tokens) line += (line.empty() ? "" : " ") + t;
    return line + "\n";
}

// Passes the size along with the data, so a zero byte in the text reaches the reader instead of
// ending the text.
formats::ParticleConfig Read(const std::string& text) {
    return formats::ReadParticleConfig(text.data(), text.size(), "Config/PARTICLE.CFG");
}

TEST(ParticleConfig, TokensFillTheirFields) {
    const std::string text =
        "; sparks\n" +
        SystemLine("grit", {{1, "10"}, {2, "20"}, {3, "30"}, {9, "0.5"}, {10, "-0.01"}, {14, "200"}, {15, "4"},
                            {16, "-8"}, {23, "3"}, {25, "4"}, {27, "0.02"}, {28, "96"}, {29, "1500"}, {30, "0.1"},
                            {31, "0.2"}, {35, "1.5"}, {36, "0.3"}, {37, "0.4"}, {38, "0.7"}, {39, "30"}, {40, "292"}}) +
        ";the end\n" + SystemLine("after", {{1, "99"}});
    const formats::ParticleConfig c = Read(text);
    // The first comment line is passed over, but ";the end" stops the reading, so the complete
    // system named "after" is not taken.
    ASSERT_EQ(c.systems.size(), 1u) << "nothing after the end line is read";
    EXPECT_TRUE(c.ended);
    EXPECT_TRUE(c.faults.empty());
    const formats::ParticleSystemConfig& s = c.systems[0];
    EXPECT_EQ(s.red, 10);
    EXPECT_EQ(s.green, 20);
    EXPECT_EQ(s.blue, 30);
    EXPECT_FLOAT_EQ(s.initialSize, 0.5f);
    EXPECT_FLOAT_EQ(s.sizeChange, -0.01f);
    EXPECT_EQ(s.initialAlpha, 200);
    EXPECT_EQ(s.fadeDivisor, 4);
    EXPECT_EQ(s.fadeAmount, -8);
    EXPECT_EQ(s.frameDelay, 3);
    EXPECT_EQ(s.lastFrame, 4);
    EXPECT_FLOAT_EQ(s.gravity, 0.02f);
    // Token 28 is a percentage and is stored as a code: 96 becomes 5, as the table below lists.
    EXPECT_EQ(s.damping, 5);
    EXPECT_EQ(s.lifeSpan, 1500);
    EXPECT_FLOAT_EQ(s.positionJitter, 0.1f);
    EXPECT_FLOAT_EQ(s.velocityJitter, 0.2f);
    EXPECT_FLOAT_EQ(s.stretch, 1.5f);
    EXPECT_FLOAT_EQ(s.widthGrowth, 0.3f);
    EXPECT_FLOAT_EQ(s.heightGrowth, 0.4f);
    EXPECT_FLOAT_EQ(s.windFactor, 0.7f);
    // The token is 30 and the field holds 30 * 30 = 900.
    EXPECT_FLOAT_EQ(s.creationRangeSquared, 900.0f) << "kept squared";
    EXPECT_EQ(s.flags, 292u);

    // The two arrays are read side by side and must stay the same length. Both 100 and 0 percent
    // give code 0.
    const int percents[] = {50, 80, 90, 95, 96, 99, 100, 0};
    const int codes[] = {1, 2, 3, 4, 5, 6, 0, 0};
    for (size_t i = 0; i < std::size(percents); ++i) EXPECT_EQ(formats::DampingCode(percents[i]), codes[i]);
}

TEST(ParticleConfig, DamagedFilesReadWhatTheyCanAndNameTheRest) {
    const std::string longLine = "long " + std::string(300, '7') + "\n";
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += SystemLine(("s" + std::to_string(i)).c_str(), {{1, std::to_string(i + 1).c_str()}});
    struct Case {
        const char* what;
        std::string text;
        size_t systems;
        bool ended;
        std::string fault;  // empty: none; else text the one fault holds
    };
    // A missing end line only leaves ended false and is no fault, and a system cut off after two
    // numbers still counts. The binary line states its length of 9 because it begins with a zero
    // byte.
    const Case cases[] = {
        {"no end line", SystemLine("a", {{1, "5"}}) + SystemLine("b", {{1, "6"}}), 2, false, ""},
        {"cut inside a line", SystemLine("a", {{1, "5"}}) + "b 6 7", 2, false, ""},
        {"empty lines", "\n\n" + SystemLine("a", {{1, "5"}}) + "\r\n\n" + SystemLine("b", {{1, "6"}}) + ";the end\n",
         2, true, ""},
        {"over-long line", SystemLine("a", {{1, "5"}}) + longLine + ";the end\n", 1, true,
         "Config/PARTICLE.CFG:2: line longer than"},
        {"seventh system", seven + ";the end\n", 6, true, "Config/PARTICLE.CFG:7: more than 6 particle systems"},
        {"binary", std::string("\x00\x01\x7f\xff\x10 zz\n", 9) + SystemLine("a", {{1, "5"}}), 1, false,
         "Config/PARTICLE.CFG:1: line holds bytes that are not text"},
        {"empty file", "", 0, false, ""},
    };
    for (const Case& c : cases) {
        const formats::ParticleConfig r = Read(c.text);
        EXPECT_EQ(r.systems.size(), c.systems) << c.what;
        EXPECT_EQ(r.ended, c.ended) << c.what;
        if (c.fault.empty()) {
            EXPECT_TRUE(r.faults.empty()) << c.what << ": " << (r.faults.empty() ? "" : r.faults[0]);
        } else {
            ASSERT_EQ(r.faults.size(), 1u) << c.what;
            EXPECT_EQ(r.faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << r.faults[0];
        }
        if (!r.systems.empty()) {
            // The first system is read correctly whatever is wrong around it: s0 has red 1 in the
            // seven-system text, and "a" has 5 in the others.
            EXPECT_EQ(r.systems[0].red, c.what == std::string("seventh system") ? 1 : 5) << c.what;
        }
    }
}

TEST(ParticleConfig, AFortySecondTokenStartsTheNextSystem) {
    std::string line = SystemLine("a", {{1, "5"}});
    // Takes off the newline so that "b 9 8" continues the same line. The name and 40 numbers make
    // 41 tokens, and the next one, "b", becomes the name of a second system.
    line.pop_back();
    line += " b 9 8\n";
    const formats::ParticleConfig r = Read(line + ";the end\n");
    ASSERT_EQ(r.systems.size(), 2u);
    EXPECT_EQ(r.systems[1].red, 9);
    EXPECT_EQ(r.systems[1].green, 8);
}

}  // namespace
