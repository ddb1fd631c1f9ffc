#pragma once
// The effects and world visual effects the folders below effects leave,
// installed as the stages install them; null puts the do-nothing answer
// back. A ScopedGameEffects installs them for one scope.
#include "game/core/GameEffects.h"
#include "game/effects/GameEffectsImpl.h"

inline void InstallGameEffects() { SetGameEffects(&TheGameEffects()); }
inline void RemoveGameEffects() { SetGameEffects(nullptr); }

class ScopedGameEffects {
public:
    ScopedGameEffects() { InstallGameEffects(); }
    ~ScopedGameEffects() { RemoveGameEffects(); }
    ScopedGameEffects(const ScopedGameEffects&) = delete;
    ScopedGameEffects& operator=(const ScopedGameEffects&) = delete;
};
