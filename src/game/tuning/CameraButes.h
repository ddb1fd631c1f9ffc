/*
 * Gives each camera and cinematic record the same shape: a stored size, a Reset that forwards to
 * ResetStored, members generated by MF_TUNING_MEMBERS, and statics that tie the class to its name,
 * its stored layout and one shared instance. GlobalButes::LookUpPointers fills the shared pointer
 * by searching the globals node for m_MembersClassName, and GlobalButes::Shutdown clears it. The
 * tuning tree owns the record, so users only borrow it and must expect null while no tree is
 * loaded.
 */
#pragma once
// Tuning records of the cameras and of conversations.
// Each class's stored fields, their members and defaults come from its
// list in formats/TuningFields.h; fields whose meaning is not known yet keep
// their offset in the name (m_f = float, m_i = int32, m_u = uint16, m_s =
// text, m_n = name key, m_c = colour).
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/tuning/TuningRecord.h"

class FightCamButes : public Butes {
public:
    // Counts more than the named fields. ActionMapButes spells out such a sum: 24 bytes, then 4
    // for each of its 20 slots, which makes 104.
    static constexpr uint32_t kStoredSize = 216;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(FightCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Borrowed from the tree. A copy kept across GlobalButes::Init or Shutdown would point at a
    // deleted record, so read this static afresh instead of caching it.
    static FightCamButes* s_pFightCamButes;
};

class FollowCam3Butes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 272;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(FollowCam3Butes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FollowCam3Butes* s_pFollowCam3Butes;
};

class VehicleCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 136;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(VehicleCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static VehicleCamButes* s_pVehicleCamButes;
};

class CoasterCamButes : public Butes {
public:
    // The same 136 as VehicleCamButes, so size cannot tell the two apart; lookups go by class
    // name.
    static constexpr uint32_t kStoredSize = 136;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(CoasterCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CoasterCamButes* s_pCoasterCamButes;
};

class OffsetCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 168;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(OffsetCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static OffsetCamButes* s_pOffsetCamButes;
};

class FirstPersonCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 60;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(FirstPersonCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FirstPersonCamButes* s_pFirstPersonCamButes;
};

class StoreCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(StoreCamButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static StoreCamButes* s_pStoreCamButes;
};

class ArcadeRaceCameraButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 36;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(ArcadeRaceCameraButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ArcadeRaceCameraButes* s_pArcadeRaceCameraButes;
};

class CinematicButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 92;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(CinematicButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CinematicButes* s_pCinematicButes;
};

class CinematicShotButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 84;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(CinematicShotButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Filled from the globals node's own entries only. Records of this class on deeper nodes are
    // reached through the GlobalButes::Find overloads that take a path.
    static CinematicShotButes* s_pCinematicShotButes;
};

class CinematicShotGroupButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset() { ResetStored(); }

    MF_TUNING_MEMBERS(CinematicShotGroupButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CinematicShotGroupButes* s_pCinematicShotGroupButes;
};
