/*
 * Repeats one pattern for each record: a stored size, a Reset that forwards to ResetStored,
 * generated members, and statics for the class name, the stored layout and the current instance.
 * The class name is the key that joins them at run time: GlobalButes::LookUpPointers searches the
 * globals node for it and puts the result in the instance pointer. These pointers own nothing.
 * They are null before GlobalButes::Init, after Shutdown, and when the loaded tree has no such
 * record on that node.
 */
#pragma once
// Tuning records of the minigames, time of day, area transitions, radar and menus.
// Each class's stored fields, their members and defaults come from its
// list in formats/TuningFields.h; fields whose meaning is not known yet keep
// their offset in the name (m_f = float, m_i = int32, m_u = uint16, m_s =
// text, m_n = name key, m_c = colour).
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/tuning/TuningRecord.h"

class DodgeballCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Set and cleared together with the other instance pointers by GlobalButes. A new record class
    // needs a line in both LookUpPointers and Shutdown, as well as a registration row.
    static DodgeballCamButes* s_pDodgeballCamButes;
};

class DodgeballPhysicsButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 84;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballPhysicsButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballPhysicsButes* s_pDodgeballPhysicsButes;
};

class DodgeballAIButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 188;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballAIButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballAIButes* s_pDodgeballAIButes;
};

class DodgeballAIRampButes : public Butes {
public:
    // ArmWrestlingButes and AreaTransitionButes are also 40 bytes, so an equal size says nothing
    // about the type; the class name decides it.
    static constexpr uint32_t kStoredSize = 40;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballAIRampButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballAIRampButes* s_pDodgeballAIRampButes;
};

class DodgeballGameButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 108;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballGameButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballGameButes* s_pDodgeballGameButes;
};

class DodgeballArenaButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(DodgeballArenaButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballArenaButes* s_pDodgeballArenaButes;
};

class SoccerPButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 92;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(SoccerPButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SoccerPButes* s_pSoccerPButes;
};

class ArmWrestlingButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(ArmWrestlingButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ArmWrestlingButes* s_pArmWrestlingButes;
};

class TimeCycleButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 44;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(TimeCycleButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static TimeCycleButes* s_pTimeCycleButes;
};

class TimePeriodButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 56;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(TimePeriodButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Holds a single record even if the globals node stores several of this class, because
    // FindButes stops at the first match. Further ones have to be reached by other means, such as
    // separate child nodes and a Find with a path.
    static TimePeriodButes* s_pTimePeriodButes;
};

class AreaTransitionButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(AreaTransitionButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static AreaTransitionButes* s_pAreaTransitionButes;
};

class RadarButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 48;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(RadarButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static RadarButes* s_pRadarButes;
};

class MenuButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 148;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(MenuButes)

    static ActionTreeName m_MembersClassName;
    // Const and shared by all instances, since it belongs to the class and not to one loaded
    // record.
    static const StoredLayout s_StoredLayout;
    static MenuButes* s_pMenuButes;
};
