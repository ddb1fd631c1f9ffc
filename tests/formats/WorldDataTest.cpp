// The world data: the labels the writer stores are the ones the text
// archive hands back, and the archive pair packs the files by name.
#include <gtest/gtest.h>

#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "base/Vector.h"
#include "formats/ArchiveDirectory.h"
#include "formats/WorldData.h"
#include "support/CacheDisc.h"

namespace {

namespace dat = formats::dat;

// The text served as a disc file and opened as the readers open it.
struct ReadArchive {
    // Members are built in the order they are declared, so the disc with w.dat on it exists before
    // the archive is opened from it.
    explicit ReadArchive(const std::string& text)
        : disc({{"w.dat", std::vector<uint8_t>(text.begin(), text.end())}}),
          archive(TextFileArchive::Create("w.dat", FileArchive::Mode::Read, false)) {}
    ~ReadArchive() {
        // The destructor's body runs before the members are destroyed, so the archive is released
        // while its disc is still there.
        if (archive != nullptr) TextFileArchive::Release(archive);
    }
    CacheDisc disc;
    TextFileArchive* archive;
};

TEST(WorldData, WrittenFileReadsBackByItsLabels) {
    formats::DatFile file;
    formats::DatTriggerGroup group;
    group.perimeter = formats::BoxPerimeter(2.0f, 1.0f, 3.0f, 0.5f);
    formats::DatTrigger gate;
    gate.name = "MossGate";
    gate.area = 4;
    gate.position = {1.0f, 2.0f, 3.0f};
    gate.locked = true;
    group.triggers.push_back(gate);
    file.groups.push_back(group);
    formats::DatPointList route;
    route.name = "FenWalk";
    formats::DatPoint start;
    start.position = {5.0f, 6.0f, 7.0f};
    start.label = "start";
    route.points.push_back(start);
    file.pointLists.push_back(route);
    const std::string text = formats::BuildDatText(file);
    ASSERT_FALSE(text.empty());

    ReadArchive read(text);
    ASSERT_NE(read.archive, nullptr);
    TextFileArchive& a = *read.archive;
    // Starts at -1 so that the zero paths below must have come from the file.
    int count = -1;
    ASSERT_TRUE(a.Read(&count, dat::kPathCount));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(a.Read(&count, dat::kPointListCount));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(a.Read(&count, dat::kPerimeterCount));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(a.Read(&count, dat::kTriggerCount));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(a.Read(&count, dat::kPoiCount));
    // The blocks in the order the readers take them.
    ASSERT_TRUE(a.ReadT_Begin(dat::kPerimeterBlock));
    a.ReadT_SkipData();
    a.ReadT_End();
    // The trigger count is read a second time: it stood among the counts at the top, and it comes
    // again between the perimeter and the triggers.
    ASSERT_TRUE(a.Read(&count, dat::kTriggerCount));
    ASSERT_TRUE(a.ReadT_Begin(dat::kTriggerBlock));
    char name[32] = {};
    // The GameString writes into the array it is given, which is why the check afterwards looks at
    // `name` itself.
    GameString nameText(name, sizeof name);
    ASSERT_TRUE(a.Read(&nameText, 32, dat::kTriggerName));
    EXPECT_STREQ(name, "MossGate");
    int area = 0;
    ASSERT_TRUE(a.Read(&area, dat::kAreaCode));
    EXPECT_EQ(area, 4);
    CVector position;
    ASSERT_TRUE(a.Read(&position, dat::kPosition));
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    // The fields after the position, such as the lock, are skipped so that the block can be
    // closed.
    a.ReadT_SkipData();
    a.ReadT_End();
    ASSERT_TRUE(a.ReadT_Begin(dat::kPointBlock));
    char pointName[32] = {};
    GameString pointText(pointName, sizeof pointName);
    ASSERT_TRUE(a.Read(&pointText, 32, dat::kPointName));
    EXPECT_STREQ(pointName, "FenWalk");
}

TEST(WorldData, ArchivePairPacksTheFilesByName) {
    const std::vector<formats::CachedFile> files =
        formats::BuildWorldDataArchive({{"fen.dat", "NPATHS 0\n"}, {"reeds.dat", "NPOINTS 0\n"}});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, formats::kWorldDataDir);
    EXPECT_EQ(files[1].path, formats::kWorldDataImg);
    // The directory is read along with the size of the image in sectors, and `refused` being 0
    // says that both entries were accepted against it.
    const formats::DirectoryContents dir =
        formats::ReadDirectory(files[0].bytes, formats::ImageSectors(files[1].bytes.size()));
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.refused, 0);
    EXPECT_EQ(dir.entries[1].record.Name(), "reeds.dat");
    // An entry's position counts sectors, so it is multiplied up to a byte offset. Ten bytes are
    // then compared, the exact length of the text of reeds.dat, and whatever follows in the sector
    // is left alone.
    const size_t at = size_t(dir.entries[1].record.position) * formats::kSectorSize;
    EXPECT_EQ(std::string(files[1].bytes.begin() + at, files[1].bytes.begin() + at + 10), "NPOINTS 0\n");
}

}  // namespace
