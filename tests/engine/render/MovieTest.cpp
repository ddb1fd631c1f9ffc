// The movie player: the host decoder on movies the writer makes, and
// Play_Video's loop, skip rule, scaling and failures on a disc folder of
// tiny test movies, on a clock the test drives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "engine/render/Movie.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "host/Disc.h"
#include "host/Settings.h"
#include "host/movie/MovieDecoder.h"
#include "support/RenderTestSupport.h"
#include "writers/formats/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

// Frame i is a flat colour: red rises, blue falls.
formats::MoviePictureFn Ramp(uint32_t frames) {
    return [frames](uint32_t i, uint32_t w, uint32_t h, uint8_t* rgb) {
        const uint8_t r = uint8_t(40 + 180 * i / (frames > 1 ? frames - 1 : 1));
        formats::FlatMoviePicture(r, 90, uint8_t(220 - (r - 40)))(i, w, h, rgb);
    };
}

std::vector<uint8_t> Movie(uint32_t w, uint32_t h, uint32_t frames, uint32_t fps,
                           const formats::MoviePictureFn& picture) {
    formats::MovieFormat format;
    format.width = w;
    format.height = h;
    format.frames = frames;
    format.fps = fps;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(formats::WriteMovie(format, picture, &bytes, &error)) << error;
    return bytes;
}

struct Decoded {
    std::vector<uint8_t> y, cr, cb;
};

bool Decode(movie::MovieDecoder& d, Decoded* out) {
    const movie::MovieInfo& info = d.Info();
    const uint32_t cw = (info.width + 1) / 2, ch = (info.height + 1) / 2;
    out->y.assign(size_t(info.width) * info.height, 0);
    out->cr.assign(size_t(cw) * ch, 0);
    out->cb.assign(size_t(cw) * ch, 0);
    movie::MoviePlanes planes;
    planes.y = out->y.data();
    planes.cr = out->cr.data();
    planes.cb = out->cb.data();
    planes.yPitch = info.width;
    planes.cPitch = cw;
    return d.DecodeNext(planes);
}

// The colour a decoded frame's centre shows through the player's conversion.
uint32_t CentreColour(const Decoded& f, uint32_t w, uint32_t h) {
    const uint32_t x = w / 2, y = h / 2;
    return MovieYCrCbToRgba(f.y[size_t(y) * w + x], f.cr[size_t(y / 2) * ((w + 1) / 2) + x / 2],
                            f.cb[size_t(y / 2) * ((w + 1) / 2) + x / 2], 255);
}

void ExpectNear(uint32_t rgba, int r, int g, int b, int tolerance) {
    EXPECT_NEAR(int(rgba & 0xFF), r, tolerance);
    EXPECT_NEAR(int((rgba >> 8) & 0xFF), g, tolerance);
    EXPECT_NEAR(int((rgba >> 16) & 0xFF), b, tolerance);
}

TEST(MovieDecoder, WrittenMovieDecodesFrameByFrameAndSeeks) {
    const uint32_t frames = 5;
    std::string error;
    auto decoder = movie::OpenMovieBytes(Movie(64, 48, frames, 25, Ramp(frames)), &error);
    ASSERT_NE(decoder, nullptr) << error;
    const movie::MovieInfo& info = decoder->Info();
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(double(info.rateNum) / info.rateDen, 25.0);
    EXPECT_FALSE(info.hasAlpha);
    Decoded f;
    for (uint32_t i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoder->NextFrame(), i);
        ASSERT_TRUE(Decode(*decoder, &f)) << decoder->Error();
        const int r = 40 + 180 * int(i) / int(frames - 1);
        ExpectNear(CentreColour(f, 64, 48), r, 90, 220 - (r - 40), 12);
    }
    EXPECT_FALSE(Decode(*decoder, &f));
    EXPECT_EQ(decoder->Error(), "");
    ASSERT_TRUE(decoder->Seek(3)) << decoder->Error();
    ASSERT_TRUE(Decode(*decoder, &f));
    ExpectNear(CentreColour(f, 64, 48), 40 + 180 * 3 / 4, 90, 220 - 180 * 3 / 4, 12);
    EXPECT_FALSE(decoder->Seek(frames));
}

// The libraries are shared by the movies open at once and loaded anew for a
// movie opened after the last one closed.
TEST(MovieDecoder, MoviesOpenSideBySideAndAfterTheLastClosed) {
    std::string error;
    auto first = movie::OpenMovieBytes(Movie(32, 16, 3, 10, Ramp(3)), &error);
    ASSERT_NE(first, nullptr) << error;
    auto second = movie::OpenMovieBytes(Movie(64, 48, 2, 25, Ramp(2)), &error);
    ASSERT_NE(second, nullptr) << error;
    Decoded f;
    ASSERT_TRUE(Decode(*first, &f)) << first->Error();
    first.reset();
    ASSERT_TRUE(Decode(*second, &f)) << second->Error();
    ASSERT_TRUE(Decode(*second, &f)) << second->Error();
    EXPECT_FALSE(Decode(*second, &f));
    second.reset();
    auto third = movie::OpenMovieBytes(Movie(64, 48, 5, 25, Ramp(5)), &error);
    ASSERT_NE(third, nullptr) << error;
    ASSERT_TRUE(third->Seek(4)) << third->Error();
    ASSERT_TRUE(Decode(*third, &f)) << third->Error();
    ExpectNear(CentreColour(f, 64, 48), 220, 90, 40, 12);
}

TEST(MovieDecoder, WriterOutputIsTheSameEveryTime) {
    EXPECT_EQ(Movie(32, 16, 3, 10, Ramp(3)), Movie(32, 16, 3, 10, Ramp(3)));
}

TEST(MovieDecoder, FilesThatAreNoMovieAreRefusedWithAReason) {
    const std::vector<uint8_t> good = Movie(32, 16, 3, 10, Ramp(3));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919u >> 3);
    const Case cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(movie::OpenMovieBytes(c.bytes, &error), nullptr);
        EXPECT_NE(error, "");
    }
}

// Every video packet after the first made a picture marked "not coded"
// (a P picture header whose coded flag is off; the writer's 30 frames a
// second give its time increment 5 bits): the decoder finds nothing to show
// in any of them. Rather than reading on to the end of a long file, it gives
// up with a reason.
TEST(MovieDecoder, DamagedMovieWithNoPictureIsGivenUp) {
    const uint32_t frames = 1100;
    std::vector<uint8_t> bytes = Movie(16, 16, frames, 30, Ramp(frames));
    int blanked = 0;
    bool first = true;
    for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "idx1", 4) == 0) break;  // the index names the chunks too
        if (std::memcmp(&bytes[i], "00dc", 4) != 0) continue;
        const uint32_t size = uint32_t(bytes[i + 4]) | uint32_t(bytes[i + 5]) << 8 | uint32_t(bytes[i + 6]) << 16 |
                              uint32_t(bytes[i + 7]) << 24;
        if (size == 0 || i + 8 + size > bytes.size()) continue;
        static const uint8_t kNotCoded[] = {0x00, 0x00, 0x01, 0xB6, 0x50, 0x40};
        if (!first && size >= sizeof kNotCoded) {
            std::fill(bytes.begin() + std::ptrdiff_t(i + 8), bytes.begin() + std::ptrdiff_t(i + 8 + size), 0);
            std::memcpy(&bytes[i + 8], kNotCoded, sizeof kNotCoded);
            ++blanked;
        }
        first = false;
        i += 7 + size;
    }
    ASSERT_GT(blanked, 1050);
    std::string error;
    auto decoder = movie::OpenMovieBytes(bytes, &error);
    ASSERT_NE(decoder, nullptr) << error;
    Decoded f;
    bool ended = false;
    for (uint32_t i = 0; i < frames && !ended; ++i) ended = !Decode(*decoder, &f);
    ASSERT_TRUE(ended);
    EXPECT_NE(decoder->Error().find("no picture in 1024 packets"), std::string::npos) << decoder->Error();
}

TEST(MovieDecoder, ColourConversionFollowsTheFormula) {
    // Grey stays grey; full red chroma lifts red and lowers green.
    ExpectNear(MovieYCrCbToRgba(128, 128, 128, 255), 128, 128, 128, 2);
    ExpectNear(MovieYCrCbToRgba(0, 128, 128, 255), 0, 0, 0, 2);
    ExpectNear(MovieYCrCbToRgba(255, 128, 128, 255), 255, 255, 255, 2);
    const uint32_t red = MovieYCrCbToRgba(76, 255, 85, 7);
    EXPECT_GT(int(red & 0xFF), 240);
    EXPECT_LT(int((red >> 8) & 0xFF), 20);
    EXPECT_EQ(red >> 24, 7u);
}

// The test's movie clock: it moves only when the player waits, so every run
// plays the same frames.
struct TestClock {
    uint32_t now = 0;
    uint32_t step = 5;
    uint32_t releaseAt = UINT32_MAX;  // when A is let go, once
    bool released = false;
    std::vector<uint32_t> framesShown;  // from the trace, in order
    std::set<uint32_t> framesSeen;      // drawn when the player waited
    std::map<uint32_t, std::vector<GXColor>> columns;  // per frame: EFB rows 30, 70, 240, 410, 450 at x 320
    int discChecks = 0;
    int forcedDiscChecks = 0;
};
TestClock* g_clock = nullptr;

uint32_t ClockNow() { return g_clock->now; }
void ClockIdle() {
    if (Bink != nullptr && g_clock->framesSeen.insert(Bink->FrameNum).second) {
        std::vector<GXColor>& c = g_clock->columns[Bink->FrameNum];
        for (int y : {30, 70, 240, 410, 450}) c.push_back(rendertest::EfbPixel(320, y));
    }
    g_clock->now += g_clock->step;
}
bool ClockSkip() {
    if (g_clock->released || g_clock->now < g_clock->releaseAt) return false;
    g_clock->released = true;
    return true;
}
bool CountDiscChecks(bool force) {
    ++g_clock->discChecks;
    if (force) ++g_clock->forcedDiscChecks;
    return false;
}

class PlayVideo : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        m_savedRoot = platform::DiscRoot();
        m_dir = fs::temp_directory_path() / ("marrowfen_movie_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "MOVIES");
        ASSERT_TRUE(platform::DiscMount(m_dir.string()));
        g_clock = &m_clock;
        MovieHooks hooks;
        hooks.nowMs = &ClockNow;
        hooks.idle = &ClockIdle;
        hooks.skipReleased = &ClockSkip;
        hooks.handleDiscErrors = &CountDiscChecks;
        SetMovieHooks(hooks);
        g_binkState = 1;
        SetWide(false);
    }
    void TearDown() override {
        SetMovieHooks(MovieHooks{});
        g_clock = nullptr;
        g_binkState = 256;
        SetWide(false);
        if (!m_savedRoot.empty()) platform::DiscMount(m_savedRoot);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    static void SetWide(bool wide) {
        platform::ConsoleSettings s = platform::GetConsoleSettings();
        s.aspectRatio = wide ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
        platform::SetConsoleSettings(s);
    }
    void Put(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(m_dir / "MOVIES" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Plays the named movie; its console output in *report.
    int Play(const char* name, std::string* report = nullptr) {
        std::string path = std::string("MOVIES/") + name;
        testing::internal::CaptureStdout();
        trace::Clear();
        trace::Enable(true);
        const int result = Play_Video(path.data());
        trace::Enable(false);
        for (const std::string& entry : trace::Take()) {
            unsigned frame = 0;
            if (std::sscanf(entry.c_str(), "Show_frame(%u)", &frame) == 1) m_clock.framesShown.push_back(frame);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        if (report) *report = out;
        return result;
    }

    TestClock m_clock;
    fs::path m_dir;
    std::string m_savedRoot;
};

TEST_F(PlayVideo, PlaysEveryFrameOnceAndReportsThatFramesWereShown) {
    Put("THREE.BIK", Movie(64, 48, 3, 10, Ramp(3)));
    EXPECT_EQ(Play("THREE.BIK"), 1);
    // Frames 1, 2 and 3 shown, the last once: the movie ends without
    // another decode.
    EXPECT_EQ(m_clock.framesShown, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(g_bBinkMoviePlaying);
    EXPECT_EQ(Bink, nullptr);
    EXPECT_EQ(m_clock.discChecks, 3 + 1);  // one per frame and one after opening
    EXPECT_EQ(m_clock.forcedDiscChecks, 0);
    // Paced by the movie's rate: 100 ms a frame on the test clock.
    EXPECT_GE(m_clock.now, 300u);
    EXPECT_LE(m_clock.now, 310u);
}

TEST_F(PlayVideo, OpensByContentWhateverTheName) {
    Put("LOGO.DAT", Movie(32, 16, 2, 10, Ramp(2)));
    EXPECT_EQ(Play("LOGO.DAT"), 1);
    EXPECT_EQ(m_clock.framesShown, (std::vector<uint32_t>{1, 2}));
}

TEST_F(PlayVideo, MissingMovieIsCheckedOnceAndSkipped) {
    std::string report;
    EXPECT_EQ(Play("NOWHERE.BIK", &report), 0);
    EXPECT_EQ(m_clock.forcedDiscChecks, 1);
    EXPECT_NE(report.find("MOVIES/NOWHERE.BIK"), std::string::npos) << report;
    EXPECT_NE(report.find("skipped"), std::string::npos) << report;
    EXPECT_FALSE(g_bBinkMoviePlaying);
}

TEST_F(PlayVideo, CorruptMovieIsNamedAndSkipped) {
    std::vector<uint8_t> junk(3000, 0x5A);
    Put("JUNK.BIK", junk);
    std::string report;
    EXPECT_EQ(Play("JUNK.BIK", &report), 0);
    EXPECT_TRUE(m_clock.framesShown.empty());
    EXPECT_NE(report.find("Movie MOVIES/JUNK.BIK: "), std::string::npos) << report;
    EXPECT_NE(report.find("skipped"), std::string::npos) << report;
}

TEST_F(PlayVideo, TruncatedMovieStopsWhereItBreaksWithAMessage) {
    // Busy pictures, so that the frames (not the header) make up the file.
    const formats::MoviePictureFn busy = [](uint32_t i, uint32_t w, uint32_t h, uint8_t* rgb) {
        for (uint32_t p = 0; p < w * h * 3; ++p) rgb[p] = uint8_t((p * 2654435761u + i * 977u) >> 24);
    };
    std::vector<uint8_t> whole = Movie(160, 120, 12, 10, busy);
    whole.resize(whole.size() * 50 / 100);
    Put("CUT.BIK", whole);
    std::string report;
    const int result = Play("CUT.BIK", &report);
    // It opens, shows what it holds and stops, naming the file and frame.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(m_clock.framesShown.empty());
    EXPECT_LT(m_clock.framesShown.size(), 12u);
    EXPECT_NE(report.find("stopped at frame"), std::string::npos) << report;
    EXPECT_NE(report.find("Movie MOVIES/CUT.BIK: "), std::string::npos) << report;
    EXPECT_FALSE(g_bBinkMoviePlaying);
}

TEST_F(PlayVideo, ReleaseSkipsOnlyAfterTwoSeconds) {
    // 4 frames a second for 3 seconds.
    Put("LONG.BIK", Movie(32, 16, 12, 4, Ramp(12)));
    struct Case {
        uint32_t releaseAt;
        size_t framesShown;
    };
    // The release is read after each frame's time: at 1.5 s it is too early
    // and the movie plays on to its end; one first read at 2.25 s ends it
    // after frame 9.
    for (const Case c : {Case{1500, 12}, Case{2100, 9}}) {
        SCOPED_TRACE(c.releaseAt);
        m_clock = TestClock{};
        m_clock.releaseAt = c.releaseAt;
        EXPECT_EQ(Play("LONG.BIK"), 1);
        EXPECT_TRUE(m_clock.released);
        EXPECT_EQ(m_clock.framesShown.size(), c.framesShown);
    }
}

TEST_F(PlayVideo, LateFramesAreDecodedButNotShown) {
    Put("LATE.BIK", Movie(32, 16, 8, 10, Ramp(8)));
    m_clock.step = 250;  // each wait loses two and a half frames
    EXPECT_EQ(Play("LATE.BIK"), 1);
    // Shown: 1, then each frame due after the wait.
    ASSERT_FALSE(m_clock.framesShown.empty());
    EXPECT_EQ(m_clock.framesShown.front(), 1u);
    EXPECT_LT(m_clock.framesShown.size(), 8u);
    EXPECT_EQ(m_clock.framesShown.back(), 8u);
}

TEST_F(PlayVideo, EachFrameShowsItsOwnPictureWhenItsBufferIsUsedAgain) {
    // Frames take turns in the frame buffers: a buffer's picture texture is
    // written again at the same place for every other frame.
    Put("RAMP.BIK", Movie(64, 48, 5, 10, Ramp(5)));
    ASSERT_EQ(Play("RAMP.BIK"), 1);
    int lastRed = -1;
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        ASSERT_EQ(m_clock.columns.count(frame), 1u) << frame;
        const int red = m_clock.columns[frame][2].r;  // the screen's centre
        EXPECT_GT(red, lastRed + 20) << "frame " << frame << " shows an earlier picture";
        lastRed = red;
    }
}

TEST_F(PlayVideo, FullSizeMovieIsScaledTo360LinesOnA43Screen) {
    Put("FULL.BIK", Movie(640, 480, 1, 10, formats::FlatMoviePicture(200, 200, 200)));
    struct Case {
        int32_t state;
        bool wide;
        bool rows30and450;  // drawn over the top and bottom 60 lines
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{1, true, true}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " wide " << c.wide);
        m_clock = TestClock{};
        g_binkState = c.state;
        SetWide(c.wide);
        ASSERT_EQ(Play("FULL.BIK"), 1);
        ASSERT_EQ(m_clock.columns.count(1), 1u);
        const std::vector<GXColor>& col = m_clock.columns[1];
        // Rows 30, 70, 240, 410, 450.
        EXPECT_EQ(col[0].r > 150, c.rows30and450);
        EXPECT_GT(col[1].r, 150);
        EXPECT_GT(col[2].r, 150);
        EXPECT_GT(col[3].r, 150);
        EXPECT_EQ(col[4].r > 150, c.rows30and450);
        if (!c.rows30and450) {
            EXPECT_LT(col[0].r, 20);
        }
    }
    EXPECT_FLOAT_EQ(Video_adjust, 1.0f);
}

}  // namespace
