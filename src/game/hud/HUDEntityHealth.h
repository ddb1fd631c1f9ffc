#pragma once
// The health rings in the world (component 5, "Entity_Health"): a flat ring
// round a character or an animated prop, filled by its health, for those
// who fight or grapple the player, the player's target, and those scripts
// mark. Drawn in the frame's 3D effects pass, depth-tested against the
// scene.
#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class CEntity;
class CPed;

class HUDEntityHealth : public HUDComponent {
public:
    static constexpr int kNoRingFlag = 100;  // of the ped's flags
    static constexpr CRGBA kBorder{0, 0, 0, 255};
    static constexpr CRGBA kBackground{50, 50, 50, 255};

    static HUDEntityHealth& Get();

    // Outer and inner radius, a float not read, border width, height
    // offset, full and empty colours, segments (30 bytes).
    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;

    // Nothing is drawn: the HUD switched off, wide-screen borders, the
    // camera viewfinder, a minigame.
    static bool Suppressed();
    // Whether a ped of the sectors gets a ring by its own marks: never a
    // player, never one marked for none; then marked, fighting the player
    // or grappling him.
    static bool WantsRing(const CPed& ped, const CPed* player);
    // Where an entity's ring sits before the height offset; false when it
    // gets none (a rider of a bike with both wheels off the ground).
    static bool Anchor(CEntity* entity, CVector& out);
    // The health ratio a ring shows; false for an entity that gets none (a
    // jumping ped, neither ped nor prop, nothing left).
    static bool Ratio(CEntity* entity, float& ratio);
    // One ring; false when nothing was drawn.
    bool HelperDrawEntityHealthBar(CEntity* entity, int alpha);

    bool m_bIgnoreTarget = false;
    float m_fOuterRadius = 0.5f, m_fInnerRadius = 0.4f;
    float m_fBorderWidth = 0.02f;
    float m_fHeightOffset = 0.05f;
    int32_t m_nSegments = 24;
    CRGBA m_FullColour{60, 170, 60, 220};
    CRGBA m_EmptyColour{190, 40, 40, 220};
    // Rings drawn in the last Draw.
    int m_nDrawn = 0;
};
