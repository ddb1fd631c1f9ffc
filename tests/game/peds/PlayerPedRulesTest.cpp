// The player ped's own rules: gifts, yearbook photos, the busted player's
// weapons, the accuracy bonus, class mini-objectives, riding the back of a
// vehicle, the coaster camera and the first-person weapon's place.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/CameraService.h"
#include "support/ServiceDoubles.h"
#include "game/core/HudService.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Progress.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleCollision.h"
#include "support/VehicleClasses.h"

namespace {

using physical_fixture::ModelIndexOverride;
using query_fixture::BoxModel;

// Model numbers for this suite alone, registered with their boxes in SetUp. kRulesSubject is also
// the one model the yearbook double accepts, so a ped of another model could not earn a page here.
constexpr int kRulesSubject = 9671, kRulesCart = 9672;

// The resting camera (at the origin, looking along +y), in a chosen mode,
// recording the modes asked of it.
class ModeCamera final : public ICameraService {
public:
    // Holds a reference only, so the inner camera must outlive this object.
    explicit ModeCamera(ICameraService& inner) : m_inner(inner) {}
    // The mode comes from the test's own field, while position, axes, clip planes and visibility
    // go to the inner camera. A test can so change the mode without moving the view.
    CameraMode Mode() const override { return mode; }
    const CVector& Position() const override { return m_inner.Position(); }
    const CVector& Forward() const override { return m_inner.Forward(); }
    bool IsSphereVisible(const CVector& c, float r) const override { return m_inner.IsSphereVisible(c, r); }
    float AlphaForEntity(const void* e) const override { return m_inner.AlphaForEntity(e); }
    const CMatrix& Matrix() const override { return m_inner.Matrix(); }
    float NearClip() const override { return m_inner.NearClip(); }
    float FarClip() const override { return m_inner.FarClip(); }
    const CVector& SidePlaneNormal(int side) const override { return m_inner.SidePlaneNormal(side); }
    int ScreenFadeStatus() const override { return 0; }
    float FadeAlpha() const override { return 0.0f; }
    void SetScreenFade(float, int) override {}
    void SetScreenFadeColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    // A request is recorded but not obeyed: Mode() keeps its value, so a case stays in its chosen
    // mode for the whole of ProcessControl and the test can tell asking from being there.
    void SetControlMode(CameraMode m) override { asked.push_back(m); }
    void ResetActiveCamera() override {}
    void ResetActiveCameraWithDirection(const CVector&) override {}
    void Reset() override {}
    bool IsOffsetCameraActive() const override { return false; }
    float ZoomPercent() const override { return zoom; }
    int DebugMode() const override { return debugMode; }
    bool LoadCutsceneCameraPath(const char*, size_t, const char*) override { return false; }
    void SetCutsceneCameraObject(AM_RenObj*) override {}
    void UnloadCutsceneCamera() override {}
    void SetWideScreenBorders(bool, float) override {}

    CameraMode mode = kCameraModeFollow;
    float zoom = 1.0f;
    int debugMode = 0;
    // Grows with each request; a test clears it before the call it wants to examine.
    std::vector<CameraMode> asked;

private:
    ICameraService& m_inner;
};

// An item store with one item of one gift type, and a weapon display.
class GiftHud final : public NoHudService {
public:
    // An item of -1 stands for an empty store, even when the type matches.
    int HasItemOfGiftType(int type) const override { return type == giftType ? item : -1; }
    // With item at -1, a count asked for -1 would still come back as 2. The "no item of the type"
    // case therefore passes only if the player's rule turns down -1 before it looks at counts.
    int ItemCount(int i) const override { return i == item ? count : 0; }
    int CurrentHudWeapon() const override { return shownWeapon; }
    void ClearHudWeapon() override { shownWeapon = -1; }

    int giftType = 3, item = 12, count = 2;
    int shownWeapon = -1;
};

// Completed missions by number, statistics, and a yearbook unlock that
// marks the player's upgrade slots.
class BookProgress final : public NoProgress {
public:
    // Bit n of completed stands for mission n, so 1u << 2 means mission 2 is done. The range test
    // keeps the shift defined and makes -1, the answer of a failed lookup, count as not completed.
    bool MissionCompleted(int index) const override {
        return index >= 0 && index < 8 && (completed >> index & 1) != 0;
    }
    // The first pair with the number wins, and a statistic that is not listed reads as 0. Tests
    // leave one out to mean "not yet".
    int StatAsInt(int stat) const override {
        for (const auto& s : stats) {
            if (s.first == stat) return s.second;
        }
        return 0;
    }
    // The masks are ORed into save slots 20 to 22, so bits already set survive. The call count
    // lets a test see a repeated unlock, which the slots alone would hide because ORing the same
    // bit twice changes nothing.
    bool UnlockYearBookUpgrade(int a, int b, int c) override {
        ++unlocks;
        CWorld::Player.m_aScriptSaveData[20] |= a;
        CWorld::Player.m_aScriptSaveData[21] |= b;
        CWorld::Player.m_aScriptSaveData[22] |= c;
        return true;
    }
    unsigned completed = 0;
    std::vector<std::pair<int, int>> stats;
    int unlocks = 0;
};

// Missions by name: the photography class is 2, the tuning's three are 4,
// 5 and 6.
const char* const kRulesMissions[] = {"", "", "C_Photography_1", "", "Sharpshooter", "Skeetfield", "Longshot"};
// The position in the table is the mission number. Null and empty names are turned away first,
// since an empty name would otherwise match the blank entry at 0. The bound of 7 must follow the
// table's length, and BookProgress has room for numbers up to 7.
int RulesFindMission(const char* name) {
    for (int i = 0; i < 7; ++i) {
        if (name != nullptr && name[0] != '\0' && std::strcmp(kRulesMissions[i], name) == 0) return i;
    }
    return -1;
}
// Same numbering as the search by name, but comparing hashes. Blank entries are skipped, so a key
// can lead only to a named mission.
int RulesFindMissionByKey(uint32_t key) {
    for (int i = 0; i < 7; ++i) {
        if (kRulesMissions[i][0] != '\0' && HashUCstring(kRulesMissions[i]) == key) return i;
    }
    return -1;
}
bool RulesYearbookModel(int model) { return model == kRulesSubject; }
// Whatever the model, the page is bit 0x10 of the second mask, which BookProgress stores in slot
// 21.
void RulesYearbookMask(int, int* a, int* b, int* c) {
    *a = 0;
    *b = 0x10;
    *c = 0;
}

// Answers by name and by key from the one table, so both ways of asking give the same number.
class RulesMissions final : public MissionLookupsDouble {
public:
    int FindMission(const char* name) override { return RulesFindMission(name); }

protected:
    int MissionByKey(uint32_t key) override { return RulesFindMissionByKey(key); }
};

// Decides both who may be photographed and which bit the photo earns.
class RulesYearbook final : public YearbookDouble {
public:
    bool IsPedValidForYearBookPhoto(int model) override { return RulesYearbookModel(model); }

protected:
    void PhotoMask(int model, int* a, int* b, int* c) override { RulesYearbookMask(model, a, b, c); }
};

// For one scope, a model without tuning of its own is an item carried in
// the inventory (an inventory only keeps such models).
class CarriedByDefault {
public:
    // The old pointer is saved before it is replaced. The tuning is reset first and the category
    // set after, as a reset in the other order could wipe it.
    CarriedByDefault() : m_saved(ObjectButes::s_pObjectButes) {
        m_butes.Reset();
        m_butes.m_nInventoryCategory = 1;
        ObjectButes::s_pObjectButes = &m_butes;
    }
    // Puts the former tuning back before m_butes is gone, so the global pointer is not left on a
    // dead object. Nested uses must end in reverse order, which scopes give by themselves.
    ~CarriedByDefault() { ObjectButes::s_pObjectButes = m_saved; }

private:
    ObjectButes m_butes;
    ObjectButes* m_saved;
};

// Gives each test a fresh player with the camera, display, progress, missions and yearbook
// replaced by doubles. The services are global, so what SetUp installs, TearDown has to take out
// again. Tests steer the doubles through their public fields and then call the player's methods
// directly.
class PlayerPedRules : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kRulesSubject, MODELINFO_PED, BoxModel({-0.3f, -0.3f, -0.2f}, {0.3f, 0.3f, 0.2f}));
        AddModel(kRulesCart, MODELINFO_SIMPLE, BoxModel({-1.0f, -2.0f, 0.0f}, {1.0f, 2.0f, 1.4f}));
        // Drops whatever camera was set, so that the next line wraps the default one and not a
        // leftover.
        SetCameraService(nullptr);
        m_camera = std::make_unique<ModeCamera>(CameraService());
        SetCameraService(m_camera.get());
        SetHudService(&m_hud);
        SetProgress(&m_progress);
        // The mission lookup has to be in place before SetupPlayerPed, which turns the tuning's
        // mission names into numbers while it builds the player.
        m_missions.emplace();
        m_yearbook.emplace();
        // The player's record is global and would carry grades, save slots and objectives over
        // from an earlier test.
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
    }
    // Runs even when SetUp stopped at its assertion, hence the null check. The player leaves the
    // world before he is deleted, and both happen while the doubles are still installed. The
    // camera service is cleared before m_camera is destroyed with the fixture.
    void TearDown() override {
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        m_yearbook.reset();
        m_missions.reset();
        SetProgress(nullptr);
        SetHudService(nullptr);
        SetCameraService(nullptr);
        PhysicalWorld::TearDown();
    }
    // A yearbook model's ped with its forward along the direction.
    CPed* Subject(const CVector& at, float heading) {
        CPed* ped = Place<CPed>(kRulesSubject, at);
        ped->SetHeading(heading);
        return ped;
    }

    std::unique_ptr<ModeCamera> m_camera;
    GiftHud m_hud;
    BookProgress m_progress;
    std::optional<RulesMissions> m_missions;
    std::optional<RulesYearbook> m_yearbook;
    CPlayerPed* m_player = nullptr;
};

TEST_F(PlayerPedRules, RequiredGiftsByItemsWeaponInHandAndCash) {
    // Gives the teddy bear a number the cases can put in the player's hand; 7011 in the table
    // means this weapon.
    ModelIndexOverride teddy(MI_WEAPON_TEDDYBEAR, 7011);
    struct Case {
        const char* name;
        int giftType, count;
        int item;         // the store's answer for the gift type
        int heldWeapon;   // -1 empty hands
        uint32_t cents;
        bool has;
    };
    // Types 21 to 24 are met by the hand or the purse and ignore the store: 22 needs 100 cents, 23
    // needs 500 and 24 is tried at 1000. Item 80 passes with 50 asked though the store counts 2,
    // so its count does not matter. The last two rows offer everything at once and still fail,
    // because the type itself is refused.
    const Case cases[] = {
        {"two items, two asked", 3, 2, 12, -1, 0, true},
        {"two items, three asked", 3, 3, 12, -1, 0, false},
        {"no item of the type", 3, 1, -1, -1, 0, false},
        {"an item always had", 3, 50, 80, -1, 0, true},
        {"the bear in hand", 21, 1, -1, 7011, 0, true},
        {"empty hands", 21, 1, -1, -1, 0, false},
        {"99 cents for a dollar", 22, 1, -1, -1, 75, false},
        {"a dollar", 22, 1, -1, -1, 100, true},
        {"five dollars short", 23, 1, -1, -1, 475, false},
        {"five dollars", 23, 1, -1, -1, 500, true},
        {"ten dollars", 24, 1, -1, -1, 1000, true},
        {"no gift class", 25, 1, 12, 7011, 100000, false},
        {"negative", -1, 1, 12, 7011, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is made to answer for the type under test, so the item number alone decides
        // whether it has something.
        m_hud.giftType = c.giftType;
        m_hud.item = c.item;
        m_player->m_pWeapon->SetModelIndex(c.heldWeapon);
        m_player->m_nMoneyCents = c.cents;
        EXPECT_EQ(m_player->PlayerHasRequiredGift(c.giftType, c.count), c.has);
    }
    // One cent under the limit, to pin the boundary that the table's 75 and 100 leave open.
    m_player->m_nMoneyCents = 99;
    EXPECT_FALSE(m_player->PlayerHasRequiredGift(22, 1)) << "99 cents carried";
}

TEST_F(PlayerPedRules, APhotoShotNeedsTheFaceInTheMiddleOfTheScreenCloseAndClear) {
    // The player at the origin looks along +y, as the camera does.
    m_player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    m_player->SetHeading(0.0f);
    struct Case {
        const char* name;
        CVector at;
        float heading;  // 3.14159: facing the player
        bool valid;
    };
    // A heading h looks along (-sin h, cos h), so 3.14159 looks back along -y at the player. In
    // the edge row the subject at (2, 3) looks along (-0.55, -0.83), straight at him, from 3.6
    // away. That is nearer than the 4.5 that is too far, which leaves the place on the screen as
    // the reason to refuse.
    const Case cases[] = {
        {"facing the camera ahead", {0.0f, 3.0f, 0.0f}, 3.14159f, true},
        {"seen from behind", {0.0f, 3.0f, 0.0f}, 0.0f, false},
        {"side on", {0.0f, 3.0f, 0.0f}, 1.5708f, false},
        {"at the screen's edge, facing the player", {2.0f, 3.0f, 0.0f}, 2.5536f, false},
        {"too far", {0.0f, 4.5f, 0.0f}, 3.14159f, false},
        {"behind the camera", {0.0f, -3.0f, 0.0f}, 0.0f, false},
    };
    float frontScore = 0.0f;
    CPed* subject = Subject(CVector(0.0f, 3.0f, 0.0f), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        subject->SetPosition(c.at);
        subject->SetHeading(c.heading);
        float score = -1.0f;
        EXPECT_EQ(m_player->IsValidPhotoShot(subject, score), c.valid);
        // Only one row is valid, so this keeps the score of the square shot at 3 m for the check
        // after the loop.
        if (c.valid) frontScore = score;
    }
    // Square on at 3 m: 1 - |forward . view| is 0, plus 3 / 4.
    EXPECT_NEAR(frontScore, 0.75f, 1e-3f);
    float score = 0.0f;
    EXPECT_FALSE(m_player->IsValidPhotoShot(nullptr, score));

    // A wall between them spoils the shot; zooming in brings a far one near.
    CPed* far = subject;
    far->SetPosition(CVector(0.0f, 6.0f, 0.0f));
    far->SetHeading(3.14159f);
    // At normal zoom 4.5 is already too far, yet 6 passes at zoom 2: the zoom stretches the reach,
    // as if the distance were 6 / 2 = 3.
    m_camera->zoom = 2.0f;
    EXPECT_TRUE(m_player->IsValidPhotoShot(far, score));
    m_camera->zoom = 1.0f;
    Place<CObject>(kRulesCart, CVector(0.0f, 3.0f, -0.5f));
    EXPECT_FALSE(m_player->IsValidPhotoShot(far, score)) << "behind the cart";
}

TEST_F(PlayerPedRules, APhotographUnlocksItsYearbookPageOnceAfterThePhotographyClass) {
    m_player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    m_player->SetHeading(0.0f);
    // The same pose as the valid shot of the test above. OnPhotograph takes no ped, so it has to
    // find this one in the world by itself.
    CPed* subject = Subject(CVector(0.0f, 3.0f, 0.0f), 3.14159f);
    m_player->OnPhotograph();
    EXPECT_EQ(m_progress.unlocks, 0) << "before the photography class";

    // Bit 2 is C_Photography_1 in kRulesMissions.
    m_progress.completed = 1u << 2;
    m_player->OnPhotograph();
    EXPECT_EQ(m_progress.unlocks, 1);
    // The mask 0x10 went through UnlockYearBookUpgrade into slot 21, and the player's record reads
    // it back from there.
    EXPECT_EQ(CWorld::Player.GetUnlockPlayerUpgrade(21), 0x10);
    // Nothing has moved and the shot is as good as before; what stops the second unlock is the bit
    // now set in slot 21.
    m_player->OnPhotograph();
    EXPECT_EQ(m_progress.unlocks, 1) << "the page is in the book already";
    (void)subject;
}

TEST_F(PlayerPedRules, BustingTakesTheWeaponsButTheCamerasSlingshotsAndSkateboard) {
    // The weapon range is narrowed to eleven numbers, 7100 to 7110, with the five kept weapons
    // placed inside it so that there are models to lose on both sides of them.
    ModelIndexOverride first(MI_FIRSTWEAPON, 7100), last(MI_LASTWEAPON, 7110);
    ModelIndexOverride camera(MI_WEAPON_CAMERA, 7101), digicam(MI_WEAPON_DIGICAM, 7102),
        sling(MI_WEAPON_SLINGSHOT, 7103), superSling(MI_SUPERSLINGSHOT, 7104), board(MI_WEAPON_SKATEBOARD, 7105);
    CarriedByDefault carried;
    CWeaponInventory& inventory = *m_player->m_pWeaponInventory;
    // These models have no tuning of their own, so the inventory accepts them only while
    // CarriedByDefault is in force.
    for (int model = 7100; model <= 7110; ++model) inventory.Add(model, 3, false, false);
    // 7108 is in the range and not among the kept weapons, so both the hand and the display must
    // be emptied.
    m_player->m_pWeapon->SetModelIndex(7108);
    m_hud.shownWeapon = 7108;
    // The weapon in hand brought its own tree in place of the player's.
    ASSERT_NE(m_player->m_pPedActionTree, nullptr);
    CPedActionTree& tree = *m_player->m_pPedActionTree;
    ActionNode ownRoot, weaponRoot;
    // The two nodes below live on the stack while the tree belongs to the player, who is deleted
    // later in TearDown. The real root is kept here so it can be put back before the test ends.
    ActionNode* const savedRoot = tree.m_pActionRoot;
    tree.m_pActionRoot = &ownRoot;
    // The opening root and the overridden flag are set together, as the state of a player whose
    // weapon has replaced his tree. Clearing the weapon must undo both.
    tree.m_ActionContext.SetOpeningBranchRoot(&weaponRoot);
    tree.m_ActionContext.m_bRootOverridden = true;
    m_player->ClearPlayerWeaponsOnBusted();
    for (int model = 7100; model <= 7110; ++model) {
        // Kept models must hold their full count of 3, not merely remain; 7100 and 7106 to 7110
        // must drop to 0.
        const bool kept = model >= 7101 && model <= 7105;
        EXPECT_EQ(inventory.FindGetCount(model), kept ? 3 : 0) << model;
    }
    EXPECT_EQ(m_player->m_pWeapon->GetModelIndex(), -1) << "the hand is empty";
    EXPECT_EQ(m_hud.shownWeapon, -1);
    EXPECT_EQ(tree.m_ActionContext.m_pOpeningRoot, &ownRoot) << "the weapon's tree gives the root back";
    EXPECT_FALSE(tree.m_ActionContext.m_bRootOverridden);

    // A kept weapon stays in hand and on the display.
    inventory.Add(7103, 1, false, false);
    m_player->m_pWeapon->SetModelIndex(7103);
    m_hud.shownWeapon = 7103;
    // The first bust gave the root back, so the override has to be built again to show that this
    // time it is left alone.
    tree.m_ActionContext.SetOpeningBranchRoot(&weaponRoot);
    tree.m_ActionContext.m_bRootOverridden = true;
    m_player->ClearPlayerWeaponsOnBusted();
    EXPECT_EQ(m_player->m_pWeapon->GetModelIndex(), 7103);
    EXPECT_EQ(m_hud.shownWeapon, 7103);
    EXPECT_EQ(tree.m_ActionContext.m_pOpeningRoot, &weaponRoot) << "a kept weapon keeps its tree";
    // Must come before ownRoot and weaponRoot go out of scope, or the player's tree would point at
    // dead nodes during TearDown.
    tree.m_pActionRoot = savedRoot;
    tree.m_ActionContext.SetOpeningBranchRoot(savedRoot);
    tree.m_ActionContext.m_bRootOverridden = false;
}

TEST_F(PlayerPedRules, TheAccuracyBonusSumsTheCompletedMissionsOfThePlayerTuning) {
    // The tuning is needed at two moments: when the player is built, for the mission names, and in
    // UpdateAccuracyBonus, for the amounts. It is a local, so the global pointer has to be
    // restored before the test returns.
    PlayerButes tuning;
    tuning.Reset();
    tuning.m_nAccuracyMission0 = ActionTreeName("Sharpshooter");
    tuning.m_nAccuracyMission1 = ActionTreeName("Skeetfield");
    tuning.m_nAccuracyMission2 = ActionTreeName();  // none named
    tuning.m_fAccuracyBonus0 = 0.1f;
    tuning.m_fAccuracyBonus1 = 0.25f;
    tuning.m_fAccuracyBonus2 = 0.5f;
    PlayerButes* saved = PlayerButes::s_pPlayerButes;
    PlayerButes::s_pPlayerButes = &tuning;
    // The fixture's player was built before this tuning was set and holds other mission numbers,
    // so he is replaced. TearDown deletes the new one through the same pointer.
    CWorld::Remove(m_player);
    delete m_player;
    m_player = SetupPlayerPed();
    // Restored ahead of the assertion, which returns at once on failure and would otherwise leave
    // the global pointing at a dead local.
    PlayerButes::s_pPlayerButes = saved;
    ASSERT_NE(m_player, nullptr);
    EXPECT_EQ(m_player->m_aAccuracyMissions[0], 4);
    EXPECT_EQ(m_player->m_aAccuracyMissions[1], 5);
    // A slot with no name holds -1, which counts as a mission that is not completed.
    EXPECT_EQ(m_player->m_aAccuracyMissions[2], -1);

    PlayerButes::s_pPlayerButes = &tuning;
    // In the last row missions 4, 5 and 6 are all done, but the third slot names none, so its 0.5
    // is left out: 0.1 + 0.25 = 0.35.
    const struct {
        unsigned completed;
        float bonus;
    } cases[] = {{0, 0.0f}, {1u << 4, 0.1f}, {1u << 5, 0.25f}, {(1u << 4) | (1u << 5) | (1u << 6), 0.35f}};
    for (const auto& c : cases) {
        m_progress.completed = c.completed;
        // A wrong starting value shows that the update sets the bonus afresh instead of adding to
        // it, also when nothing is completed and the result is 0.
        m_player->m_fAccuracyBonus = 9.0f;
        m_player->UpdateAccuracyBonus();
        EXPECT_NEAR(m_player->m_fAccuracyBonus, c.bonus, 1e-6f) << c.completed;
    }
    PlayerButes::s_pPlayerButes = saved;
}

TEST_F(PlayerPedRules, ClassMiniObjectivesCompleteWhenTheirCountsAreReached) {
    // A frame on which the player's long check interval falls.
    for (CTimer::m_FrameCounter = 0; !m_player->CheckInterval(256); ++CTimer::m_FrameCounter) {
    }
    CPlayerInfo& info = CWorld::Player;
    // Every grade is at 5 except one at 4, so a single class holds the first objective back.
    for (int& counter : info.m_aClassGrades) counter = 5;
    info.m_aClassGrades[7] = 4;
    // Four statistics are given; the fifth, 311, reads as 0 until it is added below.
    m_progress.stats = {{323, 1}, {317, 1}, {314, 1}, {320, 1}};
    m_player->UpdateClassMiniObjectives();
    EXPECT_FALSE(info.GetIsMiniObjectiveComplete(10)) << "one class short";
    EXPECT_FALSE(info.GetIsMiniObjectiveComplete(11)) << "four of five";

    info.m_aClassGrades[7] = 5;
    m_progress.stats.push_back({311, 1});
    m_player->UpdateClassMiniObjectives();
    EXPECT_TRUE(info.GetIsMiniObjectiveComplete(10));
    EXPECT_TRUE(info.GetIsMiniObjectiveComplete(11));
}

TEST_F(PlayerPedRules, RidingAVehiclesBackTakesTheFirstPersonCameraAndHidesThePlayer) {
    CVehicle* cart = Place<CAutomobile>(kRulesCart, CVector(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(m_player->GetFixedToBackOfVehicle(), nullptr);
    m_player->SetFixedToBackOfVehicle(cart);
    // Read through the base type, since code that holds a plain CPed must get the same vehicle.
    EXPECT_EQ(static_cast<CPed*>(m_player)->GetFixedToBackOfVehicle(), cart);

    // Follow and coaster modes ask for first person, a cutscene is left undisturbed, and first
    // person has no need to ask. He is hidden only when the view is already first person and no
    // debug camera is on; because the double does not obey requests, asking alone leaves the alpha
    // at 255.
    const struct {
        CameraMode mode;
        int debugMode;
        bool asksFirstPerson;
        uint8_t alpha;
    } cases[] = {{kCameraModeFollow, 0, true, 255},
                 {kCameraModeFirstPerson, 0, false, 0},
                 {kCameraModeFirstPerson, 1, false, 255},  // the debug camera sees him
                 {kCameraModeCutscene, 0, false, 255},
                 {kCameraModeCoaster, 0, true, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " debug " << c.debugMode);
        m_camera->mode = c.mode;
        m_camera->debugMode = c.debugMode;
        m_camera->asked.clear();
        // Both speeds are set again for each case, so the zeros checked below must come from this
        // very ProcessControl call.
        m_player->m_vecMoveSpeed = CVector(1.0f, 2.0f, 0.0f);
        m_player->m_vecNewVelocity = CVector(0.5f, 0.5f, 0.0f);
        m_player->ProcessControl();
        // The empty check comes first because front() on an empty vector is undefined.
        EXPECT_EQ(!m_camera->asked.empty() && m_camera->asked.front() == kCameraModeFirstPerson, c.asksFirstPerson);
        EXPECT_EQ(m_player->m_nAlpha, c.alpha);
        EXPECT_EQ(m_player->m_vecMoveSpeed, CVector(0.0f, 0.0f, 0.0f)) << "the rider has no speed of his own";
        EXPECT_EQ(m_player->m_vecNewVelocity, CVector(0.0f, 0.0f, 0.0f));
    }
    m_camera->debugMode = 0;

    // Knocked off, he is on his own feet again and shown.
    m_player->KnockOffBackOfVehicle();
    EXPECT_EQ(m_player->GetFixedToBackOfVehicle(), nullptr);
    // Follow mode made the rider ask for first person above, so silence here shows that he is no
    // longer attached.
    m_camera->mode = kCameraModeFollow;
    m_camera->asked.clear();
    m_player->ProcessControl();
    EXPECT_TRUE(m_camera->asked.empty());
}

TEST_F(PlayerPedRules, EachFrameThePlayerFindsHisPlaceOnTheWalkableMesh) {
    using Service = NPathFinding::CWalkableMeshQueryService;
    // The query service is shared by the whole process. It is reset before use and again once the
    // floor's block has closed, so neither old meshes nor this one reach another test.
    Service::Reset();
    {
        auto floor = navtest::MakeWalkable(formats::GroundPatch("rules_floor", 4, 2.0f, true), CVector(0, 0, 0));
        // The order matters: the player goes from on the mesh to far off it, so the second case
        // also shows that his old place is not kept.
        const struct {
            CVector at;
            bool onMesh;
        } cases[] = {{CVector(1.0f, 1.0f, 0.5f), true}, {CVector(50.0f, 50.0f, 0.5f), false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y);
            m_player->SetPosition(c.at);
            m_player->ProcessControl();
            EXPECT_EQ(m_player->m_PathFollower.GetPositionNode().IsOnMesh(), c.onMesh);
        }
    }
    Service::Reset();
}

TEST_F(PlayerPedRules, ThePlayerIsNotDrawnInTheCoasterCameraNorAVehicleOfClassTen) {
    CClump clump;
    // The clump is a local that the player now refers to, so he must be detached before the test
    // ends.
    m_player->AttachToQvlObject(&clump);
    const int16_t model = m_player->m_nModelIndex;
    m_player->m_nModelIndex = 1;  // an index no model (the stop sign among them) holds
    // Five units along +y from the camera is straight ahead of it, so being out of view cannot be
    // why a case is not drawn.
    m_player->SetPosition(CameraService().Position() + CVector(0.0f, 5.0f, 0.0f));
    CVehicle* cart = Place<CAutomobile>(kRulesCart, CVector(10.0f, 20.0f, 0.0f));
    const struct {
        const char* name;
        CameraMode mode;
        int vehicleClass;  // -1 on foot
        bool drawn;
    } cases[] = {{"on foot", kCameraModeFollow, -1, true},
                 {"coaster camera", kCameraModeCoaster, -1, false},
                 {"in a class 10 vehicle", kCameraModeFollow, 10, false},
                 {"in another vehicle", kCameraModeFollow, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_camera->mode = c.mode;
        testvehicles::SetVehicleClass(*cart, c.vehicleClass);
        // Set directly without taking a seat, as only the vehicle's class matters here. It is
        // cleared after the loop so that the player does not go into TearDown as a rider.
        m_player->m_pMyVehicle = c.vehicleClass >= 0 ? cart : nullptr;
        // The counter is global and keeps running, so each case compares it with its value just
        // before the call.
        const int before = CEntity::numEntitiesRendered;
        m_player->Render();
        EXPECT_EQ(CEntity::numEntitiesRendered - before, c.drawn ? 1 : 0);
    }
    m_player->m_pMyVehicle = nullptr;
    m_player->m_nModelIndex = model;
    m_player->DetachFromQvlObject();
}

TEST_F(PlayerPedRules, TheRubberBandBallIsGivenBackUnlessOneWasPickedUpMeanwhile) {
    ModelIndexOverride ball(MI_WEAPON_RUBBERBALL, 7120);
    CarriedByDefault carried;
    CWeaponInventory& inventory = *m_player->m_pWeaponInventory;
    // The clock is set by hand. The player has no ball at 1000, so a wait starts, and by 6000,
    // 5000 ms later, it is over.
    CTimer::m_snTimeInMilliseconds = 1000;
    m_player->SetRubberBandBallToRespawn();
    CTimer::m_snTimeInMilliseconds = 6000;
    m_player->UpdateRubberBandBall();
    EXPECT_FALSE(m_player->m_bRubberBallPending);
    EXPECT_EQ(inventory.FindGetCount(7120), 1) << "given back when the wait ends";

    // Holding one, throwing nothing away starts no wait.
    m_player->SetRubberBandBallToRespawn();
    EXPECT_FALSE(m_player->m_bRubberBallPending);

    // With the ball gone again, a new wait can start, this time from 6000.
    inventory.Remove(7120, 1);
    m_player->SetRubberBandBallToRespawn();
    EXPECT_TRUE(m_player->m_bRubberBallPending);
    inventory.Add(7120, 1, false, true);  // picked one up
    // Only 1000 ms have passed, much less than the first wait was given, so it is the ball picked
    // up that ends this one. The later jump to 20000 rules out a delayed second ball.
    CTimer::m_snTimeInMilliseconds = 7000;
    m_player->UpdateRubberBandBall();
    EXPECT_FALSE(m_player->m_bRubberBallPending);
    CTimer::m_snTimeInMilliseconds = 20000;
    m_player->UpdateRubberBandBall();
    EXPECT_EQ(inventory.FindGetCount(7120), 1) << "no second ball";
}

TEST_F(PlayerPedRules, TheGrappleAnchorTakesThePlayersPlace) {
    m_player->SetPosition(CVector(4.0f, 5.0f, 6.0f));
    // A heading off the axes makes the forward check mean something; an anchor that took only the
    // position would fail it.
    m_player->SetHeading(1.0f);
    m_player->SetGrappleHookAnchorToLastPosition();
    CMatrix now;
    m_player->GetTransform(&now);
    EXPECT_EQ(m_player->GetGrappleHookAnchor().pos, now.pos);
    EXPECT_EQ(m_player->GetGrappleHookAnchor().forward, now.forward);
}

// The camera looks along +x with its right along -y. The position is 10 + 0.5 = 10.5, 20 - 0.3 =
// 19.7 and 2 - 0.2 = 1.8, so the offset follows the camera's unscaled axes. The scale of 2
// stretches only the matrix's axes; applied to the offset as well, it would give 11, 19.4 and 1.6.
TEST(PlayerFirstPersonWeapon, SitsAtTheOffsetAlongTheCamerasScaledAxes) {
    CMatrix camera;
    camera.SetUnity();
    camera.right = CVector(0.0f, -1.0f, 0.0f);
    camera.forward = CVector(1.0f, 0.0f, 0.0f);
    camera.pos = CVector(10.0f, 20.0f, 2.0f);
    const CMatrix m = FPWeaponMatrix(camera, CVector(0.3f, 0.5f, -0.2f), 2.0f);
    EXPECT_EQ(m.right, CVector(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(m.forward, CVector(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.up, CVector(0.0f, 0.0f, 2.0f));
    EXPECT_NEAR(m.pos.x, 10.5f, 1e-5f);
    EXPECT_NEAR(m.pos.y, 19.7f, 1e-5f);
    EXPECT_NEAR(m.pos.z, 1.8f, 1e-5f);
}

// The socket the weapon is held by lands on the camera's point, turned as
// the camera: its rotation and offset in the model are undone.
TEST(PlayerFirstPersonWeapon, ASocketSitsExactlyOnTheCamerasPoint) {
    // Used here for its turned and scaled axes; the position is replaced on the next line by a
    // plain point to aim at.
    CMatrix frame = FPWeaponMatrix(CMatrix(), CVector(0.3f, 0.5f, -0.2f), 1.5f);
    frame.pos = CVector(10.0f, 20.0f, 2.0f);
    CQuaternion quarterTurn, tilted;
    quarterTurn.Set(CVector(0.0f, 0.0f, 1.0f), 1.5707964f);
    // The axis has unit length, 0.36 + 0.64 = 1, and lies on no coordinate axis, so a mistake in
    // the order of rotations would show.
    tilted.Set(CVector(0.6f, 0.0f, 0.8f), 0.7f);
    const struct {
        const char* what;
        CVector offset;
        CQuaternion rotation;
    } cases[] = {{"the model's origin", CVector(0.0f, 0.0f, 0.0f), CQuaternion(0.0f, 0.0f, 0.0f, 1.0f)},
                 {"an offset grip", CVector(0.1f, -0.4f, 0.05f), CQuaternion(0.0f, 0.0f, 0.0f, 1.0f)},
                 {"a grip turned a quarter", CVector(0.1f, -0.4f, 0.05f), quarterTurn},
                 {"a tilted grip", CVector(-0.2f, 0.3f, 0.1f), tilted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CMatrix m = FPWeaponMatrixAtSocket(frame, c.offset, c.rotation);
        // Takes a direction from the model into the world with the weapon's axes, scale included
        // but without the position, which is added separately for the grip point.
        const auto toWorld = [&](const CVector& v) { return m.right * v.x + m.forward * v.y + m.up * v.z; };
        CMatrix socket;
        socket.SetRotate(c.rotation);
        // Where the grip ends up in the world: the offset is carried through the finished matrix,
        // so it must cancel exactly for this to meet frame.pos.
        const CVector at = m.pos + toWorld(c.offset);
        // Each pair holds a socket axis as the weapon's matrix turns it and the frame axis it must
        // match. As the frame's axes carry their scale, a wrong scale fails just as a wrong turn
        // does.
        const CVector axes[3][2] = {{toWorld(socket.right), frame.right},
                                    {toWorld(socket.forward), frame.forward},
                                    {toWorld(socket.up), frame.up}};
        EXPECT_NEAR((at - frame.pos).Magnitude(), 0.0f, 1e-4f);
        for (const auto& axis : axes) EXPECT_NEAR((axis[0] - axis[1]).Magnitude(), 0.0f, 1e-4f);
    }
}

}  // namespace
