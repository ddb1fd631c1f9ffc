#pragma once
// What each cheat sequence switches on. Every activation first shows the
// cheat message; without a player ped that is all it does.

// Every item the player carries (its ammunition, when it has one) filled
// to its capacity.
class CheatMaxAmmo {
public:
    static constexpr int kFillCount = 999;
    static void Activate();
};

// A mode the weapon inventory reads: ammunition is never used up.
class CheatInfiniteAmmo {
public:
    static void Toggle();
    static bool IsActive() { return bIsActive != 0; }
    static inline unsigned char bIsActive = 0;
};

class CheatIncreaseCash {
public:
    static constexpr unsigned int kCents = 10000;
    static void Activate();
};

class CheatIncreaseHealth {
public:
    static void Activate();
};

class CheatAllWeapons {
public:
    static void Activate();
};

class CheatAllPranks {
public:
    static void Activate();
};

class CheatAllClothing {
public:
    static void Activate();
};

// The listed missions' fighting moves: the i-th mission of the list (from
// 0) is unlocked when `upTo` exceeds i.
class CheatAllMoves {
public:
    static void Activate();
    static void Unlock(int upTo);
};

// The same for grapples; 99 also unlocks the grapple test mission, any
// other value locks it.
class CheatAllGrapples {
public:
    static void Activate();
    static void Unlock(int upTo);
};
