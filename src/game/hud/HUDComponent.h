#pragma once
// The base of every element drawn over the 3D picture: visibility (with
// OnOpen and OnClose on a real change), locking, flashing, the animation
// state and the screen alignment its layout record gives; and the fixed
// list of the HUD's 50 components by identifier.
#include <cstdint>

#include "base/BinArchive.h"
#include "game/hud/Font.h"

namespace HUDComponentEnum {
enum Enum : int {
    DETENTION = 0,
    BIG_TEXT_FOR_SCRIPT = 1,
    SMALL_TEXT_FOR_SCRIPT = 2,
    MISSION_TIMER = 3,
    HEALTH_METER = 4,
    ENTITY_HEALTH = 5,
    TIME_CYCLE = 6,
    NEWSPAPER = 7,
    GENERIC_COUNTER = 8,
    GENERIC_TEXT = 9,
    RACING_HUD = 10,
    RADAR = 11,
    SECONDARY_BAR = 12,
    MONEY = 13,
    CLOTHING = 14,
    CLOCK_WARNINGS = 15,
    PHOTOGRAPHY = 16,
    STRUGGLE_BUTTON = 17,
    BARBER = 18,
    TATTOO = 19,
    WEAPONS = 20,
    BUTTON_HISTORY = 21,
    DODGEBALL = 22,
    SOCIAL_APOLOGIZE = 23,
    SOCIAL_BURN = 36,
    SOCIAL = 37,
    TAGGING_METER = 38,
    MONITOR = 39,
    TUTORIAL = 40,
    SIGNS_2D = 41,
    TEXT = 42,
    SCREEN_FADE = 43,
    DIARY = 44,
    TWO_PLAYER = 45,
    INVENTORY = 46,
    SOCIAL_ERRANDS = 47,
    TASKS = 48,
    PRANK_SYSTEM = 49,
    COUNT = 50,
};
// The name of an identifier (its block in the layout file); "INVALID"
// outside 0 to 49.
const char* GetName(int id);
}  // namespace HUDComponentEnum

class HUDComponent : public IArchivableBin {
public:
    enum eAnimationState : int32_t { ANIMATING_IN = 0, STEADY = 1, ANIMATING_OUT = 2 };

    ~HUDComponent() override = default;
    // The base reads nothing; a component with a record reads it here.
    void ReadFromArchive(BinArchive&) override {}
    void WriteToArchive(BinArchive&) const override {}
    // Every component answers the one HUD component type.
    virtual bool IsType(short id) const { return id == GetHUDComponent(); }
    virtual bool GetVisibility() const { return m_bVisible; }
    // A real change opens or closes the component; either way the
    // animation settles, and hiding stops a flash.
    virtual void SetVisibility(bool visible);
    // Shows the component without opening it.
    virtual void SetAnimationState(eAnimationState state);
    // Hidden (closed when it was shown), steady, neither flashing nor
    // locked.
    virtual void Reset();
    virtual void Draw() = 0;
    // The animations finish at once: the frame that settles draws nothing.
    virtual void AnimateIn() { m_eAnimationState = STEADY; }
    virtual void AnimateOut() { m_eAnimationState = STEADY; }
    virtual void OnOpen() {}
    virtual void OnClose() {}

    // The HUD components' type id, taken from the shared counter on first
    // use.
    static short GetHUDComponent();

    // Draws when visible, not locked and not in the dark half of a flash:
    // hidden 0 to 249 ms, shown 250 to 499, hidden 500 to 749, shown from
    // 750 on; at 1,000 ms the flash ends.
    void DrawIfVisible();
    // Starts (on the flash clock, FlashClockMs) or stops flashing.
    void SetFlashing(bool on);
    bool IsFlashing() const { return m_bFlashing; }
    // The clock flashes run on: the pause-mode clock while the missions'
    // tutorial pause holds the game, else the game clock.
    static uint32_t FlashClockMs();

    // The alignment from its names ("Left", "Center", "Right"; "Top",
    // "Center", "Bottom"), -1 for a name not among them.
    void ReadAlignment(const char* horizontal, const char* vertical);
    // The justification of a name ("Left", "Right", "Center", "Full"), -1
    // for another.
    JustificationEnum::Enum ReadJustificationData(const char* name) const;
    // The font's justification from the horizontal alignment and, for a
    // width above 0, its wrap width.
    void SetJustificationBasedOnAlignment(int width) const;

    eAnimationState m_eAnimationState = STEADY;
    bool m_bVisible = false;
    int32_t m_HorizontalAlignment = 0;
    int32_t m_VerticalAlignment = 0;
    bool m_bFlashing = false;
    // A locked component is never drawn; scripts set it directly.
    bool m_bLocked = false;
    uint32_t m_FlashStartMs = 0;
};
