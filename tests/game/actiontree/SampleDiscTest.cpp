/*
 * Loads action trees, tuning records and conversations from the sample disc and checks what they
 * hold and which nodes they pick. ReadMember finds a member through an archive's directory and
 * reads its bytes from the image; CompressedActionTree::decompress turns them into a tree, and
 * Match picks a node from the controller and ped that an ActionContext points to. Other tests
 * start the shared node root with ActionNode::Init and fetch nodes by file and path, adding
 * GlobalButes::Init where tuning is read. The mounted disc, node root, tuning pointers, model
 * range and HUD slots are global, so set-up order matters and swapped values must be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "base/FileMgr.h"
#include "host/Disc.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/streaming/Directory.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "game/tuning/ActionMapButes.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/Pools.h"
#include "formats/ArchiveDirectory.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/tracks/MissionTriggerTracks.h"
#include "game/audio/SpeechEventNames.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/Hud.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "support/StreamingRecords.h"

namespace {

// Reads one member of the sample disc's action-tree archive, or of another
// archive (the streaming archive holds the props' trees).
std::vector<uint8_t> ReadMember(const char* name, const char* directory = "Act/Act.DIR",
                                const char* image = "Act/Act.IMG") {
    CDirectory dir(8000);
    int handle = CFileMgr::OpenFile(directory, "rb");
    // EXPECT is used with a plain return because the ASSERT macros only work in functions
    // returning void. A failed open gives an empty vector, which callers can test.
    EXPECT_NE(handle, 0);
    if (handle == 0) return {};
    dir.ReadDirFile(directory, handle);
    CFileMgr::CloseFile(handle);

    uint32_t offset = 0;
    uint32_t size = 0;
    // The directory gives offset and size in sectors of 2048 bytes, not in bytes. Both start at
    // zero, so a lookup that leaves them alone leads to an empty buffer and the early return
    // below.
    EXPECT_TRUE(dir.FindItem(name, offset, size)) << name;
    // A size of 3 makes a buffer of 6144 bytes. The length is a whole number of sectors, so the
    // image handed to the decompressor is as long as its sectors, not trimmed to the tree's own
    // end.
    std::vector<uint8_t> bytes(size_t(size) * 2048);
    handle = CFileMgr::OpenFile(image, "r");
    EXPECT_NE(handle, 0);
    if (handle == 0 || bytes.empty()) return {};
    // The member starts at a sector boundary: an offset of 5 seeks to byte 10240. The 0 makes the
    // position count from the start of the image.
    CFileMgr::Seek(handle, int(offset * 2048), 0);
    int got = CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
    CFileMgr::CloseFile(handle);
    // A short read is reported here but the buffer keeps its full length, with zeros where nothing
    // was read.
    EXPECT_EQ(got, int(bytes.size()));
    return bytes;
}

// The player's tree from the disc, with the pools and registries it needs.
std::unique_ptr<ActionNodeBankWithCompressedData> LoadPlayerTree() {
    // The file manager has to be up before ReadMember opens anything, and the registries and pools
    // are in place before the tree is built from its bytes.
    CFileMgr::Initialise();
    EnsureRegistries();
    CPools::Initialise();
    std::vector<uint8_t> image = ReadMember("Player.cat");
    std::string error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Player.cat", &error));
    // This reports the decompressor's own message but does not stop the test, so a null tree can
    // still be returned. Callers therefore assert on the result again before matching.
    EXPECT_TRUE(tree) << error;
    return tree;
}

// A ped the player's tree matches for, settled (past the tree's first
// second) and with his intention at hand; the test takes his tree down.
struct SettledPlayerTree {
    CPed ped;
    ActionController controller;
    ActionContext context;
    // Build this after LoadPlayerTree, which sets up the pools. The InitActionTree call here is
    // paired with the DeInitActionTree each test makes once it has finished matching.
    SettledPlayerTree() {
        ped.InitActionTree();
        // The player's tree still picks Idle for a new controller and moves on to Walk at 1.5, so
        // starting here lets the tests look at the nodes behind that wait.
        controller.m_fNodeTime = 1.5f;
        // The context keeps raw pointers to its two sibling members. A copied rig would have a
        // context still pointing into the rig it was copied from, so use it in place.
        context.m_pController = &controller;
        context.m_Ped = &ped;
    }
    // The intention belongs to the ped and is handed out by reference, so changes made by a test
    // are what the next Match sees through the context's ped.
    ActionIntention& Intention() { return *ped.GetActionIntention(); }
};

// The sample disc in the drive for the test; the disc before it after.
class SampleDisc : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against the
    // wrong disc. TearDown still runs and remounts the former one.
    void SetUp() override { ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR)); }
    void TearDown() override { platform::DiscMount(m_previous); }
    // The initializer runs when the fixture is constructed, which is before SetUp mounts the
    // sample disc, so it holds the earlier root. Reading it inside SetUp after the mount would
    // save the sample disc instead.
    const std::string m_previous = platform::DiscRoot();
};

}  // namespace

TEST_F(SampleDisc, ActionTreesLoadFromTheArchiveAndMatch) {
    CFileMgr::Initialise();
    EnsureRegistries();

    std::vector<uint8_t> player = ReadMember("Player.cat");
    ASSERT_FALSE(player.empty());
    std::string error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(player.data(), player.size(), "Player.cat", &error));
    ASSERT_TRUE(tree) << error;
    EXPECT_EQ(tree->GetName(), ActionTreeName("Player"));

    // No ped is set on this context: the nodes checked here are chosen from the controller's time
    // alone.
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    EXPECT_EQ(tree->Match(&context)->GetName(), ActionTreeName("Idle"));
    // The context points at the controller, so changing the time is enough to move the next Match
    // from Idle to Walk; nothing has to be rebuilt.
    controller.m_fNodeTime = 1.5f;
    EXPECT_EQ(tree->Match(&context)->GetName(), ActionTreeName("Walk"));

    // The door's tree is a prop's, so it is looked up in the streaming archive and not in the
    // action-tree archive that ReadMember uses by default.
    std::vector<uint8_t> door = ReadMember("Door.cat", formats::kStreamDirectoryName, formats::kStreamImageName);
    std::unique_ptr<ActionNodeBankWithCompressedData> doorTree(
        CompressedActionTree::decompress(door.data(), door.size(), "Door.cat", &error));
    ASSERT_TRUE(doorTree) << error;
    // The same context serves for the door, with the node time still at 1.5.
    EXPECT_EQ(doorTree->Match(&context)->GetName(), ActionTreeName("Closed"));
}

// The player's tree on the disc: once settled it walks, and runs only with
// the stick pushed at least to 0.45 and the sprint request held.
TEST_F(SampleDisc, ThePlayersTreeRunsOnlyWithTheStickPushedAndSprintHeld) {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree = LoadPlayerTree();
    ASSERT_TRUE(tree);
    SettledPlayerTree rig;
    CPed& ped = rig.ped;
    ActionContext& context = rig.context;
    ActionIntention& intention = rig.Intention();
    // The second row sits exactly on the threshold: 0.45 with sprint gives Run, so the comparison
    // includes its limit. The last two rows each lack one of the two conditions, the stick at 0.3
    // or the sprint request, and fall back to Walk.
    const struct {
        float stick;
        bool sprint;
        const char* node;
    } cases[] = {{0.49f, true, "Run"}, {0.45f, true, "Run"}, {0.3f, true, "Walk"}, {0.49f, false, "Walk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // Requests stay in the intention until cleared. Without this the sprint held in the third
        // row would still be there in the fourth, which expects Walk because sprint is not held.
        intention.Clear();
        intention.m_fThrottle = c.stick;
        if (c.sprint)
            intention.SetActionRequest(ActionIntention::TURBO, ActionIntention::ActionRequestState::CHARGE, 0.0f);
        ActionNode* picked = tree->Match(&context);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->GetName(), ActionTreeName(c.node)) << c.stick;
    }
    ped.DeInitActionTree();
}

// The player's weapon nodes: the weapon button draws a ball he carries
// (else a bat, else a slingshot) into an empty hand and throws, swings or
// shoots what he holds (a firework is thrown); the action button puts it
// away. Carrying nothing, the button leaves him walking.
TEST_F(SampleDisc, ThePlayersTreeDrawsThrowsSwingsAndPutsAwayHisWeapons) {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree = LoadPlayerTree();
    ASSERT_TRUE(tree);
    // The four numbers follow one another so that the first and last can bound the weapon range
    // set below, with the bat and slingshot inside it.
    constexpr int kBall = 700, kBat = 701, kSling = 702, kFirework = 703;
    // The model table is set up before the weapon models are added to it, and set up again at the
    // end of the test so that these four do not stay behind.
    CModelInfo::Initialise();
    StartStreamingRecords();
    CModelInfo::AddWeaponModel(kBall, "ball");
    CModelInfo::AddWeaponModel(kBat, "bat");
    CModelInfo::AddWeaponModel(kSling, "slingshot");
    CModelInfo::AddWeaponModel(kFirework, "firework");
    // The weapon range is a pair of globals shared with other tests. They are saved before being
    // narrowed to 700 to 703 and put back at the end.
    const int savedFirst = MI_FIRSTWEAPON, savedLast = MI_LASTWEAPON;
    MI_FIRSTWEAPON = kBall;
    MI_LASTWEAPON = kFirework;
    // Marking the models as loaded by hand stands in for streaming them, as no model data is read
    // in this test.
    for (int model : {kBall, kBat, kSling, kFirework}) CStreaming::GetStreamingInfo(model)->m_status = STREAMSTATE_LOADED;
    // Both are items the inventory carries.
    ObjectButes carried;
    carried.Reset();
    carried.m_nInventoryCategory = 1;
    ObjectButes* savedButes = ObjectButes::s_pObjectButes;
    // The global pointer now refers to a local record. It has to be put back before the test
    // returns, or it would point at a dead stack object.
    ObjectButes::s_pObjectButes = &carried;
    SettledPlayerTree rig;
    CPed& ped = rig.ped;
    ActionContext& context = rig.context;
    ActionIntention& intention = rig.Intention();
    // Each row gives the counts carried, the model in hand (-1 for an empty hand), the button and
    // the node expected. Fireworks come last with a default of 0, so only the two firework rows
    // spell them out. Row two shows the order of choice: with one of each carried and nothing
    // held, the ball is drawn; row three takes the ball away and the bat is next.
    const struct {
        int balls, bats, slings, held;
        ActionIntention::ActionRequest press;
        const char* node;
        int fireworks = 0;
    } cases[] = {
        {0, 0, 0, -1, ActionIntention::WEAPON, "Walk"},
        {1, 1, 1, -1, ActionIntention::WEAPON, "DrawBall"},
        {0, 1, 1, -1, ActionIntention::WEAPON, "DrawBat"},
        {1, 0, 0, kBall, ActionIntention::WEAPON, "ThrowBall"},
        {0, 1, 0, kBat, ActionIntention::WEAPON, "SwingBat"},
        {0, 1, 0, kBat, ActionIntention::ACTION, "PutAway"},
        {0, 1, 0, -1, ActionIntention::ACTION, "Walk"},
        {0, 0, 1, -1, ActionIntention::WEAPON, "DrawSlingshot"},
        {0, 0, 1, kSling, ActionIntention::WEAPON, "FireSlingshot"},
        {0, 0, 1, kSling, ActionIntention::ACTION, "PutAway"},
        {0, 0, 0, kFirework, ActionIntention::WEAPON, "ThrowFirework", 2},
        {0, 0, 0, kFirework, ActionIntention::ACTION, "PutAway", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // Inventory, hand and intention are all set afresh for each row, so that a weapon from the
        // row before cannot change which node matches.
        ped.m_pWeaponInventory->Clear();
        if (c.balls > 0) ped.m_pWeaponInventory->Add(kBall, c.balls, false, false);
        if (c.bats > 0) ped.m_pWeaponInventory->Add(kBat, c.bats, false, false);
        if (c.slings > 0) ped.m_pWeaponInventory->Add(kSling, c.slings, false, false);
        if (c.fireworks > 0) ped.m_pWeaponInventory->Add(kFirework, c.fireworks, false, false);
        // What is held is set apart from what is carried. With a bat carried but -1 here, the
        // action button finds nothing to put away and the tree stays on Walk.
        ped.m_pWeapon->SetModelIndex(c.held);
        intention.Clear();
        intention.SetActionRequest(c.press, ActionIntention::ActionRequestState::CHARGE, 0.0f);
        ActionNode* picked = tree->Match(&context);
        ASSERT_NE(picked, nullptr);
        // The message runs the three counts together and then gives the held model, so the second
        // row would print as 111 -1.
        EXPECT_EQ(picked->GetName(), ActionTreeName(c.node)) << c.balls << c.bats << c.slings << " " << c.held;
    }
    // The hand is emptied before the ped's tree is taken down and before the model range and the
    // models themselves are put back.
    ped.m_pWeapon->SetModelIndex(-1);
    ped.DeInitActionTree();
    MI_FIRSTWEAPON = savedFirst;
    MI_LASTWEAPON = savedLast;
    ObjectButes::s_pObjectButes = savedButes;
    CStreaming::ResetIndex();
    CModelInfo::Initialise();
}

// The social pad's buttons in the player's tree: locked on to someone, the
// pad's down button takes the greeting or the apology below the pad and its
// right button the taunt, the shove or the burn beside it, each only while
// the pad shows its icon; without the lock, or with the icon down (refused,
// or not offered), the press leaves him walking or aiming.
TEST_F(SampleDisc, ThePadsButtonsTakeTheSocialActionsThePadOffers) {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree = LoadPlayerTree();
    ASSERT_TRUE(tree);
    // These are offsets from SOCIAL_APOLOGIZE in the HUD's component array. The apology at 0 takes
    // that slot itself and the taunt at 5 the slot five further on.
    constexpr int kApologize = 0, kFlirt = 2, kKiss = 3, kTaunt = 5, kShove = 6, kHumiliate = 7, kGift = 9,
                  kGreet = 12, kBurn = 13;
    HUDSocialAction apology(kApologize), greet(kGreet), taunt(kTaunt), shove(kShove), burn(kBurn), flirt(kFlirt),
        kiss(kKiss), gift(kGift), humiliate(kHumiliate);
    constexpr int kShown = 9;
    // This array drives the swap into the HUD, the choice of the icon shown and the restore. A new
    // action needs an entry here and a higher kShown, or it is never put in its slot.
    HUDSocialAction* actions[kShown] = {&apology, &greet, &taunt, &shove, &burn, &flirt, &kiss, &gift, &humiliate};
    HUDComponent* saved[kShown];
    int slots[kShown];
    for (int i = 0; i < kShown; ++i) {
        slots[i] = HUDComponentEnum::SOCIAL_APOLOGIZE + actions[i]->Action();
        // The slot's former component is kept before it is replaced, since the new ones are locals
        // of this test and must not stay in the global array once it returns.
        saved[i] = CHud::m_HUDComponentPtrArray[slots[i]];
        CHud::m_HUDComponentPtrArray[slots[i]] = actions[i];
    }
    SettledPlayerTree rig;
    CPed& ped = rig.ped;
    ActionContext& context = rig.context;
    ActionIntention& intention = rig.Intention();
    using AI = ActionIntention;
    // Lock and icon are tested apart. A locked press whose icon is missing or belongs to the other
    // button gives Aim, while the same press without the lock gives Walk even with its icon shown.
    // Flirt, kiss and gift answer to TAUNT_POS like the greeting, and humiliate to TAUNT_NEG like
    // the taunt.
    const struct {
        bool lock;
        AI::ActionRequest press;
        HUDSocialAction* shown;
        const char* node;
    } cases[] = {
        {true, AI::TAUNT_POS, &greet, "Greet"},  {true, AI::TAUNT_POS, &apology, "Apologize"},
        {true, AI::TAUNT_NEG, &apology, "Aim"},  {true, AI::TAUNT_NEG, &taunt, "Taunt"},
        {true, AI::TAUNT_NEG, &shove, "Shove"},  {true, AI::TAUNT_NEG, &burn, "Burn"},
        {true, AI::TAUNT_POS, &taunt, "Aim"},    {true, AI::TAUNT_NEG, &greet, "Aim"},
        {true, AI::TAUNT_POS, nullptr, "Aim"},   {false, AI::TAUNT_NEG, &taunt, "Walk"},
        {false, AI::TAUNT_POS, &greet, "Walk"},
        {true, AI::TAUNT_POS, &flirt, "Flirt"},  {true, AI::TAUNT_POS, &kiss, "Kiss"},
        {true, AI::TAUNT_POS, &gift, "Gift"},    {true, AI::TAUNT_NEG, &humiliate, "Humiliate"},
        {true, AI::TAUNT_NEG, &gift, "Aim"},     {true, AI::TAUNT_POS, &humiliate, "Aim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // This leaves just the row's icon visible and hides the ones from earlier rows. A null in
        // the row equals none of the actions, so all nine are hidden.
        for (HUDSocialAction* a : actions) a->SetVisibility(a == c.shown);
        intention.Clear();
        // The lock is one more request in the same intention, held alongside the button. It has to
        // follow Clear, which would wipe it.
        if (c.lock) intention.SetActionRequest(AI::LOCK, AI::ActionRequestState::CHARGE, 0.0f);
        intention.SetActionRequest(c.press, AI::ActionRequestState::CHARGE, 0.0f);
        ActionNode* picked = tree->Match(&context);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->GetName(), ActionTreeName(c.node)) << c.lock << " " << c.press;
    }
    ped.DeInitActionTree();
    for (int i = 0; i < kShown; ++i) CHud::m_HUDComponentPtrArray[slots[i]] = saved[i];
}

TEST_F(SampleDisc, StartUpLoadsEveryAlwaysLoadedTreeAndTheTuningTree) {
    CFileMgr::Initialise();
    EnsureRegistries();
    // The node trees come up before the tuning records that hang on them, and the two are shut
    // down in the opposite order at the end.
    ActionNode::Init();
    GlobalButes::Init();

    ASSERT_NE(ActionNode::m_Root, nullptr);
    // The root has one child for each static tree. This is an ASSERT because the next line reaches
    // into the children by index.
    ASSERT_EQ(ActionNode::m_Root->GetChildCount(), ActionTreeArchive::kStaticTreeCount);
    EXPECT_EQ(ActionNode::m_Root->GetChild(0)->GetName(), ActionTreeName("GlobalsBank"));
    EXPECT_NE(ActionNode::Find("/Global/ZorodShield", nullptr), nullptr);
    EXPECT_NE(ActionNode::Find("/Global/Player", nullptr), nullptr);

    // Every class has its record on the globals node.
    ASSERT_NE(FightCamButes::s_pFightCamButes, nullptr);
    EXPECT_FLOAT_EQ(FightCamButes::s_pFightCamButes->m_fSoloOffsetY, -2.75f);
    ASSERT_NE(PlayerButes::s_pPlayerButes, nullptr);
    EXPECT_EQ(PlayerButes::s_pPlayerButes->m_nDefaultFov, 65);
    EXPECT_NE(SpineControlWeightButes::s_pSpineControlWeightButes, nullptr);
    EXPECT_NE(ActionMapButes::s_pActionMapButes, nullptr);
    EXPECT_EQ(GlobalButes::g_pGlobalsNode->GetButesCount(), 49u);
    // The count alone would not show an empty slot, so indices 0 to 48 are looked at one by one.
    for (unsigned i = 0; i < 49; ++i) EXPECT_NE(GlobalButes::g_pGlobalsNode->GetButes(i), nullptr) << i;

    // The camera shots, by the names the follow, fight and vehicle cameras ask for.
    struct Shot {
        const char* branch;
        const char* name;
        // This refers to the record class's static name and does not copy it. A lookup needs this
        // name as well as the path, so each row has to pair a shot with the class it is stored as.
        const ActionTreeName& className;
    };
    const Shot shots[] = {
        {"FollowCam3Shots", "Regular", FollowCam3Butes::m_MembersClassName},
        {"FollowCam3Shots", "CrouchOutside", FollowCam3Butes::m_MembersClassName},
        {"FollowCam3Shots", "Water", FollowCam3Butes::m_MembersClassName},
        {"FollowCam3Shots", "SkateboardOutside", FollowCam3Butes::m_MembersClassName},
        {"FightCamShots", "RegularInside", FightCamButes::m_MembersClassName},
        {"FightCamShots", "RegularOutside", FightCamButes::m_MembersClassName},
        {"VehicleCamShots", "GoKart", VehicleCamButes::m_MembersClassName},
        {"VehicleCamShots", "ArcadeRaceCar", VehicleCamButes::m_MembersClassName},
    };
    for (const Shot& shot : shots) {
        // The count given to ActionTreeNamePath has to match this array: 2 for the branch and the
        // shot.
        ActionTreeName path[] = {ActionTreeName(shot.branch), ActionTreeName(shot.name)};
        EXPECT_NE(GlobalButes::Find(ActionTreeNamePath(2, path), shot.className), nullptr) << shot.name;
    }

    ActionTreeName periods[] = {ActionTreeName("TimeCycle"), ActionTreeName("TimePeriods")};
    ASSERT_EQ(GlobalButes::FindGetCount(ActionTreeNamePath(2, periods)), 8);
    // The cast is unchecked. It relies on asking Find for records of the TimePeriodButes class;
    // index 5 is the sixth of the eight periods under the same path.
    auto* evening = static_cast<TimePeriodButes*>(
        GlobalButes::Find(ActionTreeNamePath(2, periods), 5, TimePeriodButes::m_MembersClassName));
    ASSERT_NE(evening, nullptr);
    EXPECT_STREQ(evening->m_sName.GetString(), "PER_EVENING");
    EXPECT_STREQ(evening->m_sStartFunction.GetString(), "F_Start");
    EXPECT_EQ(evening->m_nStartHour, 19);
    EXPECT_EQ(evening->m_nType, 2);

    // The class schedule reads them: noon is lunch time, and the tired
    // period the clock asks about is there.
    g_ClassSchedule.Init();
    EXPECT_EQ(g_ClassSchedule.GetPeriodCount(), 8);
    EXPECT_EQ(g_ClassSchedule.FindPeriod("PER_TIRED"), 7);
    // Update works out the current period from these clock globals, so they are set first. At
    // 12:00 the result must be the index that PER_LUNCH is found under.
    Clock::ms_nGameClockHours = 12;
    Clock::ms_nGameClockMinutes = 0;
    g_ClassSchedule.Update();
    EXPECT_EQ(g_ClassSchedule.GetCurrentPeriod(), g_ClassSchedule.FindPeriod("PER_LUNCH"));
    // The schedule is ended and reset while the tuning records it was read from still exist.
    g_ClassSchedule.Term();
    g_ClassSchedule.Reset();

    // The pickup records, by the names the tuning of models and the world's
    // pickup points give.
    ActionTreeName tonic[] = {ActionTreeName("PickupData"), ActionTreeName("Tonic")};
    const auto* tonicRecord = static_cast<const PickupButes*>(
        GlobalButes::Find(ActionTreeNamePath(2, tonic), PickupButes::m_MembersClassName));
    ASSERT_NE(tonicRecord, nullptr);
    EXPECT_EQ(tonicRecord->m_nRespawns, 1);
    EXPECT_FLOAT_EQ(tonicRecord->m_fRespawnDelay, 60.0f);
    EXPECT_EQ(tonicRecord->m_nExpires, 0);
    EXPECT_EQ(tonicRecord->m_nAmount, 25);

    GlobalButes::Shutdown();
    ActionNode::Shutdown();
}

TEST_F(SampleDisc, TheAITreeHoldsTheAllysReactionToItsLeaderBeingHit) {
    CFileMgr::Initialise();
    EnsureRegistries();
    ActionNode::Init();
    // The path names the inner of two nested nodes that are both called AllyAttackerDamaged. The
    // name check below would hold for either, so it is the path that picks the inner one.
    ActionNode* damaged = CPedActionTree::LoadActionNode(
        "Act/AI/AI.act", "/Global/AI/Ally/AllyAttacker/AllyAttackerDamaged/AllyAttackerDamaged");
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->GetName(), ActionTreeName("AllyAttackerDamaged"));
    ActionNode::Shutdown();
}

// The town's conversations: each line's node leads to the next alone, says
// a speech event the speech table knows under its own subtitle key, and the
// shots the lines ask for are in the tuning tree.
TEST_F(SampleDisc, TheTownsConversationsChainTheirLinesAndShots) {
    CFileMgr::Initialise();
    EnsureRegistries();
    ActionNode::Init();
    GlobalButes::Init();
    // What one line should hold: its subtitle key, its speech event and the number of its speaker.
    struct Said {
        const char* key;
        const char* event;
        int speaker;
    };
    // The clerk's greeting goes on to set the shop browsing, in a node of
    // its own after the last line.
    const struct {
        const char* start;
        std::vector<Said> lines;
        // The number of children the last line's node should have. The crier's third line ends the
        // chain with 0, while the clerk's second has 1 for the node that follows it.
        int afterLastLine;
    } conversations[] = {
        {"/Global/Dialog/Crier",
         {{"DLG_CRIER_01", "M_1_01", 0}, {"DLG_CRIER_02", "M_1_02", 1}, {"DLG_CRIER_03", "M_1_03", 0}},
         0},
        {"/Global/Dialog/Clerk", {{"DLG_CLERK_01", "M_1_04", 0}, {"DLG_CLERK_02", "M_1_05", 1}}, 1},
    };
    for (const auto& c : conversations) {
        ActionNode* node = CPedActionTree::LoadActionNode("Act/dialog.act", c.start);
        ASSERT_NE(node, nullptr) << c.start;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            ASSERT_NE(node, nullptr) << c.start << " line " << i;
            const DialogLineTrack* line = nullptr;
            // Tracks are built one at a time until the first dialog line turns up; the null test
            // in the condition ends the search there.
            for (int t = 0; t < node->GetTrackCount() && line == nullptr; ++t) {
                Track* track = node->DecompressTrack(t);
                // The type is checked before the static_cast, which would not notice a wrong
                // track. Tracks of other types are deleted at once, and deleting a null one does
                // nothing.
                if (track != nullptr && track->IsType(DialogLineTrack::GetDialogLineTrack()))
                    line = static_cast<const DialogLineTrack*>(track);
                else
                    delete track;
            }
            ASSERT_NE(line, nullptr) << c.start << " line " << i;
            EXPECT_STREQ(line->m_Subtitle.GetString(), c.lines[i].key);
            EXPECT_STREQ(line->m_SpeechEvent.GetString(), c.lines[i].event);
            EXPECT_EQ(line->m_nSpeaker, c.lines[i].speaker);
            // The table is searched by text, as comparing the pointers would not tell whether two
            // strings are equal.
            const bool known = std::any_of(g_SpeechEvents, g_SpeechEvents + NUM_SPEECH_EVENTS,
                                           [&](const char* e) { return std::strcmp(e, c.lines[i].event) == 0; });
            EXPECT_TRUE(known) << c.lines[i].event;
            const char* shot = line->m_Shot.GetString();
            // A line need not ask for a shot. One that does must name a record stored as
            // CinematicShotButes under Cinematic and Shots.
            if (shot != nullptr && shot[0] != '\0') {
                ActionTreeName path[] = {ActionTreeName("Cinematic"), ActionTreeName("Shots"), ActionTreeName(shot)};
                EXPECT_NE(GlobalButes::Find(ActionTreeNamePath(3, path), CinematicShotButes::m_MembersClassName),
                          nullptr)
                    << shot;
            }
            // DecompressTrack hands its track over to the caller, so the line kept from the search
            // is freed once its fields have been checked.
            delete line;
            const bool last = i + 1 == c.lines.size();
            // A line in the middle must have exactly 1 child. For the crier the counts are 1, 1
            // and 0, and for the clerk 1 and 1.
            EXPECT_EQ(node->GetChildCount(), last ? c.afterLastLine : 1) << c.start << " line " << i;
            node = last ? nullptr : node->GetChild(0);
        }
    }
    // This shot is looked up by name whether or not one of the lines above asks for it.
    ActionTreeName two[] = {ActionTreeName("Cinematic"), ActionTreeName("Shots"), ActionTreeName("TalkTwo")};
    EXPECT_NE(GlobalButes::Find(ActionTreeNamePath(3, two), CinematicShotButes::m_MembersClassName), nullptr);
    GlobalButes::Shutdown();
    ActionNode::Shutdown();
}

TEST_F(SampleDisc, TheTownsfolksTreesLoadByFileAndName) {
    CFileMgr::Initialise();
    EnsureRegistries();
    ActionNode::Init();
    ActionNode* body = CPedActionTree::LoadActionNode("Act/Saunter.act", "/Global/Saunter");
    ActionNode* tasks = CPedActionTree::LoadActionNode("Act/Errands.act", "/Global/Errands");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(tasks, nullptr);
    // The file is the same one that loaded just above, so it is the unknown path that gives null.
    EXPECT_EQ(CPedActionTree::LoadActionNode("Act/Errands.act", "/Global/Nowhere"), nullptr);

    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    EXPECT_EQ(body->Match(&context)->GetName(), ActionTreeName("Stand"));
    // Rested, it strolls only with the wander objective, which a context
    // without a ped does not have.
    controller.m_fNodeTime = 2.0f;
    EXPECT_EQ(body->Match(&context)->GetName(), ActionTreeName("Stand"));
    // The errands tree shares the context, so it is matched with the node time at 2.0 and picks
    // Loiter without a ped.
    EXPECT_EQ(tasks->Match(&context)->GetName(), ActionTreeName("Loiter"));
    ActionNode::Shutdown();
}

TEST_F(SampleDisc, TheSampleMissionIsOfferedByAButtonTriggerOnTheTownSquare) {
    CFileMgr::Initialise();
    EnsureRegistries();
    std::vector<uint8_t> bytes = ReadMember("Missions.cat");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    // The tree is decompressed straight from the member without ActionNode::Init, so the test owns
    // it and there is no shared root to shut down.
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(bytes.data(), bytes.size(), "Missions.cat", &error));
    ASSERT_TRUE(tree) << error;
    // A path starting with a dot is looked up from the node passed as second argument, here the
    // tree's own top, where the other tests use paths from /Global.
    ActionNode* active = ActionNode::Find("./Town/TestRun/Active", tree.get());
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->GetTrackCount(), 1);
    // Build makes a new track that the test owns. It is declared after the tree and so is
    // destroyed before it.
    std::unique_ptr<Track> track(active->GetCompressedTrack(0)->Build());
    // The cast gives null when the track is of another type, which the next line turns into a
    // failure. The pointer only borrows from the unique_ptr above.
    auto* button = dynamic_cast<CMissionButtonTriggerTrack*>(track.get());
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->m_PointList.GetString(), "TestRunStart");
    EXPECT_FLOAT_EQ(button->m_fRadius, 1.5f);
    EXPECT_EQ(button->m_nCoronaType, 1);  // left at its default
    EXPECT_EQ(button->m_bOnlyWhenIdle, 1);
}
