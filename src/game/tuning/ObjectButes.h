#pragma once
// Tuning records of objects, projectiles, crosshairs, props and pickups.
// Each class's stored fields, their members and defaults come from its
// list in formats/TuningFields.h; fields whose meaning is not known yet keep
// their offset in the name (m_f = float, m_i = int32, m_u = uint16, m_s =
// text, m_n = name key, m_c = colour).
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/tuning/TuningRecord.h"

class ObjectButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 196;
    void Reset() { ResetStored(); }
    // Derives the hidden fields still at their markers; safe to repeat.
    void InitHidden();

    // Hidden, derived on first use: the projectile record (the default one
    // until derived), the weapon model index (-2 until derived, -1 none) and
    // the pickup record (null until found).
    bool m_bProjectileDerived = false;
    const class ProjectileButes* m_pProjectileButes = nullptr;
    const class PickupButes* m_pPickupButes = nullptr;

    MF_TUNING_MEMBERS(ObjectButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ObjectButes* s_pObjectButes;
    // The weapon model index of a name, -1 for none; installed with the
    // catalogues (the models rank above the tuning data). Without it no
    // record has a weapon model.
    static inline int32_t (*s_pFindWeaponModel)(const char* name) = nullptr;
};

class ProjectileButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 368;
    void Reset() {
        ResetStored();
        m_cStreakColour = CRGBA{0, 0, 0, 0};
    }
    // Derives the hidden fields still at their markers; safe to repeat.
    void InitHidden();
    CRGBA GetStreakColor();

    MF_TUNING_MEMBERS(ProjectileButes)
    CRGBA m_cStreakColour{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ProjectileButes* s_pProjectileButes;
};

class CrosshairButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 68;
    void Reset() { ResetStored(); }
    void InitHidden() {}

    MF_TUNING_MEMBERS(CrosshairButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CrosshairButes* s_pCrosshairButes;
};

class PropButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 180;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PropButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PropButes* s_pPropButes;
};

class PropExtraButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 68;
    void Reset() { ResetStored(); }
    PropExtraButes() = default;
    PropExtraButes(const PropExtraButes&) = delete;
    PropExtraButes& operator=(const PropExtraButes&) = delete;
    ~PropExtraButes() override;
    // Copies the ten thresholds into the hidden array once.
    void InitHidden();
    // Hidden: the thresholds as an array indexed by damage level - 1.
    int32_t* m_pThresholds = nullptr;

    MF_TUNING_MEMBERS(PropExtraButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PropExtraButes* s_pPropExtraButes;
};

class PickupButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PickupButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PickupButes* s_pPickupButes;
};

class PickupListButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 80;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PickupListButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PickupListButes* s_pPickupListButes;
};

class TaggingButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(TaggingButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static TaggingButes* s_pTaggingButes;
};

class PhotoButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 136;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PhotoButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PhotoButes* s_pPhotoButes;
};

class FrisbeeButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(FrisbeeButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FrisbeeButes* s_pFrisbeeButes;
};

class MiscGameButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 28;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(MiscGameButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static MiscGameButes* s_pMiscGameButes;
};
