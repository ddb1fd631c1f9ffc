#pragma once
// The yearbook's photo list: the town's 61 named characters by model name
// ("N_" and the first name, sorted), index 27 the player's own and 21 his
// rival's. A photo's unlock mask is one bit of three words, which are the
// player's upgrade slots 20, 21 and 22. The list alone answers whether a
// model counts and which bit it sets; no picture is read for it.
#include <cstdint>

#include "game/core/Yearbook.h"

namespace YearBookPhotos {
inline constexpr int kCount = 61;
inline constexpr int kPlayer = 27;
inline constexpr int kRival = 21;
// The caption of this one is its short key ("<name>_Short").
inline constexpr int kShortCaption = 10;
inline constexpr int kFirstSlot = 20;  // the upgrade slot of mask word 0

const char* Name(int index);
// HashUCstring of each name, in list order.
uint32_t Hash(int index);
// The photo of a name hash; -1 when none.
int IndexOfHash(uint32_t hash);
// The photo's three mask words.
void Mask(int index, int& a, int& b, int& c);
}  // namespace YearBookPhotos

// Whether a model number has a description whose name is in the list.
bool IsPedValidForYearBookPhoto(int model);
// The photo's mask of a model in the list, 0, 0, 0 for a named model not
// in it; a model number without a description leaves the three as given.
void GetYearBookPhotoMask(int model, int& a, int& b, int& c);

// The front end's answer for the camera and the scripts.
class FEYearBookAnswer final : public IYearbook {
public:
    bool IsPedValidForYearBookPhoto(int model) override;

protected:
    void PhotoMask(int model, int* a, int* b, int* c) override;
};
IYearbook& YearBookAnswer();
