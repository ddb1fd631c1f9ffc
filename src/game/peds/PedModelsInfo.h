#pragma once
// The ped models of one ped type with their alive counts, and the choice of
// the next model by gender, size, uniqueness and rest time.
#include <cstdint>

#include "game/peds/PedEnums.h"
#include "game/vehicles/ObjectModelInfo.h"

class CPedModelInfo;

// The story ped whose use rests twice as long; -1 (none) until the story's
// data names it.
extern int32_t MI_STORY_SPEECH_MODEL2;

class CPedModelsInfo : public CObjectModelInfo {
public:
    static constexpr uint32_t kRestMs = 50000;
    static constexpr uint32_t kStoryRestMs = 100000;
    static constexpr int kAnySize = 5;  // CharacterSizeEnum: every size
    // The stat profile's entries naming the bikes a ped may ride.
    static constexpr int kFirstBikeStat = 41;
    static constexpr int kNumBikeStats = 3;

    // A ped model whose ped type is the type.
    bool ModelIsOfCorrectType(int modelIndex, int type) const override;

    // The least populated model that is not resting and matches the gender
    // (GenderEnum) and size (CharacterSizeEnum, kAnySize for every size);
    // unless uniqueness is ignored, a unique model is taken only while fewer
    // than its uniqueness are alive. -1 when none.
    int GetRandomModelId(GenderEnum::Value gender, int size, bool ignoreUniqueness) const;
    int GetRandomModelId(bool allowFemale, bool allowMale, bool ignoreUniqueness) const;
    // The least populated model whose stat profile names the bike, within
    // its uniqueness. -1 when none.
    int GetRandomModelIdOfPedWhoRidesBike(int bikeModel) const;

    // True while the model rests after its last use.
    static bool DelayModel(const CPedModelInfo* modelInfo, int modelIndex);
    static bool ModelMatchesParams(const CPedModelInfo& modelInfo, GenderEnum::Value gender, int size,
                                   bool ignoreUniqueness);

private:
    static bool RidesBike(const CPedModelInfo& modelInfo, int bikeModel);
    static bool HasBikeSlot(const CPedModelInfo& modelInfo);
    // The chosen entry's model, or -1 when it is refused: never unique, or
    // as many of it alive in the world as its uniqueness allows.
    int AcceptUnique(int entry) const;
};
