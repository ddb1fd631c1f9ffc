/*
 * These tests cover four things: turning a statistic into display text, the list of layout items,
 * the change measured in principal statistics, and the classes of gift numbers. The fixture resets
 * the table and installs texts that print their own key followed by their parameters, so one
 * expected string proves both which text was chosen and which numbers went into it. Values reach
 * the formatter from the table, through the setters, or from the fake sources the fixture holds.
 * The texts live in static storage, so the fixture has to undo them after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeStatsSources.h"
#include "game/core/Progress.h"
#include "game/hud/TextManager.h"
#include "game/progress/Stats.h"

namespace {

class StatsLayout : public ::testing::Test {
protected:
    void SetUp() override {
        CStats::Initialise();
        // Each text names its key, then takes its parameters.
        const struct {
            const char* key;
            const char16_t* params;
        } texts[] = {{"STAT_INT", u" ~i~"},         {"STAT_RATIO", u" ~i~ ~i~"},
                     {"STAT_FLOAT", u" ~i~"},       {"STAT_PCT", u" ~i~"},
                     {"STAT_DISTANCE", u" ~i~"},    {"STAT_MONEY", u" ~i~"},
                     {"STAT_TIME", u" ~i~ ~i~ ~i~"}, {"STAT_TIME_D", u" ~i~ ~i~ ~i~ ~i~"},
                     {"STAT_STRING", u" ~s~"}};
        for (const auto& text : texts) {
            // Building the wide string from a pair of char pointers widens character by character,
            // which is enough for plain ASCII keys.
            const std::u16string name(text.key, text.key + std::char_traits<char>::length(text.key));
            TextManager::AddText(text.key, u"<" + name + u">" + text.params);
        }
        TextManager::AddText("FAC_JOCKS", u"Ballers");
    }
    void TearDown() override {
        CStats::Shutdown();
        // TextManager is static and outlasts the fixture, so each key added in SetUp is
        // overwritten with an empty text here.
        for (const char* key : {"STAT_INT", "STAT_RATIO", "STAT_FLOAT", "STAT_PCT", "STAT_DISTANCE", "STAT_MONEY",
                                "STAT_TIME", "STAT_TIME_D", "STAT_STRING", "FAC_JOCKS"}) {
            TextManager::AddText(key, u"");
        }
    }
    static std::u16string Format(int stat) {
        char16_t buffer[64];
        // The filler shows whether the formatter wrote at all: an untouched buffer comes back as
        // 63 '#' characters. The zero in the last cell keeps the returned string bounded in that
        // case.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        buffer[63] = 0;
        CStatInfo::FormatToString(stat, buffer, 64);
        return buffer;
    }
    FakeStatsSources sources;
};

TEST_F(StatsLayout, EachKindFormatsItsKeyAndParameters) {
    CStats::SetAsInt(40, 12);          // count
    CStats::SetAsInt(1, 7);            // ratio out of 40
    CStats::SetAsFloat(5, 1500.0f);    // distance
    CStats::SetAsInt(58, 2599);        // money in cents
    // 86400000 + 3600000 + 60000 + 1000 milliseconds, so each of the four time parameters comes
    // out as 1.
    CStats::SetAsInt(2, 90061000);     // a day, an hour, a minute and a second
    // One millisecond short of an hour. The spare 999 milliseconds are dropped, not rounded up,
    // giving 0 59 59, and with no whole day the text with three parameters is used.
    CStats::SetAsInt(156, 3599999);
    CStats::SetAsInt(143, 3);          // taunts of faction 1
    // Statistic 263 is 16 as a percentage of 15: 1 of 8 is 12.5, which the text shows as 12.
    CStats::SetAsInt(16, 1);
    CStats::SetAsInt(15, 8);
    // Slot 2 of the collectables feeds statistic 268, giving the 4 and 30 expected below.
    sources.maxCollectable[2] = 30;
    sources.collected[2] = 4;
    struct Case {
        int stat;
        std::u16string text;
    };
    const Case cases[] = {
        {40, u"<STAT_INT> 12"},
        {1, u"<STAT_RATIO> 7 40"},
        {268, u"<STAT_RATIO> 4 30"},
        {279, u"<STAT_RATIO> 0 5"},
        {280, u"<STAT_RATIO> 0 11"},
        {263, u"<STAT_PCT> 12"},
        {5, u"<STAT_DISTANCE> 1"},
        {58, u"<STAT_MONEY> 2599"},
        {2, u"<STAT_TIME_D> 1 1 1 1"},
        {156, u"<STAT_TIME> 0 59 59"},
        {300, u"<STAT_STRING> Ballers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        EXPECT_EQ(Format(c.stat), c.text);
    }
    // The description depends on the current value: statistic 2 holds more than a day here and
    // gets the text with days, while 156 stays with three parameters.
    EXPECT_STREQ(CStatInfo::Describe(2).key, "STAT_TIME_D");
    EXPECT_EQ(CStatInfo::Describe(2).count, 4);
    EXPECT_EQ(CStatInfo::Describe(156).count, 3);
    EXPECT_EQ(CStatInfo::Describe(-1).key, nullptr);
    // 382 is the first number past the table. Nothing is written for it, not even a terminator.
    EXPECT_EQ(Format(382), std::u16string(63, u'#'));
    // A small buffer is cut and ended.
    char16_t small[6];
    CStatInfo::FormatToString(40, small, 6);
    // Six cells hold five characters and the terminator.
    EXPECT_EQ(std::u16string(small), u"<STAT");
}

TEST_F(StatsLayout, ItemsAreCountedAndOnlyStatisticRowsFormat) {
    CStats::LayoutAddGroup("STATS_GROUP_SCHOOL");
    CStats::LayoutAddHeading("STATS_HEAD_CLASSES");
    CStats::LayoutAddStat("STATS_ROW_MONEY", 40);
    ASSERT_EQ(CStats::GetNumLayoutItems(), 3);
    const CStatLayout* group = CStats::GetLayoutItem(0);
    const CStatLayout* heading = CStats::GetLayoutItem(1);
    const CStatLayout* row = CStats::GetLayoutItem(2);
    EXPECT_TRUE(group->IsGroup());
    // A group has no statistic of its own, and its field holds the largest 16-bit value instead.
    EXPECT_EQ(group->m_nStat, 65535);
    EXPECT_TRUE(heading->IsHeading());
    EXPECT_TRUE(row->IsStat());
    EXPECT_EQ(row->m_nStat, 40);
    // The label is kept as a hash of its key, so it is compared with a hash and not with text.
    EXPECT_EQ(row->m_nLabel, HashUCstring("STATS_ROW_MONEY"));
    EXPECT_EQ(CStats::GetLayoutItem(3), nullptr);
    EXPECT_EQ(CStats::GetLayoutItem(-1), nullptr);

    char16_t buffer[8] = u"keep";
    // Headings and groups leave the buffer as it was, so the earlier text must survive both calls.
    heading->FormatStat(buffer, 8);
    group->FormatStat(buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"keep");
    row->FormatStat(buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"<STAT_I");

    // A full layout refuses further items.
    for (int i = 3; i < 500; ++i) CStats::LayoutAddStat("STATS_ROW", i % 382);
    // The loop starts at 3, the number of items already present, so an item's index equals i.
    // Adding stops at 442 items, and the last one holds 441 % 382 = 59.
    EXPECT_EQ(CStats::GetNumLayoutItems(), 442);
    EXPECT_EQ(CStats::GetLayoutItem(441)->m_nStat, 441 % 382);
    // TearDown calls Shutdown again, so it has to work on a list that is already empty.
    CStats::Shutdown();
    EXPECT_EQ(CStats::GetNumLayoutItems(), 0);
}

TEST_F(StatsLayout, PrincipalStatisticsMeasureChange) {
    CStats::SetAsInt(46, 10);
    CStats::SetAsInt(0, 500);
    CStats::SetAsInt(159, 2);    // in the sum of 302
    // This call takes the current values as the baseline, so each difference reads 0 until
    // something changes.
    CStats::UpdatePrincipalStats();
    for (int i = 0; i < CStats::kNumPrincipal; ++i) EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(i), 0) << i;
    CStats::AddToInt(46, 4);
    CStats::AddToInt(0, 25);
    CStats::AddToInt(163, 1);
    EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(0), 4);
    // The six entries that name statistic 0 all measure it.
    for (int i : {12, 13, 16, 28, 34, 35}) EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(i), 25) << i;
    // Statistic 302 is computed, not stored. Adding 1 to 163, one of its parts, raises the sum
    // from 2 to 3, and the entry reports the difference of 1.
    EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(36), 1);
    EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(38), 0);
    EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(-1), 0);
}

TEST(StatsGiftClasses, EachNumberHasAtMostOneClass) {
    struct Case {
        int gift;
        bool normal, weapon, cash;
    };
    // The rows sit at the edges of the classes: 0 and 20 are normal, 21 is the weapon, 22 and 24
    // are cash, and -1 and 25 belong to none.
    const Case cases[] = {{-1, false, false, false}, {0, true, false, false},  {20, true, false, false},
                          {21, false, true, false},  {22, false, false, true}, {24, false, false, true},
                          {25, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        EXPECT_EQ(NGiftClassification::IsNormal(c.gift), c.normal);
        EXPECT_EQ(NGiftClassification::IsWeapon(c.gift), c.weapon);
        EXPECT_EQ(NGiftClassification::IsCash(c.gift), c.cash);
    }
}

}  // namespace
