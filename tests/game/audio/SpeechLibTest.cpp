// The speech library: the choice of a line from a package, the queue of 16
// and its service, over databases written by the project's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "formats/SpeechDatabase.h"
#include "game/audio/SpeechLib.h"
#include "game/core/ModelIndices.h"

namespace {

uint32_t g_libNow = 5000;
std::vector<int> g_libDraws;  // queued answers of the random hook
int g_libDrawCount = 0;
int g_libStuck = -1;          // when set, every draw answers this
std::vector<unsigned> g_libStarted;
int g_libOpen = 0;

uint32_t LibTimer() { return g_libNow; }
int LibRandom(int lo, int hi) {
    ++g_libDrawCount;
    if (g_libStuck >= 0) return g_libStuck;
    if (g_libDraws.empty()) return lo;
    const int v = g_libDraws.front();
    g_libDraws.erase(g_libDraws.begin());
    return v < lo ? lo : (v > hi ? hi : v);
}
int LibPlayer(SpeechEventPlayInfo&, unsigned sample, const char*, void*) {
    g_libStarted.push_back(sample);
    return 0;
}
int LibOpen(SpeechEventPlayInfo&, void*) { return g_libOpen; }

formats::SpeechPackage Package(uint16_t event, uint8_t flags, std::vector<formats::SpeechItem> items) {
    formats::SpeechPackage p;
    p.event = event;
    p.flags = flags;
    p.lastIndex = 0xFFFF;
    p.items = std::move(items);
    return p;
}

class SpeechLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        g_libNow = 5000;
        g_libDraws.clear();
        g_libDrawCount = 0;
        g_libStuck = -1;
        g_libStarted.clear();
        g_libOpen = 0;
        lib.SetTimer(LibTimer);
        lib.SetRandom(LibRandom);
        lib.SetPlayer(LibPlayer);
        lib.SetOpenTest(LibOpen);
        SpeechLib::SetCharacterGroups({});
    }
    void TearDown() override { SpeechLib::SetCharacterGroups({}); }

    void Load(const std::vector<formats::SpeechPackage>& packages) {
        formats::SpeechDatabase db;
        db.packages = packages;
        const std::vector<uint8_t> bytes = formats::WriteSpeechDatabase(db);
        ASSERT_TRUE(lib.LoadDataBytes("SpeechDB.bin", bytes.data(), bytes.size()));
        lib.InitPackages();
    }
    static SpeechEventPlayInfo Record(uint16_t event, uint8_t speaker, uint8_t priority = 6) {
        SpeechEventPlayInfo r;
        r.event = event;
        r.speakerModel = speaker;
        r.priority = priority;
        return r;
    }
    // Adds the record and, when queued, takes its sample off the queue.
    int Say(SpeechEventPlayInfo r, unsigned& sample) {
        const int code = lib.AddEvent(r, nullptr);
        sample = 0;
        if (code == 0 && lib.QueueHead() != nullptr) {
            sample = lib.QueueTail()->sample;
            lib.RemoveAllEvents();
        }
        return code;
    }

    SpeechLib lib;
};

}  // namespace

TEST_F(SpeechLibrary, AOneItemPackageGivesItsLineAgainEvenRightAfterSayingIt) {
    Load({Package(144, formats::kSpeechPackageReuse, {{40, 0, 7}})});
    for (int i = 0; i < 3; ++i) {
        unsigned sample = 0;
        ASSERT_EQ(Say(Record(144, 40), sample), 0) << i;
        EXPECT_EQ(sample, 7u) << i;
    }
    // Another speaker has no line there.
    unsigned sample = 0;
    EXPECT_EQ(Say(Record(144, 41), sample), kSpeechNoMatch);
}

TEST_F(SpeechLibrary, ARandomPackageRunsOutWithoutReuseAndStartsOverWithIt) {
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "reuse" : "no reuse");
        Load({Package(61, reuse ? formats::kSpeechPackageReuse : 0, {{40, 0, 3}, {40, 0, 4}, {41, 0, 5}})});
        g_libDraws = {1, 1};
        unsigned a = 0, b = 0, c = 0;
        ASSERT_EQ(Say(Record(61, 40), a), 0);
        ASSERT_EQ(Say(Record(61, 40), b), 0);
        EXPECT_EQ(a, 4u);
        EXPECT_EQ(b, 3u);
        // Both of the speaker's lines are said: no line, and nothing queued.
        const int code = Say(Record(61, 40), c);
        if (!reuse) {
            EXPECT_EQ(code, kSpeechNoMatch);
            EXPECT_EQ(lib.QueueCount(), 0);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(c == 3u || c == 4u);
            EXPECT_NE(c, b) << "the line said last is not said again at once";
        }
        // The other speaker's line was never touched.
        EXPECT_EQ(Say(Record(61, 41), c), 0);
        EXPECT_EQ(c, 5u);
    }
}

TEST_F(SpeechLibrary, ARandomDrawStuckOnTheLineSaidLastGivesUpAfterTwentyDraws) {
    Load({Package(168, formats::kSpeechPackageReuse, {{40, 0, 1}, {40, 0, 2}, {40, 0, 3}})});
    g_libStuck = 0;
    unsigned sample = 0;
    ASSERT_EQ(Say(Record(168, 40), sample), 0);
    EXPECT_EQ(sample, 1u);
    // Mark nothing else used: the list still holds two lines, but the draw
    // keeps naming the first entry, now the second item.
    g_libStuck = 0;
    ASSERT_EQ(Say(Record(168, 40), sample), 0);
    EXPECT_EQ(sample, 2u);
    g_libDrawCount = 0;
    // The unused list is {item 2}: one entry, taken without drawing.
    ASSERT_EQ(Say(Record(168, 40), sample), 0);
    EXPECT_EQ(sample, 3u);
    EXPECT_EQ(g_libDrawCount, 0);
    // All used: the marks clear, the list is {0, 1, 2} and item 2 was said
    // last; a draw that always names it fails after 20 tries.
    g_libStuck = 2;
    g_libDrawCount = 0;
    EXPECT_EQ(Say(Record(168, 40), sample), kSpeechMaxAttempts);
    EXPECT_EQ(g_libDrawCount, 20);
}

TEST_F(SpeechLibrary, ASequentialPackageGoesInStoredOrderThenRestartsOnlyWithReuse) {
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "reuse" : "no reuse");
        const uint8_t flags = formats::kSpeechPackageSequential | (reuse ? formats::kSpeechPackageReuse : 0);
        // Stored order is followed whoever recorded the item.
        Load({Package(280, flags, {{40, 0, 10}, {41, 0, 11}, {40, 0, 12}})});
        std::vector<unsigned> said;
        for (int i = 0; i < 3; ++i) {
            unsigned s = 0;
            ASSERT_EQ(Say(Record(280, 40), s), 0) << i;
            said.push_back(s);
        }
        EXPECT_EQ(said, (std::vector<unsigned>{10, 11, 12}));
        unsigned s = 0;
        const int code = Say(Record(280, 40), s);
        if (reuse) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(s, 10u);
        } else {
            EXPECT_EQ(code, kSpeechNoMatch);
        }
    }
}

TEST_F(SpeechLibrary, LineNumbersAnySpeakerAndCharacterOutfits) {
    Load({Package(101, 0, {{40, 0, 20}, {40, 3, 21}, {60, 0, 22}})});
    unsigned s = 0;
    SpeechEventPlayInfo specific = Record(101, 40);
    specific.line = 3;
    ASSERT_EQ(Say(specific, s), 0);
    EXPECT_EQ(s, 21u);
    // An outfit of the character whose voice model is 60 takes its lines.
    EXPECT_FALSE(lib.CanSpeak(101, 61));
    SpeechLib::SetCharacterGroups({{60, 61, 62}});
    EXPECT_TRUE(lib.CanSpeak(101, 61));
    ASSERT_EQ(Say(Record(101, 62), s), 0);
    EXPECT_EQ(s, 22u);
    EXPECT_FALSE(lib.CanSpeak(101, 63));
    // Any speaker: the speaker test is skipped.
    SpeechEventPlayInfo any = Record(101, 99);
    any.requestFlags |= kSpeechReqAnySpeaker;
    ASSERT_EQ(Say(any, s), 0);
    EXPECT_EQ(s, 20u) << "the only line of the event not said yet";
}

TEST_F(SpeechLibrary, StartUpGroupsTheStoryCharactersOutfitsUnderTheirVoices) {
    // The speech-model rows as the model descriptions left them: the first
    // character has five rows (its voice, then outfits; one not loaded),
    // the second two (its voice not loaded), the fourth one.
    int32_t* const rows = &MI_SPEECH_MODEL_1;
    std::vector<int32_t> before(rows, rows + 139);
    std::fill(rows, rows + 139, -1);
    rows[0] = 150;
    rows[1] = 151;
    rows[4] = 153;
    rows[6] = 161;
    rows[10] = 170;
    SpeechLib::FillCharacterGroups();
    std::copy(before.begin(), before.end(), rows);

    Load({Package(144, 0, {{150, 0, 1}, {161, 0, 2}, {255, 0, 3}, {170, 0, 4}, {151, 0, 5}}),
          Package(101, 0, {{150, 0, 20}, {153, 0, 21}, {150, 0, 22}})});
    struct Case {
        unsigned speaker, item;
        bool match;
    } const cases[] = {
        {151, 150, true},  {153, 150, true},  {150, 151, false},  // outfits take the voice's lines, not back
        {151, 153, false}, {161, 255, false},  // no other outfit's lines; an unloaded voice is no voice
        {170, 150, false}, {152, 150, false},  // a character of one row; a row not loaded
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechLib::CheckSpeakerCharacterModel(c.speaker, c.item), c.match) << c.speaker << " " << c.item;
    EXPECT_TRUE(lib.CanSpeak(144, 153));
    EXPECT_FALSE(lib.CanSpeak(144, 152));
    // The outfit's own lines and its voice's stand in stored order for the
    // draw: entry 1 is the second item.
    g_libDraws = {1};
    unsigned s = 0;
    ASSERT_EQ(Say(Record(101, 153), s), 0);
    EXPECT_EQ(s, 21u);
    // A speaker in no group says only its own lines.
    ASSERT_EQ(Say(Record(144, 161), s), 0);
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(Say(Record(144, 161), s), kSpeechNoMatch);
}

TEST_F(SpeechLibrary, RefusalsBeforeAnyChoice) {
    Load({Package(144, 0, {{40, 0, 7}}), Package(145, 0, {})});
    unsigned s = 0;
    EXPECT_EQ(Say(Record(145, 40), s), kSpeechEmptyPackage);
    EXPECT_EQ(Say(Record(146, 40), s), kSpeechEmptyPackage) << "no package";
    lib.SetRandom(nullptr);
    EXPECT_EQ(Say(Record(144, 40), s), kSpeechNoRand);
    lib.SetRandom(LibRandom);
    lib.DisableSpeech();
    EXPECT_EQ(Say(Record(144, 40), s), kSpeechDisabled);
    lib.EnableSpeech();
    // A record without a package is queued with sample 0.
    SpeechEventPlayInfo bare = Record(kSpeechEventNoPackage, 40);
    EXPECT_EQ(lib.AddEvent(bare, nullptr), 0);
    EXPECT_EQ(lib.QueueHead()->sample, 0u);
}

TEST_F(SpeechLibrary, AMissingOrDamagedDatabaseLeavesSpeechOff) {
    lib.SetFileLoader([](const char*, std::vector<uint8_t>& bytes) {
        bytes = {0, 0, 0, 9, 1, 2};
        return true;
    });
    EXPECT_FALSE(lib.LoadDataFile(SpeechLib::kDatabasePath));
    lib.InitPackages();
    EXPECT_FALSE(lib.Loaded());
    EXPECT_FALSE(lib.CanSpeak(144, 40));
    SpeechEventPlayInfo r = Record(144, 40);
    EXPECT_EQ(lib.AddEvent(r, nullptr), kSpeechEmptyPackage);
    lib.SetFileLoader(nullptr);
    EXPECT_FALSE(lib.LoadDataFile(SpeechLib::kDatabasePath));
}

TEST_F(SpeechLibrary, TheSeventeenthLineIsRefusedAndRemovalReleasesSlotsAndCallsBackOnce) {
    Load({Package(61, formats::kSpeechPackageReuse, {{40, 0, 1}, {41, 0, 2}})});
    static int s_calls = 0;
    s_calls = 0;
    SpeechPlayInfo slots[17];
    for (int i = 0; i < 16; ++i) {
        SpeechEventPlayInfo r = Record(61, static_cast<uint8_t>(40 + i % 2));
        r.startedCallback = [](CPed*, void*) {
            ++s_calls;
            return true;
        };
        slots[i].inUse = true;
        ASSERT_EQ(lib.AddEvent(r, &slots[i]), 0) << i;
    }
    SpeechEventPlayInfo extra = Record(61, 40);
    EXPECT_EQ(lib.AddEvent(extra, &slots[16]), kSpeechCantAdd);
    EXPECT_EQ(lib.QueueCount(), 16);
    // Two peds of one model are one speaker to the queue.
    EXPECT_TRUE(lib.IsQueueOccupiedByModel(41, 61, -1));
    lib.RemoveAllEventsForPed(41, 0, -1);
    EXPECT_EQ(lib.QueueCount(), 8);
    EXPECT_FALSE(lib.IsQueueOccupiedByModel(41, -1, -1));
    EXPECT_EQ(s_calls, 8);
    EXPECT_FALSE(slots[1].inUse);
    EXPECT_TRUE(slots[0].inUse);
    lib.FlushQueue();
    EXPECT_EQ(s_calls, 16);
    EXPECT_EQ(lib.QueueCount(), 0);
}

TEST_F(SpeechLibrary, ServiceExpiresPicksTheBestAndActsOnTheChannelsAnswer) {
    Load({Package(61, formats::kSpeechPackageReuse, {{40, 0, 1}, {41, 0, 2}, {42, 0, 3}}),
          Package(144, formats::kSpeechPackageReuse, {{40, 0, 4}})});
    SpeechEventPlayInfo old = Record(61, 40, 10);
    old.queueTimeOut = 100;
    ASSERT_EQ(lib.AddEvent(old, nullptr), 0);
    g_libNow += 100;
    SpeechEventPlayInfo low = Record(61, 41, 3);
    low.queueFlags = kSpeechQueueDropBlocked;
    SpeechEventPlayInfo high = Record(144, 40, 18);
    ASSERT_EQ(lib.AddEvent(low, nullptr), 0);
    ASSERT_EQ(lib.AddEvent(high, nullptr), 0);
    // Blocked: the best (not marked to drop) waits.
    g_libOpen = 2;
    lib.Service();
    EXPECT_EQ(lib.QueueCount(), 2) << "the expired line left, the others wait";
    EXPECT_TRUE(g_libStarted.empty());
    // Open: the best starts and the line dropped when blocked goes with it.
    g_libOpen = 0;
    lib.Service();
    EXPECT_EQ(g_libStarted, (std::vector<unsigned>{4}));
    EXPECT_EQ(lib.QueueCount(), 0);
    // The speaker is talking: a line marked to drop then leaves.
    SpeechEventPlayInfo talk = Record(61, 42, 6);
    talk.queueFlags = kSpeechQueueDropTalking;
    ASSERT_EQ(lib.AddEvent(talk, nullptr), 0);
    g_libOpen = 1;
    lib.Service();
    EXPECT_EQ(lib.QueueCount(), 0);
}
