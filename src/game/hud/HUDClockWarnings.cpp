/*
 * Loads the clock warnings' layout and works out whether they are on show: a locked element keeps
 * its own flag, while an unlocked one follows the mission and clock state at the moment of asking.
 */
#include "game/hud/HUDClockWarnings.h"

#include "engine/render/Sprite2d.h"
#include "game/core/GameTime.h"
#include "game/core/MissionProgress.h"
#include "game/hud/LayoutRecord.h"

void HUDClockWarnings::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA first = ReadLayoutColour(r), second = ReadLayoutColour(r);
    int16_t v[10];
    for (int16_t& value : v) value = r.S16();
    // Nothing read above is stored until the alignment names are in, so a failure here leaves the
    // colours, rectangles and values as they were.
    if (!ReadLayoutAlignment(*this, r)) return;
    m_ColourA = first;
    m_ColourB = second;
    const auto hz = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    m_Rect1 = CSprite2d::CreateRectBasedOnAlignment(v[0], v[1], v[2], v[3], hz, vt, false);
    m_aValues[0] = v[4];
    m_aValues[1] = v[5];
    m_Rect2 = CSprite2d::CreateRectBasedOnAlignment(v[6], v[7], v[8], v[9], hz, vt, false);
}

bool HUDClockWarnings::GetVisibility() const {
    if (m_bLocked) return m_bVisible;
    return !MissionProgress().OnMission() && MissionProgress().TopMissionKind() == -1 && !GameTime().ClockPaused();
}

void HUDClockWarnings::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
}
