#pragma once
// The animated props waiting to be made for the triggers of the placement
// file being read: each names its trigger by name hash, with the placement
// slot the prop belongs to and whether the trigger is a door transition.
// The scripts' "AreaRegisterAnimProps" and a whole-scene load make them
// (game/placement); every area load empties the list unmade.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"

struct RegisteredAnimProp {
    uint32_t triggerHash = 0;
    int32_t slot = -1;
    bool doorTransition = false;
};

class RegisteredAnimProps {
public:
    static constexpr uint32_t kMaxEntries = 600;

    // False when the list is full.
    static bool Add(uint32_t triggerHash, int slot, bool doorTransition);
    static void Clear() { ms_Entries.Clear(); }
    static uint32_t GetCount() { return ms_Entries.GetSize(); }
    static const RegisteredAnimProp& Get(uint32_t i) { return ms_Entries[i]; }

private:
    static inline FixedSizedVector<RegisteredAnimProp, kMaxEntries> ms_Entries;
};
