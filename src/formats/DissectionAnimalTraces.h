#pragma once
// The guide traces of the perch, the pig, the pigeon, the rat and the
// turtle: one row per cut stage and game type. A row keeps the trace's node
// count, whether it closes, and its first and last node exactly; the nodes
// between are spread evenly by arc length, along a bowed line for an open
// cut, or round a loop about a centre for a closed one. The turtle's
// one-player close-ups are outlines round the origin that the stage scales
// and moves onto its zoomed organ.
//
// Coordinates are those of DissectionOutlines.h: the virtual screen's, from
// its centre, before any aspect scaling, player 1's half in the two-player
// game.
#include "formats/DissectionOutlines.h"

namespace formats::dissection {

struct TraceRow {
    int animal = 0;      // the lesson's animal number
    int twoPlayer = 0;   // 0 the one-player script, 1 the two-player one
    int stage = 0;
    int closed = 0;      // 0 an open line, 1 a loop
    int count = 0;       // nodes
    OutlinePoint first, last;
    OutlinePoint centre;  // a loop's middle; unused for a line
    // A line's bow (DissectionOutlines.h); a loop's width over its height
    // about the centre (1 round, more for a wide organ).
    float shape = 0.0f;
    // Non-zero for an outline round the origin that the stage scales by this
    // and places on the zoomed organ; 0 for nodes stored as they are.
    float outlineScale = 0.0f;
};

// Every row, and the row of a stage (null when the stage cuts nothing).
const TraceRow* AnimalTraceRows(int* count);
const TraceRow* FindAnimalTrace(int animal, int twoPlayer, int stage);

// The row's nodes: row.count of them (at most max), the first and the last
// exactly. Returns the number written.
int AnimalTraceNodes(const TraceRow& row, OutlinePoint* out, int max);

// The row's nodes, worked out once and kept: the stages copy them.
const OutlinePoint* CachedAnimalTraceNodes(const TraceRow& row);

}  // namespace formats::dissection
