// The interactive music's data read whole with every count and index
// checked, and the three text tables of the ambience and the reverb: their
// fields, bounds and the bad lines named by file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/AmbienceFiles.h"
#include "formats/IMusicFile.h"
#include "formats/ReverbFile.h"
#include "writers/formats/MusicConfigWriter.h"

namespace {

// Builds a small valid set of music data, writes it to bytes and reads it back, then damages
// single bytes at known offsets to see each check refuse. The same pattern of good lines, bad
// lines and named errors is applied to the music source text and to the ambience and reverb
// tables. In this data the event's low intensity uses pieces 0 and 1, its high one uses piece 2
// and the bridge plays piece 3. All four pieces are thus in use, and an index of 4 is the first
// one out of range.
formats::IMusicData SmallMusic() {
    formats::IMusicData d;
    d.pieces = {0x1111, 0x2222, 0x3333, 0x4444};
    formats::IMusicEvent e;
    e.event = 29;
    e.priority = 20;
    e.fadeIn = 1000;
    e.onDelayMax = 300;
    e.intensities[0] = {1, 3, 2, 200, 0, 30000, 500};
    e.intensities[2] = {0, 0, 1, 255, 2, 0, 0};
    d.events.push_back(e);
    formats::IMusicBridge b;
    b.use = formats::kBridgeTransition;
    b.behaviour = formats::kBridgeSeamless;
    b.bridgeCount = 1;
    b.bridgeOrDelay = 3;
    b.toCount = 2;
    b.firstTo = 0;
    b.toEvent = 29;
    d.bridges.push_back(b);
    return d;
}

// Stores the value high byte first, as the file does. The caller must make sure that four bytes
// exist from the given position on, since nothing is checked here.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace

TEST(MusicData, WrittenDataReadsBackFieldForField) {
    const formats::IMusicData d = SmallMusic();
    const std::vector<uint8_t> bytes = formats::BuildIMusic(d);
    // A 16-byte header, one event of 68 bytes, one bridge of 24 and four pieces of 4 bytes each.
    // The damage tests below rely on these sizes for their offsets.
    ASSERT_EQ(bytes.size(), 16u + 68u + 24u + 16u);
    formats::IMusicData back;
    // The reader returns null for success and otherwise the reason as text.
    ASSERT_EQ(formats::ReadIMusic(bytes.data(), bytes.size(), back), nullptr);
    ASSERT_EQ(back.events.size(), 1u);
    EXPECT_EQ(back.events[0].event, 29);
    EXPECT_EQ(back.events[0].fadeIn, 1000);
    EXPECT_EQ(back.events[0].onDelayMax, 300);
    EXPECT_EQ(back.events[0].intensities[0].variationTime, 30000);
    EXPECT_EQ(back.events[0].intensities[0].repeatMax, 3);
    EXPECT_EQ(back.events[0].intensities[2].firstPiece, 2);
    ASSERT_EQ(back.bridges.size(), 1u);
    EXPECT_EQ(back.bridges[0].bridgeOrDelay, 3);
    EXPECT_EQ(back.bridges[0].toEvent, 29);
    EXPECT_EQ(back.pieces, d.pieces);
}

// The source's bridge lines: the events (or any), how the new piece comes
// and the fade; a line that does not say how, or says it twice, or names
// no event, is refused with its file and line.
TEST(MusicData, BridgeLinesOfTheSourceAreReadAndBadOnesNamed) {
    const std::string head = "event Default priority 20\n  low : TUNE_A\n";
    formats::IMusicData d;
    std::string why;
    ASSERT_TRUE(tools::ReadIMusicSource(head + "bridge Default Running seamless\nbridge any Default delay 800 fade 400 stop\n",
                                        "imusic.txt", d, why))
        << why;
    ASSERT_EQ(d.bridges.size(), 2u);
    // The first event on the line is the one being left and the second the one being entered, so
    // Default is 29 and Running 26.
    EXPECT_EQ(d.bridges[0].fromEvent, 29);
    EXPECT_EQ(d.bridges[0].toEvent, 26);
    EXPECT_EQ(d.bridges[0].behaviour, formats::kBridgeSeamless);
    EXPECT_EQ(d.bridges[0].use, formats::kBridgeTransition);
    EXPECT_EQ(d.bridges[1].fromEvent, formats::kIMusicNoEvent);
    // The field has two uses: here it holds the delay from the line, while in SmallMusic, where
    // bridgeCount is 1, it holds the index of a piece.
    EXPECT_EQ(d.bridges[1].bridgeOrDelay, 800);
    EXPECT_EQ(d.bridges[1].fadeTime, 400);
    EXPECT_EQ(d.bridges[1].behaviour, formats::kBridgeStopSearch);
    // A fade given on the line also sets the override flag; the first bridge has no fade and
    // carries the transition flag alone.
    EXPECT_EQ(d.bridges[1].use, formats::kBridgeTransition | formats::kBridgeFadeOverride);
    const std::vector<uint8_t> bytes = formats::BuildIMusic(d);
    formats::IMusicData back;
    // Running has no event block in this source, yet the data is accepted. A transition may name
    // an event that the file does not hold, unlike the new-event rule tested further down.
    EXPECT_EQ(formats::ReadIMusic(bytes.data(), bytes.size(), back), nullptr);

    // In turn: no second event, no word on how, an unknown event, two ways at once, a delay that
    // is not a number, an unknown word, and a fade of 0.
    for (const char* bad : {"bridge Default", "bridge Default Running", "bridge Nowhere Running seamless",
                            "bridge Default Running seamless delay 5", "bridge Default Running delay soon",
                            "bridge Default Running seamless sideways", "bridge Default Running delay 10 fade 0"}) {
        EXPECT_FALSE(tools::ReadIMusicSource(head + bad + "\n", "imusic.txt", d, why)) << bad;
        EXPECT_EQ(why.rfind("imusic.txt:3: ", 0), 0u) << bad << ": " << why;
    }
}

TEST(MusicData, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = formats::BuildIMusic(SmallMusic());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than its header", {0, 0, 0, 1}});
    {
        // Takes three bytes off the last piece, so the counts in the header promise more than the
        // file holds.
        std::vector<uint8_t> b(good.begin(), good.end() - 3);
        cases.push_back({"cut short", b});
    }
    {
        std::vector<uint8_t> b = good;
        Put32(b, 0, 0xFFFFFFFFu);  // counts that would wrap a 32-bit sum
        cases.push_back({"count past the end", b});
    }
    {
        std::vector<uint8_t> b = good;
        // The first byte after the 16-byte header is the event's number.
        b[16] = 31;
        cases.push_back({"event number 31", b});
    }
    {
        std::vector<uint8_t> b = good;
        // The offset passes the header, 32 bytes of event fields and two intensities of 12 bytes,
        // then picks the low byte of the third one's first piece.
        b[16 + 32 + 24 + 5] = 4;  // the high intensity's one piece at index 4 of 4
        cases.push_back({"intensity past the pieces", b});
    }
    {
        std::vector<uint8_t> b = good;
        // The bridge follows the 68-byte event; this is the low byte of its two-byte piece index.
        b[16 + 68 + 13] = 4;  // the bridge piece at index 4
        cases.push_back({"bridge piece past the pieces", b});
    }
    {
        std::vector<uint8_t> b = good;
        b[16 + 68 + 1] = 5;  // five to-pieces
        cases.push_back({"to list past the pieces", b});
    }
    {
        // The data holds event 29 only, so a new-event rule that points at 12 has nothing to refer
        // to. The writer does not object, which lets the reader's check be tested.
        formats::IMusicData d = SmallMusic();
        d.bridges[0].use = formats::kBridgeNewEvent;
        d.bridges[0].toEvent = 12;
        cases.push_back({"destination rule for a missing event", formats::BuildIMusic(d)});
    }
    {
        std::vector<uint8_t> b(formats::kIMusicMaxBytes + 4, 0);
        cases.push_back({"larger than the work buffer", b});
    }
    for (const Case& c : cases) {
        formats::IMusicData out;
        // Starts with a piece already in the output, so the test also shows that a refusal empties
        // what the caller passed in.
        out.pieces = {1};
        EXPECT_NE(formats::ReadIMusic(c.bytes.data(), c.bytes.size(), out), nullptr) << c.what;
        EXPECT_TRUE(out.events.empty() && out.pieces.empty()) << c.what;
    }
}

// Letters are read in either case and their bits are joined, so "rx" gives rain and holiday. An
// empty text means all weather, but an unknown letter adds nothing, which leaves "q" with a mask
// of 0.
TEST(AmbienceTables, WeatherTextsGiveTheirMasks) {
    struct Case {
        const char* text;
        uint8_t mask;
    } cases[] = {{"all", formats::kWeatherAll},
                 {"ALL", formats::kWeatherAll},
                 {"", formats::kWeatherAll},
                 {"FW", formats::kWeatherFall | formats::kWeatherWinter},
                 {"rx", formats::kWeatherRain | formats::kWeatherHoliday},
                 {"SP", formats::kWeatherSummer | formats::kWeatherSpring},
                 {"q", 0}};
    for (const Case& c : cases) EXPECT_EQ(formats::WeatherMaskOf(c.text), c.mask) << c.text;
}

TEST(AmbienceTables, TriggerLinesReadWithBoundsAndBadOnesNamed) {
    std::string text =
        "# park\n"
        "PARK_BIRDS\tAMB_Birds\t0.8\t6:00\t20:30\tin:2000\tout:3000\tSP\n"
        "NIGHT\tAMB_Crickets\t0.5\t22:00\t6:00\tin:0\tout:500\n"  // no weather: all
        "x\t\n"                                                   // short: skipped
        "BROKEN\tAMB_X\tloud\t1:00\t2:00\tin:0\tout:0\tall\n"
        "LATE\tAMB_X\t1\t25:00\t2:00\tin:0\tout:0\tall\n";
    std::vector<std::string> errors;
    // With false the first word is kept as a free place name; the area test passes true, and then
    // it must be a known area.
    auto lines = formats::ReadAmbienceLines(text, "Triggers.txt", false, errors);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].place, "PARK_BIRDS");
    EXPECT_EQ(lines[0].stream, "AMB_Birds");
    EXPECT_FLOAT_EQ(lines[0].volume, 0.8f);
    EXPECT_EQ(lines[0].endHour, 20);
    EXPECT_EQ(lines[0].endMinute, 30);
    EXPECT_EQ(lines[0].fadeOut, 3000);
    EXPECT_EQ(lines[0].weather, formats::kWeatherSummer | formats::kWeatherSpring);
    EXPECT_EQ(lines[1].weather, formats::kWeatherAll);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Triggers.txt:5:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Triggers.txt:6:"), std::string::npos) << errors[1];

    // The table holds 200; the rest are named.
    std::string many;
    // Each line has its own place name and is valid in itself, so the three errors can come only
    // from the limit of 200.
    for (int i = 0; i < 203; ++i) {
        many += 'T';
        many += std::to_string(i);
        many += "\tS\t1\t0:00\t23:59\tin:0\tout:0\tall\n";
    }
    errors.clear();
    EXPECT_EQ(formats::ReadAmbienceLines(many, "Triggers.txt", false, errors).size(), 200u);
    EXPECT_EQ(errors.size(), 3u);
    // A word wider than its buffer is cut, never overrun.
    errors.clear();
    const std::string wide = std::string(300, 'W') + "\tS\t1\t0:00\t23:59\tin:0\tout:0\tall\n";
    auto cut = formats::ReadAmbienceLines(wide, "Triggers.txt", false, errors);
    EXPECT_TRUE(cut.empty() || cut[0].place.size() <= 63);
}

TEST(AmbienceTables, AreaLinesNeedAKnownAreaAndKeepSixEach) {
    std::string text = "Nowhere_Place\tAMB_X\t1\t0:00\t23:59\tin:0\tout:0\tall\n";
    for (int i = 0; i < 7; ++i) text += "Library\tAMB_" + std::to_string(i) + "\t1\t0:00\t23:59\tin:0\tout:0\tall\n";
    std::vector<std::string> errors;
    auto lines = formats::ReadAmbienceLines(text, "AreaAmbi.txt", true, errors);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].area, 9);
    EXPECT_EQ(lines[5].stream, "AMB_5");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("AreaAmbi.txt:1:"), std::string::npos);
    EXPECT_NE(errors[1].find("AreaAmbi.txt:8:"), std::string::npos);
}

TEST(ReverbTable, AreaAndTriggerRegionsCarryValuesAndBadLinesAreNamed) {
    const std::string text =
        "# regions\n"
        "MainMap HQ 0:00 23:59 1.49 0.011 0 -2602 1.0 -1000\n"
        "Auditorium HALL_INSIDE std 22:00 2:00 3.2 0.02 0 -1500 0.8\n"  // the room carries over
        "Auditorium short\n"                                           // under 20: skipped
        "Nowhere_Place HQ 0:00 23:59 1 1 1 1 1 1\n"
        "Auditorium HALL LOUD 0:00 23:59 1 1 1 1 1 1\n"
        "Auditorium HQ noon 23:59 1 1 1 1 1 1\n";
    std::vector<std::string> errors;
    auto lines = formats::ReadReverbLines(text, "rev.txt", errors);
    // Of the seven lines, two are read, the comment and the 16-character line are passed over in
    // silence, and the last three give one error each.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].area, 0);
    EXPECT_EQ(lines[0].mode, 1);
    // When the second word is itself a mode, such as HQ, the line has no trigger; otherwise that
    // word is the trigger and the mode follows it.
    EXPECT_TRUE(lines[0].trigger.empty());
    EXPECT_EQ(lines[1].trigger, "HALL_INSIDE");
    EXPECT_EQ(lines[1].mode, 2);
    // A start of 22 with an end of 2 is accepted, so a span of hours may run past midnight.
    EXPECT_EQ(lines[1].startHour, 22);
    EXPECT_EQ(lines[1].endHour, 2);
    EXPECT_FLOAT_EQ(lines[1].values[0], 3.2f);
    // The line gives only five numbers, so the sixth is the -1000 of the MainMap line before it.
    EXPECT_FLOAT_EQ(lines[1].values[5], -1000.0f);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("rev.txt:5:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("rev.txt:6:"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("rev.txt:7:"), std::string::npos) << errors[2];
    EXPECT_EQ(formats::ReverbModeOf("off"), 0);
    EXPECT_EQ(formats::ReverbModeOf("Hq"), 1);
    // The whole word has to match: "STDX" begins like a known mode but still gives -1.
    EXPECT_EQ(formats::ReverbModeOf("STDX"), -1);
}
