#pragma once
// The 23 state words of an animated prop, read and written by number by the
// prop's code, its action tree's conditions and tracks, and the scripts.
#include <cstdint>

namespace PropFlag {
enum Index : int {
    kDoorOpenedBy = 0,          // door: written with 15 by OpenDoor
    kInvulnerableToPlayer = 1,  // scripts
    kInvulnerable = 2,          // damage is ignored
    kHealthBar = 3,             // the health bar shows
    kUsed = 4,                  // raises the used event when it turns on
    kBroken = 5,                // raises the broken event when it turns on
    kSoundBank = 6,             // the model's bank is loaded for this prop
    kLocked = 7,                // doors and lockers
    kLockedToPeds = 8,          // doors
    kOpen = 9,                  // the door uses its open collision
    kNoWorldUpdate = 10,        // the world's prop pass leaves it alone
    kScript11 = 11,             // for trees and scripts
    kBalanceBeam = 12,          // a rail prop is a beam
    kAreaTransition = 13,       // a door leading to another area
    kPushOpened = 14,           // a push started opening a closed door
    kDoorOpenedBy2 = 15,        // door: written with 0 by OpenDoor
    kStaysOpen = 16,            // door stays open
    kDamageable = 17,           // damageable whatever the model's kind
    kUpdated = 18,              // updated this frame
    kNoMarker = 19,             // lockers, save points and doors draw no marker
    kWeaponRef = 20,            // holds a reference on its weapon's model
    kLockerStored = 21,         // the locker's locked state was stored
    kSpare22 = 22,
    kCount = 23,
};
}  // namespace PropFlag

class CPropFlags {
public:
    static constexpr int kCount = PropFlag::kCount;
    static bool IsIndex(int i) { return i >= 0 && i < kCount; }

    void Clear() {
        for (uint32_t& w : m_words) w = 0;
    }
    // 0 for an index outside 0-22.
    uint32_t Get(int i) const { return IsIndex(i) ? m_words[i] : 0u; }
    bool IsSet(int i) const { return Get(i) != 0; }
    // An index outside 0-22 is refused (false) and stores nothing.
    bool Set(int i, uint32_t value) {
        if (!IsIndex(i)) return false;
        m_words[i] = value;
        return true;
    }

private:
    uint32_t m_words[kCount] = {};
};
