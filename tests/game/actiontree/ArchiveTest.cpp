/*
 * Compiles action trees from text, packs them into a directory and image file pair, puts that pair
 * on a test disc and loads the trees back by name through ActionNode. Loader hooks write into
 * file-level vectors, so a test can check the resulting tree as well as which files were asked for
 * and in what order. The fixture clears these vectors in SetUp, and a test that counts requests
 * from a later point clears them again itself. Tests outside the fixture build their own disc
 * first and then call Init, which already reads from it, and Shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "support/CacheDisc.h"
#include "support/JoinText.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "formats/ArchiveWriters.h"

namespace {

// A compile error is reported with the compiler's own message but does not stop the test: the
// function still returns whatever the image holds at that point.
std::vector<uint8_t> Compile(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    return image;
}

// Trees of the fixture archive: two top-level trees sharing "Bat.act" (one
// folder with a drive and backslashes, one without an "Act" component), an
// included file, and a streamed prop tree.
std::vector<formats::NamedBytes> Members() {
    // Positions matter here. SetUp takes the Door image by index 4, the work buffer test takes Inc
    // by index 3, and the damage test relies on Player being first and Loop last. The total of 6
    // is also asserted, so a new member means updating those places.
    return {
        {"Player.cat", Compile(R"(bank Player {
  bank Moves {
    leaf Punch
    include "Inc.act" "C:\Data\Act\Weapons\"
  }
  shared "Bat.act" "Act/Weapons/"
})")},
        {"Enemy.cat", Compile(R"(bank Enemy {
  shared "Bat.act" "Weapons/"
})")},
        {"Bat.cat", Compile("bank BatTree {\n  leaf Swing\n  leaf Block\n}\n")},
        {"Inc.cat", Compile("bank IncTree {\n  leaf Kick\n}\n")},
        {"Door.cat", Compile("bank Door {\n  leaf Closed\n}\n")},
        {"Loop.cat", Compile("bank Loop {\n  include \"Loop.act\" \"Act/\"\n}\n")},
    };
}

std::vector<formats::CachedFile> ArchiveFiles(const std::vector<formats::NamedBytes>& members) {
    formats::DirImage archive = formats::BuildDirImage(members);
    return {{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}};
}

// Paths in the order the loader reported them. Requests for files that the archive lacks are noted
// as well, which the start-up test counts on.
std::vector<std::string> g_Loaded;
std::vector<uint8_t> g_DoorImage;

void NoteLoading(const char* path) { g_Loaded.emplace_back(path); }

std::vector<std::string> g_Recorded;
// Turns one record into one string, so a single comparison covers name, outcome and origin. A
// reference that resolved gives "Inc.act ref"; with a null tree it would be "Inc.act (failed)
// ref".
void NoteRecord(const char* name, ActionNode* tree, bool fromReference) {
    g_Recorded.push_back(std::string(name) + (tree ? "" : " (failed)") + (fromReference ? " ref" : ""));
}

// Receives the bare name, so "Act/Props/Door.act" arrives as "Door". The tree is loaded from
// memory inside the hook, before it answers true; any other name is answered with false and adds
// nothing.
bool StreamDoor(const char* baseName) {
    if (std::string(baseName) != "Door") return false;
    ActionNode::LoadFromMemory(int(g_DoorImage.size()), g_DoorImage.data(), nullptr);
    return true;
}

class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        g_Loaded.clear();
        g_Recorded.clear();
        g_DoorImage = Members()[4].bytes;
        // The two null slots leave those hooks unset; the third is the work buffer, which only the
        // work buffer test supplies.
        SetActionTreeLoaderHooks({&NoteLoading, &StreamDoor, nullptr, &NoteRecord, nullptr});
        // The start-up without the always-loaded trees.
        auto* root = new ActionNodeBank;
        // Find paths such as "/Global/Player" start with this name, so it has to match the one the
        // real start-up gives the root.
        root->m_Name.SetString("Global");
        ActionNode::m_Root = root;
        ArchiveFileRecord::Init();
    }
    // Shutdown runs while the hooks are still installed; clearing them afterwards keeps later
    // tests in the same process from writing into these vectors.
    void TearDown() override {
        ActionNode::Shutdown();
        SetActionTreeLoaderHooks({});
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the archive
    // is in place for the whole life of the trees.
    CacheDisc m_Disc{ArchiveFiles(Members())};
};

// Null for a null node as well as for a node of another type, so a test can assert on the result
// before using it.
ActionNodeFileReference* FileRef(ActionNode* node) {
    return node && node->IsType(ActionNodeFileReference::GetActionNodeFileReference())
               ? static_cast<ActionNodeFileReference*>(node)
               : nullptr;
}

}  // namespace

TEST_F(Archive, LoadAppendsUnderTheRootAndResolvesIncludedAndSharedFiles) {
    EXPECT_EQ(ActionTreeArchive::GetFileCount(), 6);
    // The positions below are relative to this count, so they hold whatever the root already
    // contains.
    const int before = ActionNode::m_Root->GetChildCount();
    ActionNode* player = ActionNode::Load("/Act/Player.act", nullptr, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ActionNode::m_Root->GetChild(before), player);
    EXPECT_EQ(ActionNode::Find("/Global/Player", nullptr), player);
    EXPECT_EQ(ActionNode::m_CurrentVirtualID, int32_t(ActionTreeName("Player").m_Value));
    // The request for ".act" is read from a ".cat" member, and the folder written with a drive and
    // backslashes comes out as "Act/Weapons/". Inc precedes Bat because the include sits in the
    // first child bank and the shared reference follows it.
    EXPECT_EQ(g_Loaded, (std::vector<std::string>{"Act/Player.cat", "Act/Weapons/Inc.cat", "Act/Weapons/Bat.cat"}));
    // Only the two references are recorded; the tree asked for directly through Load adds no
    // entry.
    EXPECT_EQ(g_Recorded, (std::vector<std::string>{"Inc.act ref", "Bat.act ref"}));

    // The include: a private copy whose parent is the reference.
    ActionNode* moves = ActionNode::Find("/Global/Player/Moves", nullptr);
    ASSERT_NE(moves, nullptr);
    ActionNodeFileReference* include = FileRef(moves->GetChild(1));
    ASSERT_NE(include, nullptr);
    EXPECT_STREQ(include->m_FileRecord.m_PathName.GetString(), "Act/Weapons/");
    ASSERT_NE(include->m_pActionNode, nullptr);
    // The reference answers with the name of the bank inside the file, not with the file name.
    EXPECT_EQ(include->GetName(), ActionTreeName("IncTree"));
    EXPECT_EQ(include->m_pActionNode->m_pParent, include);
    // Children of the included bank also have the reference as parent, so walking up from them
    // skips the bank itself.
    EXPECT_EQ(include->m_pActionNode->GetChild(0)->m_pParent, include);

    // The second tree's folder has no "Act": empty, yet the file is found by
    // name, and the shared file is loaded only once.
    ActionNode* enemy = ActionNode::Load("Act/Enemy.act", nullptr, nullptr);
    ASSERT_NE(enemy, nullptr);
    ActionNodeFileReference* enemyBat = FileRef(enemy->GetChild(0));
    ASSERT_NE(enemyBat, nullptr);
    EXPECT_STREQ(enemyBat->m_FileRecord.m_PathName.GetString(), "");
    EXPECT_EQ(std::count(g_Loaded.begin(), g_Loaded.end(), "Act/Weapons/Bat.cat"), 1);

    ActionNodeFileReference* playerBat = FileRef(player->GetChild(1));
    ASSERT_NE(playerBat, nullptr);
    ASSERT_NE(playerBat->m_pActionNode, nullptr);
    EXPECT_EQ(playerBat->m_pActionNode, enemyBat->m_pActionNode);

    // Root: ..., Player, the bank of Bat.act, Enemy. The bank holds one
    // holder with the bank's and both trees' registrations.
    ActionNode* bank = ActionNode::Find("/Global/Bat.act", nullptr);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(ActionNode::m_Root->GetChild(before + 1), bank);
    ASSERT_EQ(bank->GetChildCount(), 1);
    ASSERT_TRUE(bank->GetChild(0)->IsType(ActionNodeMultiParentReference::GetActionNodeMultiParentReference()));
    auto* holder = static_cast<ActionNodeMultiParentReference*>(bank->GetChild(0));
    EXPECT_EQ(holder->m_VirtualRefs.GetSize(), 3u);
    EXPECT_EQ(holder->m_pActionNode, playerBat->m_pActionNode);
    EXPECT_EQ(playerBat->m_pActionNode->m_pParent, holder);
    EXPECT_EQ(holder->GetParent(int(ActionTreeName("Player").m_Value)), player);
    EXPECT_EQ(holder->GetParent(int(ActionTreeName("Enemy").m_Value)), enemy);

    // Re-registering after trees were re-arranged.
    holder->ReleaseParentRef(player);
    EXPECT_EQ(holder->m_VirtualRefs.GetSize(), 2u);
    ActionNode::ResolveAllVirtualReferences();
    EXPECT_EQ(holder->GetParent(int(ActionTreeName("Player").m_Value)), player);
    EXPECT_EQ(ActionNode::m_CurrentVirtualID, -1);

    // Unloading a top-level tree releases its registration; the shared tree
    // stays.
    ActionNode::UnLoad(player, true);
    EXPECT_EQ(ActionNode::Find("/Global/Player", nullptr), nullptr);
    EXPECT_EQ(holder->m_VirtualRefs.GetSize(), 2u);
    // The name is read through the shared tree, which shows that Enemy still reaches it after
    // Player is gone.
    EXPECT_EQ(enemyBat->GetName(), ActionTreeName("BatTree"));
}

TEST_F(Archive, UnLoadOfAnIncludedTreeClearsTheReferenceAndFindAndUnLoadTakesTheWholeTree) {
    ActionNode* player = ActionNode::Load("Act/Player.act", nullptr, nullptr);
    ASSERT_NE(player, nullptr);
    ActionNodeFileReference* include = FileRef(ActionNode::Find("/Global/Player/Moves", nullptr)->GetChild(1));
    ASSERT_NE(include, nullptr);
    // The unload is called on the included tree, not on the reference, yet the reference must lose
    // its pointer or it would keep pointing at a tree that is gone.
    ActionNode::UnLoad(include->m_pActionNode, true);
    EXPECT_EQ(include->m_pActionNode, nullptr);
    EXPECT_EQ(include->GetChildCount(), 0);

    ActionNode* punch = ActionNode::Find("/Global/Player/Moves/Punch", nullptr);
    ASSERT_NE(punch, nullptr);
    ActionNode::FindAndUnLoad(punch, punch, nullptr);  // stops at once
    EXPECT_EQ(ActionNode::Find("/Global/Player", nullptr), player);
    // Without a node to stop at, the walk goes up from Punch to the top-level tree and removes all
    // of it. Punch belongs to that tree and is not used again.
    ActionNode::FindAndUnLoad(punch, nullptr, nullptr);
    EXPECT_EQ(ActionNode::Find("/Global/Player", nullptr), nullptr);

    ActionNode::Load("Act/Enemy.act", nullptr, nullptr);
    ActionNode::UnLoad("/Global/Enemy");
    EXPECT_EQ(ActionNode::Find("/Global/Enemy", nullptr), nullptr);
}

TEST_F(Archive, StartUpLoadsTheAlwaysLoadedTreesThatArePresent) {
    // Takes down the root built by SetUp, so that Init starts from nothing as it does in the game.
    ActionNode::Shutdown();
    g_Loaded.clear();
    ActionNode::Init();
    ASSERT_NE(ActionNode::m_Root, nullptr);
    EXPECT_EQ(ActionNode::m_Root->GetName(), ActionTreeName("Global"));
    // Every listed file is asked for; of them Player and Bat are in the
    // archive. Player is followed by the bank of its shared file, then Bat
    // comes again as a tree of its own.
    EXPECT_EQ(g_Loaded.size(), size_t(ActionTreeArchive::kStaticTreeCount) + 2);
    ASSERT_EQ(ActionNode::m_Root->GetChildCount(), 3);
    EXPECT_EQ(ActionNode::m_Root->GetChild(0)->GetName(), ActionTreeName("Player"));
    EXPECT_EQ(ActionNode::m_Root->GetChild(1)->GetName(), ActionTreeName("Bat.act"));
    EXPECT_EQ(ActionNode::m_Root->GetChild(2)->GetName(), ActionTreeName("BatTree"));
    // References are recorded before the tree that holds them, because they are resolved while
    // that tree is still being loaded.
    EXPECT_EQ(g_Recorded, (std::vector<std::string>{"Inc.act ref", "Bat.act ref", "Act/Player.act",
                                                    "Act/Weapons/Bat.act"}));
}

TEST_F(Archive, PropTreesArriveThroughTheStreamingSoLoadAnswersNull) {
    // Null is not a failure here: the hook has already put the tree under the root, where it is
    // found by name.
    EXPECT_EQ(ActionNode::Load("Act/Props/Door.act", nullptr, nullptr), nullptr);
    ActionNode* door = ActionNode::Find("/Global/Door", nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_pParent, ActionNode::m_Root);
}

TEST_F(Archive, RefusedNamesMissingFilesAndIncludeCyclesGiveNull) {
    // Makes a path of 4 + 300 + 4 = 308 characters. The last name in the list is short as a path
    // but has a file name of 42 characters.
    const std::string longName = "Act/" + std::string(300, 'x') + ".act";
    for (const char* name : {"", "act", ".ac", "Act/Player", "Act/Player.cat", "Act/None.act", longName.c_str(),
                             "Act/AFileNameOfMoreThanThirtyTwoCharacters.act"}) {
        EXPECT_EQ(ActionNode::Load(name, nullptr, nullptr), nullptr) << name;
    }
    EXPECT_EQ(ActionNode::Load(nullptr, nullptr, nullptr), nullptr);
    // A file including itself stops at the nesting limit, trying it once.
    g_Loaded.clear();
    ActionNode* loop = ActionNode::Load("Act/Loop.act", nullptr, nullptr);
    EXPECT_NE(loop, nullptr);
    // The first request counts as one and each nested include adds one more, up to 32. The
    // innermost include fails, but the outer tree is still returned.
    EXPECT_EQ(g_Loaded.size(), 32u);
}

TEST(ArchiveDamage, CutShortOrOverlongMembersAreRefused) {
    EnsureRegistries();
    std::vector<formats::NamedBytes> members = Members();
    formats::DirImage archive = formats::BuildDirImage(members);
    archive.img.resize(archive.img.size() - 2048);  // the last member is cut off
    // The first member claims to be larger than its sectors.
    archive.img[0] = 0x7F;
    CacheDisc disc({{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
    ActionNode::Init();
    EXPECT_EQ(ActionNode::Load("Act/Player.act", nullptr, nullptr), nullptr);
    EXPECT_EQ(ActionNode::Load("Act/Loop.act", nullptr, nullptr), nullptr);
    // Inc lies between the two damaged members and still loads, so damage to one member does not
    // spoil its neighbours.
    EXPECT_NE(ActionNode::Load("Act/Inc.act", nullptr, nullptr), nullptr);
    ActionNode::Shutdown();
}

TEST(ArchiveWorkBuffer, ATreeLargerThanTheWorkBufferUsesAHeapBlock) {
    EnsureRegistries();
    // A tree of well over 0x1C000 bytes.
    const std::string text =
        JoinText("track big Print text 28 \"", std::string(0x20000, 'z'), "\"\nbank Big {\n  leaf Only play big\n}\n");
    std::vector<formats::NamedBytes> members = {{"Big.cat", Compile(text)}, {"Inc.cat", Members()[3].bytes}};
    // The filler alone is 0x20000 bytes against a buffer of 0x1C000. The assertion stops the test
    // if the buffer ever grows past the tree, since the heap path would then go untested.
    ASSERT_GT(members[0].bytes.size(), size_t(ActionTreeArchive::kWorkBufferSize));
    CacheDisc disc(ArchiveFiles(members));
    // Static, so that the hook lambda can reach it without a capture.
    static std::vector<uint8_t> work(ActionTreeArchive::kWorkBufferSize);
    SetActionTreeLoaderHooks({nullptr, nullptr, [] { return work.data(); }});
    ActionNode::Init();
    EXPECT_NE(ActionNode::Load("Act/Big.act", nullptr, nullptr), nullptr);
    EXPECT_NE(ActionNode::Load("Act/Inc.act", nullptr, nullptr), nullptr);
    // Zero after both a tree that did not fit and one that did: nothing remains reserved in the
    // buffer once loading is over.
    EXPECT_EQ(ActionTreeArchive::GetWorkBufferUsed(), 0u);
    ActionNode::Shutdown();
    SetActionTreeLoaderHooks({});
}

namespace {

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Every name of the directory's records filled with one byte.
std::vector<uint8_t> NamesFilledWith(std::vector<uint8_t> dir, uint8_t byte, size_t length) {
    // Visits whole records only; leftover bytes at the end of the directory stay as they are.
    for (size_t record = 0; record + formats::kDirRecordSize <= dir.size(); record += formats::kDirRecordSize) {
        uint8_t* name = dir.data() + record + 8;
        // The field is zeroed first, so a length below kDirNameSize leaves a terminated name. A
        // longer length would run into the next record.
        std::fill(name, name + formats::kDirNameSize, uint8_t(0));
        std::fill(name, name + length, byte);
    }
    return dir;
}

}  // namespace

// A damaged directory or image is blamed on itself in one line, and a
// garbled directory is refused rather than kept.
TEST(ArchiveDamage, EachDamageNamesTheFileThatHasIt) {
    EnsureRegistries();
    const formats::DirImage good = formats::BuildDirImage(Members());
    struct Case {
        const char* what;
        std::vector<formats::CachedFile> files;
        std::string line;
    };
    std::vector<uint8_t> cut = good.dir;
    // One whole record and 9 bytes of the next, which is where the 9 in the expected line comes
    // from.
    cut.resize(formats::kDirRecordSize + 9);
    const Case cases[] = {
        {"directory missing", {{"Act/Act.IMG", good.img}}, "Act/Act.DIR: missing"},
        {"directory empty", {{"Act/Act.DIR", {}}, {"Act/Act.IMG", good.img}},
         "Act/Act.DIR: empty; no action tree can be loaded"},
        {"directory cut short", {{"Act/Act.DIR", cut}, {"Act/Act.IMG", good.img}},
         "Act/Act.DIR: trailing 9 bytes are not a directory record"},
        {"names garbled beyond ASCII", {{"Act/Act.DIR", NamesFilledWith(good.dir, 0xC7, 11)}, {"Act/Act.IMG", good.img}},
         "Act/Act.DIR: 6 records refused (first: record 0: byte beyond ASCII in the name)"},
        {"names garbled within ASCII", {{"Act/Act.DIR", NamesFilledWith(good.dir, 'q', 9)}, {"Act/Act.IMG", good.img}},
         "Act/Act.DIR: 6 records refused (first: record 0: name does not end in \".cat\")"},
        {"image missing", {{"Act/Act.DIR", good.dir}}, "Act/Act.IMG: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheDisc disc(c.files);
        // Capturing starts before Init because the directory is read there, and its complaint
        // would otherwise be missed.
        testing::internal::CaptureStderr();
        ActionNode::Init();
        EXPECT_EQ(ActionNode::Load("Act/Inc.act", nullptr, nullptr), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        // Exactly once, although Init asks for each always-loaded tree and Load then asks for one
        // more.
        EXPECT_EQ(Occurrences(said, c.line), 1u) << said;
        EXPECT_EQ(said.find("Globals"), std::string::npos) << said;
        ActionNode::Shutdown();
    }
}
