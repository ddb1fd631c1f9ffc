#pragma once
// What the title menu draws around its list: the logo with its glints, the
// two players' pointers (the first hovers the items), and the small pool of
// screen-space effects the front end spawns.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CTexture;
class FESelectionListWindow;

struct FECursorInfo {
    float x = 0.0f, y = 0.0f;  // centred virtual-screen units
    bool active = false;
    bool ready = false;
    CRGBA colour{255, 255, 255, 255};
};
// The glint sequence: step 0 to 4, its period and the step's start on
// the pause-mode clock.
struct FEGlintInfo {
    uint8_t step = 0;
    uint32_t period = 2000;
    uint32_t stepStart = 0;
};
class FETitle {
public:
    using CursorInfo = FECursorInfo;
    using GlintInfo = FEGlintInfo;

    static inline CursorInfo ms_sCursorData[2];
    static constexpr CRGBA kP1CursorColor{249, 174, 29, 255};
    static constexpr CRGBA kP2CursorColor{32, 169, 245, 255};
    static constexpr CRGBA kInactiveCursor{85, 85, 85, 255};

    static inline GlintInfo ms_GlintEffectInfo;
    static constexpr int kEffectProxies = 5;
    static inline int ms_CurEffectProxyIndex = 0;

    // The title textures: 11 the logo, 12 and 13 the pointers; null for
    // one not loaded.
    static inline CTexture* (*ms_pfnTexture)(int slot) = nullptr;

    static void Reset();
    static void UpdateCursors();
    static void DrawCursors();
    static void DrawLogo();
    // Fires the step of the glint sequence that is due; the name of the
    // effect spawned, or null.
    static const char* UpdateGlints();
    // The proxy the next effect goes to, round-robin over five.
    static int NextEffectProxy();
    static void SpawnEffect(const char* name, const CVector2D& position);
    static void DestroyAllEffects();
    // The item of a horizontal list player 1's pointer lies on, -1 for none.
    static int HoveredItem(const FESelectionListWindow& list);
};
