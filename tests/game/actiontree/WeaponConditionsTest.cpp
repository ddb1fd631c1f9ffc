// The weapon-state conditions: held, desired and unarmed weapons, flag words
// and what the last hit was made with.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/WeaponConditions.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/world/HitRecord.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kHeldBat = 9431, kHeldBall = 9432;

class WeaponState : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        ped = new CPed;
        ped->m_pPedActionTree->m_ActionContext.m_Ped = ped;
        context = ped->GetContext();
        intention = ped->GetActionIntention();
        ASSERT_NE(intention, nullptr);
    }
    void TearDown() override {
        ped->m_pWeapon->SetModelIndex(-1);
        delete ped;
    }
    CPed* ped = nullptr;
    ActionContext* context = nullptr;
    ActionIntention* intention = nullptr;
};

// A wish to put the weapon away is met once the ped is unarmed, and is
// cleared then; a wish for a weapon waits until it is held.
TEST_F(WeaponState, TheDesiredWeaponIsEquipped) {
    struct Case {
        int desired, held;
        bool answer;
        int desiredAfter;
    };
    const Case cases[] = {
        {0, kHeldBat, true, 0}, {-1, -1, true, 0}, {-1, kHeldBat, false, -1}, {kHeldBat, kHeldBat, true, kHeldBat}, {kHeldBall, kHeldBat, false, kHeldBall},
    };
    ConditionWeaponDesiredIsEquiped equipped;
    for (const Case& c : cases) {
        intention->m_DesiredWeapon = c.desired;
        ped->m_pWeapon->SetModelIndex(c.held);
        EXPECT_EQ(equipped.Match(context), c.answer) << c.desired << " " << c.held;
        EXPECT_EQ(intention->m_DesiredWeapon, c.desiredAfter) << c.desired << " " << c.held;
    }
}

// "unarmed" holds only while nothing is held; "any" only while something
// is; with no name field 8 decides for an armed ped.
TEST_F(WeaponState, EquippedByName) {
    struct Case {
        const char* name;
        int falseWhenArmed, held;
        bool answer;
    };
    const Case cases[] = {
        {"unarmed", 1, -1, true}, {"UNARMED", 1, kHeldBat, false}, {"any", 1, kHeldBat, true}, {"any", 1, -1, false},
        {nullptr, 1, kHeldBat, false}, {nullptr, 0, kHeldBat, true},  {nullptr, 1, -1, true},
    };
    for (const Case& c : cases) {
        ConditionWeaponEquiped equipped;
        equipped.Reset();
        equipped.m_Name.SetString(c.name);
        equipped.m_bFalseWhenArmed = c.falseWhenArmed;
        ped->m_pWeapon->SetModelIndex(c.held);
        EXPECT_EQ(equipped.Match(context), c.answer) << (c.name ? c.name : "(none)") << " " << c.held;
        equipped.m_Name.SetString(nullptr);
    }
}

// No wish answers the inverse of expected; any wish matches "any"; a name
// nobody knows is looked up once and matches no wish.
TEST_F(WeaponState, TheDesiredWeapon) {
    struct Case {
        int desired;
        const char* name;
        int expected;
        bool answer;
    };
    const Case cases[] = {
        {0, "any", 0, true}, {0, "any", 1, false}, {kHeldBat, "any", 1, true},
        {kHeldBat, "nosuchthing", 1, false}, {kHeldBat, "nosuchthing", 0, true},
    };
    for (const Case& c : cases) {
        ConditionWeaponDesired desired;
        desired.Reset();
        desired.m_Name.SetString(c.name);
        desired.m_Expected = c.expected;
        intention->m_DesiredWeapon = c.desired;
        EXPECT_EQ(desired.Match(context), c.answer) << c.desired << " " << c.name << " " << c.expected;
        if (c.desired != 0 && c.name[0] == 'n') {
            EXPECT_EQ(desired.m_CachedId, -1);
        }
        desired.m_Name.SetString(nullptr);
    }
}

// The inventory record's flag words stand before the weapon's own; a word
// outside 0 to 7 is no flag.
TEST_F(WeaponState, FlagWords) {
    ped->m_pWeapon->SetModelIndex(kHeldBat);
    ped->m_pWeapon->m_weaponFlags.Set(2, true);
    ConditionWeaponFlags flags;
    struct Case {
        int word;
        bool answer;
    };
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{8, false}, Case{-1, false}, Case{1 << 20, false}}) {
        flags.m_Flag = c.word;
        EXPECT_EQ(flags.Match(context), c.answer) << c.word;
    }
    ped->m_pWeaponInventory->Add(kHeldBat, 1, false, false);
    if (cWeaponInventoryItem* item = ped->m_pWeaponInventory->Get(ped->m_pWeaponInventory->Find(kHeldBat))) {
        item->m_Flags.Set(3, true);
        flags.m_Flag = 3;
        EXPECT_TRUE(flags.Match(context));
        flags.m_Flag = 2;
        EXPECT_FALSE(flags.Match(context));
    }
    ped->m_pWeapon->SetModelIndex(-1);
    flags.m_Flag = 3;
    EXPECT_FALSE(flags.Match(context)) << "unarmed";
}

TEST_F(WeaponState, WhatTheLastHitWasMadeWith) {
    HitRecord* record = ped->GetHitRecord();
    ASSERT_NE(record, nullptr);
    ConditionDamageFromBurningFire fire;
    ConditionAltWeaponCollisionType alt;
    ConditionDamageFromExplosion explosion;
    record->m_DamageType = -7;
    record->m_CollisionType = 3;
    record->m_bFromExplosion = true;
    EXPECT_TRUE(fire.Match(context));
    EXPECT_TRUE(alt.Match(context));
    EXPECT_TRUE(explosion.Match(context));
    record->m_DamageType = kHeldBat;
    record->m_CollisionType = 1;
    record->m_bFromExplosion = false;
    EXPECT_FALSE(fire.Match(context));
    EXPECT_FALSE(alt.Match(context));
    EXPECT_FALSE(explosion.Match(context));
}

// No last weapon (0, or -1 unset) answers the inverse of expected, also for
// "any"; a name matches only its own weapon.
TEST_F(WeaponState, TheLastWeapon) {
    struct Case {
        int last;
        const char* name;
        int expected;
        bool answer;
    };
    const Case cases[] = {
        {0, "any", 0, true}, {-1, "any", 1, false}, {-1, nullptr, 0, true}, {kHeldBat, "any", 1, true},
        {kHeldBat, nullptr, 0, false}, {kHeldBat, "nosuchthing", 0, true}, {kHeldBat, "nosuchthing", 1, false},
    };
    for (const Case& c : cases) {
        ConditionLastWeapon last;
        last.Reset();
        last.m_Name.SetString(c.name);
        last.m_Expected = c.expected;
        ped->m_nLastWeapon = c.last;
        EXPECT_EQ(last.Match(context), c.answer) << c.last << " " << (c.name ? c.name : "(none)") << " " << c.expected;
        last.m_Name.SetString(nullptr);
    }
    ped->m_nLastWeapon = -1;
}

// The kind flags of the held weapon's tuning, or of the last weapon when
// asked; the same flags judge what a hit was made with.
class WeaponKinds : public WeaponState {
protected:
    void SetUp() override {
        WeaponState::SetUp();
        saved = ObjectButes::s_pObjectButes;
        butes.Reset();
        ObjectButes::s_pObjectButes = &butes;
        // The kind needs a model to ask; its tuning is the default record.
        CModelInfo::Initialise();
        CModelInfo::AddWeaponModel(kHeldBat, "bat");
    }
    void TearDown() override {
        CModelInfo::Initialise();
        ObjectButes::s_pObjectButes = saved;
        WeaponState::TearDown();
    }
    ObjectButes butes;
    ObjectButes* saved = nullptr;
};

TEST_F(WeaponKinds, HeldAndLastWeaponByKind) {
    struct Case {
        int throwable, distance, kind;
        bool answer;
    };
    const Case cases[] = {
        {1, 0, 0, true}, {0, 1, 0, false}, {1, 1, 1, true}, {1, 0, 1, false},
        {0, 1, 2, true}, {1, 0, 2, false}, {1, 1, 5, false},
    };
    ConditionWeaponEquipedType type;
    type.Reset();
    ped->m_pWeapon->SetModelIndex(kHeldBat);
    for (const Case& c : cases) {
        butes.m_nThrowable = c.throwable;
        butes.m_nIsDistance = c.distance;
        type.m_Kind = c.kind;
        EXPECT_EQ(type.Match(context), c.answer) << c.throwable << c.distance << " kind " << c.kind;
    }
    ped->m_pWeapon->SetModelIndex(-1);
    butes.m_nThrowable = 1;
    type.m_Kind = 0;
    EXPECT_FALSE(type.Match(context)) << "unarmed";

    // Putting the ball away keeps it as the last weapon, which field 12 asks for.
    ped->m_nLastWeapon = kHeldBall;
    ConditionWeaponEquiped equipped;
    equipped.Reset();
    equipped.m_Name.SetString("any");
    EXPECT_FALSE(equipped.Match(context));
    equipped.m_bLastWeapon = 1;
    EXPECT_TRUE(equipped.Match(context));
    equipped.m_Name.SetString(nullptr);
    ped->m_nLastWeapon = -1;
}

TEST_F(WeaponKinds, WhatKindOfWeaponTheHitWasMadeWith) {
    HitRecord* record = ped->GetHitRecord();
    ASSERT_NE(record, nullptr);
    struct Case {
        int throwable, distance, kind, collision;
        bool answer;
    };
    const Case cases[] = {
        {1, 0, 0, 2, true}, {1, 0, 0, 3, true}, {1, 0, 0, 1, false}, {1, 1, 1, 2, true}, {0, 1, 1, 2, false},
        {0, 1, 2, 1, true}, {0, 1, 2, 2, false}, {0, 0, 3, 4, true}, {0, 0, 4, 4, false},
    };
    ConditionCollisionWeaponType kind;
    kind.Reset();
    kind.m_bByName = 0;
    record->m_DamageType = kHeldBat;
    for (const Case& c : cases) {
        butes.m_nThrowable = c.throwable;
        butes.m_nIsDistance = c.distance;
        kind.m_Kind = c.kind;
        record->m_CollisionType = c.collision;
        EXPECT_EQ(kind.Match(context), c.answer) << c.throwable << c.distance << " kind " << c.kind << " type " << c.collision;
    }
    record->m_DamageType = -1;
    kind.m_Kind = 3;
    record->m_CollisionType = 4;
    EXPECT_FALSE(kind.Match(context)) << "no weapon";
}

}  // namespace
