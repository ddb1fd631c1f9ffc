#pragma once
// Tuning records of the player, pedestrians, their AI and the traffic.
// Fields are named by their stored byte offset (m_f = float, m_i = int32,
// m_u = uint16, m_s = text, m_n = name key, m_c = colour); Reset sets the
// class defaults.
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class PlayerButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 292;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    float m_f32{};
    float m_f36{};
    int32_t m_i40{};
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
    float m_f100{};
    int32_t m_i104{};
    int32_t m_i108{};
    int32_t m_i112{};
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
    float m_f188{};
    float m_f192{};
    float m_f196{};
    int32_t m_i200{};
    int32_t m_i204{};
    int32_t m_i208{};
    float m_f212{};
    float m_f216{};
    float m_f220{};
    float m_f224{};
    float m_f228{};
    float m_f232{};
    float m_f236{};
    float m_f240{};
    float m_f244{};
    float m_f248{};
    ActionTreeString m_s252{};
    float m_f256{};
    float m_f260{};
    float m_f264{};
    ActionTreeName m_n268{};
    float m_f272{};
    ActionTreeName m_n276{};
    float m_f280{};
    ActionTreeName m_n284{};
    float m_f288{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PlayerButes* s_pPlayerButes;
};

class DebugPlayerButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 108;
    void Reset();

    int32_t m_i24[18]{};
    int32_t m_i96{};
    int32_t m_i100{};
    int32_t m_i104{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DebugPlayerButes* s_pDebugPlayerButes;
};

class AIButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 168;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};
    float m_f56{};
    int32_t m_i60{};
    int32_t m_i64{};
    int32_t m_i68{};
    int32_t m_i72{};
    float m_f76{};
    float m_f80{};
    float m_f84{};
    float m_f88{};
    float m_f92{};
    float m_f96{};
    float m_f100{};
    float m_f104{};
    int32_t m_i108{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    int32_t m_i132{};
    int32_t m_i136{};
    int32_t m_i140{};
    int32_t m_i144{};
    int32_t m_i148{};
    int32_t m_i152{};
    float m_f156{};
    float m_f160{};
    float m_f164{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static AIButes* s_pAIButes;
};

class FightCollisionButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 72;
    void Reset();

    int32_t m_i24{};
    float m_f28{};
    int32_t m_i32{};
    float m_f36{};
    int32_t m_i40{};
    float m_f44{};
    int32_t m_i48{};
    float m_f52{};
    int32_t m_i56{};
    float m_f60{};
    int32_t m_i64{};
    float m_f68{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static FightCollisionButes* s_pFightCollisionButes;
};

class ButtonTriggerButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset();

    int32_t m_i24[3]{};
    int32_t m_i36{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ButtonTriggerButes* s_pButtonTriggerButes;
};

class PlayerAwarenessButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 56;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    int32_t m_i36{};
    float m_f40{};
    float m_f44{};
    float m_f48{};
    float m_f52{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PlayerAwarenessButes* s_pPlayerAwarenessButes;
};

class SurfaceSoundRangeButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 288;
    void Reset();

    float m_f24[3]{};
    float m_f36{};
    float m_f40{};
    float m_f44[10]{};
    float m_f84{};
    float m_f88{};
    float m_f92[5]{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    float m_f132[3]{};
    float m_f144[3]{};
    float m_f156{};
    float m_f160{};
    float m_f164[3]{};
    float m_f176[7]{};
    float m_f204{};
    float m_f208[10]{};
    float m_f248{};
    float m_f252{};
    float m_f256{};
    float m_f260{};
    float m_f264{};
    float m_f268{};
    float m_f272[4]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SurfaceSoundRangeButes* s_pSurfaceSoundRangeButes;
};

class StimulusButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    float m_f32[5]{};
    int32_t m_i52[3]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static StimulusButes* s_pStimulusButes;
};

class PunishmentButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    int32_t m_i40{};
    int32_t m_i44{};
    ActionTreeString m_s48{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PunishmentButes* s_pPunishmentButes;
};

class GlobalSpineControlButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 124;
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
    float m_f100{};
    float m_f104{};
    float m_f108{};
    float m_f112{};
    float m_f116{};
    float m_f120{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static GlobalSpineControlButes* s_pGlobalSpineControlButes;
};

class SpineControlWeightButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 72;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40[3]{};
    float m_f52{};
    float m_f56{};
    int32_t m_i60{};
    float m_f64{};
    float m_f68{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SpineControlWeightButes* s_pSpineControlWeightButes;
};

class BikeButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 140;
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
    float m_f100{};
    float m_f104{};
    float m_f108{};
    float m_f112{};
    float m_f116{};
    float m_f120{};
    float m_f124{};
    float m_f128{};
    float m_f132{};
    float m_f136{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static BikeButes* s_pBikeButes;
};

class TrafficButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    float m_f32{};
    float m_f36{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static TrafficButes* s_pTrafficButes;
};
