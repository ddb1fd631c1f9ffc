/*
 * Turns a compact table of guide traces into evenly spaced screen points. A caller finds its row
 * with FindAnimalTrace, then takes the nodes either from AnimalTraceNodes, which works them out
 * into a buffer it is given, or from CachedAnimalTraceNodes, which keeps a finished set for the
 * whole table. Open rows are passed on to GuideLineNodes; closed ones go through LoopNodes, which
 * samples the curve finely and lets Resample pick the nodes. The lookup index and the node cache
 * are each built from kRows on first use and only read afterwards, so no set-up call has to come
 * first.
 */
#include "formats/DissectionAnimalTraces.h"

#include <cmath>

namespace formats::dissection {

namespace animal_rows {

// These numbers index FindAnimalTrace's table directly, so each has to stay below its kAnimals of
// 8. No row uses 0, 5 or 7, and looking one of those up gives null.
constexpr int kRat = 1, kPerch = 2, kPigeon = 3, kPig = 4, kTurtle = 6;
// The choice also decides how a row's shape is read: as a bow in screen units for an open row, as
// a width-to-height ratio for a loop. Switching a row from one to the other needs a new shape
// value too.
constexpr int kOpen = 0, kLoop = 1;

// {animal, two players, stage, closed, nodes, first, last, centre, shape, outline scale}
constexpr TraceRow kRows[] = {
    // The perch: five organs, each cut round on its own picture.
    {kPerch, 0, 2, kLoop, 19, {7.294665f, -138.65675f}, {-41.34433f, -133.09796f}, {0.0f, 0.0f}, 1.0f, 0.0f},
    {kPerch, 0, 4, kLoop, 30, {-33.235786f, -100.68758f}, {-58.526714f, -99.9437f}, {-37.5f, 38.5f}, 0.8f, 0.0f},
    {kPerch, 0, 7, kLoop, 39, {4.418109f, -73.60717f}, {-14.050869f, -76.7915f}, {3.5f, -14.0f}, 1.7f, 0.0f},
    {kPerch, 0, 10, kLoop, 29, {13.929424f, -156.0187f}, {-18.51643f, -147.4301f}, {14.0f, -1.0f}, 0.9f, 0.0f},
    {kPerch, 0, 13, kLoop, 34, {12.31205f, -165.1991f}, {-4.628826f, -155.62381f}, {11.5f, 4.0f}, 0.9f, 0.0f},
    {kPerch, 1, 2, kLoop, 19, {-155.75038f, -112.54341f}, {-192.08797f, -108.667404f}, {-161.0f, -15.5f}, 1.0f,
     0.0f},
    {kPerch, 1, 4, kLoop, 30, {-167.58548f, -89.45538f}, {-190.46613f, -88.78248f}, {-168.5f, 37.5f}, 0.8f, 0.0f},
    {kPerch, 1, 7, kLoop, 39, {-162.3785f, -17.740627f}, {-176.45714f, -20.00615f}, {-164.0f, 24.5f}, 2.8f, 0.0f},
    {kPerch, 1, 10, kLoop, 29, {-164.00429f, -93.63983f}, {-189.61804f, -87.311676f}, {-164.5f, 21.5f}, 1.0f,
     0.0f},
    {kPerch, 1, 13, kLoop, 34, {-159.93661f, -141.96756f}, {-175.87463f, -133.55975f}, {-160.5f, 3.5f}, 0.9f,
     0.0f},

    // The pig: snout and cord, the three belly cuts, then four organs.
    {kPig, 0, 2, kLoop, 27, {46.833237f, -129.6664f}, {12.622507f, -121.95902f}, {35.0f, -5.0f}, 1.0f, 0.0f},
    {kPig, 0, 5, kLoop, 26, {-2.015139f, -150.56563f}, {-19.38351f, -133.98672f}, {0.0f, -13.5f}, 0.8f, 0.0f},
    {kPig, 0, 7, kOpen, 10, {-6.729913f, -168.7621f}, {-6.729913f, 85.39946f}, {}, 0.0f, 0.0f},
    {kPig, 0, 8, kOpen, 6, {-38.923485f, -155.214f}, {23.62564f, -153.24394f}, {}, -21.0f, 0.0f},
    {kPig, 0, 9, kOpen, 7, {-60.90646f, 131.44604f}, {41.10349f, 131.44604f}, {}, 10.0f, 0.0f},
    {kPig, 0, 13, kLoop, 24, {-1.134466f, -152.91353f}, {-31.9287f, -145.21504f}, {6.0f, 2.0f}, 0.9f, 0.0f},
    {kPig, 0, 16, kLoop, 39, {18.530554f, -157.5543f}, {-5.249422f, -154.03146f}, {20.0f, -13.0f}, 1.1f, 0.0f},
    {kPig, 0, 19, kLoop, 28, {18.585205f, -99.562126f}, {-19.19071f, -98.482796f}, {23.0f, -10.0f}, 1.4f, 0.0f},
    {kPig, 0, 22, kLoop, 36, {19.932093f, -137.2456f}, {1.904821f, -127.48082f}, {22.5f, -1.0f}, 1.1f, 0.0f},
    {kPig, 1, 5, kLoop, 26, {-162.31497f, -133.96518f}, {-180.2101f, -116.88356f}, {-158.5f, 6.5f}, 0.8f, 0.0f},
    {kPig, 1, 7, kOpen, 10, {-164.5138f, -138.20695f}, {-164.5138f, 136.47816f}, {}, 0.0f, 0.0f},
    {kPig, 1, 8, kOpen, 6, {-192.77824f, -113.717415f}, {-131.2813f, -111.7805f}, {}, -21.0f, 0.0f},
    {kPig, 1, 9, kOpen, 7, {-209.9487f, 109.181656f}, {-118.271355f, 109.181656f}, {}, 10.0f, 0.0f},
    {kPig, 1, 13, kLoop, 24, {-173.10887f, -121.04707f}, {-200.93004f, -114.09207f}, {-166.5f, 19.0f}, 0.9f, 0.0f},
    {kPig, 1, 16, kLoop, 39, {-168.31195f, -120.75255f}, {-188.46948f, -117.766266f}, {-168.0f, 2.5f}, 1.3f,
     0.0f},
    {kPig, 1, 19, kLoop, 28, {-168.42155f, -72.771f}, {-193.99843f, -72.04023f}, {-167.0f, -13.0f}, 1.9f, 0.0f},
    {kPig, 1, 22, kLoop, 36, {-165.65268f, -100.60842f}, {-180.7712f, -92.41922f}, {-162.5f, 13.5f}, 1.3f, 0.0f},

    // The pigeon: three opening cuts, heart and liver, the gizzard cut open.
    {kPigeon, 0, 1, kOpen, 9, {20.058416f, -151.04085f}, {-31.214928f, 161.48239f}, {}, 0.0f, 0.0f},
    {kPigeon, 0, 2, kOpen, 8, {-87.0f, -119.0f}, {81.0f, -84.0f}, {}, 0.0f, 0.0f},
    {kPigeon, 0, 3, kOpen, 5, {-87.0f, 138.0f}, {21.0f, 145.0f}, {}, 0.0f, 0.0f},
    {kPigeon, 0, 7, kLoop, 21, {4.975f, -121.3825f}, {-22.885f, -117.402504f}, {0.0f, 0.0f}, 0.85f, 0.0f},
    {kPigeon, 0, 10, kLoop, 34, {6.911181f, -103.17706f}, {-4.241016f, -120.60233f}, {26.0f, 3.0f}, 1.0f, 0.0f},
    {kPigeon, 0, 13, kOpen, 8, {46.759026f, -86.39235f}, {-16.993101f, 88.92603f}, {}, 0.0f, 0.0f},
    {kPigeon, 1, 1, kOpen, 9, {-148.79395f, -94.74883f}, {-184.9175f, 125.43185f}, {}, 0.0f, 0.0f},
    {kPigeon, 1, 2, kOpen, 8, {-223.83786f, -80.44656f}, {-99.48976f, -54.54074f}, {}, -26.0f, 0.0f},
    {kPigeon, 1, 3, kOpen, 5, {-229.35565f, 116.961784f}, {-143.1689f, 122.547966f}, {}, 0.0f, 0.0f},
    {kPigeon, 1, 7, kLoop, 21, {-160.27144f, -108.52549f}, {-188.76274f, -104.72662f}, {-165.5f, 10.5f}, 0.9f,
     0.0f},
    {kPigeon, 1, 10, kLoop, 34, {-185.79901f, -90.269196f}, {-197.14331f, -106.81251f}, {-167.0f, 13.0f}, 1.0f,
     0.0f},
    {kPigeon, 1, 13, kOpen, 8, {-132.83287f, -53.1235f}, {-193.0316f, 101.38572f}, {}, 0.0f, 0.0f},

    // The rat: a long cut down the middle, an arc across each end of it,
    // then four organs.
    {kRat, 0, 1, kOpen, 14, {6.6439452f, -167.96707f}, {6.6439452f, 155.87303f}, {}, 0.0f, 0.0f},
    {kRat, 0, 2, kOpen, 7, {-44.5f, -152.0f}, {57.5f, -153.0f}, {}, -23.5f, 0.0f},
    {kRat, 0, 3, kOpen, 6, {-31.5f, 134.0f}, {47.5f, 134.0f}, {}, 24.0f, 0.0f},
    {kRat, 0, 7, kLoop, 18, {19.774891f, -118.19611f}, {-14.679041f, -122.94846f}, {9.5f, -8.5f}, 1.0f, 0.0f},
    {kRat, 0, 10, kLoop, 34, {20.607094f, -108.5836f}, {-0.710013f, -104.45766f}, {22.0f, -6.0f}, 1.2f, 0.0f},
    {kRat, 0, 13, kLoop, 34, {36.080948f, -126.80184f}, {12.981812f, -127.48127f}, {13.5f, 0.5f}, 1.0f, 0.0f},
    {kRat, 0, 16, kLoop, 28, {16.333397f, -123.49447f}, {-14.910815f, -124.57185f}, {12.0f, -66.0f}, 1.8f, 0.0f},
    {kRat, 1, 1, kOpen, 11, {-152.47289f, -143.65303f}, {-152.47289f, 147.03108f}, {}, 0.0f, 0.0f},
    {kRat, 1, 2, kOpen, 6, {-198.0f, -122.0f}, {-112.0f, -122.0f}, {}, -15.0f, 0.0f},
    {kRat, 1, 3, kOpen, 6, {-194.31297f, 121.24445f}, {-112.92737f, 121.24445f}, {}, 15.0f, 0.0f},
    {kRat, 1, 7, kLoop, 18, {-156.05388f, -88.636002f}, {-185.1552f, -92.64994f}, {-165.0f, 4.5f}, 1.0f, 0.0f},
    {kRat, 1, 10, kLoop, 34, {-166.29077f, -81.445808f}, {-182.00032f, -78.405411f}, {-165.5f, -5.5f}, 1.4f,
     0.0f},
    {kRat, 1, 13, kLoop, 34, {-141.19475f, -104.07178f}, {-162.19812f, -104.68948f}, {-162.0f, 12.0f}, 1.0f,
     0.0f},
    {kRat, 1, 16, kLoop, 28, {-162.80951f, -89.226738f}, {-187.70018f, -90.08503f}, {-167.0f, -44.0f}, 2.1f, 0.0f},

    // The turtle: one cut frees the belly; the one-player close-ups are
    // outlines round the origin (the lungs' one of our own), the two-player
    // ones node lists.
    {kTurtle, 0, 1, kOpen, 7, {-44.5f, -143.5f}, {57.5f, -144.5f}, {}, -23.5f, 0.0f},
    {kTurtle, 0, 4, kLoop, 18, {0.0f, -100.0f}, {-33.0f, -97.0f}, {0.0f, 0.0f}, 1.0f, 0.71f},
    {kTurtle, 0, 7, kLoop, 18, {0.0f, -89.0f}, {-29.0f, -93.0f}, {0.0f, 0.0f}, 1.0f, 1.21f},
    {kTurtle, 0, 10, kLoop, 28, {0.0f, -45.0f}, {-29.0f, -46.0f}, {0.0f, 0.0f}, 4.6f, 1.06f},
    {kTurtle, 0, 13, kLoop, 34, {1.0f, -170.0f}, {-30.0f, -164.0f}, {0.0f, 0.0f}, 1.0f, 1.06f},
    {kTurtle, 0, 16, kLoop, 34, {33.0f, -188.0f}, {-1.0f, -189.0f}, {0.0f, 0.0f}, 1.0f, 0.755f},
    {kTurtle, 1, 1, kLoop, 20, {-150.93253f, -115.49421f}, {-181.2639f, -119.67786f}, {-172.0f, 12.5f}, 1.0f,
     0.0f},
    {kTurtle, 1, 4, kLoop, 33, {-141.89548f, -71.748749f}, {-163.97296f, -83.477432f}, {-160.0f, 40.0f}, 1.0f,
     0.0f},
    {kTurtle, 1, 7, kLoop, 15, {-115.64429f, -100.89854f}, {-159.5939f, -105.1517f}, {-160.0f, 9.5f}, 0.9f, 0.0f},
    {kTurtle, 1, 10, kLoop, 25, {-145.92104f, -117.98427f}, {-156.36122f, -101.80247f}, {-167.0f, 1.5f}, 1.0f,
     0.0f},
    {kTurtle, 1, 13, kLoop, 29, {-139.01953f, -79.960739f}, {-165.20451f, -79.142456f}, {-164.0f, 20.0f}, 1.0f,
     0.0f},
    {kTurtle, 1, 16, kLoop, 28, {-137.05901f, -50.636913f}, {-159.43909f, -44.861408f}, {-170.6f, -135.0f}, 1.0f,
     0.0f},
};
// Taken from the array itself, so an added row reaches both the lookup index and the node cache
// with no other edit.
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

constexpr float kPi = 3.14159265358979f;

// Evenly by arc length along samples[0..n], the first and last exactly.
int Resample(const OutlinePoint* samples, int n, OutlinePoint first, OutlinePoint last, int count,
             OutlinePoint* out) {
    // One entry more than the 512 steps LoopNodes passes as n, because n steps have n + 1 ends.
    // Raising kSamples there means raising this as well.
    float lengths[513];
    lengths[0] = 0.0f;
    for (int i = 1; i <= n; ++i)
        lengths[i] = lengths[i - 1] + std::hypot(samples[i].x - samples[i - 1].x, samples[i].y - samples[i - 1].y);
    // The segment index is kept from node to node: the wanted length only grows with k, so one
    // pass over the samples serves the whole trace. The bound of n - 1 in the loop below keeps
    // samples[s + 1] inside the array when rounding puts want at or past the full length.
    int s = 0;
    for (int k = 0; k < count; ++k) {
        // The ends are copied from the row, so rounding in the sine and cosine cannot shift them.
        if (k == 0 || k == count - 1) {
            out[k] = k == 0 ? first : last;
            continue;
        }
        // count nodes leave count - 1 gaps. With 19 nodes on a length of 180 the gaps are 10 long,
        // and node 9 wants 90, the halfway point.
        const float want = lengths[n] * float(k) / float(count - 1);
        while (s < n - 1 && lengths[s + 1] < want) ++s;
        // Two samples on the same spot make span 0; taking f as 0 then avoids dividing by it.
        const float span = lengths[s + 1] - lengths[s];
        const float f = span > 0.0f ? (want - lengths[s]) / span : 0.0f;
        out[k] = {samples[s].x + (samples[s + 1].x - samples[s].x) * f,
                  samples[s].y + (samples[s + 1].y - samples[s].y) * f};
    }
    return count;
}

// A loop from the first node the long way round the centre to the last, the
// radius going evenly from the first's to the last's, in a space stretched
// by the row's shape across.
int LoopNodes(const TraceRow& row, OutlinePoint* out, int count) {
    constexpr int kSamples = 512;
    // The ratio is a divisor below, so a shape of zero or less counts as a round loop.
    const float k = row.shape > 0.0f ? row.shape : 1.0f;
    // Dividing x by k squeezes a wide loop into a round one, where angle and radius can change
    // evenly. In the perch's one-player stage 7 the first node lies 0.918 right of the centre,
    // which becomes 0.54 with k at 1.7.
    const float fx = (row.first.x - row.centre.x) / k, fy = row.first.y - row.centre.y;
    const float lx = (row.last.x - row.centre.x) / k, ly = row.last.y - row.centre.y;
    const float a0 = std::atan2(fy, fx), r0 = std::hypot(fx, fy);
    const float a1 = std::atan2(ly, lx), r1 = std::hypot(lx, ly);
    // Both angles come from atan2, so their difference lies between -2 pi and 2 pi. Adding 4 pi
    // keeps the argument of fmod positive, and d ends up from 0 to just under 2 pi.
    float d = std::fmod(a1 - a0 + 4.0f * kPi, 2.0f * kPi);
    // Picks the direction that covers at least half a turn. For the perch's one-player stage 2 the
    // angles are about -87 and -107.3 degrees, so d is about 339.7 and is kept; had d been 20, the
    // sweep would be -340, the long way in the other direction.
    const float sweep = d > kPi ? d : d - 2.0f * kPi;
    OutlinePoint samples[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i) {
        const float t = float(i) / kSamples, a = a0 + sweep * t, r = r0 + (r1 - r0) * t;
        // Multiplying by k undoes the squeeze above, so t = 0 lands on the first node and t = 1 on
        // the last, apart from rounding.
        samples[i] = {row.centre.x + k * r * std::cos(a), row.centre.y + r * std::sin(a)};
    }
    return Resample(samples, kSamples, row.first, row.last, count, out);
}

}  // namespace animal_rows

using namespace animal_rows;

// The rows are static and stay owned by this table; count may be null when the caller does not
// want it.
const TraceRow* AnimalTraceRows(int* count) {
    if (count != nullptr) *count = kRowCount;
    return kRows;
}

const TraceRow* FindAnimalTrace(int animal, int twoPlayer, int stage) {
    // Every stage set-up looks its row up: a table by animal, game type and
    // stage, made once.
    constexpr int kAnimals = 8, kStages = 32;
    struct Index {
        // Holds a row's position in kRows, or -1 where no row exists. A signed char reaches 127,
        // so a table of more than 128 rows would need a wider type.
        signed char row[kAnimals][2][kStages];
        Index() {
            for (auto& a : row)
                for (auto& t : a)
                    for (signed char& r : t) r = -1;
            // The row's own fields are the subscripts, with no range check: a new row must keep
            // its stage below kStages and its twoPlayer at 0 or 1. If two rows shared a key, the
            // later one would be found.
            for (int i = 0; i < kRowCount; ++i) row[kRows[i].animal][kRows[i].twoPlayer][kRows[i].stage] = (signed char)i;
        }
    };
    static const Index index;
    // Has to come before the subscripts below; a caller may therefore ask with out-of-range
    // numbers and gets null, the same answer as for a stage without a row.
    if (animal < 0 || animal >= kAnimals || twoPlayer < 0 || twoPlayer > 1 || stage < 0 || stage >= kStages)
        return nullptr;
    // For animal 4, one player, stage 7 this reads 12: ten perch rows come first, and the row is
    // the pig's third.
    const int i = index.row[animal][twoPlayer][stage];
    return i >= 0 ? &kRows[i] : nullptr;
}

// Gives the nodes as the row describes them; outlineScale is not applied here, so an outline with
// a non-zero scale still has to be scaled and placed by the caller.
int AnimalTraceNodes(const TraceRow& row, OutlinePoint* out, int max) {
    // A smaller max thins the trace out and does not cut it short: 39 nodes asked into room for 20
    // give 20, still running from the first node to the last.
    const int count = row.count < max ? row.count : max;
    if (count <= 0 || out == nullptr) return 0;
    // One node has no gaps to spread, and the count - 1 used as a divisor further on would be 0.
    if (count == 1) {
        out[0] = row.first;
        return 1;
    }
    if (row.closed == 0) {
        const GuideLine line{row.first, row.last, row.shape, count};
        return GuideLineNodes(line, out, count);
    }
    return LoopNodes(row, out, count);
}

// The row must be an element of kRows itself, as handed out by AnimalTraceRows or FindAnimalTrace,
// because its address is what selects the nodes.
const OutlinePoint* CachedAnimalTraceNodes(const TraceRow& row) {
    struct Cache {
        // Each row gets the full width, and its nodes fill only the first row.count places. No
        // length is returned, so the caller goes by row.count, which must not exceed
        // kMaxTraceNodes.
        OutlinePoint nodes[kRowCount][kMaxTraceNodes];
        Cache() {
            for (int i = 0; i < kRowCount; ++i) AnimalTraceNodes(kRows[i], nodes[i], kMaxTraceNodes);
        }
    };
    static const Cache cache;
    const long index = &row - kRows;
    return index >= 0 && index < kRowCount ? cache.nodes[index] : nullptr;
}

}  // namespace formats::dissection
