/*
 * Declares one record class per kind of player, AI and traffic tuning, all on the same pattern. A
 * field list supplies the members, Reset gives them their defaults, and the static layout maps
 * stored offsets to those members. Code reads a loaded record through the class's s_p pointer, or
 * through Current where the class has one.
 */
#pragma once
// Tuning records of the player, pedestrians, their AI and the traffic.
// Each class's stored fields, their members and defaults come from its
// list in formats/TuningFields.h; fields whose meaning is not known yet keep
// their offset in the name (m_f = float, m_i = int32, m_u = uint16, m_s =
// text, m_n = name key, m_c = colour).
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/tuning/TuningRecord.h"

class PlayerButes : public Butes {
public:
    // Passed to the stored layout. It measures the stored form, not sizeof the class, whose
    // members the compiler places as it likes.
    static constexpr uint32_t kStoredSize = 292;
    // A newly constructed record holds empty values, since the generated members are initialised
    // with {}; the tuning defaults arrive with this call.
    void Reset() { ResetStored(); }

    // The class name given here selects the list MF_TUNING_FIELDS_PlayerButes, so renaming the
    // class means renaming its list too.
    MF_TUNING_MEMBERS(PlayerButes)

    static ActionTreeName m_MembersClassName;
    // Defined by MF_TUNING_DEFINE in the source file. It links to Track's layout and adds this
    // class's own rows.
    static const StoredLayout s_StoredLayout;
    // Can be null while no record is loaded; Current covers that case.
    static PlayerButes* s_pPlayerButes;
    // The loaded record, or the defaults while none is loaded.
    static const PlayerButes& Current();
};

// Has no Current, so a reader has to handle a null s_pDebugPlayerButes itself.
class DebugPlayerButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 108;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DebugPlayerButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DebugPlayerButes* s_pDebugPlayerButes;
};

class AIButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 168;
    void Reset() { ResetStored(); }

    // Also declares ResetStored, which Reset above calls; both come from the same list and so
    // cover the same fields.
    MF_TUNING_MEMBERS(AIButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static AIButes* s_pAIButes;
};

class FightCollisionButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 72;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(FightCollisionButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FightCollisionButes* s_pFightCollisionButes;
};

class ButtonTriggerButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(ButtonTriggerButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ButtonTriggerButes* s_pButtonTriggerButes;
};

class PlayerAwarenessButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 56;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PlayerAwarenessButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PlayerAwarenessButes* s_pPlayerAwarenessButes;
};

class SurfaceSoundRangeButes : public Butes {
public:
    // Must agree with the offsets in the field list, which are positions within the stored form.
    static constexpr uint32_t kStoredSize = 288;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(SurfaceSoundRangeButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SurfaceSoundRangeButes* s_pSurfaceSoundRangeButes;
};

class StimulusButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(StimulusButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static StimulusButes* s_pStimulusButes;
};

class PunishmentButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(PunishmentButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PunishmentButes* s_pPunishmentButes;
};

class GlobalSpineControlButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 124;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(GlobalSpineControlButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static GlobalSpineControlButes* s_pGlobalSpineControlButes;
};

class SpineControlWeightButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 72;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(SpineControlWeightButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SpineControlWeightButes* s_pSpineControlWeightButes;
};

// Like PlayerButes, offers Current, so readers get usable values even with no record loaded.
class BikeButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 140;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(BikeButes)

    // The loaded record, or the defaults before the tree is loaded.
    static const BikeButes& Current();

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Current tests this on each call, so a record set later takes over from the defaults at once.
    static BikeButes* s_pBikeButes;
};

// CAmbientVehicles reads the stuck car limit from this record and uses 2 when the pointer is null.
class TrafficButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(TrafficButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Test for null before use: the traffic code runs with or without a loaded record.
    static TrafficButes* s_pTrafficButes;
};
