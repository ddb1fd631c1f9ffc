// The stream containers' list, their writer and the check of a pair, and
// the readable music scores the disc build renders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/SoundIndexFile.h"
#include "formats/StreamContainer.h"
#include "writers/formats/MusicScore.h"
#include "writers/formats/StreamWriter.h"

using namespace formats;

namespace {

// Fills the sound with a constant, since the container tests look at counts, offsets and loop
// points and not at the audio. A looped item keeps the default loop points unless the test sets
// them.
StreamItem Item(const std::string& name, uint32_t frames, bool looped = false) {
    StreamItem item;
    item.name = name;
    item.looped = looped;
    item.sound.samples.assign(frames, 1000);
    return item;
}

}  // namespace

TEST(StreamList, ReadsItsLinesAndNamesBadOnesByFileAndLine) {
    std::vector<StreamListEntry> entries;
    std::string why;
    // Covers a whole-line comment, a blank line, a comment after the fields, and entries with and
    // without loop points.
    ASSERT_EQ(ReadStreamList("# beds\nMUSICAMB AMB_X bed:park loop\n\nCUTS 1-02B.vkx score:cuts/a.score once # x\n"
                             "MUSICAMB TUNE score:m.score loop 100 2000\n",
                             "streams.txt", entries, why),
              nullptr)
        << why;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].looped);
    EXPECT_EQ(entries[1].container, "CUTS");
    EXPECT_FALSE(entries[1].looped);
    EXPECT_EQ(entries[2].loopStart, 100u);
    EXPECT_EQ(entries[2].loopEnd, 2000u);
    EXPECT_EQ(entries[2].line, 5);

    // 64 characters, one more than a name may have. The string is a named variable because the
    // table below keeps only its c_str() pointer, which must stay valid through the loop.
    const std::string longName = "CUTS " + std::string(64, 'n') + " bed:park once\n";
    // In the duplicate case "A" and "a" clash, so names within a container are compared without
    // regard to case, and the second one's line is reported. 99999999999 doesn't fit in 32 bits
    // and must be refused rather than cut down to some smaller number.
    const struct {
        const char* text;
        const char* said;
    } bad[] = {
        {"MUSICAMB A bed:park\n", "streams.txt:1: wants"},
        {"MUSICAMB A bed:park sometimes\n", "neither once nor loop"},
        {"MUSICAMB A bed:park loop 20 10\n", "loop points"},
        {"MUSICAMB A bed:park loop 1 99999999999\n", "loop points"},
        {"MUSIC/AMB A bed:park once\n", "not a container name"},
        {"\nMUSICAMB A bed:park once\nMUSICAMB a bed:hall once\n", "streams.txt:3: \"a\" is in MUSICAMB already"},
        {longName.c_str(), "longer than 63"},
    };
    for (const auto& c : bad) {
        EXPECT_NE(ReadStreamList(c.text, "streams.txt", entries, why), nullptr) << c.text;
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        // The vector is reused, so the first case starts with three good entries in it. In the
        // duplicate case a valid line comes before the bad one, and that must not be kept either.
        EXPECT_TRUE(entries.empty());
    }
}

TEST(StreamContainer, WritesAPairTheCheckAcceptsAndCatchesEntriesThatPointOutside) {
    std::vector<uint8_t> index, samples;
    std::string why;
    StreamItem looped = Item("LOOPED", 500, true);
    looped.loopStart = 10;
    looped.loopEnd = 400;
    // Sub-sound numbers follow the order of this list, so ONCE is 0 and LOOPED is 1.
    ASSERT_TRUE(BuildStreamContainer({Item("ONCE", 300), looped}, index, samples, why)) << why;
    ASSERT_EQ(CheckStreamContainer(index.data(), index.size(), samples.data(), samples.size(), why), nullptr) << why;
    std::vector<SoundIndexEntry> entries;
    ASSERT_EQ(ReadSoundIndex(index.data(), index.size(), entries), nullptr);
    for (const SoundIndexEntry& e : entries) {
        // The index is sorted by hash, so an item's position in it says nothing about its place in
        // the list. The test has to look the entry up by hash; 6 is the length of the name.
        if (e.hash != SoundIdHash("LOOPED", 6)) continue;
        EXPECT_EQ(e.subSound, 1u);
        EXPECT_EQ(e.kept, 500u);
        EXPECT_EQ(e.loopStart, 10u);
        EXPECT_EQ(e.loopEnd, 400u);
    }

    // An index naming a sub-sound the samples lack, or loop points past it.
    std::vector<SoundIndexEntry> wrong = entries;
    // Sub-sounds 0 and 1 are the only ones there are. The hash is left alone, so the index is
    // still sorted and reads well by itself; the fault shows only when it is held against the
    // samples.
    wrong[0].subSound = 7;
    std::vector<uint8_t> bad = BuildSoundIndex(wrong);
    EXPECT_NE(CheckStreamContainer(bad.data(), bad.size(), samples.data(), samples.size(), why), nullptr);
    // Starts again from the good entries, so that the loop point is the only fault.
    wrong = entries;
    // Far beyond both items, which have 300 and 500 samples, so it doesn't matter which of them
    // sorts first.
    wrong[0].loopEnd = 100000;
    bad = BuildSoundIndex(wrong);
    EXPECT_NE(CheckStreamContainer(bad.data(), bad.size(), samples.data(), samples.size(), why), nullptr);
    // Samples cut short.
    EXPECT_NE(CheckStreamContainer(index.data(), index.size(), samples.data(), samples.size() - 10, why), nullptr);

    // Loop points outside an item, an empty item, and a shared name.
    StreamItem outside = Item("OUT", 100, true);
    // The end is the last sample played, so 99 would be valid for 100 samples and 100 is the first
    // value outside.
    outside.loopEnd = 100;
    EXPECT_FALSE(BuildStreamContainer({outside}, index, samples, why));
    EXPECT_FALSE(BuildStreamContainer({Item("EMPTY", 0)}, index, samples, why));
    // The names differ only in case and still count as the same.
    EXPECT_FALSE(BuildStreamContainer({Item("TWICE", 10), Item("twice", 10)}, index, samples, why));
}

TEST(MusicScore, ReadsNotesSequencesAndRepeatsAndNamesBadLines) {
    tools::MusicScore score;
    // The sequence starts at beat 1 in steps of half a beat: D4 at 1, a rest at 1.5, E4 at 2 held
    // through 2.5, F#4 at 3. The repeat copies the first two beats once, two beats later.
    const std::string text =
        "tempo 90\nlength 8\nvoice 0 40 100 64\n"
        "note 0 0 1 C4 90\n"
        "seq 0 1 0.5 80 D4 - E4 _ F#4\n"
        "chord 0 4 2 70 A3 C#4\n"
        "repeat 0 2 1\n";
    ASSERT_EQ(tools::ParseMusicScore(text, "tune.score", score), "");
    EXPECT_DOUBLE_EQ(score.tempo, 90.0);
    // C4, D4, E4 (held two steps), F#4, A3, C#4, then C4 and D4 again.
    ASSERT_EQ(score.notes.size(), 8u);
    // Keys are MIDI numbers with C4 at 60, so E4 is 64, F#4 is 66 and A3 is 57.
    EXPECT_EQ(score.notes[0].key, 60);
    EXPECT_EQ(score.notes[2].key, 64);
    EXPECT_DOUBLE_EQ(score.notes[2].beat, 2.0);
    // The step is 0.5 and the underscore adds one more.
    EXPECT_DOUBLE_EQ(score.notes[2].beats, 1.0);
    EXPECT_EQ(score.notes[3].key, 66);
    EXPECT_EQ(score.notes[4].key, 57);
    // C4 moves from beat 0 to 2 and D4 from 1 to 3. The copies go at the end of the list, so the
    // notes are not in order of time.
    EXPECT_DOUBLE_EQ(score.notes[6].beat, 2.0);
    EXPECT_DOUBLE_EQ(score.notes[7].beat, 3.0);

    // A missing length has no line to point at, so that message names just the file. Channel 16 is
    // the first one past the 16 that MIDI has, and an underscore at the start of a sequence has no
    // earlier key to prolong.
    const struct {
        const char* text;
        const char* said;
    } bad[] = {
        {"tempo 90\n", "tune.score: no length"},
        {"length 4\nnote 0 0 1 H4\n", "tune.score:2: note wants"},
        {"length 4\nnote 16 0 1 C4\n", "tune.score:2:"},
        {"length 4\nseq 0 0 1 80 _ C4\n", "holds no key"},
        {"length 4\nplay C4\n", "unknown statement"},
        {"length 4\ntempo fast\n", "tempo wants"},
    };
    for (const auto& c : bad) EXPECT_NE(tools::ParseMusicScore(c.text, "tune.score", score).find(c.said), std::string::npos) << c.text;
}

TEST(MusicScore, ALoopedRenderIsExactlyItsLengthAndSounds) {
    const std::string font = tools::FindGeneralMidiSoundFont();
    // Rendering depends on a sound font installed on the machine, so without one the test is
    // skipped instead of failing.
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    tools::MusicScore score;
    ASSERT_EQ(tools::ParseMusicScore("tempo 120\nlength 2\nvoice 0 0\nchord 0 0 2 100 C4 E4 G4\n", "t", score), "");
    std::string why;
    const std::vector<int16_t> looped = tools::RenderMusicScore(score, 32000, true, font, why);
    // The size counts single values, not stereo frames: 32000 frames make 64000. A looped render
    // must be exactly this long, or each pass would drift from the beat.
    ASSERT_EQ(looped.size(), 32000u * 2) << why;  // two beats at 120: one second, stereo
    int peak = 0;
    for (int16_t s : looped) peak = std::max(peak, std::abs(int(s)));
    // Guards against a render of the right length that is silent.
    EXPECT_GT(peak, 1000);
    // Played once it keeps its release.
    EXPECT_GT(tools::RenderMusicScore(score, 32000, false, font, why).size(), looped.size());
    EXPECT_TRUE(tools::RenderMusicScore(score, 32000, true, "", why).empty());
    EXPECT_NE(why.find("sound font"), std::string::npos);
}

TEST(AmbienceBeds, EachBedIsAQuietSeamlessLoop) {
    for (const char* name : {"street_day", "street_night", "park", "hall"}) {
        const std::vector<int16_t> bed = tools::MakeAmbienceBed(name);
        // More than 128000 values, and fatal so that front() and back() below are known to be
        // valid.
        ASSERT_GT(bed.size(), 32000u * 4) << name;
        int peak = 0;
        for (int16_t s : bed) peak = std::max(peak, std::abs(int(s)));
        // Together with the next check this wants a bed that can be heard but stays clear of the
        // 16-bit limit of 32767, where it would clip.
        EXPECT_GT(peak, 500) << name;
        EXPECT_LT(peak, 32000) << name;
        // The wrap from the end to the start is no louder a jump than the
        // bed's own steps.
        int step = 0;
        // Finds the largest jump between neighbouring values. The operands are promoted to int
        // before the subtraction, so the difference of two 16-bit extremes doesn't overflow.
        for (size_t i = 1; i < bed.size(); ++i) step = std::max(step, std::abs(bed[i] - bed[i - 1]));
        EXPECT_LE(std::abs(bed.front() - bed.back()), step) << name;
    }
    // A name that isn't a bed gives no samples, which a caller can test for.
    EXPECT_TRUE(tools::MakeAmbienceBed("seashore").empty());
}
