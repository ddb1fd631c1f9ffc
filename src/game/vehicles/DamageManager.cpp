/*
 * Turns hits on numbered vehicle components into stepwise damage levels. ApplyDamage maps the
 * component to a group and an index, scales the damage by the group's factor and, above a fixed
 * threshold, moves that part on. Wheels and doors have a byte each, while lights and panels are
 * packed into one word each, 2 and 4 bits apiece.
 */
#include "game/vehicles/DamageManager.h"

namespace {

constexpr float kBreakingDamage = 70.0f;
// The last of the light-and-panel components is the sturdiest.
constexpr tComponent kSturdyLight = 15;
constexpr float kSturdyLightShare = 0.6f;

}  // namespace

// Indexed by tComponentGroup, so the order must follow that enum.
const float CDamageManager::G_aComponentDamage[7] = {2.5f, 1.25f, 3.2f, 1.4f, 2.5f, 2.8f, 0.5f};

CDamageManager::CDamageManager() {
    ResetDamageStatus();
    m_wheelDamageEffect = 0.5f;
}

// Leaves m_wheelDamageEffect as it is; only the constructor sets that.
void CDamageManager::ResetDamageStatus() {
    m_engineStatus = 0;
    for (uint8_t& w : m_wheelStatus) w = 0;
    for (uint8_t& d : m_doorStatus) d = 0;
    m_lightStatus = 0;
    m_panelStatus = 0;
}

// Bonnet, boot and doors share one index range: 5 gives 0, 6 gives 1, and 7 to 10 give 2 to 5.
// Lights and panels share another, counted from 11, so component 16 is panel 5. A negative
// component leaves the group unset and the index at 254.
bool CDamageManager::GetComponentGroup(tComponent component, tComponentGroup* group, unsigned char* index) {
    *index = 254;
    if (component < 0) return false;
    if (component == 0) {
        *group = COMPGROUP_ENGINE;
        *index = 0;
    } else if (component <= 4) {
        *group = COMPGROUP_WHEEL;
        *index = static_cast<unsigned char>(component - 1);
    } else if (component == 5) {
        *group = COMPGROUP_BONNET;
        *index = 0;
    } else if (component == 6) {
        *group = COMPGROUP_BOOT;
        *index = 1;
    } else if (component <= 10) {
        *group = COMPGROUP_DOOR;
        *index = static_cast<unsigned char>(component - 5);
    } else {
        *group = component <= 15 ? COMPGROUP_LIGHT : COMPGROUP_PANEL;
        *index = static_cast<unsigned char>(component - 11);
    }
    return true;
}

bool CDamageManager::ApplyDamage(tComponent component, float damage, float) {
    tComponentGroup group = COMPGROUP_PANEL;
    unsigned char index = 0;
    if (!GetComponentGroup(component, &group, &index)) return false;
    damage *= G_aComponentDamage[group];
    if (component == kSturdyLight) damage *= kSturdyLightShare;
    // A factor of 2.5 needs damage above 28, as exactly 28 gives 70 and does nothing. Damage is
    // not saved up between hits.
    if (damage <= kBreakingDamage) return false;
    switch (group) {
    case COMPGROUP_WHEEL: ProgressWheelDamage(index); break;
    case COMPGROUP_BONNET:
    case COMPGROUP_BOOT:
    case COMPGROUP_DOOR: ProgressDoorDamage(index); break;
    case COMPGROUP_LIGHT:
        SetLightStatus(index, 1);
        // A light has the same index as the panel around it, so one hit marks both.
        ProgressPanelDamage(index);
        break;
    case COMPGROUP_PANEL: ProgressPanelDamage(index); break;
    case COMPGROUP_ENGINE: break;
    }
    // True means the hit was strong enough, not that a level rose: engine hits change nothing, and
    // a part at its maximum stays there.
    return true;
}

bool CDamageManager::ProgressWheelDamage(unsigned char wheel) {
    if (wheel >= kNumWheels || m_wheelStatus[wheel] >= kWheelMax) return false;
    ++m_wheelStatus[wheel];
    return true;
}

bool CDamageManager::ProgressDoorDamage(unsigned char door) {
    if (door >= kNumDoors || m_doorStatus[door] >= kDoorMax) return false;
    ++m_doorStatus[door];
    return true;
}

bool CDamageManager::ProgressPanelDamage(unsigned char panel) {
    if (panel >= kNumPanels) return false;
    const unsigned status = GetPanelStatus(panel);
    if (status >= kPanelMax) return false;
    SetPanelStatus(panel, status + 1);
    return true;
}

unsigned CDamageManager::GetPanelStatus(int panel) const {
    return InRange(panel, kNumPanels) ? (m_panelStatus >> (4 * panel)) & 0xFu : 0u;
}

void CDamageManager::SetPanelStatus(int panel, unsigned int status) {
    if (!InRange(panel, kNumPanels)) return;
    const int shift = 4 * panel;
    // Clears the panel's 4 bits before writing. Panel 2 at status 3 has shift 8 and stores 0x300,
    // leaving its neighbours alone.
    m_panelStatus = (m_panelStatus & ~(0xFu << shift)) | ((status & 0xFu) << shift);
}

unsigned CDamageManager::GetLightStatus(eLights light) const {
    return InRange(light, kNumLights) ? (m_lightStatus >> (2 * light)) & 0x3u : 0u;
}

void CDamageManager::SetLightStatus(eLights light, unsigned int status) {
    if (!InRange(light, kNumLights)) return;
    const int shift = 2 * light;
    m_lightStatus = (m_lightStatus & ~(0x3u << shift)) | ((status & 0x3u) << shift);
}

// Counts damaged parts, not levels: a wheel at level 2 adds 1, while a light broken together with
// its panel adds 2.
int CDamageManager::GetDamagedNumber() const {
    int n = 0;
    for (uint8_t w : m_wheelStatus) n += w != 0 ? 1 : 0;
    for (uint8_t d : m_doorStatus) n += d != 0 ? 1 : 0;
    for (int light = 0; light < 4; ++light) n += GetLightStatus(light) != 0 ? 1 : 0;
    for (int panel = 0; panel < 7; ++panel) n += GetPanelStatus(panel) != 0 ? 1 : 0;
    return n;
}
