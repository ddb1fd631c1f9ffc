/*
 * Turns a photo index or a model number into the one bit that marks that photo. A model number is
 * looked up as model info, its name hash is searched for in a table of hashed photo names, and the
 * index found picks a bit in three mask words. The class at the end passes the same questions on
 * for callers of IYearbook.
 */
#include "game/frontend/YearBookPhotos.h"

#include "base/Hash.h"
#include "formats/YearbookNames.h"
#include "game/streaming/ModelInfo.h"

namespace {

const char* const* const kNames = formats::kYearbookPhotoNames;
static_assert(formats::kYearbookPhotoCount == YearBookPhotos::kCount);

struct Hashes {
    uint32_t values[YearBookPhotos::kCount] = {};
    Hashes() {
        for (int i = 0; i < YearBookPhotos::kCount; ++i) values[i] = HashUCstring(kNames[i]);
    }
};
const Hashes& PhotoHashes() {
    // Built on the first call, not at program start, and shared by later ones.
    static const Hashes hashes;
    return hashes;
}

}  // namespace

const char* YearBookPhotos::Name(int index) { return index >= 0 && index < kCount ? kNames[index] : ""; }

uint32_t YearBookPhotos::Hash(int index) { return index >= 0 && index < kCount ? PhotoHashes().values[index] : 0; }

int YearBookPhotos::IndexOfHash(uint32_t hash) {
    for (int i = 0; i < kCount; ++i) {
        if (PhotoHashes().values[i] == hash) return i;
    }
    return -1;
}

void YearBookPhotos::Mask(int index, int& a, int& b, int& c) {
    a = b = c = 0;
    if (index < 0 || index >= kCount) return;
    // Index 40 gives word 40 / 32 = 1 and bit 40 % 32 = 8, so b is 256 while a and c stay 0.
    int* words[3] = {&a, &b, &c};
    *words[index / 32] = static_cast<int>(1u << (index % 32));
}

bool IsPedValidForYearBookPhoto(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    return info != nullptr && YearBookPhotos::IndexOfHash(info->m_nameHash) >= 0;
}

void GetYearBookPhotoMask(int model, int& a, int& b, int& c) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr) return;
    YearBookPhotos::Mask(YearBookPhotos::IndexOfHash(info->m_nameHash), a, b, c);
}

bool FEYearBookAnswer::IsPedValidForYearBookPhoto(int model) { return ::IsPedValidForYearBookPhoto(model); }

void FEYearBookAnswer::PhotoMask(int model, int* a, int* b, int* c) { ::GetYearBookPhotoMask(model, *a, *b, *c); }

IYearbook& YearBookAnswer() {
    static FEYearBookAnswer answer;
    return answer;
}
