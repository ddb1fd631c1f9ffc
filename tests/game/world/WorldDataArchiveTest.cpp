/*
 * Builds small world data archives in memory, loads their members by name and checks what ends up
 * in the trigger, point list and perimeter pools. A test usually mounts its archive through the
 * fixture, which shuts the manager down, swaps the disc and starts the manager again, then calls
 * Load and examines the captured error output, where an empty string means nothing was reported.
 * Slot zero of the trigger, point list and perimeter pools holds a placeholder, so a pool with
 * nothing loaded still counts one used slot. Unloading goes by the kind given at load time and by
 * the script that was current then. The first test needs no archive and exercises the index list
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "game/areas/DATManager.h"
#include "game/core/IndexList.h"
#include "game/areas/Perimeter.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "WorldDataFixture.h"
#include "support/DamagedText.h"
#include "support/ScriptTestSupport.h"

namespace {

using formats::DatFile;
using formats::DatTriggerGroup;

// Gives the text of a DAT file with a single group: one trigger at the origin inside a square of
// half-size 1. A point list is added when a name is passed, so a null name leaves the file with
// triggers alone.
std::string OneTrigger(const char* trigger, const char* pointList = nullptr) {
    DatFile f;
    f.groups.push_back(DatTriggerGroup{Square(1.0f), {NamedTrigger(trigger)}});
    if (pointList != nullptr) f.pointLists.push_back(OnePointList(pointList));
    return formats::BuildDatText(f);
}

// A list is known by its first node, and AddNode takes no list argument: it appends to the list
// begun last. Here 5, 9 and 2 are chained in that order through one array of 12 links.
TEST(IndexListTest, ListsThreadThroughOneArray) {
    IndexList list;
    list.AllocateMemory(12);
    EXPECT_EQ(list.InitList(5), 5);
    list.AddNode(9);
    list.AddNode(2);
    EXPECT_EQ(list.Size(5), 3);
    EXPECT_EQ(list.Size(IndexList::kFree), 0);
    EXPECT_EQ(list.GetiNode(5, 0), 5);
    EXPECT_EQ(list.GetiNode(5, 1), 9);
    EXPECT_EQ(list.GetiNode(5, 7), 2);  // past the end: the last node
    // GetNodes returns the node after the one it is given and stores the given one in node: from 5
    // it returns 9 and leaves 5 behind. From 2, the tail, there is no successor and the end mark
    // comes back.
    int node = 0;
    EXPECT_EQ(list.GetNodes(5, node, false), 9);
    EXPECT_EQ(node, 5);
    EXPECT_EQ(list.GetNodes(2, node, true), IndexList::kEnd);
    EXPECT_EQ(list.GetLink(2), IndexList::kFree);
    // Clearing by the head frees the links of the whole chain, 9 and 2 included, and also forgets
    // the last node, so no later AddNode can append to a list that is gone.
    list.ClearNodes(5);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(list.GetLink(i), IndexList::kFree) << i;
    EXPECT_EQ(list.GetLast(), IndexList::kFree);
    // Nodes outside the array are ignored rather than written.
    EXPECT_EQ(list.InitList(12), IndexList::kFree);
    list.AddNode(-1);
    // Index 40 lies outside the 12 links, so the walk ends at once instead of reading past the
    // array.
    EXPECT_EQ(list.GetNodes(40, node, true), IndexList::kEnd);
}

// The placeholder's owner is -1, which differs from the -2 given to triggers loaded while no
// script is current.
TEST_F(WorldDataTest, InitMakesThePlaceholdersOfSlotZero) {
    Mount({});
    Trigger* placeholder = g_TriggerManager.GetTrigger(0);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->m_nOwner, -1);
    EXPECT_EQ(placeholder->m_pPerimeter, DATManager::ms_pPerimeterPool->GetSlot(0));
    EXPECT_NE(g_PointListManager.GetPointList(0), nullptr);
    EXPECT_EQ(Used(DATManager::ms_pPathPool), 1);
    // These are capacities and not counts of loaded items: 800 is returned although the
    // placeholder is the sole trigger here.
    EXPECT_EQ(g_TriggerManager.GetNTriggers(), 800);
    EXPECT_EQ(g_PointListManager.GetNPointLists(), 800);
    EXPECT_EQ(DATManager::ms_pVector2Pool->GetSize(), 2350);
    EXPECT_EQ(DATManager::s_WorldPointList.GetCount(), 1550);
    // The placeholders outlive a restart's unloading of every kind.
    DATManager::ReInit();
    EXPECT_EQ(g_TriggerManager.GetTrigger(0), placeholder);
    EXPECT_NE(g_PointListManager.GetPointList(0), nullptr);
}

// Names are compared without regard to case, for files as well as for triggers and point lists. A
// repeated load is silent and adds nothing, so three spellings leave one loaded file and one
// trigger beside the placeholder.
TEST_F(WorldDataTest, LoadsADatOnceWhateverTheLetterCase) {
    Mount({{"Quad.dat", OneTrigger("QuadDoor", "QuadPoints")}});
    EXPECT_EQ(Load("Quad.dat"), "");
    EXPECT_EQ(Load("QUAD.DAT"), "");
    EXPECT_EQ(Load("quad.dat"), "");
    EXPECT_EQ(DATManager::GetLoadedCount(), 1);
    EXPECT_EQ(Used(DATManager::ms_pTriggerPool), 2);  // the placeholder and one
    EXPECT_EQ(Used(DATManager::ms_pPointListPool), 2);
    // An unknown name gives -1. Index 0 belongs to the placeholder, so a trigger that was really
    // loaded has an index above 0.
    const int index = g_TriggerManager.GetTriggerIndex("questdoor");
    EXPECT_EQ(index, -1);
    EXPECT_GT(g_TriggerManager.GetTriggerIndex("QUADDOOR"), 0);
    EXPECT_EQ(g_TriggerManager.GetTrigger(-1), nullptr);

    // Unloaded, it loads again.
    DATManager::UnloadDat(2);
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);
    EXPECT_EQ(g_TriggerManager.GetTriggerIndex("QuadDoor"), -1);
    // The perimeter pool keeps the placeholder's slot, while corner vectors and list points fall
    // to zero because the placeholders use none. A higher count would mean that unloading leaked
    // part of the file.
    EXPECT_EQ(Used(DATManager::ms_pPerimeterPool), 1);
    EXPECT_EQ(Used(DATManager::ms_pVector2Pool), 0);
    EXPECT_EQ(Used(DATManager::ms_pWorldPointPool), 0);
    Load("quad.DAT");
    EXPECT_GT(g_TriggerManager.GetTriggerIndex("QuadDoor"), 0);
    EXPECT_NE(g_PointListManager.GetPointList("quadpoints"), nullptr);
}

// Ownership is fixed when a file is loaded, from the script current at that moment. Both files are
// loaded under kind 2, so the owner alone decides which of them the unload takes.
TEST_F(WorldDataTest, UnloadTakesOnlyWhatTheRunningScriptLoaded) {
    Mount({{"Mine.dat", OneTrigger("ScriptDoor", "ScriptPoints")}, {"Free.dat", OneTrigger("FreeDoor", "FreePoints")}});
    ScriptTestRuntime runtime({});
    LuaScript* mine = ScriptManager::LoadScript("mine.lua", false);
    ASSERT_NE(mine, nullptr);
    ScriptManager::SetCurrentScript(mine);
    Load("Mine.dat");
    ScriptManager::SetCurrentScript(nullptr);
    Load("Free.dat");
    EXPECT_EQ(g_TriggerManager.GetTrigger("ScriptDoor")->m_nOwner, mine->GetID());
    EXPECT_EQ(g_TriggerManager.GetTrigger("FreeDoor")->m_nOwner, -2);

    // No script is current now, so this takes what was loaded without one, owner -2, and passes
    // over the triggers and point lists of the script.
    DATManager::UnloadDat(2);
    EXPECT_NE(g_TriggerManager.GetTrigger("ScriptDoor"), nullptr);
    EXPECT_NE(g_PointListManager.GetPointList("ScriptPoints"), nullptr);
    EXPECT_EQ(g_TriggerManager.GetTrigger("FreeDoor"), nullptr);
    EXPECT_EQ(g_PointListManager.GetPointList("FreePoints"), nullptr);
    // Both names of the kind leave the loaded list.
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);

    // Another kind stays loaded.
    Load("Free.dat", 3);
    // FreeDoor was loaded again under kind 3, so unloading kind 2 does not touch it and its file
    // name stays in the loaded list.
    DATManager::UnloadDat(2);
    EXPECT_NE(g_TriggerManager.GetTrigger("FreeDoor"), nullptr);
    EXPECT_TRUE(DATManager::IsLoaded("free.dat"));
    // A restart goes by neither kind nor owner: it removes the kind 3 trigger and also the
    // script's one, which both earlier unloads had left in place.
    DATManager::ReInit();
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);
    EXPECT_EQ(g_TriggerManager.GetTrigger("FreeDoor"), nullptr);
    EXPECT_EQ(g_TriggerManager.GetTrigger("ScriptDoor"), nullptr);
}

TEST_F(WorldDataTest, NamesWithoutAnEntryLoadNothingAndAreNotRecorded) {
    Mount({{"Quad.dat", OneTrigger("QuadDoor")}});
    // Names are looked up as directory entries and never opened as paths, so a relative path to a
    // member that does exist, Quad.dat, fails in the same way as an unknown name.
    for (const char* name : {"Missing.dat", "../Dat/Quad.dat", "/etc/passwd", ""}) {
        const std::string said = Load(name);
        EXPECT_NE(said.find("Dat/Trigger.DIR"), std::string::npos) << name;  // the look-up's file
        EXPECT_NE(said.find(name), std::string::npos) << name;
        EXPECT_EQ(DATManager::GetLoadedCount(), 0) << name;
    }
    EXPECT_EQ(Used(DATManager::ms_pTriggerPool), 1);
}

TEST_F(WorldDataTest, MoreThanAHundredLoadedFilesAreRefused) {
    Dats dats;
    // The bound is inclusive, so one file more than the limit is built: d0.dat to d100.dat,
    // holding triggers T0 to T100.
    for (int i = 0; i <= DATManager::kMaxLoaded; ++i) {
        const std::string n = std::to_string(i);
        dats.push_back({"d" + n + ".dat", OneTrigger(("T" + n).c_str())});
    }
    Mount(dats);
    for (int i = 0; i < DATManager::kMaxLoaded; ++i) EXPECT_EQ(Load(dats[size_t(i)].first.c_str()), "") << i;
    const std::string said = Load("d100.dat");
    EXPECT_NE(said.find("\"d100.dat\" is not loaded"), std::string::npos) << said;
    EXPECT_EQ(DATManager::GetLoadedCount(), DATManager::kMaxLoaded);
    // The refused file leaves no trigger behind, while T99 from the last accepted file can still
    // be found.
    EXPECT_EQ(g_TriggerManager.GetTriggerIndex("T100"), -1);
    EXPECT_GT(g_TriggerManager.GetTriggerIndex("T99"), 0);
}

TEST_F(WorldDataTest, AGroupWithoutTriggersDropsItsPerimeter) {
    DatFile f;
    // The empty group gets a square of half-size 9 and the next one of half-size 1, so the extent
    // checked below tells which perimeter survived.
    f.groups.push_back(DatTriggerGroup{Square(9.0f), {}});
    f.groups.push_back(DatTriggerGroup{Square(1.0f), {NamedTrigger("Second"), NamedTrigger("Third", 5.0f)}});
    Mount({{"Groups.dat", formats::BuildDatText(f)}});
    Load("Groups.dat");
    EXPECT_EQ(Used(DATManager::ms_pPerimeterPool), 2);  // the placeholder and the second group's
    Trigger* second = g_TriggerManager.GetTrigger("Second");
    Trigger* third = g_TriggerManager.GetTrigger("Third");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->m_pPerimeter, third->m_pPerimeter);
    // The extent is 1 although Third stands at x = 5, so a perimeter is stored relative to its
    // trigger. That is what lets two triggers at different places share one.
    EXPECT_FLOAT_EQ(second->m_pPerimeter->m_fMaxX, 1.0f);
    EXPECT_EQ(second->m_pPerimeter->GetNumPoints(), 4);
}

TEST_F(WorldDataTest, EachFileStartsWithoutAPerimeter) {
    // The second file's group has no triggers: its perimeter goes, and
    // nothing of the first file's group is lent to anything after it.
    DatFile first;
    first.groups.push_back(DatTriggerGroup{Square(2.0f), {NamedTrigger("FirstGate")}});
    DatFile second;
    second.groups.push_back(DatTriggerGroup{Square(3.0f), {}});
    Mount({{"One.dat", formats::BuildDatText(first)}, {"Two.dat", formats::BuildDatText(second)}});
    Load("One.dat", 4);
    Load("Two.dat", 2);
    DATManager::UnloadDat(4);
    // Two.dat was loaded under kind 2 and is still loaded here. Had its empty group kept a
    // perimeter, the count would be 2 and its corners would still occupy the vector pool.
    EXPECT_EQ(Used(DATManager::ms_pPerimeterPool), 1);
    EXPECT_EQ(Used(DATManager::ms_pVector2Pool), 0);
}

TEST_F(WorldDataTest, CorruptOrCutShortFilesAreReportedAndStopCleanly) {
    DatFile f;
    f.groups.push_back(DatTriggerGroup{Square(1.0f), {NamedTrigger("Kept")}});
    std::string shortGroups = formats::BuildDatText(f);
    // The count is replaced by a larger one while the data stays as it was, so the reader runs out
    // of text before it has read what was announced. The lengths 13, 9 and 11 are those of the
    // texts searched for.
    shortGroups.replace(shortGroups.find("NPERIMETERS 1"), 13, "NPERIMETERS 9");
    std::string shortPoints = formats::BuildDatText(f);
    shortPoints.replace(shortPoints.find("NPOINTS 0"), 9, "NPOINTS 50");
    std::string shortTriggers = formats::BuildDatText(f);
    // The last occurrence is changed, so any earlier line with the same text keeps its count.
    shortTriggers.replace(shortTriggers.rfind("NTRIGGERS 1"), 11, "NTRIGGERS 4");
    std::string negative = formats::BuildDatText(f);
    negative.replace(negative.find("NPOINTS 0"), 9, "NPOINTS -3");
    // The member after each holds a trigger that must never be read as part
    // of the one before.
    const std::string next = OneTrigger("NextMember");
    Mount({{"a.dat", shortGroups},
           {"b.dat", next},
           {"c.dat", shortPoints},
           {"d.dat", shortTriggers},
           {"e.dat", negative},
           {"f.dat", "\x01\x02 garbage\nBEGIN\nEND\nEND\n\xff\xfe"}});
    for (const char* name : {"a.dat", "c.dat", "d.dat"}) {
        const std::string said = Load(name);
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_NE(said.find("cut short"), std::string::npos) << said;
    }
    EXPECT_NE(Load("e.dat").find("negative"), std::string::npos);
    // The report for this member is not checked, merely that loading garbage returns and adds no
    // trigger.
    Load("f.dat");
    EXPECT_NE(g_TriggerManager.GetTrigger("Kept"), nullptr);
    EXPECT_EQ(g_TriggerManager.GetTrigger("NextMember"), nullptr);
    // A trigger built before the fault is found stays loaded. Four of the damaged members name
    // "Kept" and three of them got as far as making it.
    EXPECT_EQ(Used(DATManager::ms_pTriggerPool), 4);  // placeholder and three "Kept"
}

TEST_F(WorldDataTest, DirectoryEntriesBeyondTheArchiveAreRefused) {
    // A directory naming sectors the archive does not have.
    std::vector<formats::CachedFile> files = formats::BuildWorldDataArchive({{"Quad.dat", OneTrigger("QuadDoor")}});
    files[0].bytes[7] = 40;  // size: 40 sectors
    // Mount would build an intact archive, so its steps are repeated by hand with the altered
    // files. The manager is shut down before the disc under it goes away.
    DATManager::Shutdown();
    disc_.reset();
    disc_ = std::make_unique<CacheDisc>(files);
    testing::internal::CaptureStderr();
    DATManager::Init();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Load("Quad.dat").find("beyond the end"), std::string::npos);
    EXPECT_EQ(g_TriggerManager.GetTrigger("QuadDoor"), nullptr);
}

TEST_F(WorldDataTest, ADamagedDirectoryOrMemberBlamesTheRightFileOnce) {
    // The directory empty or cut inside its second record: the directory is
    // named, never the image.
    std::vector<formats::CachedFile> files =
        formats::BuildWorldDataArchive({{"Quad.dat", OneTrigger("QuadDoor")}, {"Yard.dat", OneTrigger("YardGate")}});
    // The damage below is done to files[0], so the order in which the archive builder returns its
    // files is pinned here first.
    ASSERT_EQ(files[0].path, formats::kWorldDataDir);
    for (size_t keep : {size_t{0}, size_t{40}}) {
        std::vector<formats::CachedFile> cut = files;
        cut[0].bytes.resize(keep);
        DATManager::Shutdown();
        disc_ = std::make_unique<CacheDisc>(cut);
        testing::internal::CaptureStderr();
        DATManager::Init();
        std::string said = testing::internal::GetCapturedStderr();
        // The fault may be reported at start-up or at the first load, so both outputs are joined
        // before the lines are counted: the directory must be named once in total.
        said += Load("Yard.dat");
        EXPECT_EQ(LinesNaming(said, formats::kWorldDataDir), 1) << keep << ": " << said;
        EXPECT_EQ(said.find(formats::kWorldDataImg), std::string::npos) << keep << ": " << said;
        EXPECT_EQ(g_TriggerManager.GetTrigger("YardGate"), nullptr);
    }
    // A member whose counts are garbled or that is empty is said to be so.
    std::string garbled = OneTrigger("QuadDoor");
    const std::string noise = NoiseBytes(40);
    // As many bytes are overwritten as the noise is long, so the member keeps its size and loses
    // its leading counts.
    garbled.replace(0, noise.size(), noise);
    Mount({{"Noisy.dat", garbled}, {"Blank.dat", ""}});
    const std::string noisy = Load("Noisy.dat");
    EXPECT_NE(noisy.find("Dat/Trigger.IMG: DAT file \"Noisy.dat\" does not begin with its counts"), std::string::npos)
        << noisy;
    const std::string blank = Load("Blank.dat");
    EXPECT_NE(blank.find("\"Blank.dat\" is empty"), std::string::npos) << blank;
}

TEST_F(WorldDataTest, AMissingArchiveLoadsNothing) {
    disc_ = std::make_unique<CacheDisc>(std::vector<formats::CachedFile>{});
    testing::internal::CaptureStderr();
    DATManager::Init();
    testing::internal::GetCapturedStderr();
    Load("Quad.dat");
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);
    // The placeholders come from Init and do not depend on the archive, so index 0 stays valid
    // even with an empty disc.
    EXPECT_NE(g_TriggerManager.GetTrigger(0), nullptr);
}

}  // namespace
