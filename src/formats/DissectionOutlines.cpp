/*
 * Places evenly spaced nodes along guide curves and tests points against outlines. GuideLineNodes
 * walks an open, bowed line and keeps both its ends; OrganLoopNodes walks a closed polygon from a
 * unit-square shape, scaled and moved to a centre. InsideOutline works on any list of corners in
 * the same coordinates as the point tested. The shape tables at the end supply the polygons, and
 * several organs share one outline.
 */
#include "formats/DissectionOutlines.h"

#include <cmath>

namespace formats {

namespace {

float Length(OutlinePoint a, OutlinePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A point of the bowed line at parameter t (0 to 1): the chord plus a
// parabola standing off it by bow at the middle.
OutlinePoint OnLine(const GuideLine& line, float t) {
    const float dx = line.last.x - line.first.x, dy = line.last.y - line.first.y;
    const float chord = std::hypot(dx, dy);
    // The normal is the chord turned a quarter. With y downwards, a left-to-right line bows down
    // for a positive bow and up for a negative one. A chord of length 0 gets no normal, which
    // leaves the whole line on its first point.
    const float nx = chord > 0.0f ? -dy / chord : 0.0f, ny = chord > 0.0f ? dx / chord : 0.0f;
    // The factor 4t(1 - t) is 0 at both ends and 1 in the middle: a bow of -21 stands off by
    // -15.75 at t = 0.25 and by the full -21 at t = 0.5.
    const float off = line.bow * 4.0f * t * (1.0f - t);
    return {line.first.x + dx * t + nx * off, line.first.y + dy * t + ny * off};
}

}  // namespace

int GuideLineNodes(const GuideLine& line, OutlinePoint* out, int max) {
    const int count = line.count < max ? line.count : max;
    if (count <= 0 || out == nullptr) return 0;
    if (count == 1) {
        out[0] = line.first;
        return 1;
    }
    // Even steps by arc length: sample the curve finely, then walk it.
    constexpr int kSamples = 256;
    float lengths[kSamples + 1];
    lengths[0] = 0.0f;
    OutlinePoint prev = line.first;
    for (int i = 1; i <= kSamples; ++i) {
        const OutlinePoint p = OnLine(line, float(i) / kSamples);
        lengths[i] = lengths[i - 1] + Length(prev, p);
        prev = p;
    }
    const float total = lengths[kSamples];
    // Wanted lengths grow with n, so the search carries on from the last segment found and does
    // not start over.
    int s = 0;
    for (int n = 0; n < count; ++n) {
        if (n == 0) {
            out[n] = line.first;
            continue;
        }
        if (n == count - 1) {
            out[n] = line.last;
            continue;
        }
        const float want = total * float(n) / float(count - 1);
        while (s < kSamples && lengths[s + 1] < want) ++s;
        const float span = lengths[s + 1] - lengths[s];
        const float f = span > 0.0f ? (want - lengths[s]) / span : 0.0f;
        // Interpolates the parameter and not the position, so a node lies on the parabola itself
        // and not on the straight piece between two samples.
        out[n] = OnLine(line, (float(s) + f) / kSamples);
    }
    return count;
}

int OrganLoopNodes(const OrganShape& shape, int count, OutlinePoint centre, float scale, OutlinePoint* out,
                   int max) {
    if (shape.pointCount <= 0 || shape.points == nullptr || out == nullptr) return 0;
    if (count > max) count = max;
    if (count <= 0) return 0;
    // Shape points run from -1 to 1, hence the halves: the heart's 64 at scale 1 gives 32, and its
    // corner at x 0.95 lands 30.4 from the centre.
    const float hx = 0.5f * float(shape.width) * scale, hy = 0.5f * float(shape.height) * scale;
    auto at = [&](int i) {
        // The wrap makes the point after the last one the first again, which supplies the closing
        // edge.
        const OutlinePoint p = shape.points[i % shape.pointCount];
        return OutlinePoint{centre.x + p.x * hx, centre.y + p.y * hy};
    };
    float total = 0.0f;
    for (int i = 0; i < shape.pointCount; ++i) total += Length(at(i), at(i + 1));
    int edge = 0;
    float walked = 0.0f;  // length up to the start of edge
    for (int n = 0; n < count; ++n) {
        // Divides by count, not count - 1, since a loop also has a gap from its last node back to
        // the first. A length of 400 with 20 nodes puts them at 0, 20 and so on to 380.
        const float want = total * float(n) / float(count);
        // Stops at the closing edge at the latest, so rounding in walked cannot carry the search
        // round a second time.
        while (edge < shape.pointCount - 1 && walked + Length(at(edge), at(edge + 1)) < want) {
            walked += Length(at(edge), at(edge + 1));
            ++edge;
        }
        const OutlinePoint a = at(edge), b = at(edge + 1);
        const float span = Length(a, b);
        const float f = span > 0.0f ? (want - walked) / span : 0.0f;
        out[n] = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
    return count;
}

// Counts the edges that a ray to the right of the point crosses; an odd number means inside. For a
// square with corners at 0.95 either way, the origin meets just the right edge and is inside,
// while x = 2 meets none. With no points the answer is false.
bool InsideOutline(const OutlinePoint* points, int pointCount, float x, float y) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (int i = 0, j = pointCount - 1; i < pointCount; j = i++) {
        const OutlinePoint a = points[i], b = points[j];
        // Comparing both ends with the same strict test counts a corner at the ray's height once
        // where the outline passes through it. It also skips level edges, so the division by b.y -
        // a.y is not reached with 0.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

namespace dissection {

namespace {

// Outlines in the unit square, clockwise on screen (y downwards).
constexpr OutlinePoint kHeart[] = {{0.0f, -0.55f}, {0.35f, -0.92f}, {0.8f, -0.85f}, {0.95f, -0.35f},
                                   {0.6f, 0.3f},   {0.0f, 0.92f},   {-0.6f, 0.3f},  {-0.95f, -0.35f},
                                   {-0.8f, -0.85f}, {-0.35f, -0.92f}};
constexpr OutlinePoint kBean[] = {{0.0f, -0.9f}, {0.6f, -0.8f},  {0.92f, -0.3f}, {0.85f, 0.4f},
                                  {0.45f, 0.88f}, {-0.1f, 0.7f}, {-0.3f, 0.25f}, {-0.75f, 0.5f},
                                  {-0.92f, 0.0f}, {-0.7f, -0.6f}};
constexpr OutlinePoint kCoil[] = {{-0.2f, -0.92f}, {0.5f, -0.85f}, {0.92f, -0.45f}, {0.75f, 0.0f},
                                  {0.92f, 0.45f},  {0.5f, 0.9f},   {-0.1f, 0.75f},  {-0.6f, 0.92f},
                                  {-0.92f, 0.4f},  {-0.7f, 0.0f},  {-0.92f, -0.5f}, {-0.6f, -0.85f}};
constexpr OutlinePoint kOval[] = {{0.0f, -0.92f}, {0.65f, -0.65f}, {0.92f, 0.0f}, {0.65f, 0.65f},
                                  {0.0f, 0.92f},  {-0.65f, 0.65f}, {-0.92f, 0.0f}, {-0.65f, -0.65f}};
constexpr OutlinePoint kLobes[] = {{0.0f, -0.5f}, {0.4f, -0.92f}, {0.9f, -0.7f}, {0.92f, 0.2f},
                                   {0.55f, 0.9f}, {0.1f, 0.55f},  {0.0f, 0.3f},  {-0.1f, 0.55f},
                                   {-0.55f, 0.9f}, {-0.92f, 0.2f}, {-0.9f, -0.7f}, {-0.4f, -0.92f}};

constexpr OutlinePoint kBody[] = {{0.0f, -0.95f}, {0.45f, -0.85f}, {0.7f, -0.5f}, {0.75f, 0.0f},
                                  {0.7f, 0.5f},   {0.45f, 0.88f},  {0.0f, 0.95f}, {-0.45f, 0.88f},
                                  {-0.7f, 0.5f},  {-0.75f, 0.0f},  {-0.7f, -0.5f}, {-0.45f, -0.85f}};
constexpr OutlinePoint kFlap[] = {{-0.95f, -0.95f}, {0.95f, -0.95f}, {0.95f, 0.95f}, {-0.95f, 0.95f}};

}  // namespace

// The number before the outline is its point count, kept by hand: it must match the array, because
// OrganLoopNodes wraps its index by it.
const OrganShape kFrogHeart{"frog_heart", 64, 64, 10, kHeart};
const OrganShape kFrogStomach{"frog_stoma", 64, 64, 10, kBean};
const OrganShape kFrogIntestines{"frog_intes", 80, 64, 12, kCoil};
const OrganShape kAlienHeart{"alien_heart", 64, 64, 10, kHeart};
const OrganShape kAlienKidney{"alien_kidney", 64, 64, 10, kBean};
const OrganShape kAlienSpleen{"alien_spleen", 80, 64, 8, kOval};
const OrganShape kAlienStomach{"alien_stomach", 64, 64, 12, kCoil};
const OrganShape kBatHeart{"bat_heart", 64, 64, 10, kHeart};
const OrganShape kBatLungs{"bat_LUNGS", 80, 64, 12, kLobes};
const OrganShape kBatLiver{"bat_liver", 80, 64, 10, kBean};

// Copied point by point, as an array cannot be initialised from another one; a point added to
// kBody has to be added here and in the count below.
const OutlinePoint kRoundBody[] = {kBody[0], kBody[1], kBody[2], kBody[3], kBody[4], kBody[5],
                                   kBody[6], kBody[7], kBody[8], kBody[9], kBody[10], kBody[11]};
const int kRoundBodyPoints = 12;
const OutlinePoint kFlapRight[] = {kFlap[0], kFlap[1], kFlap[2], kFlap[3]};
const int kFlapRightPoints = 4;

}  // namespace dissection

}  // namespace formats
