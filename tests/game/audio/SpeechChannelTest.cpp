// The speech channels over a speech sample file written by the project's
// writer: a line found through its lip-sync entry, preloaded and played at
// its speaker with occlusion and on-screen volume, its subtitle key handed
// over; lines without a speaker; a damaged lip-sync block.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/LipSyncBlock.h"
#include "formats/SampleContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/audio/StreamManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/SpeechLinks.h"
#include "game/world/Building.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"

namespace {

// Requests, the delivered lip-sync block and the loaded flags are all matched by this number, so
// Deliver has to name the same event as the record that Talk builds.
constexpr int kTalkEvent = 144;

// The lip-sync slots as plain blocks, and what the channels handed over.
struct ChannelLinks : ISpeechLinks {
    formats::LipSyncBlock slots[2];
    std::vector<std::pair<std::string, unsigned>> subtitles;
    // Parses into a local first, so a block that fails to read leaves the slots as they were, and
    // the false returned here is what makes a channel drop its line. The slot range is tested
    // before the parse. With duplicate set the same block also lands in the other slot, 1 - slot.
    bool LoadLipSync(int slot, const uint8_t* block, int size, bool duplicate) override {
        std::string why;
        formats::LipSyncBlock read;
        if (slot < 0 || slot > 1 || !formats::ReadLipSyncBlock(block, size_t(size), read, why)) return false;
        slots[slot] = read;
        if (duplicate) slots[1 - slot] = read;
        return true;
    }
    void DestroyLipSync(int slot) override { slots[slot] = {}; }
    // Copies towards the named slot: for slot 0 the source is slots[1].
    void DuplicateLipSync(int slot) override { slots[slot] = slots[1 - slot]; }
    // Returns a pointer into the slot's own entries, good only until that slot is loaded,
    // duplicated into or destroyed. The first entry with a matching key wins.
    const formats::LipSyncEntry* Find(int slot, unsigned sample) const {
        if (slot < 0 || slot > 1) return nullptr;
        for (const auto& e : slots[slot].entries)
            if (e.key == sample) return &e;
        return nullptr;
    }
    // On a miss the output keeps the caller's value, so the return value has to be looked at
    // first.
    bool LipSyncLength(int slot, unsigned sample, float& seconds) const override {
        const formats::LipSyncEntry* e = Find(slot, sample);
        if (e != nullptr) seconds = e->length;
        return e != nullptr;
    }
    // Turns a sample number into a byte range of the speech file. The range comes from the
    // container records that SetUp copied into the entries, which ties a lip-sync block to one
    // particular SPEECH.fsb.
    bool LocateSpeech(int slot, unsigned sample, unsigned& offset, unsigned& size) const override {
        const formats::LipSyncEntry* e = Find(slot, sample);
        if (e == nullptr) return false;
        offset = e->streamOffset;
        size = e->streamSize;
        return true;
    }
    void ShowSubtitle(const char* key, unsigned ms) override { subtitles.emplace_back(key, ms); }
};

// The hook lambdas capture nothing, so what they answer lives at namespace scope and SetUp has to
// reset it for the next test.
bool g_chanBlocked = false;
// Read through operator[], which adds a false entry for an event that was never delivered.
std::map<int, bool> g_chanLipLoaded;

// Drives the real channels without a streaming system: a test sends a request, hands over the
// lip-sync block with Deliver, then moves time, mixing and disc reads along with Frames.
class SpeechChannelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshSoundEngine();
        // With the masters at 1.0, the volumes the tests read show just the occlusion and
        // on-screen factors.
        for (int c = 0; c < VolumeType::VOLUME_TYPE_COUNT; ++c) VolumeType::SetMasterVolume(c, 1.0f);
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
        // Two lines of ADPCM, a tenth and a fifth of a second.
        std::vector<formats::SampleSource> lines(2);
        // Sample counts are 3200 and 6400. At the 1056 samples per 33 ms that Frames renders,
        // which is 32 kHz, that makes 0.1 s and 0.2 s.
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].codec = formats::SampleCodec::kAdpcm;
            lines[i].samples.assign(3200 * (i + 1), 9000);
        }
        const std::vector<uint8_t> file = formats::BuildSampleContainer(lines);
        std::vector<formats::SampleInfo> records;
        std::string why;
        // The reader returns nullptr on success. The file is read back because the lip-sync
        // entries need the data offset and size of each line inside it.
        ASSERT_EQ(formats::ReadSampleContainer(file.data(), file.size(), records, why), nullptr) << why;
        disc.File("audio/PLAYLIST/SPEECH.fsb", std::string(file.begin(), file.end()));
        disc.Mount("");
        formats::LipSyncBlock block;
        block.samples = formats::PackLipSyncSamples({0, 3, 2, 1});
        // Record 0 becomes sample 31 with 0.1 s, record 1 becomes sample 32 with 0.2 s. These are
        // the sample numbers that the tests pass to SpeechPlayer.
        for (size_t i = 0; i < records.size(); ++i)
            block.entries.push_back({static_cast<uint16_t>(31 + i), 0.1f * float(i + 1), 4, 0, records[i].dataOffset,
                                     records[i].dataSize});
        blockBytes = formats::WriteLipSyncBlock(block);
        // Zero padding follows the real content, so the block reader has to accept a buffer longer
        // than its entries.
        blockBytes.resize(2048, 0);

        g_chanBlocked = false;
        g_chanLipLoaded.clear();
        SetSpeechLinks(&links);
        SpeechChannels::Hooks hooks;
        // Ignores both points: a case decides occlusion through the flag, not through geometry.
        hooks.blocked = [](const CVector&, const CVector&) { return g_chanBlocked; };
        hooks.listener = [] { return CVector(0.0f, 0.0f, 0.0f); };
        hooks.lipLoaded = [](int event) { return g_chanLipLoaded[event]; };
        // Nothing is ever reported as loading and a request does nothing, so a block arrives
        // solely through Deliver, at the moment the test picks.
        hooks.lipLoading = [](int) { return false; };
        hooks.lipRequest = [](int) {};
        // Clearing the flag leaves a trace of the release that a test can check.
        hooks.lipRelease = [](int event) { g_chanLipLoaded[event] = false; };
        SpeechChannels::SetHooks(hooks);
        StreamManager::Init();
        SpeechChannels::Init();
    }
    // Streams are stopped while the hooks and links are still in place. The links pointer refers
    // to a member of this fixture, so it is cleared before the fixture goes away.
    void TearDown() override {
        StopSpeechStreamer();
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        SpeechChannels::SetHooks({});
        SpeechChannels::Init();
        SetSpeechLinks(nullptr);
        VolumeType::ResetMasters();
    }

    // The streaming system delivers the event's block.
    void Deliver(int event, const std::vector<uint8_t>& bytes) {
        // The flag is raised before the buffer is handed over, so a channel that asks during the
        // call is told the resource is there.
        g_chanLipLoaded[event] = true;
        SpeechChannels::SetLipSyncBuffer(event, bytes.data(), static_cast<int>(bytes.size()));
    }
    // One pass stands for 33 ms of game: both clocks, the channels, the streams, then 1056 stereo
    // frames of mixing (two values per frame) and the disc. The mixed sound is thrown away;
    // rendering is needed so that the voices advance.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::m_snTimeInMillisecondsPauseMode += 33;
            SpeechChannels::Update();
            StreamManager::Service();
            std::vector<int16_t> mix(1056 * 2);
            AudioWii::sm_System->Render(mix.data(), 1056);
            AudioWii::sm_System->Update();
            platform::DiscPump();
        }
    }
    // Frames until the channel plays (or a bound passes).
    static SpeechStreamMgrType& UntilPlaying() {
        // The bound is 40 frames, about 1.3 s of game time. The channel is returned even when the
        // bound runs out, so callers check its state themselves.
        for (int i = 0; i < 40 && SpeechChannels::Current().State() != SpeechStreamMgrType::kPlaying; ++i) Frames(1);
        return SpeechChannels::Current();
    }
    static SpeechEventPlayInfo Talk(int priority = 12) {
        SpeechEventPlayInfo r;
        r.event = kTalkEvent;
        r.priority = static_cast<uint8_t>(priority);
        return r;
    }

    SoundDisc disc;
    ChannelLinks links;
    std::vector<uint8_t> blockBytes;
};

}  // namespace

// The start volume and the one a frame later are read separately, because occlusion counts at the
// start alone while the on-screen factor stays.
TEST_F(SpeechChannelsTest, OcclusionAttenuatesTheStartAndTheNextFrameRestoresTheOnScreenVolume) {
    struct Case {
        const char* what;
        bool blocked;
        float height;
        bool offScreen;
        float atStart;
        float nextFrame;
    };
    // Off screen the factor is 0.9: blocked on the same level gives 0.5 * 0.9 = 0.45 at the start,
    // and 0.9 once occlusion is dropped. The listener sits at the origin, so the height is also
    // the level difference.
    const Case cases[] = {
        {"clear line", false, 0.0f, false, 1.0f, 1.0f},
        {"blocked, same level", true, 0.0f, false, 0.5f, 1.0f},
        {"blocked, 2 m up", true, 2.0f, false, 0.25f, 1.0f},
        {"blocked, 5 m up", true, 5.0f, false, 0.0f, 1.0f},
        {"blocked, off screen", true, 0.0f, true, 0.45f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBuilding speaker;
        speaker.SetPosition(CVector(4.0f, 0.0f, c.height));
        speaker.m_flags.Set(EF_OFF_SCREEN, c.offScreen);
        g_chanBlocked = c.blocked;
        SpeechPlayInfo slot;
        slot.inUse = true;
        slot.volume = 1.0f;
        slot.speaker = &speaker;
        SpeechEventPlayInfo r = Talk();
        ASSERT_EQ(SpeechPlayer(r, 31, "", &slot), 0);
        EXPECT_FALSE(slot.inUse) << "the channel took the slot's copy";
        Deliver(kTalkEvent, blockBytes);
        SpeechStreamMgrType& ch = UntilPlaying();
        ASSERT_EQ(ch.State(), SpeechStreamMgrType::kPlaying);
        EXPECT_EQ(SpeechChannels::CurrentSpeaker(), &speaker);
        EXPECT_NEAR(ch.Volume(), c.atStart, 1e-5f);
        Frames(1);
        EXPECT_NEAR(ch.Volume(), c.nextFrame, 1e-5f);
        // The speaker is local to this pass, so the line is stopped, and the channel shown to have
        // let go of it, before it is destroyed.
        StopSpeechStreamer();
        EXPECT_EQ(SpeechChannels::CurrentSpeaker(), nullptr);
        Frames(2);
    }
}

TEST_F(SpeechChannelsTest, ALineHandsItsSubtitleKeyOverAndEndsWhenItsStreamIsDone) {
    SpeechEventPlayInfo r = Talk();
    // There is no speaker here, and the 2D flag is what lets the line play all the same. The next
    // test sends such a line without the flag and it ends at once.
    r.playFlags |= kSpeechPlay2D;
    // Static so that the captureless callback can reach it, and set to 0 again by hand in case the
    // test runs more than once in a process.
    static int s_asked = 0;
    s_asked = 0;
    // Refuses twice and agrees on the third question, so the line has to be held back and asked
    // about again.
    r.startedCallback = [](CPed*, void*) { return ++s_asked >= 3; };
    ASSERT_EQ(SpeechPlayer(r, 32, "", nullptr), 0);
    Deliver(kTalkEvent, blockBytes);
    SpeechStreamMgrType& ch = UntilPlaying();
    ASSERT_EQ(ch.State(), SpeechStreamMgrType::kPlaying);
    EXPECT_EQ(s_asked, 3) << "a loaded line waits for its caller's leave";
    ASSERT_EQ(links.subtitles.size(), 1u);
    // The key is "S" followed by the sample number, and the time is the entry's length in
    // milliseconds: 0.2 s gives 200.
    EXPECT_EQ(links.subtitles[0].first, "S32");
    EXPECT_EQ(links.subtitles[0].second, 200u);
    // A fifth of a second of sound: the line is over well within a second.
    for (int i = 0; i < 60 && ch.IsBusy(); ++i) Frames(1);
    EXPECT_EQ(ch.State(), SpeechStreamMgrType::kIdle);
    EXPECT_EQ(ch.LipSyncSlotEvent(), -1);
    EXPECT_FALSE(g_chanLipLoaded[kTalkEvent]) << "the resource was given back";
}

TEST_F(SpeechChannelsTest, ALineWithoutSpeakerOrPositionEndsAtOnceAndADamagedBlockDropsTheLine) {
    SpeechEventPlayInfo r = Talk();
    ASSERT_EQ(SpeechPlayer(r, 31, "", nullptr), 0);
    Deliver(kTalkEvent, blockBytes);
    // Compares with < and not with !=, since this line goes to kFinishing without playing. The
    // loop counts on kFinishing being ordered after kPlaying.
    for (int i = 0; i < 40 && SpeechChannels::Current().State() < SpeechStreamMgrType::kPlaying; ++i) Frames(1);
    EXPECT_EQ(SpeechChannels::Current().State(), SpeechStreamMgrType::kFinishing);
    EXPECT_TRUE(links.subtitles.empty());
    Frames(3);
    EXPECT_FALSE(SpeechChannels::Current().IsBusy());

    std::vector<uint8_t> damaged = blockBytes;
    damaged[1] = 0xF0;  // 240 entries cannot fit
    SpeechEventPlayInfo again = Talk();
    ASSERT_EQ(SpeechPlayer(again, 31, "", nullptr), 0);
    // Capturing starts before the delivery because the damaged block is reported from inside that
    // call.
    testing::internal::CaptureStderr();
    Deliver(kTalkEvent, damaged);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(SpeechChannels::Current().IsBusy());
    // Both channels are checked, so the dropped line cannot have moved over to the other one.
    EXPECT_FALSE(SpeechChannels::GetOtherSpeechInfo().IsBusy());
    EXPECT_NE(said.find("event 144"), std::string::npos) << said;
}

TEST_F(SpeechChannelsTest, NewLinesTakeTheIdleChannelAndTheOpenTestFollowsPriorities) {
    SpeechEventPlayInfo first = Talk(12);
    ASSERT_EQ(SpeechPlayer(first, 31, "", nullptr), 0);
    const int firstChannel = SpeechChannels::CurrentIndex();
    SpeechEventPlayInfo second = Talk(6);
    // A different event from the first line, so that the same-event check at the end can match the
    // first channel alone.
    second.event = 61;
    // One channel left: still open.
    EXPECT_EQ(SpeechChannels::IsSpeechStreamOpen(second, nullptr), 0);
    ASSERT_EQ(SpeechPlayer(second, 32, "", nullptr), 0);
    EXPECT_NE(SpeechChannels::CurrentIndex(), firstChannel);
    // Both busy: an ordinary line is blocked, a mission line may take over.
    SpeechEventPlayInfo third = Talk(3);
    // The answers match those that the library's queue acts on: 0 open, 2 blocked, and 3 below for
    // an event already being said.
    EXPECT_EQ(SpeechChannels::IsSpeechStreamOpen(third, nullptr), 2);
    SpeechEventPlayInfo mission = Talk(24);
    mission.queueFlags |= kSpeechQueueInterrupt;
    EXPECT_EQ(SpeechChannels::IsSpeechStreamOpen(mission, nullptr), 0);
    // Lip-sync entries are numbered by the event after eight letters.
    EXPECT_EQ(SpeechChannels::LipSyncIndex("LIPSYNC_144"), 144);
    // Event numbers end at 488, so 489 is refused, and a name with fewer than eight letters has no
    // number to read.
    EXPECT_EQ(SpeechChannels::LipSyncIndex("LIPSYNC_489"), -1);
    EXPECT_EQ(SpeechChannels::LipSyncIndex("SHORT"), -1);
    // The same speaker model already says this event.
    SpeechEventPlayInfo same = Talk(24);
    // As high as the mission line but without the interrupt flag. The answer 3 rather than 2 shows
    // that the repeated event is what gets reported.
    same.queueFlags |= kSpeechQueueDropSameEvent;
    EXPECT_EQ(SpeechChannels::IsSpeechStreamOpen(same, nullptr), 3);
}

TEST_F(SpeechChannelsTest, WhatMayInterruptABusyChannelAndAnAnnouncementUnderWay) {
    struct Case {
        const char* what;
        int channel;  // the channel's line's priority; -1 idle
        bool playing;
        int record;
        bool interrupts;
    };
    // Priority is no plain ranking. Over a playing announcement (11) the records 22 and 24 pass
    // while 25 does not, and 16 passes only as long as the announcement is loading. Records 15 and
    // 4 fail even against 0. Against 18 the record must be higher: 19 passes, 18 does not.
    const Case cases[] = {
        {"an idle channel takes anything", -1, false, 1, true},
        {"announcement playing: the player's line", 11, true, 22, true},
        {"announcement playing: a mission line", 11, true, 24, true},
        {"announcement playing: a bump on the player", 11, true, 16, false},
        {"announcement playing: humiliated by the player", 11, true, 21, false},
        {"announcement playing: the highest", 11, true, 25, false},
        {"announcement playing: a near taunt", 11, true, 14, false},
        {"announcement still loading: a bump on the player", 11, false, 16, true},
        {"the lowest playing: a near fight never interrupts", 0, true, 15, false},
        {"the lowest playing: far chatter never interrupts", 0, true, 4, false},
        {"the lowest playing: an announcement may", 0, true, 11, true},
        {"a social line playing: one above", 18, true, 19, true},
        {"a social line playing: its equal", 18, true, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.channel >= 0) {
            SpeechEventPlayInfo busy = Talk(c.channel);
            busy.playFlags |= kSpeechPlay2D;
            ASSERT_EQ(SpeechPlayer(busy, 31, "", nullptr), 0);
            // Without a delivery the line stays in its loading state, which is what the cases with
            // playing false need.
            if (c.playing) {
                Deliver(kTalkEvent, blockBytes);
                ASSERT_EQ(UntilPlaying().State(), SpeechStreamMgrType::kPlaying);
            }
        }
        EXPECT_EQ(SpeechChannels::CanEventPlay(SpeechChannels::Current(), Talk(c.record)), c.interrupts);
        StopSpeechStreamer();
        Frames(2);
    }
}
