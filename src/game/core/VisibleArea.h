#pragma once
// Areas: the main map and the interiors and special places, each numbered 0
// to 63 (-1 none). Entities, triggers and point lists keep the code in a
// signed byte; area 1 belongs to every area.
#include <cstdint>

class VisibleAreaEnum {
public:
    static constexpr int kNumAreas = 64;
    static constexpr int kEverywhere = 1;

    VisibleAreaEnum() = default;
    VisibleAreaEnum(int code) : m_code(code) {}  // NOLINT: wraps a code
    operator int() const { return m_code; }

    // The code of the first table name equal to name (letter case counts);
    // -1 for a null or unknown name.
    static int GetType(const char* name);
    static int GetValue(const char* name) { return GetType(name); }
    // The table name; "INVALID" for a code out of 0 to 63.
    static const char* GetName(int code);

    int m_code = -1;
};

// The names, one per code (the disc formats' table).
extern const char* const (&VisibleAreaStrings)[VisibleAreaEnum::kNumAreas];
// One byte per area: 1 for the areas that lie outdoors.
extern const uint8_t g_OutSideAreaTable[VisibleAreaEnum::kNumAreas];
