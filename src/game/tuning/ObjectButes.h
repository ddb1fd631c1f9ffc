#pragma once
// Tuning records of objects, projectiles, crosshairs, props and pickups.
// Fields are named by their stored byte offset (m_f = float, m_i = int32,
// m_u = uint16, m_s = text, m_n = name key, m_c = colour); Reset sets the
// class defaults.
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class ObjectButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 196;
    void Reset();
    // Derives the hidden fields still at their markers; safe to repeat.
    void InitHidden();

    // Hidden, derived on first use: the projectile record (the default one
    // until derived), the weapon model index (-2 until derived, -1 none) and
    // the pickup record (null until found).
    bool m_bProjectileDerived = false;
    const class ProjectileButes* m_pProjectileButes = nullptr;
    const class PickupButes* m_pPickupButes = nullptr;

    int32_t m_i24{};
    ActionTreeString m_s28{};
    int32_t m_i32{};
    int32_t m_i36{};
    int32_t m_i40{};
    int32_t m_i44{};
    int32_t m_i48{};
    int32_t m_i52{};
    int32_t m_i56{};
    int32_t m_i60{};
    int32_t m_i64{};
    float m_f68{};
    float m_f72{};
    int32_t m_i76{};
    int32_t m_i80{};
    int32_t m_i84{};
    int32_t m_i88{};
    float m_f92{};
    ActionTreeString m_s96{};
    ActionTreeString m_s100{};
    ActionTreeString m_s104{};
    ActionTreeString m_s108{};
    ActionTreeString m_s112{};
    ActionTreeString m_s116{};
    int32_t m_i120{};
    int32_t m_i124{};
    int32_t m_i128{};
    int32_t m_i132{};
    int32_t m_i136{};
    float m_f140{};
    float m_f144{};
    ActionTreeString m_s148{};
    ActionTreeString m_s152{};
    int32_t m_i156{};
    int32_t m_i164{};
    ActionTreeString m_s172{};
    ActionTreeName m_n176{};
    ActionTreeName m_n180{};
    int32_t m_i184{};
    ActionTreeName m_n188{};
    ActionTreeName m_n192{};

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
    void Reset();
    // Derives the hidden fields still at their markers; safe to repeat.
    void InitHidden();
    CRGBA GetStreakColor();

    float m_f24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    int32_t m_i40{};
    float m_f44{};
    int32_t m_i48{};
    int32_t m_i52{};
    float m_f56{};
    float m_f60{};
    int32_t m_i64{};
    int32_t m_i68{};
    int32_t m_i72{};
    float m_f76{};
    float m_f80{};
    ActionTreeString m_s84{};
    ActionTreeString m_s88{};
    float m_f92{};
    float m_f96{};
    float m_f100{};
    float m_f104[5]{};
    int32_t m_i124{};
    float m_f128{};
    float m_f132{};
    int32_t m_i136[4]{};
    int32_t m_i152{};
    int32_t m_i156{};
    float m_f160{};
    float m_f164{};
    float m_f168{};
    float m_f172{};
    ActionTreeString m_s176{};
    ActionTreeString m_s180{};
    ActionTreeString m_s184{};
    int32_t m_i188{};
    ActionTreeString m_s192{};
    ActionTreeString m_s196{};
    int32_t m_i200{};
    ActionTreeString m_s204{};
    int32_t m_i208{};
    int32_t m_i212{};
    int32_t m_i216{};
    float m_f220{};
    int32_t m_i224{};
    float m_f228{};
    int32_t m_i232[3]{};
    int32_t m_i244{};
    float m_f248{};
    float m_f252{};
    int32_t m_i256{};
    float m_f260{};
    float m_f264{};
    float m_f268{};
    float m_f272{};
    float m_f276{};
    float m_f280{};
    float m_f284{};
    float m_f288{};
    float m_f292{};
    float m_f296{};
    float m_f300{};
    float m_f304{};
    int32_t m_i308{};
    float m_f312{};
    ActionTreeString m_s316{};
    int32_t m_i320{};
    ActionTreeName m_n324{};
    ActionTreeName m_n328{};
    ActionTreeName m_n332{};
    ActionTreeName m_n336{};
    int32_t m_i340{};
    int32_t m_i344{};
    CRGBA m_c348{};
    uint16_t m_u352{};
    int32_t m_i356{};
    uint16_t m_u360{};
    uint16_t m_u362{};
    int32_t m_i364{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static ProjectileButes* s_pProjectileButes;
};

class CrosshairButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 68;
    void Reset();
    void InitHidden() {}

    ActionTreeString m_s24{};
    float m_f28{};
    int32_t m_i32[8]{};
    int32_t m_i64{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static CrosshairButes* s_pCrosshairButes;
};

class PropButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 180;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
    float m_f40{};
    int32_t m_i44{};
    ActionTreeName m_n48{};
    ActionTreeName m_n52{};
    int32_t m_i56{};
    ActionTreeName m_n60{};
    ActionTreeName m_n64{};
    int32_t m_i68{};
    ActionTreeName m_n72{};
    ActionTreeName m_n76{};
    int32_t m_i80{};
    ActionTreeString m_s84{};
    ActionTreeName m_n88{};
    ActionTreeName m_n92{};
    ActionTreeName m_n96{};
    int32_t m_i100{};
    ActionTreeString m_s104{};
    ActionTreeString m_s108{};
    ActionTreeString m_s112{};
    int32_t m_i116{};
    int32_t m_i120{};
    int32_t m_i124{};
    int32_t m_i128{};
    float m_f132{};
    int32_t m_i136{};
    int32_t m_i140{};
    int32_t m_i144{};
    ActionTreeName m_n148{};
    int32_t m_i152{};
    int32_t m_i156{};
    int32_t m_i160{};
    int32_t m_i164{};
    int32_t m_i168{};
    int32_t m_i172{};
    int32_t m_i176{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PropButes* s_pPropButes;
};

class PropExtraButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 68;
    void Reset();
    PropExtraButes() = default;
    PropExtraButes(const PropExtraButes&) = delete;
    PropExtraButes& operator=(const PropExtraButes&) = delete;
    ~PropExtraButes() override;
    // Copies the ten thresholds into the hidden array once.
    void InitHidden();
    // Hidden: the thresholds as an array indexed by damage level - 1.
    int32_t* m_pThresholds = nullptr;

    int32_t m_i24[10]{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PropExtraButes* s_pPropExtraButes;
};

class PickupButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 52;
    void Reset();

    int32_t m_i24{};
    float m_f28{};
    int32_t m_i32{};
    float m_f36{};
    int32_t m_i40{};
    int32_t m_i44{};
    int32_t m_i48{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PickupButes* s_pPickupButes;
};

class PickupListButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 80;
    void Reset();

    ActionTreeString m_s24{};
    float m_f28{};
    ActionTreeString m_s32{};
    float m_f36{};
    ActionTreeString m_s40{};
    float m_f44{};
    ActionTreeString m_s48{};
    float m_f52{};
    ActionTreeString m_s56{};
    float m_f60{};
    ActionTreeString m_s64{};
    float m_f68{};
    ActionTreeString m_s72{};
    float m_f76{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PickupListButes* s_pPickupListButes;
};

class TaggingButes : public Butes {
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
    static TaggingButes* s_pTaggingButes;
};

class PhotoButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 136;
    void Reset();

    int32_t m_i24{};
    int32_t m_i28{};
    int32_t m_i32{};
    int32_t m_i36{};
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
    int32_t m_i96{};
    int32_t m_i100{};
    int32_t m_i104[3]{};
    int32_t m_i116{};
    int32_t m_i120[3]{};
    int32_t m_i132{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static PhotoButes* s_pPhotoButes;
};

class FrisbeeButes : public Butes {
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
    static FrisbeeButes* s_pFrisbeeButes;
};

class MiscGameButes : public Butes {
public:
    static constexpr uint32_t kStoredSize = 28;
    void Reset();

    float m_f24{};

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static MiscGameButes* s_pMiscGameButes;
};
