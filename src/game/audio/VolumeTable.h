#pragma once
// The distance curves: for each of twelve curves the volume (0 to 1024) at
// every metre from 0 to 90 and its audible range; the copy of the curves
// the audio kit uses as the channels' roll-off; the falloff distance the
// sound scripts receive; and the switch that brings every sound closer.
#include <cstdint>

enum VolumeTableEnum : int {
    vt_generic = 0,
    vt_emittersmall = 1,
    vt_emittermed = 2,
    vt_emitterlarge = 3,
    vt_speech = 4,
    vt_xtralarge = 5,
    vt_belltower = 6,
    vt_emittermedlarge = 7,
    vt_jumbo = 8,
    vt_supersize = 9,
    vt_genericx3 = 10,
    vt_speechx3 = 11,
};

class VolumeTable {
public:
    static constexpr int kCurves = 12;
    static constexpr int kPoints = 91;     // distances 0 to 90 m
    static constexpr int kRangeEntry = 91;  // the word after the volumes

    // Builds the curves, their ranges and the kit's roll-off points (once,
    // as the bank manager starts; again does no harm).
    static void Init();
    // The volume at a distance (metres) on a curve, 0 to 1024: linear
    // between the metres, 0 from 90 on. Curves 10 and 11, and every curve
    // while distances are shortened, are read at a third of the distance.
    // 0 for a curve outside 0 to 11, a negative or unknown distance reads
    // as 0 m.
    static uint32_t GetVolume(float distance, int curve);
    // The curve of a name ("medium", "vt_emittermed", … without regard to
    // case); 0 for any other.
    static int GetFromString(const char* name);
    // A curve's audible range in metres (the generic curve's for a curve
    // outside 0 to 11).
    static float Range(int curve);
    // The falloff distance the sound scripts are given with a curve.
    static float FalloffOf(int curve);

    // Per curve: the 91 volumes, then the range.
    static uint16_t TableList[kCurves][92];
    // Per curve: 91 points (distance, volume / 1024, 0).
    static float WiiTableList[kCurves][kPoints][3];
    static const float Falloff[kCurves];
    static inline bool ShortenAllDistances = false;
};
