/*
 * Gives the object, projectile, prop and pickup records their statics, defaults and stored
 * layouts, then derives the hidden fields that are not stored. Each InitHidden turns stored names
 * and numbers into pointers, ids, hashes or arrays, using a marker value or a null pointer to tell
 * what is still to be done. The path lookups go through GlobalButes, so the tuning tree has to be
 * built before a record is first derived.
 */
#include "game/tuning/ObjectButes.h"

#include "game/core/ZipHashFile.h"
#include "game/tuning/GlobalButes.h"

AT_BUTES_STATICS(ObjectButes);

MF_TUNING_DEFINE(ObjectButes);

AT_BUTES_STATICS(ProjectileButes);

MF_TUNING_DEFINE(ProjectileButes);

AT_BUTES_STATICS(CrosshairButes);

MF_TUNING_DEFINE(CrosshairButes);

AT_BUTES_STATICS(PropButes);

MF_TUNING_DEFINE(PropButes);

AT_BUTES_STATICS(PropExtraButes);

MF_TUNING_DEFINE(PropExtraButes);

AT_BUTES_STATICS(PickupButes);

MF_TUNING_DEFINE(PickupButes);

AT_BUTES_STATICS(PickupListButes);

MF_TUNING_DEFINE(PickupListButes);

AT_BUTES_STATICS(TaggingButes);

MF_TUNING_DEFINE(TaggingButes);

AT_BUTES_STATICS(PhotoButes);

MF_TUNING_DEFINE(PhotoButes);

AT_BUTES_STATICS(FrisbeeButes);

MF_TUNING_DEFINE(FrisbeeButes);

AT_BUTES_STATICS(MiscGameButes);

MF_TUNING_DEFINE(MiscGameButes);

// Hidden fields.

namespace {

// interim(game/effects): no effect definition manager yet; every effect name
// gives "none".
uint16_t EffectIdFromName(const char*) { return 0xFFFF; }
// A sound's id: the hash of its name (0 for none).
int32_t SfxIdFromName(const char* name) { return static_cast<int32_t>(zipHashFile::Hash(name, false)); }

// Differs from kEffectNone so that a name which gave no effect is not looked up again.
constexpr uint16_t kEffectNotDerived = 0xFFFE;
constexpr uint16_t kEffectNone = 0xFFFF;

// Stores "none" before the lookup, so a record without a name is settled too: 0xFFFE with a null
// name becomes 0xFFFF, and the next call returns at once.
void DeriveEffect(uint16_t& id, const ActionTreeString& name) {
    if (id != kEffectNotDerived) return;
    id = kEffectNone;
    if (name.GetString() != nullptr) id = EffectIdFromName(name.GetString());
}

}  // namespace

void ObjectButes::InitHidden() {
    // The flag marks the work as done, not the pointer, so even a null result is not looked up
    // again.
    if (!m_bProjectileDerived) {
        m_bProjectileDerived = true;
        m_pProjectileButes = ProjectileButes::s_pProjectileButes;
        if (const char* projectile = m_sProjectileName.GetString()) {
            ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                                       ActionTreeName(projectile)};
            // The class key given to Find is what makes this cast valid.
            m_pProjectileButes = static_cast<const ProjectileButes*>(
                GlobalButes::Find(ActionTreeNamePath(3, names), ProjectileButes::m_MembersClassName));
        }
    }
    // A missing name or finder gives -1, which then stays, so the finder has to be installed
    // before the first call.
    if (m_nWeaponModel == -2) {
        const char* weapon = m_sWeaponModelName.GetString();
        m_nWeaponModel = weapon != nullptr && s_pFindWeaponModel != nullptr ? s_pFindWeaponModel(weapon) : -1;
    }
    // Has no separate marker: while the pointer is null, a named pickup is looked up again on each
    // call.
    if (m_pPickupButes == nullptr && m_sPickupName.GetString() != nullptr) {
        ActionTreeName names[2] = {ActionTreeName("PickupData"), ActionTreeName(m_sPickupName.GetString())};
        m_pPickupButes = static_cast<const PickupButes*>(
            GlobalButes::Find(ActionTreeNamePath(2, names), PickupButes::m_MembersClassName));
    }
}

void ProjectileButes::InitHidden() {
    if (m_nNameHash == 0 && m_sHashName.GetString() != nullptr) m_nNameHash = static_cast<int32_t>(HashUCstring(m_sHashName.GetString()));
    DeriveEffect(m_uEffect, m_sEffectName);
    // Here 1 is the marker, and 0 is the answer for a record without a sound name.
    if (m_nSound == 1) {
        m_nSound = 0;
        if (m_sSoundName.GetString() != nullptr) m_nSound = SfxIdFromName(m_sSoundName.GetString());
    }
    // Zero alpha marks the colour as not built; a stored alpha of 0 just rebuilds the same colour
    // each time.
    if (m_cStreakColour.alpha == 0) {
        m_cStreakColour = CRGBA{static_cast<uint8_t>(m_nStreakRed), static_cast<uint8_t>(m_nStreakGreen), static_cast<uint8_t>(m_nStreakBlue),
                       static_cast<uint8_t>(m_nStreakAlpha)};
    }
    DeriveEffect(m_uFloorDecal, m_sFloorDecalName);
    DeriveEffect(m_uWallDecal, m_sWallDecalName);
}

// Derives first, so the colour is right even if nobody called InitHidden before.
CRGBA ProjectileButes::GetStreakColor() {
    InitHidden();
    return m_cStreakColour;
}

PropExtraButes::~PropExtraButes() { delete[] m_pThresholds; }

void PropExtraButes::InitHidden() {
    // The copy is made once; later changes to m_nDamageThresholds do not reach it.
    if (m_pThresholds != nullptr) return;
    m_pThresholds = new int32_t[10];
    for (int i = 0; i < 10; ++i) m_pThresholds[i] = m_nDamageThresholds[i];
}
