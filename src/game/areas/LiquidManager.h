#pragma once
// Liquid volumes: up to ten triggers with a liquid type, read from
// "Config/Dat/liquids.dat"; tells whether a point is in water, mud or acid
// and where the surface is.
#include <cstdint>

#include "base/Archive.h"
#include "game/core/Liquids.h"

class CVector;

namespace LiquidEnum {
enum Type : int32_t { ANY = 0, WATER = 1, MUD = 2, ACID = 3, NONE = 4 };
// Case-sensitive; -1 for other names.
int GetType(const char* name);
// "INVALID" out of range.
const char* GetName(int value);
}  // namespace LiquidEnum

// Reads one "LiquidVolume" block: loads the trigger's DAT file and finds
// the trigger.
class LiquidLoader : public IArchivable {
public:
    void ReadFromArchive(Archive& archive) override;
    void WriteToArchive(Archive&) const override {}

    int32_t m_nType = -1;
    int32_t m_nTrigger = -1;
};

class LiquidManager {
public:
    static constexpr int kMaxLiquids = 10;
    struct Entry {
        int32_t type = -1;
        int32_t trigger = -1;
    };

    static void LoadLiquidFile(const char* file);
    // type -1 and surface -1000000 when the point is in no liquid.
    static bool IsPointInLiquid(float* surfaceZ, int32_t* type, const CVector& p);
    static void Clear();

    static Entry m_aLiquids[kMaxLiquids];
    static inline int m_nLiquidCount = 0;
};

// The liquids as the folders below ask for them (game/flow installs it).
ILiquids& LiquidManagerAnswer();
