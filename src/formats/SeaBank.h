#pragma once
// The sound bank ".sea": cue scripts of grains and the bank's samples, read
// whole. Big-endian:
//
//   0        4      script size S: from offset 0 to the end of the last
//                   grain record; the sample container begins at S
//   4        8      not read (0)
//   12       4      cue count N
//   16       N×92   cue records, in ascending order of cue id (unsigned)
//   16+92N   …      grain records: cue 0's grains in order, then cue 1's…
//   S        …      the sample container (formats/SampleContainer.h)
//
// Cue record (92 bytes): grain count (u32); a word the game replaces by the
// cue's grain array (0); the cue id (u32, the sound id of its name); the
// name (64 bytes, NUL-terminated); the live instance count (s32, 0 in the
// file); the most top-level instances at a time (s32, 0 no limit); the
// play-cycle position (u8, then 3 bytes); the cue's volume factor (f32).
//
// A grain record begins with its opcode (u32) and delay in ms (s32) and has
// the fixed length of its opcode (kGrainTable). Registers are signed bytes:
// 0..3 the instance's own, −1..−32 the global ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/SampleContainer.h"

namespace formats {

constexpr uint32_t kSeaHeaderSize = 16;
constexpr uint32_t kSeaCueRecordSize = 92;
constexpr uint32_t kSeaCueNameSize = 64;
constexpr uint32_t kSeaMaxCues = 4096;
// Grain indexes are bytes (0xFF none): variant blocks lie within a cue's
// first 255 grains.
constexpr uint32_t kSeaMaxVariantIndex = 254;
constexpr int kSeaLowestRegister = -32;
constexpr int kSeaHighestRegister = 3;

// Cue record fields.
constexpr uint32_t kCueGrainCount = 0;
constexpr uint32_t kCueGrainArray = 4;
constexpr uint32_t kCueId = 8;
constexpr uint32_t kCueName = 12;
constexpr uint32_t kCueLiveCount = 76;
constexpr uint32_t kCueMaxInstances = 80;
constexpr uint32_t kCueCyclePosition = 84;
constexpr uint32_t kCueVolume = 88;

enum GrainOpcode : uint32_t {
    kGrainWave = 1,
    kGrainLfoSettings = 4,
    kGrainPlayChild = 5,
    kGrainNull = 20,
    kGrainLoopStart = 21,
    kGrainLoopEnd = 22,
    kGrainStopCue = 24,
    kGrainRandomPlay = 25,
    kGrainRandomDelay = 26,
    kGrainRandomPitchBend = 27,
    kGrainSetRegister = 30,
    kGrainSetRegisterRandom = 31,
    kGrainDecRegister = 33,
    kGrainTestRegister = 34,
    kGrainMarker = 35,
    kGrainGotoMarker = 36,
    kGrainGotoRandomMarker = 37,
    kGrainWaitForVoices = 38,
    kGrainPlayCycle = 39,
    kGrainAddToRegister = 40,
    kGrainKeyOffVoices = 41,
    kGrainOnStopMarker = 43,
};

struct GrainKind {
    uint32_t opcode;
    const char* name;  // the grain's name in bank sources
    uint32_t length;   // record bytes
};
extern const GrainKind kGrainTable[22];
// The kind of an opcode; null for one not in the table.
const GrainKind* FindGrainKind(uint32_t opcode);
const GrainKind* FindGrainKind(const char* name);

// Grain fields (offsets in the record).
constexpr uint32_t kGrainDelay = 4;
// Wave.
constexpr uint32_t kWavePitch = 8;
constexpr uint32_t kWavePitchLow = 12;
constexpr uint32_t kWavePitchHigh = 16;
constexpr uint32_t kWaveVolumeSource = 20;
constexpr uint32_t kWaveVolume = 24;
constexpr uint32_t kWavePanMode = 28;
constexpr uint32_t kWavePan = 32;
constexpr uint32_t kWaveAttack = 36;
constexpr uint32_t kWaveRelease = 40;
constexpr uint32_t kWaveHold = 44;
constexpr uint32_t kWaveReverbA = 52;
constexpr uint32_t kWaveReverbB = 56;
constexpr uint32_t kWaveSubSound = 60;
constexpr uint32_t kWaveLooping = 64;
// Play child.
constexpr uint32_t kChildCue = 8;
constexpr uint32_t kChildVolumeSource = 12;
constexpr uint32_t kChildVolume = 16;
// Variants (random play, play cycle): count and length bytes.
constexpr uint32_t kVariantCount = 8;
constexpr uint32_t kVariantLength = 9;
// Random delay.
constexpr uint32_t kRandomDelayRange = 8;
// Registers: set (register, value), set random (register, low, high),
// decrement (register), test (register, expected result, value), add
// (amount, register).
constexpr uint32_t kRegisterOperand = 8;
constexpr uint32_t kRegisterValue = 9;
constexpr uint32_t kRegisterHigh = 10;
constexpr uint32_t kAddAmount = 8;
constexpr uint32_t kAddRegister = 9;
// Markers: id; random marker: lowest and highest (exclusive) ids.
constexpr uint32_t kMarkerId = 8;
constexpr uint32_t kMarkerHighest = 12;

// Where a checked bank's parts lie.
struct SeaLayout {
    uint32_t scriptSize = 0;
    uint32_t cueCount = 0;
    // For each cue: its first grain's offset and its grain count.
    std::vector<uint32_t> firstGrain;
    std::vector<uint32_t> grainCount;
    // The sub-sounds of the sample container at scriptSize (none when the
    // container is empty).
    std::vector<SampleInfo> sounds;
};

// Checks a bank image whole: the header, the cue records (sorted ids, names
// terminated), every grain (known opcode, record within the script part,
// registers −32..3, child cues within the bank, variant blocks within the
// cue and the first 255 grains, wave sub-sounds within the samples, finite
// factors) and the sample container (empty, or whole). Null when sound;
// otherwise why not, naming the cue, with layout left empty.
const char* CheckSeaBank(const uint8_t* data, size_t size, SeaLayout& layout, std::string& why);

// A bank to write.
struct SeaGrain {
    uint32_t opcode = kGrainNull;
    // The record after opcode and delay, as big-endian bytes (the length of
    // the opcode's record less 8).
    std::vector<uint8_t> operands;
    int32_t delay = 0;
};
struct SeaCue {
    uint32_t id = 0;
    std::string name;
    int32_t maxInstances = 0;
    float volume = 1.0f;
    std::vector<SeaGrain> grains;
};
// The image of the cues (sorted here by id) and the sample container after
// them (empty for none).
std::vector<uint8_t> BuildSeaBank(std::vector<SeaCue> cues, const std::vector<uint8_t>& samples);

}  // namespace formats
