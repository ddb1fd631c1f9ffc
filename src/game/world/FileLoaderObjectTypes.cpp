// The tagged model-information records of a model-information image member:
// read by the member's reader and applied through ModelInfoApply.
#include <cstdint>
#include <cstdio>

#include "formats/ModelInfoFile.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/FileLoader.h"
#include "game/world/ModelInfoApply.h"

namespace {
// Both ends of each range belong to it. The ranges stay in ascending order, because the
// static_assert below checks only the end of the last one.
constexpr int kUniqueRanges[][2] = {{641, 1744},   {1776, 1815},   {3565, 9139}, {9201, 9600},
                                    {10296, 10449}, {10621, 10840}, {10901, 11999}};

// The ranges as one bit per model index, looked up once per model.
struct UniqueBits {
    // Rounded up to whole words: 64 models need one word, 65 need two.
    uint64_t words[(kNumModelInfos + 63) / 64] = {};
    constexpr UniqueBits() {
        for (const auto& r : kUniqueRanges) {
            // Index 641 lands in word 10, bit 1, since 641 = 10 * 64 + 1.
            for (int i = r[0]; i <= r[1]; ++i) words[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
};
constexpr UniqueBits kUniqueBits;
static_assert(kUniqueRanges[6][1] < kNumModelInfos);
}  // namespace

bool IsModelUnique(int index) {
    // Tested before the table is touched; an index outside it is simply not unique.
    if (index < 0 || index >= kNumModelInfos) return false;
    return (kUniqueBits.words[index / 64] >> (index % 64) & 1) != 0;
}

void SetModelInfoFlags(CSimpleModelInfo* model, unsigned int flags) {
    if (model == nullptr) return;
    model->SetWetRoadReflection(flags & 0x1);
    model->SetDontFade(flags & 0x2);
    // Either of two bits asks for drawing last, and 0x8 also sets additive drawing below. Flags of
    // 0x4 give last only, 0x8 gives both.
    model->SetDrawLast(flags & 0xC);
    model->SetDrawAdditive(flags & 0x8);
    // Cleared on every call, whatever flags holds.
    model->m_flags &= ~CSimpleModelInfo::FLAG_UNIQUE;
    model->SetDontWriteZBuffer(flags & 0x40);
    model->SetDontCastShadowsOn(flags & 0x80);
    model->SetIsGeneric(flags & 0x100);
    model->SetIsCodeGlass(flags & 0x200);
    model->SetIsArtistGlass(flags & 0x400);
    model->SetDrawFirst(flags & 0x10);
    model->SetPedAvoid(flags & 0x1000);
    model->SetAlphaTest(flags & 0x2000);
    model->SetNoCamCol(flags & 0x4000);
    model->SetCamSphereCol(flags & 0x10000);
    model->SetStreamedBasedOnSpeed(flags & 0x20000);
    model->SetDualAlphaPass(flags & 0x40000);
}

bool CFileLoader::LoadBinObjectTypes(const uint8_t* data, uint32_t length, const char* file) {
    ModelInfoApply apply(file);
    formats::ModelInfoFault fault;
    if (formats::WalkModelInfoRecords(data, length, kNumModelInfos, apply, fault)) return true;
    std::fprintf(stderr, "%s: model information %s at byte %zu; member not loaded\n", file, fault.what, fault.at);
    return false;
}

bool CFileLoader::LoadBinObjectTypes(char* data, int length) {
    // Refused before the cast, which would turn -1 into 4294967295.
    if (length < 0) return false;
    return LoadBinObjectTypes(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(length),
                              "model information");
}
