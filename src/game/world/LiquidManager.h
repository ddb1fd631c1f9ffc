/*
 * Declares a static loader for a liquid file and a shared count that starts at zero.
 */
#pragma once
// interim(game/world): liquids.

class LiquidManager {
public:
    static void LoadLiquidFile(const char* file);
    static inline int m_nLiquidCount = 0;
};
