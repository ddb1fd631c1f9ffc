#pragma once
// Every ped that is not the player: the population's, the spawners', the
// scripts' and the shopkeepers'. Its unique id carries a creation count, so
// that an id taken before a slot was reused names nobody afterwards.
#include <cstdint>

#include "game/peds/Ped.h"

class CCivilianPed : public CPed {
public:
    // The counter starts again at 0 once it passes this.
    static constexpr int32_t kMaxCreationCounter = 65536;

    CCivilianPed(unsigned int modelIndex, uint8_t createdBy, bool noGiftWeapon);
    ~CCivilianPed() override = default;
    // A ped made to be left alone (created by 3) is not processed at all;
    // a shopkeeper always stands on the ground.
    void ProcessControl() override;
    // The pool slot of a unique id.
    static int GetPoolIdx(int uniqueId) { return uniqueId & 0xFF; }

    static inline int32_t m_siCreationCounter = 0;
};
