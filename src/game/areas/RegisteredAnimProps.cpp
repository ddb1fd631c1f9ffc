/*
 * Appends without looking for duplicates, so a repeated trigger hash takes another entry.
 */
#include "game/areas/RegisteredAnimProps.h"

bool RegisteredAnimProps::Add(uint32_t triggerHash, int slot, bool doorTransition) {
    return ms_Entries.PushBack(RegisteredAnimProp{triggerHash, slot, doorTransition});
}
