#include "game/frontend/YearBookPhotos.h"

#include "base/Hash.h"
#include "game/streaming/ModelInfo.h"

namespace {

constexpr const char* kNames[YearBookPhotos::kCount] = {
    "N_Abrel",   "N_Adwin",   "N_Alsa",    "N_Anwick",  "N_Barro",   "N_Belmin",  "N_Brisk",   "N_Calder",
    "N_Corrin",  "N_Dabney",  "N_Delphry", "N_Dorrit",  "N_Elbrin",  "N_Emmory",  "N_Fallow",  "N_Fenrow",
    "N_Gaddis",  "N_Garnet",  "N_Hollin",  "N_Hubert",  "N_Ilsbeth", "N_Jaspin",  "N_Jolwen",  "N_Kedric",
    "N_Kestry",  "N_Lanvel",  "N_Lisbet",  "N_Marlo",   "N_Medwin",  "N_Morvan",  "N_Nettle",  "N_Norris",
    "N_Odell",   "N_Orwin",   "N_Pellam",  "N_Pipwen",  "N_Quilla",  "N_Radley",  "N_Rhosyn",  "N_Rowan",
    "N_Selwyn",  "N_Sorrel",  "N_Tamsin",  "N_Tarrow",  "N_Thessaly", "N_Tobin",  "N_Ulric",   "N_Underly",
    "N_Vesna",   "N_Vinnet",  "N_Wadley",  "N_Wenna",   "N_Whitby",  "N_Wistan",  "N_Wren",    "N_Yarrow",
    "N_Yestin",  "N_Zabel",   "N_Zeller",  "N_Zinnia",  "N_Zorrow",
};

struct Hashes {
    uint32_t values[YearBookPhotos::kCount] = {};
    Hashes() {
        for (int i = 0; i < YearBookPhotos::kCount; ++i) values[i] = HashUCstring(kNames[i]);
    }
};
const Hashes& PhotoHashes() {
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
