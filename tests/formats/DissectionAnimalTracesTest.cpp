// The guide traces of the perch, the pig, the pigeon, the rat and the
// turtle: every cut stage has its row with the node count and closure the
// lesson asks for, its end nodes exactly, and nodes spaced as the pictures
// need them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/DissectionAnimalTraces.h"

namespace animal_traces_test {

using formats::OutlinePoint;
using formats::dissection::TraceRow;

struct Expected {
    int animal;
    int twoPlayer;
    // The cut stages in order: "stage:nodes" with an o for an open line and
    // a c for a loop.
    const char* cuts;
    float lineMin, lineMax, loopMin, loopMax;
    float centreWithin;  // how far a loop's middle may stand off its organ
};

// Rat 1, perch 2, pigeon 3, pig 4, turtle 6.
const Expected kExpected[] = {
    {2, 0, "2:19c 4:30c 7:39c 10:29c 13:34c", 0, 0, 13, 52, 15},
    {2, 1, "2:19c 4:30c 7:39c 10:29c 13:34c", 0, 0, 13, 52, 15},
    {4, 0, "2:27c 5:26c 7:10o 8:6o 9:7o 13:24c 16:39c 19:28c 22:36c", 15, 33, 17, 41, 30},
    {4, 1, "5:26c 7:10o 8:6o 9:7o 13:24c 16:39c 19:28c 22:36c", 15, 33, 17, 41, 30},
    {3, 0, "1:9o 2:8o 3:5o 7:21c 10:34c 13:8o", 20, 45, 20, 34, 12},
    {3, 1, "1:9o 2:8o 3:5o 7:21c 10:34c 13:8o", 20, 45, 20, 34, 12},
    {1, 0, "1:14o 2:7o 3:6o 7:18c 10:34c 13:34c 16:28c", 15, 42, 15, 42, 30},
    {1, 1, "1:11o 2:6o 3:6o 7:18c 10:34c 13:34c 16:28c", 15, 42, 15, 42, 30},
    // The one-player close-ups are outlines: their spacing before scaling.
    {6, 0, "1:7o 4:18c 7:18c 10:28c 13:34c 16:34c", 15, 42, 29, 40, 10},
    {6, 1, "1:20c 4:33c 7:15c 10:25c 13:29c 16:28c", 0, 0, 17, 49, 0},
};

// "Our own" spacings stay within a tenth of the bounds the pictures give.
constexpr float kSlack = 0.1f;

std::string Cuts(int animal, int twoPlayer) {
    int count = 0;
    const TraceRow* rows = formats::dissection::AnimalTraceRows(&count);
    std::string out;
    for (int i = 0; i < count; ++i) {
        const TraceRow& row = rows[i];
        if (row.animal != animal || row.twoPlayer != twoPlayer) continue;
        if (!out.empty()) out += ' ';
        out += std::to_string(row.stage) + ':' + std::to_string(row.count) + (row.closed ? 'c' : 'o');
    }
    return out;
}

TEST(DissectionAnimalTraces, EveryCutStageHasItsCountClosureEndsAndSpacing) {
    for (const Expected& want : kExpected) {
        SCOPED_TRACE(testing::Message() << "animal " << want.animal << (want.twoPlayer ? " two players" : " one"));
        EXPECT_EQ(Cuts(want.animal, want.twoPlayer), want.cuts);
        int count = 0;
        const TraceRow* rows = formats::dissection::AnimalTraceRows(&count);
        for (int i = 0; i < count; ++i) {
            const TraceRow& row = rows[i];
            if (row.animal != want.animal || row.twoPlayer != want.twoPlayer) continue;
            SCOPED_TRACE(testing::Message() << "stage " << row.stage);
            EXPECT_EQ(formats::dissection::FindAnimalTrace(row.animal, row.twoPlayer, row.stage), &row);
            OutlinePoint nodes[formats::kMaxTraceNodes];
            ASSERT_LE(row.count, formats::kMaxTraceNodes);
            ASSERT_EQ(formats::dissection::AnimalTraceNodes(row, nodes, formats::kMaxTraceNodes), row.count);
            const OutlinePoint* cached = formats::dissection::CachedAnimalTraceNodes(row);
            ASSERT_NE(cached, nullptr);
            EXPECT_EQ(cached[row.count - 1].x, nodes[row.count - 1].x);
            // The end nodes are the lesson's own, to the last digit.
            EXPECT_EQ(nodes[0].x, row.first.x);
            EXPECT_EQ(nodes[0].y, row.first.y);
            EXPECT_EQ(nodes[row.count - 1].x, row.last.x);
            EXPECT_EQ(nodes[row.count - 1].y, row.last.y);
            const float lo = row.closed ? want.loopMin : want.lineMin, hi = row.closed ? want.loopMax : want.lineMax;
            const int segments = row.closed ? row.count : row.count - 1;
            float cx = 0.0f, cy = 0.0f;
            for (int n = 0; n < row.count; ++n) {
                cx += nodes[n].x / float(row.count);
                cy += nodes[n].y / float(row.count);
            }
            for (int n = 0; n < segments; ++n) {
                const OutlinePoint a = nodes[n], b = nodes[(n + 1) % row.count];
                const float step = std::hypot(b.x - a.x, b.y - a.y);
                EXPECT_GE(step, lo * (1.0f - kSlack)) << "segment " << n;
                EXPECT_LE(step, hi * (1.0f + kSlack)) << "segment " << n;
            }
            if (row.closed == 0) continue;
            // A loop goes once round its middle, which lies inside it and,
            // where the lesson bounds it, near the organ.
            EXPECT_TRUE(formats::InsideOutline(nodes, row.count, row.centre.x, row.centre.y));
            if (want.centreWithin > 0.0f) {
                EXPECT_LE(std::hypot(cx - row.centre.x, cy - row.centre.y), want.centreWithin);
            }
        }
    }
}

TEST(DissectionAnimalTraces, StagesWithoutACutHaveNoRowAndShortBuffersAreKept) {
    EXPECT_EQ(formats::dissection::FindAnimalTrace(2, 0, 0), nullptr);   // the perch's pins
    EXPECT_EQ(formats::dissection::FindAnimalTrace(4, 1, 2), nullptr);   // no snout for two players
    EXPECT_EQ(formats::dissection::FindAnimalTrace(0, 0, 1), nullptr);   // the frog's are its own
    const TraceRow* row = formats::dissection::FindAnimalTrace(3, 0, 10);
    ASSERT_NE(row, nullptr);
    OutlinePoint few[5];
    EXPECT_EQ(formats::dissection::AnimalTraceNodes(*row, few, 5), 5);
    EXPECT_EQ(formats::dissection::AnimalTraceNodes(*row, nullptr, 5), 0);
    TraceRow stray = *row;
    EXPECT_EQ(formats::dissection::CachedAnimalTraceNodes(stray), nullptr);
}

}  // namespace animal_traces_test
