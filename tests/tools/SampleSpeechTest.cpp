// The sample speech as the disc build makes it: lines read from their text,
// spoken, and stored so that every lip-sync entry finds its line's item in
// the sample file, mouths follow loudness and the database indexes it all.
// (The disc build's repeatability is checked by building the disc twice.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/LipSyncBlock.h"
#include "formats/SampleContainer.h"
#include "formats/SpeechDatabase.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleSpeech.h"

// Both tests work on plan text held in memory, so no audio or text file is needed. The first
// checks how rows become lines and how bad ones are refused; the second parses three rows, builds
// the speech from them, then reads the samples, database and lip-sync back with their own readers
// and compares them. The sample number joins the parts: it counts from 1 in the order of the text.
TEST(SampleSpeechLines, RowsAreReadAndBadRowsNamed) {
    std::vector<formats::SpeechLineSource> lines;
    std::string error;
    ASSERT_TRUE(formats::ParseSpeechLines("# a comment\n\nGREET 144 prefect: Good day, neighbour.\n", lines, error))
        << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].eventName, "GREET");
    EXPECT_EQ(lines[0].event, 144);
    EXPECT_EQ(lines[0].words, "Good day, neighbour.");
    const struct {
        const char* row;
        const char* expect;
    } bad[] = {{"GREET 144 prefect", "expected"},
               {"GREET 489 prefect: Too far.", "expected"},
               {"GREET 144 gardener: Nobody.", "unknown speaker"},
               {"GREET 144 prefect:   ", "no words"}};
    for (const auto& b : bad) {
        std::vector<formats::SpeechLineSource> out;
        EXPECT_FALSE(formats::ParseSpeechLines(std::string("# x\n") + b.row + "\n", out, error)) << b.row;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(b.expect), std::string::npos) << error;
    }
}

TEST(SampleSpeechLines, EveryEntryFindsItsItemAndMouthsFollowTheWords) {
    std::vector<formats::SpeechLineSource> lines;
    std::string error;
    // The events come as 144, 61, 144 on purpose: grouping by event then differs from the order of
    // the text, and the second line of GREET is sample 3, not 2.
    ASSERT_TRUE(formats::ParseSpeechLines("GREET 144 prefect: Morning to you.\n"
                                          "CHATTER 61 prefect: The gulls are loud today.\n"
                                          "GREET 144 player: Hi.\n",
                                          lines, error));
    formats::SampleSpeech speech;
    ASSERT_TRUE(formats::BuildSampleSpeech(lines, speech, error)) << error;

    std::vector<formats::SampleInfo> items;
    std::string why;
    // Null means success here; a failure returns a message and puts its detail in why.
    ASSERT_EQ(formats::ReadSampleContainer(speech.samples.data(), speech.samples.size(), items, why), nullptr) << why;
    ASSERT_EQ(items.size(), 3u);
    for (const formats::SampleInfo& it : items) EXPECT_EQ(it.codec, formats::SampleCodec::kAdpcm);

    formats::SpeechDatabase db;
    ASSERT_TRUE(formats::ReadSpeechDatabase("SpeechDB.bin", speech.database.data(), speech.database.size(), db, error))
        << error;
    // The packages are indexed by event number and events without lines keep an empty one, which
    // is why 144 can be used directly below.
    ASSERT_EQ(db.packages.size(), formats::kSpeechDatabaseEvents);
    const formats::SpeechPackage& greet = db.packages[144];
    ASSERT_EQ(greet.items.size(), 2u);
    // The database holds just the low byte of the speaker's index, so the prefect's is masked
    // before comparing.
    EXPECT_EQ(greet.items[0].speaker, formats::kSamplePrefectIndex & 0xFF);
    EXPECT_EQ(greet.items[0].sample, 1);
    EXPECT_EQ(greet.items[1].speaker, formats::kSamplePlayerIndex);
    EXPECT_EQ(greet.items[1].sample, 3);
    EXPECT_TRUE(db.packages[0].items.empty());

    // One entry per event, named for the number after eight letters.
    ASSERT_EQ(speech.lipSync.size(), 2u);
    // 61 comes before 144 although the text starts with 144. The order is by number; sorted as
    // text, "144" would come first.
    EXPECT_EQ(speech.lipSync[0].name, "LIPSYNC_61.LIP");
    EXPECT_EQ(speech.lipSync[1].name, "LIPSYNC_144.LIP");
    formats::LipSyncBlock block;
    ASSERT_TRUE(formats::ReadLipSyncBlock(speech.lipSync[1].bytes.data(), speech.lipSync[1].bytes.size(), block, why))
        << why;
    ASSERT_EQ(block.entries.size(), 2u);
    for (const formats::LipSyncEntry& e : block.entries) {
        // Keys count from 1 and the items from 0, so key 3 belongs to items[2].
        const formats::SampleInfo& item = items[e.key - 1u];
        EXPECT_EQ(e.streamOffset, item.dataOffset) << e.key;
        EXPECT_EQ(e.streamSize, item.dataSize) << e.key;
        EXPECT_NEAR(e.length, float(item.length) / float(item.rate), 1e-4f);
        // A mouth sample each 50 ms; spoken words open it somewhere, and
        // the trailing quiet closes it.
        EXPECT_NEAR(e.sampleCount, e.length * 20.0f, 1.0f);
        unsigned open = 0;
        // The entries of a block share one run of samples, so each is read from its own
        // sampleOffset, and the widest opening is kept.
        for (unsigned i = 0; i < e.sampleCount; ++i)
            open = std::max(open, formats::LipSyncSample(block.samples.data() + e.sampleOffset, i));
        EXPECT_GE(open, 2u) << e.key;
        EXPECT_EQ(formats::LipSyncSample(block.samples.data() + e.sampleOffset, e.sampleCount - 1u), 0u) << e.key;
    }
    ASSERT_EQ(speech.subtitles.size(), 3u);
    bool found = false;
    // A missing key and a wrong text both leave found false, so the one check after the loop
    // covers both.
    for (const auto& [key, text] : speech.subtitles)
        if (key == "S2") found = text == u"The gulls are loud today.";
    EXPECT_TRUE(found) << "the second line's subtitle is S2";
}
