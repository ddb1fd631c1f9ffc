#pragma once
// Tuning records of the minigames, time of day, area transitions, radar and menus.
// Fields are named by their stored byte offset (m_f = float, m_i = int32,
// m_u = uint16, m_s = text, m_n = name key, m_c = colour); Reset sets the
// class defaults.
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class DodgeballCamButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 64;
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

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballCamButes* s_pDodgeballCamButes;
};

class DodgeballPhysicsButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 84;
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

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballPhysicsButes* s_pDodgeballPhysicsButes;
};

class DodgeballAIButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 188;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};
    float m_f40{};
    int32_t m_i44{};
    int32_t m_i48{};
    float m_f52{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68[5]{};
    float m_f88{};
    float m_f92{};
    int32_t m_i96{};
    int32_t m_i100{};
    int32_t m_i104{};
    float m_f108[6]{};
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
    int32_t m_i172{};
    float m_f176[3]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballAIButes* s_pDodgeballAIButes;
};

class DodgeballAIRampButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballAIRampButes* s_pDodgeballAIRampButes;
};

class DodgeballGameButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 108;
    void Reset();

    int32_t m_i24{};
    float m_f28{};
    int32_t m_i32{};
    int32_t m_i36{};
    int32_t m_i40{};
    int32_t m_i44{};
    float m_f48{};
    int32_t m_i52{};
    float m_f56{};
    float m_f60{};
    float m_f64{};
    float m_f68{};
    float m_f72{};
    float m_f76{};
    float m_f80{};
    float m_f84[3]{};
    float m_f96{};
    int32_t m_i100{};
    int32_t m_i104{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballGameButes* s_pDodgeballGameButes;
};

class DodgeballArenaButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset();

    ActionTreeString m_s24{};
    ActionTreeString m_s28{};
    ActionTreeString m_s32{};
    float m_f36[4]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static DodgeballArenaButes* s_pDodgeballArenaButes;
};

class SoccerPButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 92;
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

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static SoccerPButes* s_pSoccerPButes;
};

class ArmWrestlingButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ArmWrestlingButes* s_pArmWrestlingButes;
};

class TimeCycleButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 44;
    void Reset();

    int32_t m_i24{};
    ActionTreeString m_s28{};
    ActionTreeString m_s32{};
    ActionTreeString m_s36{};
    ActionTreeString m_s40{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static TimeCycleButes* s_pTimeCycleButes;
};

class TimePeriodButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 56;
    void Reset();

    ActionTreeString m_s24{};
    ActionTreeString m_s28{};
    ActionTreeString m_s32{};
    int32_t m_i36{};
    int32_t m_i40{};
    int32_t m_i44{};
    int32_t m_i48{};
    int32_t m_i52{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static TimePeriodButes* s_pTimePeriodButes;
};

class AreaTransitionButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 40;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    float m_f36{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static AreaTransitionButes* s_pAreaTransitionButes;
};

class RadarButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 48;
    void Reset();

    float m_f24{};
    float m_f28{};
    float m_f32{};
    int32_t m_i36{};
    float m_f40{};
    float m_f44{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static RadarButes* s_pRadarButes;
};

class MenuButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 148;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    int32_t m_i40[4]{};
    int32_t m_i56[3]{};
    int32_t m_i68[4]{};
    int32_t m_i84{};
    int32_t m_i88[3]{};
    int32_t m_i100{};
    int32_t m_i104[4]{};
    float m_f120{};
    float m_f124{};
    int32_t m_i128{};
    int32_t m_i132{};
    int32_t m_i136{};
    int32_t m_i140{};
    int32_t m_i144{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static MenuButes* s_pMenuButes;
};
