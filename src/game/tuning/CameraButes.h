#pragma once
// Tuning records of the cameras and of conversations.
// Fields are named by their stored byte offset (m_f = float, m_i = int32,
// m_u = uint16, m_s = text, m_n = name key, m_c = colour); Reset sets the
// class defaults.
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class FightCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 216;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    int32_t m_i40{};
    float m_f44{};
    float m_f48{};
    int32_t m_i52{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    float m_f88{};
    float m_f92{};
    float m_f96[3]{};
    float m_f108{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    int32_t m_i124[3]{};
    float m_f136{};
    float m_f140{};
    float m_f144{};
    float m_f148{};
    float m_f152{};
    float m_f156{};
    float m_f160{};
    float m_f164{};
    int32_t m_i168{};
    float m_f172{};
    float m_f176{};
    float m_f180{};
    float m_f184{};
    float m_f188{};
    float m_f192{};
    float m_f196{};
    float m_f200{};
    float m_f204{};
    float m_f208{};
    float m_f212{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FightCamButes* s_pFightCamButes;
};

class FollowCam3Butes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 272;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    float m_f88{};
    float m_f92{};
    float m_f96{};
    float m_f100[3]{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    float m_f132{};
    float m_f136{};
    float m_f140{};
    float m_f144{};
    float m_f148{};
    float m_f152{};
    float m_f156{};
    float m_f160{};
    float m_f164{};
    float m_f168{};
    float m_f172{};
    float m_f176{};
    float m_f180{};
    float m_f184{};
    int32_t m_i188{};
    int32_t m_i192{};
    int32_t m_i196[4]{};
    int32_t m_i212{};
    int32_t m_i216{};
    int32_t m_i220{};
    float m_f224{};
    float m_f228{};
    float m_f232{};
    float m_f236{};
    float m_f240{};
    float m_f244{};
    float m_f248{};
    float m_f252{};
    float m_f256{};
    int32_t m_i260{};
    float m_f264{};
    float m_f268{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FollowCam3Butes* s_pFollowCam3Butes;
};

class VehicleCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 136;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};
    float m_f56[3]{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    float m_f88{};
    float m_f92{};
    float m_f96{};
    float m_f100{};
    float m_f104{};
    float m_f108{};
    int32_t m_i112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    float m_f132{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static VehicleCamButes* s_pVehicleCamButes;
};

class CoasterCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 136;
    void Reset();

    int32_t m_i24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    int32_t m_i40{};
    int32_t m_i44{};
    int32_t m_i48{};
    int32_t m_i52{};
    int32_t m_i56{};
    int32_t m_i60{};
    int32_t m_i64{};
    int32_t m_i68{};
    int32_t m_i72{};
    int32_t m_i76{};
    int32_t m_i80{};
    int32_t m_i84{};
    int32_t m_i88{};
    int32_t m_i92{};
    float m_f96{};
    float m_f100{};
    float m_f104{};
    float m_f108{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    float m_f132{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CoasterCamButes* s_pCoasterCamButes;
};

class OffsetCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 168;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    ActionTreeString m_s88{};
    ActionTreeString m_s92{};
    int32_t m_i96{};
    ActionTreeString m_s100{};
    int32_t m_i104{};
    float m_f108{};
    int32_t m_i112{};
    float m_f116{};
    int32_t m_i120{};
    int32_t m_i124{};
    int32_t m_i128{};
    int32_t m_i132{};
    int32_t m_i136{};
    ActionTreeString m_s140{};
    float m_f144{};
    float m_f148{};
    float m_f152{};
    float m_f156{};
    float m_f160{};
    float m_f164{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static OffsetCamButes* s_pOffsetCamButes;
};

class FirstPersonCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 60;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};
    float m_f56{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FirstPersonCamButes* s_pFirstPersonCamButes;
};

class StoreCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset();

    int32_t m_i24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    int32_t m_i40{};
    int32_t m_i44{};
    float m_f48{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static StoreCamButes* s_pStoreCamButes;
};

class ArcadeRaceCameraButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 36;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ArcadeRaceCameraButes* s_pArcadeRaceCameraButes;
};

class CinematicButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 92;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    float m_f40{};
    float m_f44{};
    int32_t m_i48{};
    int32_t m_i52{};
    int32_t m_i56{};
    int32_t m_i60{};
    float m_f64{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    float m_f88{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CinematicButes* s_pCinematicButes;
};

class CinematicShotButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 84;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    float m_f44[3]{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68[4]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CinematicShotButes* s_pCinematicShotButes;
};

class CinematicShotGroupButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset();

    ActionTreeString m_s24{};
    ActionTreeString m_s28{};
    ActionTreeString m_s32[8]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CinematicShotGroupButes* s_pCinematicShotGroupButes;
};
