/*
 * Keeps the shared state of HUD elements and decides on each draw call whether an element appears
 * and by which routine. SetVisibility, SetAnimationState and SetFlashing change the flags that
 * DrawIfVisible later reads, so drawing hands control to Draw, AnimateIn or AnimateOut. The
 * alignment read from layout names is stored as an index, which later selects the font's
 * justification.
 */
#include "game/hud/HUDComponent.h"

#include <cstring>

#include "base/Timer.h"
#include "engine/actiontree/ClassId.h"
#include "engine/render/Sprite2d.h"
#include "formats/HudDataFile.h"
#include "game/core/MissionProgress.h"

const char* HUDComponentEnum::GetName(int id) {
    // The unsigned cast turns a negative id into a huge value, so one comparison rejects both
    // ends: -1 becomes 4294967295 and gives "INVALID".
    return static_cast<unsigned>(id) < unsigned(COUNT) ? formats::kHudComponentNames[id] : "INVALID";
}

short HUDComponent::GetHUDComponent() {
    static const short id = g_FakeRTTI_ID++;
    return id;
}

uint32_t HUDComponent::FlashClockMs() {
    return MissionProgress().TutorialPaused() ? CTimer::m_snTimeInMillisecondsPauseMode
                                              : CTimer::m_snTimeInMilliseconds;
}

void HUDComponent::SetVisibility(bool visible) {
    const bool was = m_bVisible;
    m_bVisible = visible;
    if (visible && !was) OnOpen();
    if (!visible && was) OnClose();
    // Set after the hooks, so an animation state chosen inside OnOpen or OnClose is overwritten
    // here.
    m_eAnimationState = STEADY;
    if (!visible) m_bFlashing = false;
}

void HUDComponent::SetAnimationState(eAnimationState state) {
    m_eAnimationState = state;
    // Written directly, so a later SetVisibility(true) sees no change and skips OnOpen, while
    // hiding still runs OnClose.
    m_bVisible = true;
}

void HUDComponent::Reset() {
    SetVisibility(false);
    m_eAnimationState = STEADY;
    m_bFlashing = false;
    m_bLocked = false;
    m_FlashStartMs = 0;
}

void HUDComponent::SetFlashing(bool on) {
    m_bFlashing = on;
    m_FlashStartMs = on ? FlashClockMs() : 0;
}

void HUDComponent::DrawIfVisible() {
    if (!GetVisibility() || m_bLocked) return;
    if (m_bFlashing) {
        // Unsigned subtraction survives a clock wrap: start 4294967200 and now 200 give 296 ms,
        // period 1, which is drawn.
        const uint32_t periods = (FlashClockMs() - m_FlashStartMs) / 250u;
        if (periods >= 4) {
            // The flash ends only when a draw gets this far, so IsFlashing stays true while the
            // component is locked.
            m_bFlashing = false;
        } else if (periods % 2 == 0) {
            return;
        }
    }
    switch (m_eAnimationState) {
        case ANIMATING_IN: AnimateIn(); break;
        case STEADY: Draw(); break;
        case ANIMATING_OUT: AnimateOut(); break;
        default: break;
    }
}

void HUDComponent::ReadAlignment(const char* horizontal, const char* vertical) {
    static const char* const kHorizontal[] = {"Left", "Center", "Right"};
    static const char* const kVertical[] = {"Top", "Center", "Bottom"};
    m_HorizontalAlignment = m_VerticalAlignment = -1;
    for (int i = 0; i < 3; ++i) {
        if (horizontal != nullptr && std::strcmp(horizontal, kHorizontal[i]) == 0) m_HorizontalAlignment = i;
        if (vertical != nullptr && std::strcmp(vertical, kVertical[i]) == 0) m_VerticalAlignment = i;
    }
}

JustificationEnum::Enum HUDComponent::ReadJustificationData(const char* name) const {
    static const char* const kNames[] = {"Left", "Right", "Center", "Full"};
    // Paired with kNames by index; both arrays must keep the same order.
    static const JustificationEnum::Enum kValues[] = {JustificationEnum::LEFT, JustificationEnum::RIGHT,
                                                      JustificationEnum::CENTRE, JustificationEnum::FULL};
    for (int i = 0; i < 4; ++i)
        if (name != nullptr && std::strcmp(name, kNames[i]) == 0) return kValues[i];
    return static_cast<JustificationEnum::Enum>(-1);
}

void HUDComponent::SetJustificationBasedOnAlignment(int width) const {
    // An alignment of -1 matches no case and leaves the font's earlier settings in force.
    switch (m_HorizontalAlignment) {
        case HorizontalEnum::LEFT:
            CFont::SetJustification(JustificationEnum::LEFT);
            if (width > 0) CFont::SetWrapX(float(width));
            break;
        case HorizontalEnum::CENTRE:
            CFont::SetJustification(JustificationEnum::CENTRE);
            if (width > 0) CFont::SetCentreSize(float(width));
            break;
        case HorizontalEnum::RIGHT:
            CFont::SetJustification(JustificationEnum::RIGHT);
            if (width > 0) CFont::SetRightJustifyWrap(float(width));
            break;
        default: break;
    }
}
