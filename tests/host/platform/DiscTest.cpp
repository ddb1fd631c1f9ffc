/*
 * Checks the disc layer's path resolution, opening, reading and drive status against small folder
 * trees in temporary directories. The fixture mounts a tree, and reads issued by its tests report
 * to Record, which notes the result and calling thread in one list under a mutex; Completions
 * hands out a copy. Unless threaded reads are switched on, a read waits until the thread that
 * issued it polls, so the order of polls and checks matters here. The resolver tests build their
 * own trees and use the resolver directly, without mounting a disc.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "host/Disc.h"
#include "host/DiscPath.h"

namespace {

// The thread is kept because the tests must tell a callback run by the polling thread from one run
// by the reader thread.
struct Completion {
    int32_t result;
    DVDFileInfo* file;
    std::thread::id thread;
};

// With threaded reads, Record appends on the reader thread while the test looks at the list.
std::mutex gCompletionsMutex;
std::vector<Completion> gCompletions;

void Record(int32_t result, DVDFileInfo* file) {
    std::lock_guard<std::mutex> lock(gCompletionsMutex);
    gCompletions.push_back({result, file, std::this_thread::get_id()});
}

// Returns a copy, so a test can examine it without holding the lock and a later callback cannot
// change it underneath.
std::vector<Completion> Completions() {
    std::lock_guard<std::mutex> lock(gCompletionsMutex);
    return gCompletions;
}

class DiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The list is global and outlives each fixture, so completions of the previous test
            // would otherwise be counted here.
            std::lock_guard<std::mutex> lock(gCompletionsMutex);
            gCompletions.clear();
        }
        m_disc.Write("Config/Dat/SURFDATA.DAT", "surface data");
        // 37 bytes long: 32 that fill one aligned block and five more, which lets tests read
        // across the end of the file.
        m_disc.Write("Config/Dat/OBJECT.DAT", "0123456789abcdef0123456789ABCDEF-tail");
        m_disc.Write("Audio/Wii/Marrowfen.txt", "probe");
        m_outside.Write("secret.txt", "outside");
        // One link leaves the disc and the next stays on it. Both are absolute, so a resolver has
        // to judge where a link ends up, not how it is written.
        std::filesystem::create_directory_symlink(m_outside.Path(), m_disc.Path() / "LinkOut");
        std::filesystem::create_symlink(m_disc.Path() / "Audio/Wii/Marrowfen.txt", m_disc.Path() / "probe-link.txt");
        ASSERT_TRUE(platform::DiscMount(m_disc.Path().string()));
    }
    void TearDown() override {
        // The fatal-error test ends with its status still injected. Clearing it here also covers a
        // test that stopped early at a failed assertion.
        platform::DiscInjectDriveStatus(std::nullopt);
        platform::DiscShutdown();
    }

    TempDir m_disc;
    TempDir m_outside;
};

TEST_F(DiscTest, PathsResolveInsideTheRootOnly) {
    struct Case {
        const char* path;
        bool opens;
    };
    const Case cases[] = {
        {"Config/Dat/SURFDATA.DAT", true},
        {"CONFIG/Dat/SURFDATA.DAT", true},
        {"config/dat/surfdata.dat", true},
        {"/Config/Dat/OBJECT.DAT", true},       // a leading '/' is the disc root
        {"Config//Dat/./OBJECT.DAT", true},
        {"probe-link.txt", true},               // a link that stays on the disc
        {"Config/../Config/Dat/OBJECT.DAT", false},
        {"../secret.txt", false},
        {"/etc/passwd", false},                 // never the host's root
        {"LinkOut/secret.txt", false},          // a link leading off the disc
        {"Config/Dat/MISSING.DAT", false},
        {"Config/Dat", false},                  // folders are not files
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        DVDFileInfo file;
        const bool opened = DVDOpen(c.path, &file);
        EXPECT_EQ(opened, c.opens) << (c.path ? c.path : "(null)");
        if (opened) {
            EXPECT_TRUE(DVDClose(&file));
        }
    }
    // The length, 12 for "surface data", shows that the differently spelled path reached the right
    // file and did not merely open something.
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("CONFIG/DAT/SURFDATA.DAT", &file));
    EXPECT_EQ(DVDGetLength(&file), 12u);
    DVDClose(&file);
}

// Anything but a readable regular file of at most 2 GiB - 1 bytes reads as a
// missing file, and the refusal says what is wrong with it.
TEST_F(DiscTest, OnlyRegularFilesOpenAndRefusalsSayWhy) {
    const std::filesystem::path root = m_disc.Path();
    ASSERT_EQ(mkfifo((root / "Config/Dat/PIPE.DAT").c_str(), 0644), 0);
    // The size limit, shown by a sparse file: nothing is written.
    m_disc.Write("Config/Dat/HUGE.DAT", "");
    // 2^31 bytes is exactly one more than the limit of 2147483647, so this is the smallest size
    // that must be refused.
    std::filesystem::resize_file(root / "Config/Dat/HUGE.DAT", uint64_t(1) << 31);
    // Here points at its own folder, so Config/Here/Dat would be Config/Dat under a longer name.
    // Spin points at itself and has no target at all.
    std::filesystem::create_directory_symlink(".", root / "Config/Here");
    std::filesystem::create_symlink("Spin", root / "Spin");
    struct Case {
        const char* path;
        const char* why;  // "" when the file opens
    };
    // The empty path names the root, which is why it is refused as a folder and not as missing.
    const Case cases[] = {
        {"Config/Dat/SURFDATA.DAT", ""},
        {"probe-link.txt", ""},
        {"Config/Dat/MISSING.DAT", "missing"},
        {"Nowhere/SURFDATA.DAT", "missing"},
        {"Config/Dat/SURFDATA.DAT/x", "missing"},  // a file is no folder
        {"Config/Dat", "is a folder, not a file"},
        {"", "is a folder, not a file"},
        {"Config/Dat/PIPE.DAT", "is a named pipe, socket or device, not a file"},
        {"Config/Dat/HUGE.DAT", "is too large: 2147483648 bytes, more than the 2147483647 a disc file may hold"},
        {"LinkOut/secret.txt", "is reached through a link that leads off the disc"},
        {"Config/Here/Dat/OBJECT.DAT", "is reached through a link that loops back"},
        {"Spin", "is reached through a link that loops back"},
        {"../secret.txt", "is not a disc path (\"..\" may not appear in one)"},
    };
    for (const Case& c : cases) {
        // A pipe must never make the open wait for a writer.
        auto open = std::async(std::launch::async, [&] {
            DVDFileInfo file;
            const bool opened = DVDOpen(c.path, &file);
            if (opened) DVDClose(&file);
            return opened;
        });
        // A blocked open would hang the test even after the timeout, since the future from
        // std::async waits for its task when destroyed. Opening the pipe's other end for writing
        // releases the blocked reader. O_NONBLOCK makes that attempt fail at once when no reader
        // is there, hence the check for a negative descriptor.
        if (open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            const int unblock = ::open((root / "Config/Dat/PIPE.DAT").c_str(), O_WRONLY | O_NONBLOCK);
            if (unblock >= 0) close(unblock);
            FAIL() << c.path << ": the open hangs";
        }
        // An empty reason stands for success, so one table column checks both the result of the
        // open and the text, which must be empty for a file that opens.
        EXPECT_EQ(open.get(), c.why[0] == '\0') << c.path;
        EXPECT_EQ(platform::DiscOpenFailure(c.path), c.why) << c.path;
    }
    EXPECT_EQ(platform::DiscOpenFailure(nullptr), "is not a disc path (\"..\" may not appear in one)");

    // The probe file turned into a pipe reads as missing too.
    std::filesystem::remove(root / "Audio/Wii/Marrowfen.txt");
    ASSERT_EQ(mkfifo((root / "Audio/Wii/Marrowfen.txt").c_str(), 0644), 0);
    auto probe = std::async(std::launch::async, [] {
        DVDFileInfo file;
        return DVDOpen("Audio/Wii/Marrowfen.txt", &file);
    });
    if (probe.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int unblock = ::open((root / "Audio/Wii/Marrowfen.txt").c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) close(unblock);
        FAIL() << "opening the probe pipe hangs";
    }
    EXPECT_FALSE(probe.get());
}

TEST_F(DiscTest, UnreadableFilesSaySo) {
    // Root can open a file whatever its mode, so the refusal could not be produced.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::filesystem::path locked = m_disc.Path() / "Config/Dat/SURFDATA.DAT";
    // The file still exists and is listed, so the failure comes from opening it. The message must
    // carry the system's error text and must not call the file missing.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    DVDFileInfo file;
    EXPECT_FALSE(DVDOpen("Config/Dat/SURFDATA.DAT", &file));
    EXPECT_EQ(platform::DiscOpenFailure("Config/Dat/SURFDATA.DAT"), "cannot be read: Permission denied");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// Links that loop or leave the root end the walk before anything behind them
// is listed, so neither the outside nor ever longer looping paths reach the
// cache.
TEST(DiscPathResolver, LinksThatLoopOrLeaveAreRefusedBeforeListing) {
    TempDir disc;
    TempDir outside;
    disc.Write("A/a.txt", "a");
    disc.Write("B/file.txt", "b");
    outside.Write("Deep/secret.txt", "s");
    const std::filesystem::path root = disc.Path();
    // Relative targets are resolved from the folder holding the link: ToB leads to the sibling B,
    // ToA from there back to A, and Up to the root itself.
    std::filesystem::create_directory_symlink("../B", root / "A/ToB");
    std::filesystem::create_directory_symlink("../A", root / "B/ToA");
    std::filesystem::create_directory_symlink("..", root / "A/Up");
    std::filesystem::create_directory_symlink(outside.Path(), root / "Out");
    platform::DiscPathResolver paths;
    paths.SetRoot(root.string());
    using R = platform::DiscPathResolver::Result;
    std::string host;
    // A link to a sibling folder is fine as long as the walk does not return to a folder it came
    // through. The result is the real path, with the link resolved and the spelling found on disk.
    ASSERT_EQ(paths.Resolve("a/tob/FILE.TXT", &host), R::Found);
    EXPECT_EQ(host, std::filesystem::canonical(root / "B/file.txt").string());
    // ToA returns to A, which the walk has already passed; in the next case Up returns to the
    // root.
    EXPECT_EQ(paths.Resolve("A/ToB/ToA/a.txt", &host), R::LinkLoop);
    EXPECT_EQ(paths.Resolve("A/Up/B/file.txt", &host), R::LinkLoop);
    EXPECT_EQ(paths.Resolve("Out/Deep/secret.txt", &host), R::LeavesRoot);
    std::string longLoop;
    // 4000 characters of looping path. The counts below show that the length adds no listings.
    for (int i = 0; i < 400; ++i) longLoop += "A/ToB/ToA/";
    EXPECT_EQ(paths.Resolve((longLoop + "a.txt").c_str(), &host), R::LinkLoop);
    EXPECT_EQ(paths.CachedListings(), 3u) << "the root, A and B only";
    // The root holds A, B and Out; A holds a.txt, ToB and Up; B holds file.txt and ToA.
    EXPECT_EQ(paths.CachedNames(), 3u + 3u + 2u);
}

// However many folders are looked in, the cache keeps within its limits; a
// folder too big to cache is searched name by name with the same results.
TEST(DiscPathResolver, CacheKeepsWithinItsLimits) {
    TempDir disc;
    for (int f = 0; f < 12; ++f) {
        for (int n = 0; n < 3; ++n) disc.Write("Dir" + std::to_string(f) + "/File" + std::to_string(n) + ".dat", "x");
    }
    for (int n = 0; n < 25; ++n) disc.Write("Big/Name" + std::to_string(n) + ".dat", "x");
    disc.Write("Big/name7.DAT", "x");  // two spellings: the first in sorted order wins
    // Thirteen folders plus the root exceed four listings, so entries have to be dropped. Big,
    // with 26 names, is over the 20 a single listing may hold, while the root's 13 names fit.
    platform::DiscPathResolver::Limits limits;
    limits.maxListings = 4;
    limits.maxNames = 40;
    limits.maxListingNames = 20;
    platform::DiscPathResolver paths(limits);
    paths.SetRoot(disc.Path().string());
    using R = platform::DiscPathResolver::Result;
    std::string host;
    // The second round returns to folders whose listings had to make way, so results must not
    // depend on what is cached.
    for (int round = 0; round < 2; ++round) {
        for (int f = 0; f < 12; ++f) {
            const std::string path = "dir" + std::to_string(f) + "/FILE" + std::to_string(f % 3) + ".DAT";
            ASSERT_EQ(paths.Resolve(path.c_str(), &host), R::Found) << path;
            EXPECT_EQ(std::filesystem::path(host).filename(), "File" + std::to_string(f % 3) + ".dat");
            EXPECT_LE(paths.CachedListings(), limits.maxListings);
            EXPECT_LE(paths.CachedNames(), limits.maxNames);
        }
        // This spelling matches neither file exactly, so sorted order decides, and 'N' sorts
        // before 'n'. An exact spelling, as in the next lookup, takes precedence over that order.
        ASSERT_EQ(paths.Resolve("BIG/NAME7.DAT", &host), R::Found);
        EXPECT_EQ(std::filesystem::path(host).filename(), "Name7.dat");
        ASSERT_EQ(paths.Resolve("Big/name7.DAT", &host), R::Found);
        EXPECT_EQ(std::filesystem::path(host).filename(), "name7.DAT");
        EXPECT_EQ(paths.Resolve("Big/Name99.dat", &host), R::Missing);
        EXPECT_LE(paths.CachedNames(), limits.maxNames);
    }
}

TEST_F(DiscTest, FilesAddedOrRenamedAfterALookupAreFound) {
    DVDFileInfo file;
    // Looking before the file exists gives the disc layer a chance to remember the folder without
    // it; that memory must not hide the new file, nor keep the old name alive after the rename.
    EXPECT_FALSE(DVDOpen("Config/Dat/NEW.DAT", &file));
    m_disc.Write("Config/Dat/New.dat", "new");
    ASSERT_TRUE(DVDOpen("Config/Dat/NEW.DAT", &file));
    DVDClose(&file);
    std::filesystem::rename(m_disc.Path() / "Config/Dat/New.dat", m_disc.Path() / "Config/Dat/Renamed.dat");
    EXPECT_FALSE(DVDOpen("Config/Dat/NEW.DAT", &file));
    ASSERT_TRUE(DVDOpen("config/dat/renamed.DAT", &file));
    DVDClose(&file);
}

TEST_F(DiscTest, DeferredReadCompletesOnTheIssuingThreadWhenItPolls) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Config/Dat/OBJECT.DAT", &file));
    alignas(32) char buffer[64];
    // Filled with 'x' so that the zeros checked after byte 33 must have been written by the read.
    std::memset(buffer, 'x', sizeof buffer);
    // 37 bytes in the file: reading 64 at offset 4 gives 33 bytes and zeros.
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 64, 4, Record, DVD_PRIO_NORMAL));
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer, 32, 0, Record, DVD_PRIO_NORMAL)) << "one read per file";
    // Reads the state directly: DVDGetCommandBlockStatus would poll and so finish the read.
    EXPECT_EQ(file.cb.state.load(), DVD_STATE_BUSY);

    // Another thread's polling does not complete this thread's read.
    std::thread([] { platform::DiscPump(); }).join();
    EXPECT_TRUE(Completions().empty());

    // This poll carries out the read and runs the callback before it returns.
    EXPECT_EQ(DVDGetCommandBlockStatus(&file.cb), DVD_STATE_END);
    const auto done = Completions();
    ASSERT_EQ(done.size(), 1u);
    // The result is the length asked for, 64, although the file supplied 33 bytes and the rest was
    // zero-filled.
    EXPECT_EQ(done[0].result, 64);
    EXPECT_EQ(done[0].file, &file);
    EXPECT_EQ(done[0].thread, std::this_thread::get_id());
    EXPECT_EQ(std::string(buffer, 33), "456789abcdef0123456789ABCDEF-tail");
    for (int i = 33; i < 64; ++i) ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_TRUE(DVDClose(&file));
    EXPECT_FALSE(DVDClose(&file)) << "closing twice";
}

TEST_F(DiscTest, BadReadsAreRefused) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Config/Dat/SURFDATA.DAT", &file));
    char buffer[32];
    // The file has 12 bytes, so offset 13 lies past its end. The following calls try a negative
    // length, a negative offset and a null buffer.
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer, 32, 13, Record, 2)) << "beyond the end";
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer, -1, 0, Record, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer, 4, -4, Record, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&file, nullptr, 4, 0, Record, 2));
    DVDClose(&file);
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer, 4, 0, Record, 2)) << "closed file";
    DVDFileInfo never;
    EXPECT_FALSE(DVDReadAsyncPrio(&never, buffer, 4, 0, Record, 2)) << "never opened";
    // Polls once, so that a read wrongly queued above would complete and appear in the list.
    DVDGetDriveStatus();
    EXPECT_TRUE(Completions().empty());
}

TEST_F(DiscTest, QueuedReadsAreServedByPriorityThenOrder) {
    DVDFileInfo files[4];
    // Lower numbers go first and equal ones keep their order of issue: files 1 and 3 with priority
    // 0, then file 2, then file 0. A single poll serves all four.
    const int32_t prios[4] = {3, 0, 2, 0};
    char buffers[4][8];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(DVDOpen("Config/Dat/OBJECT.DAT", &files[i]));
        ASSERT_TRUE(DVDReadAsyncPrio(&files[i], buffers[i], 8, 0, Record, prios[i]));
    }
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    const auto done = Completions();
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0].file, &files[1]);
    EXPECT_EQ(done[1].file, &files[3]);
    EXPECT_EQ(done[2].file, &files[2]);
    EXPECT_EQ(done[3].file, &files[0]);
    for (auto& f : files) DVDClose(&f);
}

TEST_F(DiscTest, ClosingCancelsAQueuedRead) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Config/Dat/OBJECT.DAT", &file));
    char buffer[8];
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 8, 0, Record, 2));
    EXPECT_TRUE(DVDClose(&file));
    EXPECT_EQ(file.cb.state.load(), DVD_STATE_CANCELED);
    // The poll would deliver the read if closing had left it queued; the callback must not run for
    // a cancelled one.
    platform::DiscPump();
    EXPECT_TRUE(Completions().empty());
}

TEST_F(DiscTest, ThreadedReadsCompleteOnTheReaderThread) {
    platform::DiscSetThreadedReads(true);
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("config/dat/object.dat", &file));
    alignas(32) char buffer[32];
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 32, 0, Record, 2));
    // The loop looks at the list without calling the disc layer, so nothing on this thread can
    // complete the read. The deadline turns a stuck reader into a failed size check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Completions().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    const auto done = Completions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].result, 32);
    EXPECT_NE(done[0].thread, std::this_thread::get_id());
    EXPECT_EQ(std::string(buffer, 32), "0123456789abcdef0123456789ABCDEF");
    DVDClose(&file);
    // The other tests count on reads waiting for a poll.
    platform::DiscSetThreadedReads(false);
}

TEST_F(DiscTest, InjectedErrorsHoldReadsAndFatalFailsThem) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Config/Dat/OBJECT.DAT", &file));
    char buffer[8];
    // In these three states a read is accepted but stays busy through polls, and completes
    // normally once the status is lifted. That also frees the file for the read of the next round.
    for (int32_t state : {DVD_STATE_NO_DISK, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY}) {
        platform::DiscInjectDriveStatus(state);
        ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 8, 0, Record, 2));
        EXPECT_EQ(DVDGetDriveStatus(), state);
        EXPECT_EQ(DVDGetCommandBlockStatus(&file.cb), DVD_STATE_BUSY) << "held while the disc cannot be read";
        platform::DiscInjectDriveStatus(std::nullopt);
        EXPECT_EQ(DVDGetCommandBlockStatus(&file.cb), DVD_STATE_END);
    }
    // A fatal error does not hold the read: the next poll ends it with a failure, and the callback
    // still runs.
    platform::DiscInjectDriveStatus(DVD_STATE_FATAL_ERROR);
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 8, 0, Record, 2));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
    const auto done = Completions();
    // Three held reads that finished and the one that failed, in that order.
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0].result, 8);
    EXPECT_EQ(done[3].result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(file.cb.state.load(), DVD_STATE_FATAL_ERROR);
    DVDClose(&file);
}

// Starts at -1, which is neither answer: 1 means a disc is present and 0 that it is not. The test
// reads it right after DVDCheckDiskAsync without polling, so the callback must run inside that
// call.
int32_t gCheckResult = -1;
void OnCheck(int32_t result, DVDCommandBlock*) { gCheckResult = result; }

TEST_F(DiscTest, NoDiscWhileTheRootIsGone) {
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDCommandBlock block;
    ASSERT_TRUE(DVDCheckDiskAsync(&block, OnCheck));
    EXPECT_EQ(gCheckResult, 1);

    // Moving the root folder away acts as taking the disc out. Nothing is mounted again
    // afterwards, so the status has to follow the folder both when it goes and when it returns.
    const auto away = m_disc.Path().string() + "-away";
    std::filesystem::rename(m_disc.Path(), away);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    DVDCheckDiskAsync(&block, OnCheck);
    EXPECT_EQ(gCheckResult, 0);
    DVDFileInfo file;
    EXPECT_FALSE(DVDOpen("Audio/Wii/Marrowfen.txt", &file));

    std::filesystem::rename(away, m_disc.Path());
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    ASSERT_TRUE(DVDOpen("Audio/Wii/Marrowfen.txt", &file));
    DVDClose(&file);

    // A failed mount does not fall back to the earlier root, even though that folder still exists.
    ASSERT_FALSE(platform::DiscMount((m_disc.Path() / "nothing-here").string()));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
}

// Uses no fixture, so it mounts and shuts down the disc itself. The folder comes from the build
// through SAMPLE_DISC_DIR.
TEST(SampleDisc, HoldsTheMarkerAndTheProbeFile) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    for (const char* path : {"disc.txt", "AUDIO/WII/MARROWFEN.TXT"}) {
        DVDFileInfo file;
        ASSERT_TRUE(DVDOpen(path, &file)) << path;
        alignas(32) char buffer[32];
        // A read may have no callback; its end is then seen through the status poll alone.
        ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 32, 0, nullptr, 2));
        EXPECT_EQ(DVDGetCommandBlockStatus(&file.cb), DVD_STATE_END);
        DVDClose(&file);
    }
    for (const char* folder : {"Config/Dat", "Config/Extra", "Act", "Stream", "Audio/Wii"}) {
        std::string host;
        // Resolving accepts folders, which DVDOpen refuses, so this can check that the layout
        // exists.
        EXPECT_TRUE(platform::DiscResolvePath(folder, &host)) << folder;
    }
    platform::DiscShutdown();
}

}  // namespace
