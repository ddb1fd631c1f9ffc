/*
 * Checks tuning records from creation to lookup: how each class is laid out and registered, what
 * values a new record holds, which fields it derives later, and how records are found in a loaded
 * tree. The plain tests make single records through the track registry and need no archive. The
 * TuningTree fixture instead compiles the text in kGlobals, packs it into an archive and lets
 * GlobalButes load it, so its tests can search by node path. Static pointers, the model table and
 * the callback list outlive a single test, so the tests that change them clear or restore them
 * before ending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/tuning/ActionMapButes.h"
#include "game/streaming/ModelInfo.h"
#include "game/core/ModelIndices.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "formats/ArchiveWriters.h"

namespace {

// Makes a record by its registered class name and hands ownership to the caller. The cast is
// unchecked, so X must be the class that the name stands for. ASSERT_NE cannot be used in a
// function that returns a value, so a failed creation is only recorded here and the caller
// receives an empty pointer.
template <class X>
std::unique_ptr<X> Create(const char* name) {
    TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(name));
    EXPECT_NE(made, nullptr) << name;
    return std::unique_ptr<X>(static_cast<X*>(made));
}

const char* Text(const ActionTreeString& s) { return s.GetString() ? s.GetString() : "(none)"; }

}  // namespace

TEST(TuningClasses, EveryClassIsRegisteredWithItsStoredSizeAndOrderedNonOverlappingFields) {
    EnsureRegistries();
    const std::vector<std::pair<const char*, uint32_t>> classes = {
        {"FightCamButes", 216}, {"CoasterCamButes", 136}, {"VehicleCamButes", 136}, {"FollowCam3Butes", 272},
        {"DodgeballCamButes", 64}, {"DodgeballPhysicsButes", 84}, {"DodgeballAIButes", 188},
        {"DodgeballAIRampButes", 40}, {"DodgeballGameButes", 108}, {"AIButes", 168}, {"FightCollisionButes", 72},
        {"ButtonTriggerButes", 40}, {"TimePeriodButes", 56}, {"TimeCycleButes", 44}, {"DodgeballArenaButes", 52},
        {"DebugPlayerButes", 108}, {"PlayerButes", 292}, {"FrisbeeButes", 64}, {"FirstPersonCamButes", 60},
        {"OffsetCamButes", 168}, {"ProjectileButes", 368}, {"CrosshairButes", 68}, {"ActionMapButes", 104},
        {"PickupButes", 52}, {"ObjectButes", 196}, {"CinematicButes", 92}, {"MenuButes", 148},
        {"CinematicShotButes", 84}, {"CinematicShotGroupButes", 64}, {"StimulusButes", 64}, {"PunishmentButes", 52},
        {"PropButes", 180}, {"PropExtraButes", 68}, {"PickupListButes", 80}, {"BikeButes", 140},
        {"PhotoButes", 136}, {"TaggingButes", 64}, {"SurfaceSoundRangeButes", 288}, {"AreaTransitionButes", 40},
        {"TrafficButes", 40}, {"PlayerAwarenessButes", 56}, {"StoreCamButes", 52}, {"SoccerPButes", 92},
        {"RadarButes", 48}, {"ArmWrestlingButes", 40}, {"MiscGameButes", 28}, {"ArcadeRaceCameraButes", 36},
        {"GlobalSpineControlButes", 124}, {"SpineControlWeightButes", 72},
    };
    // Keeps the table from losing a row unnoticed; adding a class means raising this number too.
    ASSERT_EQ(classes.size(), 49u);
    for (const auto& [name, size] : classes) {
        SCOPED_TRACE(name);
        const TrackFactoryNew* factory = Track::m_TrackRegistry.GetFactory(ActionTreeName(name));
        ASSERT_NE(factory, nullptr);
        ASSERT_NE(factory->m_pRow, nullptr);
        // Ties the row back to the class, so a factory paired with another class's row fails here
        // even if the sizes happen to agree.
        EXPECT_EQ(*factory->m_pRow->m_pNameSlot, ActionTreeName(name));
        const StoredLayout* layout = factory->m_pRow->m_pLayout;
        EXPECT_EQ(layout->m_StoredSize, size);
        EXPECT_EQ(layout->m_pBase, &Track::s_StoredLayout);
        // Fields may start at 24 at the earliest, and end then moves to the first byte after the
        // last field seen. A four-byte field at 24 moves it to 28, so a next field at 26 would
        // overlap and fail, while one at 32 would pass and leave a gap.
        uint32_t end = 24;
        for (uint32_t i = 0; i < layout->m_FieldCount; ++i) {
            const StoredField& f = layout->m_pFields[i];
            EXPECT_GE(f.m_Offset, end) << "field " << i;
            end = f.m_Offset + StoredTypeSize(f.m_Type);
        }
        // Room after the last field is allowed, but a field running past the stored size is not.
        EXPECT_LE(end, size);
        std::unique_ptr<TrackOrCondition> record(Track::m_TrackRegistry.Create(ActionTreeName(name)));
        ASSERT_NE(record, nullptr);
        // The layout names Track as its direct base, so it says nothing about Butes; that kinship
        // has to be asked of a live record.
        EXPECT_TRUE(record->IsType(Butes::GetButes()));
    }
}

// Nothing is written to these records between creation and the checks, so the values read are the
// ones creation leaves behind.
TEST(TuningClasses, ResetGivesTheClassDefaults) {
    EnsureRegistries();
    auto fight = Create<FightCamButes>("FightCamButes");
    EXPECT_FLOAT_EQ(fight->m_fSoloOffsetY, -2.5f);
    EXPECT_EQ(fight->m_iRangedWeaponDropsTarget, 1);
    EXPECT_FLOAT_EQ(fight->m_fCameraSpring, 1.0f);
    EXPECT_FLOAT_EQ(fight->m_fWeightShiftScale, 1.0f);

    auto player = Create<PlayerButes>("PlayerButes");
    EXPECT_EQ(player->m_nDefaultFov, 60);
    // Comparing ratios leaves the class free to choose its units: 4 by 3 and 640 by 480 both pass.
    EXPECT_FLOAT_EQ(player->m_fNormalAspectWidth / player->m_fNormalAspectHeight, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(player->m_fWideAspectWidth / player->m_fWideAspectHeight, 16.0f / 9.0f);
    EXPECT_STREQ(Text(player->m_sMeleeCrosshair), "meleetarget");
    EXPECT_EQ(player->m_nAccuracyMission0, ActionTreeName());

    auto period = Create<TimePeriodButes>("TimePeriodButes");
    EXPECT_STREQ(Text(period->m_sStartFunction), "F_Start");
    EXPECT_STREQ(Text(period->m_sEndFunction), "F_End");
    EXPECT_EQ(period->m_sName.GetString(), nullptr);
    auto arena = Create<DodgeballArenaButes>("DodgeballArenaButes");
    EXPECT_STREQ(Text(arena->m_sCorner1Point), "DODGEBALL_CORNER1");
    EXPECT_STREQ(Text(arena->m_sCorner2Point), "DODGEBALL_CORNER2");
    EXPECT_STREQ(Text(arena->m_sCentrePoint), "DODGEBALL_CENTER");

    auto stimulus = Create<StimulusButes>("StimulusButes");
    EXPECT_EQ(stimulus->m_nStimulusKind, 87);
    auto frisbee = Create<FrisbeeButes>("FrisbeeButes");
    EXPECT_FLOAT_EQ(frisbee->m_fGravity, -9.8f);
    // With fields starting at 24, the tenth float lies at 24 + 9 * 4 = 60 and ends at 64, the
    // stored size listed for this class.
    EXPECT_FLOAT_EQ(frisbee->m_f60, 3.0f);  // ten floats, to offset 60
    auto surfaces = Create<SurfaceSoundRangeButes>("SurfaceSoundRangeButes");
    EXPECT_FLOAT_EQ(surfaces->m_fSurfaceFactor45, 2.5f);
    EXPECT_FLOAT_EQ(surfaces->m_fSurfaceFactor65, 1.0f);
    auto map = Create<ActionMapButes>("ActionMapButes");
    // The last request: entry 19 lies at 24 + 19 * 4 = 100 and ends at 104, the full stored size.
    EXPECT_EQ(map->m_Requests[19], 0);
    auto menu = Create<MenuButes>("MenuButes");
    EXPECT_EQ(menu->m_i132, 17);
    EXPECT_EQ(menu->m_i144, 1);
}

TEST(TuningClasses, HiddenFieldsAreDerivedOnceFromTheirMarkers) {
    EnsureRegistries();
    auto projectile = Create<ProjectileButes>("ProjectileButes");
    // 0xFFFE marks an effect not yet looked up, which is distinct from 0xFFFF, looked up and found
    // to be none.
    EXPECT_EQ(projectile->m_uEffect, 0xFFFE);
    // Asking for the colour is enough to derive the hidden fields, the effect included, without a
    // call to InitHidden.
    const CRGBA streak = projectile->GetStreakColor();
    EXPECT_EQ(streak.red, 255);
    EXPECT_EQ(streak.alpha, 255);
    EXPECT_EQ(projectile->m_uEffect, 0xFFFF);  // no effect name: none
    EXPECT_EQ(projectile->m_nSound, 0);
    EXPECT_EQ(projectile->m_nNameHash, 0);
    projectile->InitHidden();
    EXPECT_EQ(projectile->m_uEffect, 0xFFFF);

    auto named = Create<ProjectileButes>("ProjectileButes");
    // The source fields must be set before the first derivation, because the results are kept from
    // then on.
    named->m_sHashName.SetString("Spud");
    named->m_nStreakRed = 0x1FF;  // only the low byte counts
    named->InitHidden();
    EXPECT_EQ(uint32_t(named->m_nNameHash), HashUCstring("Spud"));
    EXPECT_EQ(named->m_cStreakColour.red, 0xFF);

    ProjectileButes fallback;
    // The shared pointer now refers to a local object, so it has to be cleared before this test
    // returns.
    ProjectileButes::s_pProjectileButes = &fallback;
    auto object = Create<ObjectButes>("ObjectButes");
    // As with the effect, "not looked up yet" (-2) and "none" (-1) are separate values.
    EXPECT_EQ(object->m_nWeaponModel, -2);
    object->InitHidden();
    EXPECT_EQ(object->m_pProjectileButes, &fallback);  // no name: the default record
    EXPECT_EQ(object->m_nWeaponModel, -1);                     // no weapon model
    EXPECT_EQ(object->m_pPickupButes, nullptr);
    auto missing = Create<ObjectButes>("ObjectButes");
    missing->m_sProjectileName.SetString("NoSuchProjectile");
    missing->InitHidden();
    EXPECT_EQ(missing->m_pProjectileButes, nullptr);  // named but absent: none
    // A named weapon model is looked up without touching the record's text.
    CModelInfo::Initialise();
    CModelInfo::AddWeaponModel(900, "peashooter");
    // Saved so that the global can point at the model just added during the lookup and be put back
    // for later tests.
    const int32_t firstWeapon = MI_FIRSTWEAPON;
    MI_FIRSTWEAPON = 900;
    auto armed = Create<ObjectButes>("ObjectButes");
    // The capitals differ from the added "peashooter", so the match must ignore case while leaving
    // the spelling in the record as it was.
    armed->m_sWeaponModelName.SetString("PeaShooter");
    armed->InitHidden();
    EXPECT_EQ(armed->m_nWeaponModel, 900);
    EXPECT_STREQ(armed->m_sWeaponModelName.GetString(), "PeaShooter");
    MI_FIRSTWEAPON = firstWeapon;
    CModelInfo::Initialise();
    CModelInfo::DropIndex();
    ProjectileButes::s_pProjectileButes = nullptr;

    auto extra = Create<PropExtraButes>("PropExtraButes");
    extra->m_nDamageThresholds[0] = 7;
    extra->InitHidden();
    ASSERT_NE(extra->m_pThresholds, nullptr);
    EXPECT_EQ(extra->m_pThresholds[0], 7);
    // An unchanged address after the second call shows that the first array is kept and not
    // replaced.
    int32_t* first = extra->m_pThresholds;
    extra->InitHidden();
    EXPECT_EQ(extra->m_pThresholds, first);
}

namespace {

// A tuning file: the globals node holds a fight camera (with a stored value)
// and a print track; shot groups, same-named nodes and a deeper record of a
// class the globals node does not hold.
constexpr const char* kGlobals = R"(
track fight FightCamButes f32 28 -4.0
track map ActionMapButes s32 24 3
track print Print
track shot CinematicShotGroupButes text 28 "Close"
track projectile ProjectileButes f32 24 0.5
track pickup PickupButes s32 24 9
bank GlobalsBank {
  playable Globals play fight print map {
    bank Cinematic {
      bank ShotGroups {
        leaf GroupA play shot
        leaf GroupB play shot
        leaf GroupC play shot
      }
    }
    bank Deep {
      leaf Twin
      playable Twin play projectile {
        leaf Inner play projectile
      }
    }
    playable Weapons {
      playable Projectiles {
        leaf Spud play projectile
      }
    }
    playable PickupData {
      leaf Apple play pickup
    }
  }
}
)";

// Loads kGlobals through the archive path for each test. A fatal failure in SetUp makes gtest skip
// the test body.
class TuningTree : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(kGlobals, &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        // The disc has to be in place before the tree is loaded from it, and TearDown undoes the
        // steps in reverse, releasing it last.
        m_pDisc = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
        GlobalButes::Init();
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
    }
    void TearDown() override {
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        m_pDisc.reset();
    }
    std::unique_ptr<CacheDisc> m_pDisc;
};

}  // namespace

TEST_F(TuningTree, PointersFindTheRecordsOfTheGlobalsNodeOnly) {
    ASSERT_NE(FightCamButes::s_pFightCamButes, nullptr);
    // The track line "f32 28 -4.0" writes offset 28, replacing the class default of -2.5; the
    // field after it was not stored and keeps its default.
    EXPECT_FLOAT_EQ(FightCamButes::s_pFightCamButes->m_fSoloOffsetY, -4.0f);  // stored
    EXPECT_FLOAT_EQ(FightCamButes::s_pFightCamButes->m_fSoloOffsetZ, 1.5f);   // default
    ASSERT_NE(ActionMapButes::s_pActionMapButes, nullptr);
    EXPECT_EQ(ActionMapButes::s_pActionMapButes->m_Requests[0], 3);
    // Held deeper only, or not at all.
    EXPECT_EQ(ProjectileButes::s_pProjectileButes, nullptr);
    EXPECT_EQ(PlayerButes::s_pPlayerButes, nullptr);
    // The print track left an empty entry.
    EXPECT_EQ(GlobalButes::g_pGlobalsNode->GetButesCount(), 3u);
    // Entries follow the order of the play list, fight, print, map, so the gap at 1 keeps the map
    // record at index 2.
    EXPECT_EQ(GlobalButes::g_pGlobalsNode->GetButes(1), nullptr);
    EXPECT_EQ(GlobalButes::g_pGlobalsNode->GetButesType(1), ActionTreeName(-1));
    EXPECT_EQ(GlobalButes::g_pRootNode->m_Name, ActionTreeName("GlobalsBank"));
}

TEST_F(TuningTree, PathLookupsCountsAndIndices) {
    ActionTreeName groups[] = {ActionTreeName("Cinematic"), ActionTreeName("ShotGroups")};
    const ActionTreeNamePath path(2, groups);
    const ActionTreeName shotClass("CinematicShotGroupButes");
    // Paths start below the globals node, so its own name is left out; the count is that of the
    // three group leaves.
    EXPECT_EQ(GlobalButes::FindGetCount(path), 3);
    for (int i = 0; i < 3; ++i) {
        auto* group = static_cast<CinematicShotGroupButes*>(GlobalButes::Find(path, i, shotClass));
        ASSERT_NE(group, nullptr) << i;
        EXPECT_STREQ(Text(group->m_sShots[1]), "Close");
    }
    // Valid indices here are 0 to 2; one past the end and a negative one both give null.
    EXPECT_EQ(GlobalButes::Find(path, 3, shotClass), nullptr);
    EXPECT_EQ(GlobalButes::Find(path, -1, shotClass), nullptr);

    ActionTreeName missing[] = {ActionTreeName("Cinematic"), ActionTreeName("Nothing")};
    // "Cinematic" exists but "Nothing" does not: a path that matches only in part gives null, not
    // the deepest node reached.
    EXPECT_EQ(GlobalButes::FindNode(ActionTreeNamePath(2, missing)), nullptr);
    EXPECT_EQ(GlobalButes::FindGetCount(ActionTreeNamePath(2, missing)), 0);
    EXPECT_EQ(GlobalButes::Find(ActionTreeNamePath(2, missing), shotClass), nullptr);
    EXPECT_EQ(GlobalButes::FindNode(ActionTreeNamePath(0, nullptr)), GlobalButes::g_pGlobalsNode);

    // The first "Twin" holds no projectile record; the second does.
    ActionTreeName deep[] = {ActionTreeName("Deep")};
    Butes* twin = GlobalButes::Find(ActionTreeNamePath(1, deep), ActionTreeName("Twin"),
                                    ActionTreeName("ProjectileButes"));
    ASSERT_NE(twin, nullptr);
    // Inner, below the second Twin, plays the same track with equal values, so only comparing
    // addresses proves which record was found.
    EXPECT_EQ(twin, GlobalButes::FindNode(ActionTreeNamePath(1, deep))->GetChild(1)->GetButes(0));

    // An object record finds its projectile and pickup records by name.
    auto object = Create<ObjectButes>("ObjectButes");
    // "Spud" and "Apple" are names of nodes, under Weapons/Projectiles and PickupData, not of
    // classes or tracks.
    object->m_sProjectileName.SetString("Spud");
    object->m_sPickupName.SetString("Apple");
    object->InitHidden();
    ASSERT_NE(object->m_pProjectileButes, nullptr);
    EXPECT_FLOAT_EQ(object->m_pProjectileButes->m_fStreakWidth, 0.5f);
    ASSERT_NE(object->m_pPickupButes, nullptr);
    EXPECT_EQ(object->m_pPickupButes->m_nRespawns, 9);
}

// Both entries share one function, so the data pointer alone tells them apart. The counts assume
// that the list is empty at the start, and the test leaves it empty again.
TEST(TuningCallbacks, UnRegisterRemovesOnlyTheMatchingEntry) {
    int a = 0, b = 0;
    auto cb = [](void*) {};
    GlobalButes::RegisterCB(cb, &a);
    GlobalButes::RegisterCB(cb, &b);
    GlobalButes::UnRegisterCB(cb, &b);
    ASSERT_EQ(GlobalButes::GetCBCount(), 1);
    EXPECT_EQ(GlobalButes::g_CBHead->m_pData, &a);
    GlobalButes::UnRegisterCB(cb, &b);  // none left: nothing
    EXPECT_EQ(GlobalButes::GetCBCount(), 1);
    GlobalButes::UnRegisterCB(cb, &a);
    EXPECT_EQ(GlobalButes::GetCBCount(), 0);
}
