#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "base/Random.h"

TEST(Hash, KnownKeys) {
    EXPECT_EQ(HashUCstring("abc"), 1124178u);
    EXPECT_EQ(HashUCstring("ABC"), 1124178u);
    EXPECT_EQ(HashUCstring("aBc"), HashStringJS("ABC"));
    EXPECT_EQ(HashUCstring(""), 0u);
    EXPECT_EQ(HashUCstring("a"), 65u);
    // High bytes count as negative and are not folded.
    EXPECT_EQ(HashUCstring("\xE9"), 2147483625u);
    EXPECT_EQ(HashStringJS("abc"), HashStringJS("abc"));
    EXPECT_NE(HashStringJS("abc"), HashStringJS("ABC"));
}

TEST(Hash, OverlongNameIsRefused) {
    std::string ok(kMaxHashNameLength - 1, 'x');
    std::string tooLong(kMaxHashNameLength, 'x');
    EXPECT_NE(HashUCstring(ok.c_str()), 0u);
    EXPECT_EQ(HashUCstring(tooLong.c_str()), 0u);
}

// The key of a counted name, four characters to a step, against the
// terminated one over every remainder of four and the letters that fold.
TEST(Hash, CountedNameKeysAsTerminated) {
    const std::string text = "Prop_az{`AZ@[\xE9\x7F\x01 street_LAMP09";
    for (size_t length = 0; length <= text.size(); ++length) {
        const std::string name = text.substr(0, length);
        EXPECT_EQ(HashUCstring(text.data(), length), HashUCstring(name.c_str())) << length;
    }
}

// Counted keys taken eight characters at a time, against the terminated
// key, over names of random bytes (high bytes and letters of both cases).
TEST(Hash, CountedNameKeysOfRandomBytes) {
    uint32_t state = 12345u;
    for (int round = 0; round < 200; ++round) {
        std::string name;
        const size_t length = static_cast<size_t>(round % 41);
        while (name.size() < length) {
            state = state * 1103515245u + 12345u;
            const char c = static_cast<char>(state >> 16);
            if (c != '\0') name.push_back(c);
        }
        EXPECT_EQ(HashUCstring(name.data(), name.size()), HashUCstring(name.c_str())) << round;
    }
}

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = base::sRandomSeed; savedMti_ = base::mti; }
    void TearDown() override { base::sRandomSeed = saved_; base::mti = savedMti_; }
    int32_t saved_ = 0;
    int32_t savedMti_ = 0;
};

TEST_F(RandomTest, UnseededSequence) {
    base::sRandomSeed = 180371;
    EXPECT_EQ(base::Random(), 884011750);
    EXPECT_EQ(base::Random(), 1293612304);
    EXPECT_EQ(base::Random(), 617551100);
}

TEST_F(RandomTest, DegenerateStates) {
    for (int32_t s : {0, 0x7FFFFFFF}) {
        base::sRandomSeed = s;
        EXPECT_EQ(base::Random(), 0x7FFFFFFF);
        EXPECT_EQ(base::Random(), 0x7FFFFFFF);
    }
    for (int32_t s : {-5, -1000000, 1, 2147483646}) {
        base::sRandomSeed = s;
        int32_t v = base::Random();
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 2147483646);
    }
}

TEST_F(RandomTest, RangesAndReal) {
    base::sRandomSeed = 1;
    EXPECT_EQ(base::Random(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = base::Random(0, 10);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
        float f = base::RandomReal();
        EXPECT_GT(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // A state that converts to 2^31 in single precision gives exactly 1.0.
    EXPECT_EQ(static_cast<float>(2147483600) / 2147483648.0f, 1.0f);
}

TEST_F(RandomTest, TwisterSeedsItselfWith5489) {
    base::mti = 625;
    uint32_t first = base::RandomMT();
    base::SeedRandomMT(5489u);
    EXPECT_EQ(base::RandomMT(), first);
    EXPECT_EQ(first, 3499211612u);  // the reference generator's first output
    base::SeedRandom(5489u);
    EXPECT_EQ(base::sRandomSeed, static_cast<int32_t>(3499211612u));
}
