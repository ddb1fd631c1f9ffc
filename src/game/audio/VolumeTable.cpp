/*
 * Expands a few hand-set points per curve into a volume for each metre, then answers distance
 * lookups from that table. Init fills TableList, derives each range from it and copies the
 * volumes, scaled to 1, into WiiTableList. GetVolume and Range call Init themselves when it has
 * not run, but code that reads the arrays directly needs it run first. A curve number indexes
 * every table here, so the order of the curves must agree throughout.
 */
#include "game/audio/VolumeTable.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// Points must rise strictly in metres, as equal neighbours would divide by zero in Init, and must
// run from 0 to 90 so that no volume is left unwritten.
struct Anchor {
    int metre;
    int volume;
};

// The curves' designed points; the metres between lie on straight lines.
// Each curve's range ends where it first reaches 0.
const Anchor kGeneric[] = {{0, 1024}, {5, 1000}, {10, 965}, {20, 809}, {40, 485}, {60, 199}, {65, 129}, {70, 129}, {89, 0}, {90, 0}};
const Anchor kSmall[] = {{0, 1024}, {5, 512}, {8, 0}, {90, 0}};
const Anchor kMedium[] = {{0, 1020}, {5, 768}, {7, 635}, {8, 587}, {10, 511}, {20, 84}, {23, 0}, {90, 0}};
const Anchor kLarge[] = {{0, 1021}, {5, 955}, {10, 864}, {20, 617}, {40, 95}, {46, 0}, {90, 0}};
const Anchor kSpeech[] = {{0, 1024}, {5, 540}, {10, 200}, {20, 100}, {40, 70}, {60, 54}, {90, 3}};
const Anchor kXtraLarge[] = {{0, 1024}, {5, 1018}, {10, 1000}, {20, 930}, {40, 648}, {60, 178}, {67, 0}, {90, 0}};
const Anchor kBellTower[] = {{0, 1024}, {5, 1024}, {10, 864}, {20, 390}, {28, 0}, {90, 0}};
const Anchor kMedLarge[] = {{0, 1024}, {5, 936}, {10, 826}, {20, 509}, {30, 0}, {90, 0}};
const Anchor kJumbo[] = {{0, 1024}, {10, 1024}, {20, 993}, {40, 920}, {60, 861}, {90, 659}};
const Anchor kSupersize[] = {{0, 1024}, {60, 1024}, {90, 1021}};
const Anchor kSpeechX3[] = {{0, 950}, {20, 950}, {40, 690}, {60, 300}, {90, 0}};

struct Curve {
    const Anchor* anchors;
    int count;
};
template <size_t N>
constexpr Curve C(const Anchor (&a)[N]) {
    return {a, static_cast<int>(N)};
}
// In VolumeTableEnum order. Curve 10 reuses the generic points and reaches further only through
// the division by 3 in GetVolume.
const Curve kCurveData[VolumeTable::kCurves] = {C(kGeneric), C(kSmall),     C(kMedium),   C(kLarge),
                                                C(kSpeech),  C(kXtraLarge), C(kBellTower), C(kMedLarge),
                                                C(kJumbo),   C(kSupersize), C(kGeneric),  C(kSpeechX3)};

struct Name {
    const char* text;
    int curve;
};
const Name kNames[] = {
    {"generic", 0},   {"vt_generic", 0},         {"small", 1},         {"vt_emittersmall", 1},
    {"medium", 2},    {"vt_emittermed", 2},      {"large", 3},         {"vt_emitterlarge", 3},
    {"speech", 4},    {"vt_speech", 4},          {"xtralarge", 5},     {"vt_xtralarge", 5},
    {"belltower", 6}, {"vt_belltower", 6},       {"medlarge", 7},      {"vt_emittermedlarge", 7},
    {"jumbo", 8},     {"vt_jumbo", 8},           {"supersize", 9},     {"vt_supersize", 9},
    {"genericx3", 10}, {"vt_genericx3", 10},     {"speechx3", 11},     {"vt_speechx3", 11},
};

bool sInitialised = false;

}  // namespace

uint16_t VolumeTable::TableList[kCurves][92] = {};
float VolumeTable::WiiTableList[kCurves][kPoints][3] = {};
const float VolumeTable::Falloff[kCurves] = {60, 8, 25, 36, 15, 65, 30, 30, 200, 1000, 60, 70};

void VolumeTable::Init() {
    for (int c = 0; c < kCurves; ++c) {
        const Curve& curve = kCurveData[c];
        for (int i = 0; i + 1 < curve.count; ++i) {
            const Anchor a = curve.anchors[i], b = curve.anchors[i + 1];
            for (int m = a.metre; m <= b.metre; ++m) {
                // Generic at 15 m lies halfway between 965 and 809, which gives 887. Neighbouring
                // segments both write their shared metre, with the same value.
                const double t = double(m - a.metre) / double(b.metre - a.metre);
                TableList[c][m] = static_cast<uint16_t>(std::lround(a.volume + (b.volume - a.volume) * t));
            }
        }
        // The range: the leading non-zero volumes of the first 90.
        int range = 90;
        // Small falls 512, 341, 171, 0 from 5 m on, so its range is 8; speech never reaches 0 and
        // keeps 90.
        for (int m = 0; m < 90; ++m) {
            if (TableList[c][m] == 0) {
                range = m;
                break;
            }
        }
        // Lookups on these two divide the distance by 3, so the range in real metres is three
        // times the table's: 89 becomes 267 for curve 10.
        if (c == vt_genericx3 || c == vt_speechx3) range *= 3;
        TableList[c][kRangeEntry] = static_cast<uint16_t>(range);
        for (int m = 0; m < kPoints; ++m) {
            WiiTableList[c][m][0] = static_cast<float>(m);
            WiiTableList[c][m][1] = static_cast<float>(TableList[c][m]) / 1024.0f;
            WiiTableList[c][m][2] = 0.0f;
        }
    }
    sInitialised = true;
}

uint32_t VolumeTable::GetVolume(float distance, int curve) {
    if (curve < 0 || curve >= kCurves) return 0;
    if (!sInitialised) Init();
    // The negated test also sends NaN to 0.
    if (!(distance > 0.0f)) distance = 0.0f;
    if (curve == vt_genericx3 || curve == vt_speechx3 || ShortenAllDistances) distance /= 3.0f;
    const int i = static_cast<int>(distance);
    // Keeps i + 1 at 90 or less, so the range entry is never blended in as a volume.
    if (distance >= 90.0f || i >= 90) return 0;
    const float v0 = TableList[curve][i], v1 = TableList[curve][i + 1];
    // Small at 6.5 m: 341 - 0.5 × (341 - 171) = 256.
    const float v = v0 - (distance - static_cast<float>(i)) * (v0 - v1);
    return v > 0.0f ? static_cast<uint32_t>(v) : 0;
}

int VolumeTable::GetFromString(const char* name) {
    if (name == nullptr) return vt_generic;
    for (const Name& n : kNames) {
        if (strcasecmp(name, n.text) == 0) return n.curve;
    }
    return vt_generic;
}

float VolumeTable::Range(int curve) {
    if (!sInitialised) Init();
    if (curve < 0 || curve >= kCurves) curve = vt_generic;
    return TableList[curve][kRangeEntry];
}

float VolumeTable::FalloffOf(int curve) { return curve >= 0 && curve < kCurves ? Falloff[curve] : Falloff[0]; }
