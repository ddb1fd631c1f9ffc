#include "game/hud/HUDScriptElements.h"

HUDScriptElements& HUDScriptElements::Get() {
    static HUDScriptElements s_Elements;
    return s_Elements;
}

HUDComponent* HUDScriptElements::Element(int element) {
    if (!IsElement(element)) return nullptr;
    HUDComponent* component = CHud::m_HUDComponentPtrArray[element];
    return component != nullptr ? component : &m_aResting[element];
}

void HUDScriptElements::SaveVisibility() {
    for (int i = 0; i < kElements; ++i) m_abSavedVisibility[i] = Element(i)->GetVisibility();
}

void HUDScriptElements::RestoreVisibility() {
    // Sets the field directly, so no SetVisibility override runs.
    for (int i = 0; i < kElements; ++i) Element(i)->m_bVisible = m_abSavedVisibility[i];
}

void HUDScriptElements::Reset() { *this = HUDScriptElements(); }
