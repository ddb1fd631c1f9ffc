#pragma once
// The biology lesson's guide traces and the outlines the dissection
// pictures are painted from: one table that the game's stage set-ups and the
// texture writers share, so that every cut line lies on its picture.
//
// Open guide lines are given by their first and last node and a bow (how far
// the middle of the line stands off the chord, to the chord's right seen from
// the first node: positive bows a left-to-right line downwards); the nodes
// are spread evenly along it. Organ outlines are closed polygons in the
// organ texture's own unit square (x and y from -1 to 1, y downwards); a
// close-up's loop is that polygon resampled evenly by arc length, scaled by
// half the texture's size times the item's scale, around the item's centre.
// Coordinates are the virtual screen's, from its centre, before any aspect
// scaling.

namespace formats {

struct OutlinePoint {
    float x = 0.0f, y = 0.0f;
};

struct GuideLine {
    OutlinePoint first, last;
    float bow = 0.0f;
    int count = 0;
};

// An organ picture: its texture name, its size in texels and its outline.
struct OrganShape {
    const char* texture = nullptr;
    int width = 0, height = 0;
    int pointCount = 0;
    const OutlinePoint* points = nullptr;
};

// A body (or flap) picture painted as a filled outline in its own unit
// square, like an organ, with a fill colour.
struct BodyShape {
    const char* texture = nullptr;
    int width = 0, height = 0;
    int pointCount = 0;
    const OutlinePoint* points = nullptr;
    unsigned char red = 0, green = 0, blue = 0;
};

constexpr int kMaxTraceNodes = 64;

// The nodes of an open line: line.count of them (at most max, at least 2
// when the count is), the first and the last exactly. Returns the number
// written.
int GuideLineNodes(const GuideLine& line, OutlinePoint* out, int max);

// count nodes around an organ's outline placed at centre with scale,
// starting at the outline's first point and going its way round. Returns the
// number written (0 for a shape without points).
int OrganLoopNodes(const OrganShape& shape, int count, OutlinePoint centre, float scale, OutlinePoint* out,
                   int max);

// Whether a point of the unit square lies inside a closed outline (even-odd).
bool InsideOutline(const OutlinePoint* points, int pointCount, float x, float y);

// The frog's, the alien's and the bat's organ pictures and bodies.
namespace dissection {
extern const OrganShape kFrogHeart, kFrogStomach, kFrogIntestines;
extern const OrganShape kAlienHeart, kAlienKidney, kAlienSpleen, kAlienStomach;
extern const OrganShape kBatHeart, kBatLungs, kBatLiver;
// A rounded body and a skin flap every animal's pictures can share.
extern const OutlinePoint kRoundBody[];
extern const int kRoundBodyPoints;
extern const OutlinePoint kFlapRight[];
extern const int kFlapRightPoints;
}  // namespace dissection

}  // namespace formats
