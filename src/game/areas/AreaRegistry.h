#pragma once
// The script that belongs to each area, registered by the scripts
// themselves ("AreaRegisterAreaScript"). Created on first use, never
// destroyed.
#include "game/core/VisibleArea.h"

namespace NArea {

class CAreaRegistry {
public:
    static constexpr int kMaxScriptName = 100;

    class CArea {
    public:
        virtual ~CArea() = default;
        char m_script[kMaxScriptName + 1] = {};
    };

    virtual ~CAreaRegistry() = default;

    static void Init();
    // A null name or one longer than 100 characters is ignored. Out-of-range
    // areas are ignored too.
    static void SetScriptForArea(const VisibleAreaEnum& area, const char* script);
    // The name registered for the area; empty when none (or when the area
    // is out of range).
    static const char* GetScriptForArea(const VisibleAreaEnum& area);

    static CAreaRegistry* ms_AreaRegistry;

    CArea m_areas[VisibleAreaEnum::kNumAreas];
};

}  // namespace NArea
