/*
 * Checks a sound bank image against its format and builds one from cues. Both directions lean on
 * one table of grain kinds: the checker steps from grain to grain by the table's lengths, and the
 * builder pads or cuts operands to them. The checker reads the header, then the samples, then the
 * cues with their grains in a single pass, because wave grains are judged against the number of
 * sub-sounds found. The builder does not run the checker, so a cue set with bad operands is
 * written as given.
 */
#include "formats/SeaBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

// Lengths count the 8 bytes of opcode and delay, so a kind of length 8 has no operands. A wrong
// length here shifts the reading of the records after it, and an opcode left out makes
// CheckSeaBank refuse banks that use it.
const GrainKind kGrainTable[22] = {
    {kGrainWave, "Wave", 68},
    {kGrainLfoSettings, "LFOSettings", 20},
    {kGrainPlayChild, "PlayChild", 28},
    {kGrainNull, "NULL", 8},
    {kGrainLoopStart, "LoopStart", 8},
    {kGrainLoopEnd, "LoopEnd", 8},
    {kGrainStopCue, "StopCue", 8},
    {kGrainRandomPlay, "RandomPlay", 12},
    {kGrainRandomDelay, "RandomDelay", 12},
    {kGrainRandomPitchBend, "RandomPitchBend", 8},
    {kGrainSetRegister, "SetRegister", 12},
    {kGrainSetRegisterRandom, "SetRegisterRandom", 12},
    {kGrainDecRegister, "DecRegister", 12},
    {kGrainTestRegister, "TestRegister", 12},
    {kGrainMarker, "Marker", 12},
    {kGrainGotoMarker, "GotoMarker", 12},
    {kGrainGotoRandomMarker, "GotoRandomMarker", 16},
    {kGrainWaitForVoices, "WaitForVoices", 8},
    {kGrainPlayCycle, "PlayCycle", 12},
    {kGrainAddToRegister, "AddToRegister", 12},
    {kGrainKeyOffVoices, "KeyOffVoices", 8},
    {kGrainOnStopMarker, "OnStopMarker", 8},
};

const GrainKind* FindGrainKind(uint32_t opcode) {
    for (const GrainKind& k : kGrainTable) {
        if (k.opcode == opcode) return &k;
    }
    return nullptr;
}

// The match is exact, case included; "NULL" is the name of a grain kind here, not a missing name.
const GrainKind* FindGrainKind(const char* name) {
    for (const GrainKind& k : kGrainTable) {
        if (std::strcmp(k.name, name) == 0) return &k;
    }
    return nullptr;
}

namespace {

// Copying the bits gives the float without an aliased or unaligned read.
float SeaF32(const uint8_t* p) {
    const uint32_t bits = ByteReader::BE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool RegisterOk(int8_t r) { return r >= kSeaLowestRegister && r <= kSeaHighestRegister; }

// The fault of one grain record of a cue (grain index i of n), or null.
const char* GrainFault(const uint8_t* g, uint32_t opcode, uint32_t i, uint32_t n, uint32_t cueCount,
                       size_t soundCount) {
    // Operands are read without bounds checks: the caller must first have made sure that the whole
    // record lies in the script part. The texts returned complete the sentence "cue N has ...".
    switch (opcode) {
        case kGrainWave: {
            const int32_t sub = static_cast<int32_t>(ByteReader::BE32(g + kWaveSubSound));
            // The sign is tested before the cast, since a negative index would otherwise turn into
            // a huge unsigned one.
            if (sub < 0 || static_cast<size_t>(sub) >= soundCount) return "a wave whose sub-sound the bank lacks";
            if (!std::isfinite(SeaF32(g + kWavePitch)) || !std::isfinite(SeaF32(g + kWavePitchLow)) ||
                !std::isfinite(SeaF32(g + kWavePitchHigh)))
                return "a wave whose pitch is not a number";
            return nullptr;
        }
        case kGrainPlayChild: {
            const int32_t child = static_cast<int32_t>(ByteReader::BE32(g + kChildCue));
            if (child < 0 || static_cast<uint32_t>(child) >= cueCount) return "a child cue the bank lacks";
            return nullptr;
        }
        case kGrainRandomPlay:
        case kGrainPlayCycle: {
            // Both bytes are signed, so 0x80 reads as -128 and is refused along with 0.
            const int count = static_cast<int8_t>(g[kVariantCount]);
            const int length = static_cast<int8_t>(g[kVariantLength]);
            if (count < 1 || length < 1) return "a variant block without variants";
            // The variants follow the block's own grain, so the sum is the index just past them.
            // At i = 2 with 3 variants of 4 grains it is 15, and the cue needs at least 15 grains.
            if (i + 1 + uint32_t(count) * uint32_t(length) > n) return "a variant block running past its cue";
            if (i + 1 + uint32_t(count) * uint32_t(length) > kSeaMaxVariantIndex)
                return "a variant block beyond the cue's 255th grain";
            return nullptr;
        }
        case kGrainSetRegister:
        case kGrainSetRegisterRandom:
        case kGrainDecRegister:
        case kGrainTestRegister:
            return RegisterOk(static_cast<int8_t>(g[kRegisterOperand])) ? nullptr : "a register outside -32..3";
        // This grain stores its amount first, so its register is one byte further on than in the
        // other register grains.
        case kGrainAddToRegister:
            return RegisterOk(static_cast<int8_t>(g[kAddRegister])) ? nullptr : "a register outside -32..3";
        default:
            return nullptr;
    }
}

}  // namespace

// The text returned is either a literal, with why left empty, or why's own buffer, which lasts
// only until why is changed or destroyed.
const char* CheckSeaBank(const uint8_t* data, size_t size, SeaLayout& layout, std::string& why) {
    layout = SeaLayout{};
    why.clear();
    if (data == nullptr || size < kSeaHeaderSize) return "a truncated header";
    const uint32_t scriptSize = ByteReader::BE32(data);
    const uint32_t cueCount = ByteReader::BE32(data + 12);
    if (scriptSize > size) return "a script size past the end of the file";
    if (cueCount > kSeaMaxCues) return "more cues than a bank may hold";
    const uint64_t grainsAt = kSeaHeaderSize + uint64_t(kSeaCueRecordSize) * cueCount;
    // With 2 cues the grains start at 16 + 2 × 92 = 200. As the sum is at least 16, this also
    // refuses a script size smaller than the header, and it makes the record reads below stay in
    // bounds.
    if (grainsAt > scriptSize) return "cue records running past the script part";

    SeaLayout out;
    out.scriptSize = scriptSize;
    out.cueCount = cueCount;
    // A script size equal to the file size means no samples: the sound list stays empty and each
    // wave grain is then refused.
    if (scriptSize < size) {
        std::string container;
        if (const char* bad = ReadSampleContainer(data + scriptSize, size - scriptSize, out.sounds, container)) {
            why = std::string("its samples: ") + bad;
            return why.c_str();
        }
    }
    auto cueFault = [&](uint32_t c, const char* fault) {
        const uint8_t* rec = data + kSeaHeaderSize + kSeaCueRecordSize * c;
        // The extra zeroed byte keeps the name terminated even when the fault is that the record's
        // 64 bytes hold no NUL.
        char name[kSeaCueNameSize + 1] = {};
        std::memcpy(name, rec + kCueName, kSeaCueNameSize);
        for (char& ch : name) {
            if (ch != '\0' && (ch < 0x20 || ch > 0x7E)) ch = '?';
        }
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "cue %u (\"%s\") has %s", c, name, fault);
        why = buffer;
        return why.c_str();
    };

    // This offset runs on across all cues and does not exceed the script size, so the subtractions
    // from the script size below cannot wrap.
    uint64_t at = grainsAt;
    uint32_t lastId = 0;
    for (uint32_t c = 0; c < cueCount; ++c) {
        const uint8_t* rec = data + kSeaHeaderSize + kSeaCueRecordSize * c;
        const uint32_t grains = ByteReader::BE32(rec + kCueGrainCount);
        const uint32_t id = ByteReader::BE32(rec + kCueId);
        // Equal ids are refused as well. The first cue is exempt because lastId starts at 0, which
        // is itself a valid id.
        if (c > 0 && id <= lastId) return cueFault(c, "an id out of order (the cues must be sorted by id)");
        lastId = id;
        if (std::memchr(rec + kCueName, 0, kSeaCueNameSize) == nullptr) return cueFault(c, "an unterminated name");
        if (static_cast<int32_t>(ByteReader::BE32(rec + kCueMaxInstances)) < 0) return cueFault(c, "a negative instance limit");
        if (!std::isfinite(SeaF32(rec + kCueVolume))) return cueFault(c, "a volume that is not a number");
        // The shortest record has 8 bytes, so 20 bytes left can hold at most 2 grains. This stops
        // an absurd count before the loop starts.
        if (grains > (scriptSize - at) / 8) return cueFault(c, "more grains than the script part holds");
        out.firstGrain.push_back(static_cast<uint32_t>(at));
        out.grainCount.push_back(grains);
        for (uint32_t i = 0; i < grains; ++i) {
            // The opcode may be read only once 8 bytes are known to remain; the full length is
            // tested after the opcode has named it.
            if (scriptSize - at < 8) return cueFault(c, "a grain running past the script part");
            const uint8_t* g = data + at;
            const GrainKind* kind = FindGrainKind(ByteReader::BE32(g));
            if (kind == nullptr) return cueFault(c, "an unknown grain opcode");
            if (scriptSize - at < kind->length) return cueFault(c, "a grain running past the script part");
            if (const char* fault = GrainFault(g, kind->opcode, i, grains, cueCount, out.sounds.size()))
                return cueFault(c, fault);
            at += kind->length;
        }
    }
    // The grains must end exactly where the samples begin; unused bytes between them are refused.
    if (at != scriptSize) return "a script size that is not the end of the last grain";
    // The caller's layout is filled only here, so a failure at an earlier step leaves it empty.
    layout = std::move(out);
    return nullptr;
}

std::vector<uint8_t> BuildSeaBank(std::vector<SeaCue> cues, const std::vector<uint8_t>& samples) {
    // Cues sorted by id; child cue operands name cues in the order given and
    // follow them into the sorted order.
    std::vector<size_t> order(cues.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cues[a].id < cues[b].id; });
    // The inverse of the order: from given position to sorted position. Ids 30, 10, 20 give the
    // order 1, 2, 0 and the inverse 2, 0, 1, so a child operand of 0 is written as 2.
    std::vector<int32_t> sortedIndex(cues.size());
    for (size_t i = 0; i < order.size(); ++i) sortedIndex[order[i]] = static_cast<int32_t>(i);

    ByteWriter w;
    // Holds the place of the script size, which is known only after the last grain.
    w.u32(0);
    w.zeros(8);
    w.u32(static_cast<uint32_t>(cues.size()));
    for (size_t i : order) {
        const SeaCue& cue = cues[i];
        w.u32(static_cast<uint32_t>(cue.grains.size()));
        w.u32(0);
        w.u32(cue.id);
        // Cutting to 63 characters leaves the last byte of the field for the NUL the checker
        // wants.
        w.fixed(cue.name.substr(0, kSeaCueNameSize - 1), kSeaCueNameSize);
        w.s32(0);
        w.s32(cue.maxInstances);
        w.u32(0);
        w.f32(cue.volume);
    }
    for (size_t i : order) {
        for (const SeaGrain& g : cues[i].grains) {
            const GrainKind* kind = FindGrainKind(g.opcode);
            // An opcode outside the table keeps its operands at the length given.
            const size_t length = kind != nullptr ? kind->length : 8 + g.operands.size();
            std::vector<uint8_t> operands = g.operands;
            // Resizing comes before the child operand is read, so that the four bytes exist even
            // if the caller gave fewer.
            operands.resize(length - 8, 0);
            if (g.opcode == kGrainPlayChild) {
                const int32_t given = static_cast<int32_t>(ByteReader::BE32(operands.data()));
                // An index outside the given cues is left as it is.
                if (given >= 0 && static_cast<size_t>(given) < cues.size()) {
                    ByteReader::PutBE32(operands.data(), static_cast<uint32_t>(sortedIndex[given]));
                }
            }
            w.u32(g.opcode);
            w.s32(g.delay);
            w.append(operands);
        }
    }
    // This must come before the samples are appended, since the size at this moment is the script
    // size.
    w.patch32(0, static_cast<uint32_t>(w.size()));
    w.append(samples);
    return std::move(w.data());
}

}  // namespace formats
