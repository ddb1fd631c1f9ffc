// Authored paths read from world data files: their points and actions, the
// look-ups by index and name, the holders that lose a path when it goes,
// the pools' limits and damaged "PATH" blocks.
#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/ai/PatrolManager.h"
#include "game/areas/DATManager.h"
#include "game/world/WorldDataFixture.h"
#include "support/DamagedText.h"

namespace {

using formats::DatFile;
using formats::DatPath;
using formats::DatPathPoint;

// Paths are described as data, written out as DAT text, mounted and loaded, then read back through
// the path manager's look-ups. A file loaded this way is number 2, the number later used to unload
// it. Other tests skip the file and make paths with NewPlaced, which Remove drops again by the
// same first number. Paths and points come from shared pools, and patrol paths are also listed
// with the patrol manager, so the tests check that those counts fall back once a path goes. Each
// point here gets its own id and position, so that a mixed-up point shows.
DatPath StraightPath(const char* name, int points, int patrolType = 255) {
    DatPath path;
    path.name = name;
    path.area = 3;
    path.patrolType = patrolType;
    for (int i = 0; i < points; ++i) {
        DatPathPoint p;
        p.position = {float(i), 2.0f * float(i), 0.5f};
        p.yawPitchRoll = {10.0f * float(i), 0.0f, 0.0f};
        p.waitTime = 0.25f * float(i);
        p.id = 100 + i;
        path.points.push_back(p);
    }
    return path;
}

std::string PathsDat(std::vector<DatPath> paths) {
    DatFile file;
    file.paths = std::move(paths);
    return formats::BuildDatText(file);
}

// Replaces the first "label old" by "label new" in a DAT text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // Just the first match changes, which in a text of several paths is the first path's; a text
    // without a match comes back as it was.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Drops the first line that holds label.
std::string DropLine(std::string text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return text;
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    // The erased stretch runs from the line's first character through its own newline: dropping
    // "bc" from "a\nbc\nd" finds newlines at 1 and 4 and erases 3 characters from 2. For the first
    // line, start is npos and end - start wraps round to end + 1, which is again the whole line
    // with its newline.
    text.erase(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? std::string::npos : end - start);
    return text;
}

class PathManagerTest : public WorldDataTest {
protected:
    void TearDown() override {
        // The patrol list is emptied before the base fixture takes the world data down.
        CPatrolManager::ReInitialise();
        WorldDataTest::TearDown();
    }
    static int Points() { return Used(DATManager::ms_pWorldPathPointPool); }
};

TEST_F(PathManagerTest, ReadsPointsAndActionsAndFindsPathsByName) {
    DatPath walk = StraightPath("MillLane", 3);
    // Actions sit on the middle point alone, so the points beside it show whether actions leak to
    // a neighbour.
    walk.points[1].actions = {{4, {0.0f, 1.0f, 0.0f}, 1.5f}, {7, {1.0f, 0.0f, 0.0f}, 0.0f}};
    Mount({{"lanes.dat", PathsDat({walk, StraightPath("millLANE", 2), StraightPath("Ferry", 4, 6)})}});
    EXPECT_EQ(Load("lanes.dat"), "");

    const int index = PathManager::GetPathIndex("MILLLANE");
    ASSERT_GT(index, 0) << "slot 0 is the placeholder's";
    EXPECT_EQ(PathManager::GetPathIndex("milllane"), index) << "names alike but for case: the lower index";
    const Path* path = PathManager::GetPath(index);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(PathManager::GetPath("MillLane"), path);
    EXPECT_EQ(path->m_nNameHash, HashUCstring("MillLane"));
    EXPECT_EQ(path->m_nAreaCode, 3);
    EXPECT_EQ(path->m_nPatrolType, Path::kNoPatrolType);
    EXPECT_EQ(path->m_nDATFile, 2);
    EXPECT_EQ(path->m_nOwnerScript, -2);
    ASSERT_EQ(path->Size(), 3);
    EXPECT_EQ(path->GetPoint(5), path->GetPoint(2)) << "past the end: the last point";
    EXPECT_EQ(path->GetPoint(-1), nullptr);
    EXPECT_FLOAT_EQ(path->GetPoint(2)->m_vecPosition.y, 4.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(2)->m_vecYawPitchRoll.x, 20.0f);
    EXPECT_FLOAT_EQ(path->GetPoint(2)->m_fWaitTime, 0.5f);
    // The look-up goes by the point's id, not its place: ids run 100, 101, 102, so 101 is at index
    // 1.
    EXPECT_EQ(path->GetPointIdx(101), 1);
    EXPECT_EQ(path->GetPointIdx(99), -1);
    EXPECT_EQ(path->GetPoint(0)->m_pActions, nullptr) << "no actions: no vector";
    const auto* actions = path->GetPoint(1)->m_pActions;
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->GetSize(), 2u);
    EXPECT_EQ((*actions)[0]->m_nType, 4);
    EXPECT_FLOAT_EQ((*actions)[0]->m_vecOrientation.y, 1.0f);
    EXPECT_FLOAT_EQ((*actions)[0]->m_fWaitTime, 1.5f);
    EXPECT_EQ((*actions)[1]->m_nType, 7);

    // Iteration walks the same chain.
    Path* mutablePath = PathManager::GetMutablePath(index);
    int walked = 0;
    // Next takes no argument, so the path itself keeps the place reached; that is why a mutable
    // path is needed and why two walks over one path cannot overlap.
    for (const WorldPathPoint* p = mutablePath->Begin(); p != nullptr; p = mutablePath->Next()) {
        EXPECT_EQ(p, path->GetPoint(walked)) << walked;
        ++walked;
    }
    EXPECT_EQ(walked, 3);

    struct Lookup {
        int index;
        bool found;
    };
    // Slot 0 holds the placeholder, 199 is the last slot and empty, and 200 is one past the end.
    for (const Lookup& l : {Lookup{-1, false}, Lookup{0, true}, Lookup{199, false}, Lookup{200, false}}) {
        EXPECT_EQ(PathManager::GetPath(l.index) != nullptr, l.found) << l.index;
    }
    EXPECT_EQ(PathManager::GetPath(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(PathManager::GetPathIndex("Nowhere"), -1);
    // This is the number of slots, empty ones included, so a loop up to it must expect null paths.
    EXPECT_EQ(PathManager::GetNPaths(), 200);
    // Only the path naming a patrol type became a patrol path.
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 1);
    // Three, two and four points from the three paths.
    EXPECT_EQ(Points(), 9);

    DATManager::UnloadDat(2);
    EXPECT_EQ(PathManager::GetPathIndex("MillLane"), -1);
    EXPECT_EQ(Points(), 0) << "every point back in the pool";
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 0);
}

TEST_F(PathManagerTest, AGoingPathIsTakenFromEveryHolderAndItsPatrolEnds) {
    Mount({{"lanes.dat", PathsDat({StraightPath("Ferry", 3, 6), StraightPath("Quay", 2)})}});
    ASSERT_EQ(Load("lanes.dat"), "");
    const int ferry = PathManager::GetPathIndex("Ferry");
    const int quay = PathManager::GetPathIndex("Quay");
    PathWrapper* first = PathManager::GetPathWrapper(ferry);
    // Two wrappers share one path, so that clearing just one of them would be noticed.
    PathWrapper* second = PathManager::GetPathWrapper(ferry);
    PathWrapper* other = PathManager::GetPathWrapper(quay);
    ASSERT_TRUE(first && second && other);
    EXPECT_EQ(PathManager::GetPathWrapper(150), nullptr);
    // The failed request for empty slot 150 adds no reference.
    EXPECT_EQ(g_PathManager.GetNumReferences(), 3);
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 1);

    // A placed path of a map section goes with the section, holders and
    // patrol told as well.
    Path* placed = PathManager::NewPlaced(4, HashUCstring("_PIER"), 5);
    ASSERT_NE(placed, nullptr);
    placed->m_nPatrolType = 2;
    placed->PushPointBack(WorldPathPoint());
    // The path has its patrol type and a point before it is handed to the patrol manager.
    CPatrolManager::AddPatrolPath(placed, -2);
    // This holder lives on the stack until the test ends, well after its path is removed, so its
    // pointer has to be cleared for it.
    PathWrapper pierHolder(placed, &g_PathManager);
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 2);
    // The 4 is the number the path was placed under; the paths from the file stay.
    PathManager::Remove(4);
    EXPECT_EQ(pierHolder.GetPath(), nullptr);
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 1);

    DATManager::UnloadDat(2);
    EXPECT_EQ(first->GetPath(), nullptr);
    EXPECT_EQ(second->GetPath(), nullptr) << "not only the first holder";
    EXPECT_EQ(other->GetPath(), nullptr);
    // The count is already zero while the wrappers still exist, so deleting them later must not
    // lower it again.
    EXPECT_EQ(g_PathManager.GetNumReferences(), 0);
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 0);
    // A detached wrapper stays still and lets go quietly.
    bool passed = true;
    EXPECT_FALSE(first->SetVelocity(1.0f));
    // passed goes in as true, so the false checked next must have been written by Update.
    first->Update(1.0f, passed);
    EXPECT_FALSE(passed);
    delete first;
    delete second;
    delete other;

    // A released entry is reused.
    Mount({{"lanes.dat", PathsDat({StraightPath("Quay", 2)})}});
    ASSERT_EQ(Load("lanes.dat"), "");
    {
        PathWrapper* a = PathManager::GetPathWrapper(PathManager::GetPathIndex("Quay"));
        delete a;
    }
    EXPECT_EQ(g_PathManager.GetNumReferences(), 0);
}

TEST_F(PathManagerTest, UnloadingWithoutForceLeavesAnotherScriptsPaths) {
    Mount({{"lanes.dat", PathsDat({StraightPath("Quay", 2)})}});
    ASSERT_EQ(Load("lanes.dat"), "");
    Path* path = PathManager::GetPath("Quay");
    ASSERT_NE(path, nullptr);
    path->m_nOwnerScript = 5;  // as if a script had loaded it
    // A file load leaves -2 as the owner, so 5 marks the path as belonging to someone else;
    // without force such a path stays, and with force it goes too.
    PathManager::UnloadDAT(2, false);
    EXPECT_EQ(PathManager::GetPath("Quay"), path);
    PathManager::UnloadDAT(2, true);
    EXPECT_EQ(PathManager::GetPath("Quay"), nullptr);
}

TEST_F(PathManagerTest, FullPoolsRefuseFurtherPathsAndPoints) {
    Mount({});
    // The placeholder holds slot 0: 199 paths fit.
    int made = 0;
    while (PathManager::NewPlaced(1, 1000u + static_cast<uint32_t>(made), 5) != nullptr) ++made;
    // The pool has 200 slots, and each path gets its own hash, so a clash of names cannot end the
    // loop early.
    EXPECT_EQ(made, 199);
    // This gives all 199 slots back at once; without it the next NewPlaced would have no room.
    PathManager::Remove(1);

    Path* big = PathManager::NewPlaced(2, 7u, 5);
    ASSERT_NE(big, nullptr);
    int stored = 0;
    while (big->PushPointBack(WorldPathPoint()) != nullptr) ++stored;
    // The point pool is shared by all paths and nothing else holds points here, so one path can
    // take all 800.
    EXPECT_EQ(stored, 800);
    EXPECT_EQ(big->Size(), 800);
    // The points go back to the pool but the path keeps its slot, so it can still be asked for its
    // size.
    big->RemoveAllPoints();
    EXPECT_EQ(big->Size(), 0);
    EXPECT_EQ(big->GetPoint(0), nullptr);
    EXPECT_EQ(Points(), 0);
}

TEST_F(PathManagerTest, PathsBuiltSideBySideKeepTheirOwnPoints) {
    Mount({});
    Path* a = PathManager::NewPlaced(1, 1u, 5);
    Path* b = PathManager::NewPlaced(1, 2u, 5);
    // Pushing in turn makes the two paths take points from the pool alternately, so a path that
    // counted on neighbouring slots would pick up the other's ids.
    for (int i = 0; i < 3; ++i) {
        WorldPathPoint p;
        p.m_nId = i;
        a->PushPointBack(p);
        p.m_nId = 10 + i;
        b->PushPointBack(p);
    }
    ASSERT_EQ(a->Size(), 3);
    ASSERT_EQ(b->Size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->GetPoint(i)->m_nId, i);
        EXPECT_EQ(b->GetPoint(i)->m_nId, 10 + i);
    }
    // A copied point's actions are its own.
    WorldPathPoint withAction;
    DynamicSizeVector<WorldPathPointAction*> actions;
    WorldPathPointAction action;
    action.m_nType = 3;
    actions.PushBack(&action);
    withAction.m_pActions = &actions;
    WorldPathPoint* stored = a->PushPointBack(withAction);
    ASSERT_NE(stored, nullptr);
    // The vector and the action are locals, while the stored point stays in the pool until Remove,
    // so the path must hold copies of both.
    ASSERT_NE(stored->m_pActions, &actions);
    ASSERT_EQ(stored->m_pActions->GetSize(), 1u);
    EXPECT_NE((*stored->m_pActions)[0], &action);
    EXPECT_EQ((*stored->m_pActions)[0]->m_nType, 3);
    PathManager::Remove(1);
}

TEST_F(PathManagerTest, DamagedPathBlocksReadWhatTheyHoldAndNoMore) {
    // The damage falls on the first path, and the second stays whole to show that reading carries
    // on after it.
    const std::string good = PathsDat({StraightPath("Weir", 2), StraightPath("Sluice", 2)});
    const std::string longName(40, 'K');
    struct Case {
        const char* what;
        std::string text;
        int paths;    // paths read
        int points;   // points of "Weir"
        int area;     // area of "Weir"
        int patrol;   // patrol type of "Weir"
    };
    // Counts are upper limits: 50 announced points still give the 2 that are there, and a negative
    // or absent count gives none. A missing area or patrol type reads as 255. An unknown label
    // costs the path its points as well as its area. The patrol type is kept in one byte, so 262
    // becomes 262 - 256 = 6.
    const Case cases[] = {
        {"point count past the data", Replace(good, "NPATHPOINTS 2", "NPATHPOINTS 50"), 2, 2, 3, 255},
        {"path count past the data", Replace(good, "NPATHS 2", "NPATHS 9"), 2, 2, 3, 255},
        {"negative point count", Replace(good, "NPATHPOINTS 2", "NPATHPOINTS -4"), 2, 0, 3, 255},
        {"action count past the data", Replace(good, "NACTIONS 0", "NACTIONS 1000000"), 2, 2, 3, 255},
        {"no area", DropLine(good, "AREACODE"), 2, 2, 255, 255},
        {"no patrol type", DropLine(good, "PATROLTYPE"), 2, 2, 3, 255},
        {"no point count", DropLine(good, "NPATHPOINTS"), 2, 0, 3, 255},
        {"no first position", DropLine(good, "PATHPOINT "), 2, 0, 3, 255},
        {"a line of no known label", Replace(good, "AREACODE 3", "XAREA 3"), 2, 0, 255, 255},
        {"patrol type's low byte", Replace(good, "PATROLTYPE 255", "PATROLTYPE 262"), 2, 2, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mount({{"weir.dat", c.text}});
        // The returned report is left unread here, since the table is about what was loaded.
        Load("weir.dat");
        int loaded = 0;
        // Counting starts at 1 to leave out the placeholder in slot 0.
        for (int i = 1; i < PathManager::GetNPaths(); ++i) loaded += PathManager::GetPath(i) != nullptr ? 1 : 0;
        EXPECT_EQ(loaded, c.paths);
        const Path* weir = PathManager::GetPath("Weir");
        ASSERT_NE(weir, nullptr);
        EXPECT_EQ(weir->Size(), c.points);
        EXPECT_EQ(weir->m_nAreaCode, c.area);
        EXPECT_EQ(weir->m_nPatrolType, c.patrol);
        // The case with patrol type 6 is a patrol path, so the list is emptied before the next
        // mount replaces the paths.
        CPatrolManager::ReInitialise();
    }

    // An overlong name is cut to the 31 characters the buffer holds.
    Mount({{"long.dat", PathsDat({StraightPath(longName.c_str(), 2)})}});
    Load("long.dat");
    // The look-up uses the first 31 of the 40 letters, so a hit shows the stored name was cut and
    // then hashed.
    EXPECT_GT(PathManager::GetPathIndex(longName.substr(0, 31).c_str()), 0);
    // A missing name reads as the empty one.
    Mount({{"anon.dat", DropLine(good, "PATHNAME \"Weir\"")}});
    Load("anon.dat");
    EXPECT_GT(PathManager::GetPathIndex(""), 0);
    // The path after the damaged one is still found under its own name.
    EXPECT_GT(PathManager::GetPathIndex("Sluice"), 0);

    // Cut and scrambled files never overrun or hang.
    for (const DamagedText& d : DamagedVersions(good)) {
        SCOPED_TRACE(d.damage);
        Mount({{"weir.dat", d.text}});
        Load("weir.dat");
        for (int i = 1; i < PathManager::GetNPaths(); ++i) {
            const Path* p = PathManager::GetPath(i);
            if (p != nullptr) {
                // Damage may lose a path or some of its points, but the file holds 2 for each, so
                // a larger size would mean reading past the data.
                EXPECT_LE(p->Size(), 2);
            }
        }
        DATManager::UnloadDat(2);
        // Paths read halfway must give back their points too, or the pool would drain from one
        // damaged text to the next.
        EXPECT_EQ(Points(), 0);
    }
}

}  // namespace
