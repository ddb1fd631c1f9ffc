// The level loader finds the model and dictionary files its level files name
// by path in the streaming archive when they are not on the disc by
// themselves.
#include <gtest/gtest.h>

#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/world/FileLoader.h"
#include "game/world/detail/StreamArchiveFile.h"
#include "support/CacheDisc.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SampleStream.h"

namespace {

std::vector<formats::CachedFile> ArchiveFiles(const formats::StreamArchive& archive) {
    // The directory and the image are separate files on the disc, so a test can swap one and keep
    // the other as built.
    return {{"Stream/World.dir", archive.dir}, {"Stream/world.img", archive.img}};
}

TEST(LevelFilesFromArchive, PathsResolveToTheArchiveEntryOfTheirFileName) {
    CacheDisc disc(ArchiveFiles(formats::BuildSampleStreamArchive()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadStreamArchiveFile("Models/trafficcone.dff", bytes));
    const std::vector<uint8_t> cone = formats::WriteModel({formats::SampleCone()});
    // The bytes read may run on past the model, since an archive entry takes up whole sectors. So
    // the length is a lower bound and the comparison covers just the cone's own bytes.
    ASSERT_GE(bytes.size(), cone.size());
    EXPECT_TRUE(std::equal(cone.begin(), cone.end(), bytes.begin()));
    // The vector still holds the cone here: a failed lookup has to empty it, not leave the last
    // file's bytes behind.
    EXPECT_FALSE(ReadStreamArchiveFile("Models/nothing.dff", bytes));
    EXPECT_TRUE(bytes.empty());

    // A backslash path must find the same entry as one with a forward slash.
    CClump* clump = CFileLoader::LoadAtomicFile2Return("Models\\trafficcone.dff");
    ASSERT_NE(clump, nullptr);
    EXPECT_NE(clump->GetFirstAtomic(), nullptr);
    CClump::Destroy(clump);
    CTexDictionary* dict = CFileLoader::LoadTexDictionary("Txd/props.txd");
    ASSERT_NE(dict, nullptr);
    CTexDictionary::Destroy(dict);
}

TEST(LevelFilesFromArchive, EntryPastTheImageIsRefusedNotRead) {
    formats::StreamArchive archive = formats::BuildSampleStreamArchive();
    // The image's length in sectors plus 100: the shed's entry starts well behind the last sector
    // there is.
    const uint32_t past = static_cast<uint32_t>(archive.img.size() / formats::kSectorSize) + 100;
    // The dictionary's entry stays inside the image, so the directory itself is sound and the
    // refusal comes from the second entry's position.
    archive.dir = formats::BuildStreamDirectory({{0, 1, "yard_shed.txd"}, {past, 4, "yard_shed.dff"}});
    CacheDisc disc(ArchiveFiles(archive));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadStreamArchiveFile("Models/yard_shed.dff", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(CFileLoader::LoadAtomicFile2Return("Models/yard_shed.dff"), nullptr);
}

TEST(LevelFilesFromArchive, NoArchiveMeansNoFile) {
    CacheDisc disc({});
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadStreamArchiveFile("Models/trafficcone.dff", bytes));
}

}  // namespace
