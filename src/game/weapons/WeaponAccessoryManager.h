#pragma once
// interim(game/weapons): weapon accessories.

class WeaponAccessoryManager {
public:
    static void LoadWeaponAccessoryFile(const char* file);
    static void MatchLookupToIndex();
    static void Initialize();
};
