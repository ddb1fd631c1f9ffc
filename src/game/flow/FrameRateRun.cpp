/*
 * Counts the frames of the running game, saves the pictures asked for at given frames and, when a
 * frame-rate run is wanted, times it and prints a report. AfterFrame drives it all through one
 * shared RunState: its first call only resets the counters and takes starting readings, later
 * calls count frames, and the last takes the differences, prints them and raises the power-off.
 * EndOfRun then reads the same state to tell whether the run stopped short of its pictures or its
 * report, and marks it failed if so.
 */
#include "game/flow/FrameRateRun.h"

#include <dirent.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "game/core/StepStages.h"
#include "game/flow/FlyThrough.h"
#include "game/render/FrameProfile.h"
#include "host/Framebuffer.h"
#include "host/OSSystem.h"
#include "host/Platform.h"
#include "host/Png.h"
#include "host/Video.h"
#include "host/gx/GXTiming.h"
#include "host/gx/sw/SwControls.h"
#include "host/remote/RemoteScript.h"

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are made, before main runs.
const Clock::time_point kProgramStart = Clock::now();

struct RunState {
    int shown = 0;  // frames of the running game so far
    bool started = false;
    double processorNs = 0.0;  // at the start of the timed frames
    double readyWaitNs = 0.0;
    bool finished = false;
    // Timed frames only: the first shown frame just opens the timing, so a run of 100 frames
    // reports when shown reaches 101.
    int frames = 0;
    double bootSeconds = 0.0;
    Clock::time_point start;
};

RunState& State() {
    static RunState state;
    return state;
}

// A percentage, or 0 when nothing was timed, so that an empty run divides by nothing: 5 of 20
// gives 25.
double Share(double part, double whole) { return whole > 0.0 ? 100.0 * part / whole : 0.0; }

// The peak covers the whole life of the process, start-up and loading included, not just the timed
// frames.
long PeakResidentKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

// User and system time summed over all the process's threads, so over a timed span it can grow by
// more than the wall time. Only the difference of two readings is reported.
double ProcessorNs() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    auto ns = [](const timeval& t) { return double(t.tv_sec) * 1.0e9 + double(t.tv_usec) * 1.0e3; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The time the program's threads have waited, ready to run, for a
// processor (the second figure of each thread's schedstat); 0 where the
// system does not say.
double ReadyWaitNs() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0.0;
    double total = 0.0;
    while (const dirent* entry = readdir(dir)) {
        // Skips "." and ".."; the other entries are named by thread number.
        if (entry->d_name[0] == '.') continue;
        char path[96];
        std::snprintf(path, sizeof path, "/proc/self/task/%.32s/schedstat", entry->d_name);
        // A thread may end between the listing and this open; it is then passed over.
        if (FILE* f = std::fopen(path, "r")) {
            unsigned long long run = 0, wait = 0;
            if (std::fscanf(f, "%llu %llu", &run, &wait) == 2) total += double(wait);
            std::fclose(f);
        }
    }
    closedir(dir);
    return total;
}

// Goes through the whole list, so several files asked for at one frame are all written. A failed
// write marks the run failed but does not stop it.
void WriteShots(int frame) {
    for (const auto& [at, file] : platform::CurrentOptions().screenshotsAt) {
        if (at != frame) continue;
        platform::Framebuffer picture;
        platform::VideoLastPicture(&picture);
        std::string error;
        if (!platform::WritePng(file, picture, &error)) {
            std::fprintf(stderr, "marrowfen: cannot write the picture of frame %d: %s\n", frame, error.c_str());
            platform::SetRunFailed();
        }
    }
}

}  // namespace

// Shares are of the wall time of the timed frames, and stages nested in one another are each given
// in full, so the figures are not meant to add up to 100%.
std::string FrameRateRun::Report(const Result& r) {
    const double fps = r.seconds > 0.0 ? r.frames / r.seconds : 0.0;
    const double frameNs = r.seconds * 1.0e9;
    // The drawing thread is one of the raster threads, so 4 threads mean 3 workers. Their summed
    // time is set against the frame time times 3: 4.5 s of work in a 2 s run is 75%.
    const int workers = r.rasterThreads > 1 ? r.rasterThreads - 1 : 0;
    // Turns a total in nanoseconds into milliseconds a frame: 3.0e9 ns over 200 frames gives 15
    // ms.
    const double perFrameMs = r.frames > 0 ? 1.0e-6 / r.frames : 0.0;
    char workerText[96] = "";
    if (workers > 0)
        std::snprintf(workerText, sizeof workerText, "; %d worker%s busy %.1f%% of the frame", workers,
                      workers == 1 ? "" : "s", Share(r.rasterWorkerNs, frameNs * workers));
    char text[1536];
    std::snprintf(text, sizeof text,
                  "frame rate: %d frames in %.3f s: %.1f frames per second, %.2f times the console's %.0f\n"
                  "frame time: game step %.1f%% (streaming %.1f%%), render lists %.1f%%, passes %.1f%%\n"
                  "game step stages: animation %.1f%%, peds %.1f%%, population %.1f%%, camera %.1f%%, "
                  "cutscene %.1f%%, scripts %.1f%%, AI %.1f%%, navigation %.1f%%\n"
                  "audio: the sound's frame %.1f%% of the frame\n"
                  "rasterizer: %d raster thread%s; the drawing thread %.1f%% of the frame in its calls (set-up, "
                  "its share of the filling, waits)%s\n"
                  "processors: %.2f of %d busy, %.2f ms of processor time a frame; ready threads waited %.2f ms a frame "
                  "for a processor\n"
                  "memory: peak resident %.1f MiB; start-up to the first drawn frame %.3f s\n",
                  r.frames, r.seconds, fps, fps / kConsoleFps, kConsoleFps, Share(r.gameStepNs, frameNs),
                  Share(r.streamingNs, frameNs), Share(r.renderListNs, frameNs), Share(r.passNs, frameNs),
                  Share(r.animationNs, frameNs), Share(r.pedsNs, frameNs), Share(r.populationNs, frameNs),
                  Share(r.cameraNs, frameNs), Share(r.cutsceneNs, frameNs), Share(r.scriptsNs, frameNs),
                  Share(r.aiNs, frameNs), Share(r.navigationNs, frameNs), Share(r.audioNs, frameNs), r.rasterThreads,
                  r.rasterThreads == 1 ? "" : "s", Share(r.rasterNs, frameNs), workerText,
                  frameNs > 0.0 ? r.processorNs / frameNs : 0.0, r.rasterThreads, r.processorNs * perFrameMs,
                  r.readyWaitNs * perFrameMs, double(r.peakResidentKiB) / 1024.0, r.bootSeconds);
    return text;
}

void FrameRateRun::EndOfRun() {
    const RunState& s = State();
    for (const auto& [at, file] : platform::CurrentOptions().screenshotsAt) {
        // AfterFrame has already dealt with pictures up to the last shown frame; only later ones
        // were missed.
        if (at <= s.shown) continue;
        std::fprintf(stderr, "marrowfen: the run ended after frame %d of the running game, before frame %d: '%s' was not written\n",
                     s.shown, at, file.c_str());
        platform::SetRunFailed();
    }
    const int wanted = WantedFrames();
    // Tested before the frame count, since a run until the input ends has no number of frames to
    // quote.
    if (UntilInputEnds() && !s.finished) {
        std::fprintf(stderr, "marrowfen: the run ended after %d frames of the frame-rate run, before the input file did: no report\n",
                     s.frames);
        platform::SetRunFailed();
    } else if (wanted > 0 && !s.finished) {
        std::fprintf(stderr, "marrowfen: the run ended after %d of the frame-rate run's %d frames: no report\n",
                     s.frames, wanted);
        platform::SetRunFailed();
    }
    std::fflush(stderr);
}

// The whole-fly-through marker becomes the tour plus its tail, 2400 + 180 = 2580 frames by
// default. Other values pass through unchanged, the until-input-ends marker too, so callers must
// also ask UntilInputEnds.
int FrameRateRun::WantedFrames() {
    const int wanted = platform::CurrentOptions().benchmarkFrames;
    return wanted == platform::kWholeFlyThrough ? FlyThrough::RunFrames() : wanted;
}

bool FrameRateRun::UntilInputEnds() {
    return platform::CurrentOptions().benchmarkFrames == platform::kUntilInputEnds;
}

// With drawBeforeShots at 3 and a picture at frame 100, frames 98, 99 and 100 are drawn and 97 is
// not (100 - 97 is not below 3). At 0 or less every frame is drawn, unless drawing is off
// altogether.
bool FrameRateRun::DrawsFrame(int frame) {
    const platform::Options& o = platform::CurrentOptions();
    if (!o.draw) return false;
    if (o.drawBeforeShots <= 0) return true;
    for (const auto& shot : o.screenshotsAt)
        if (shot.first >= frame && shot.first - frame < o.drawBeforeShots) return true;
    return false;
}

void FrameRateRun::AfterFrame() {
    RunState& s = State();
    if (++s.shown == 1) s.bootSeconds = std::chrono::duration<double>(Clock::now() - kProgramStart).count();
    if (!platform::CurrentOptions().screenshotsAt.empty()) WriteShots(s.shown);
    // Set now for the frame to come, hence the + 1; it stands before the early return so that it
    // works without a frame-rate run too.
    if (platform::CurrentOptions().drawBeforeShots > 0) GXHostSetDrawing(DrawsFrame(s.shown + 1));
    const int wanted = WantedFrames();
    const bool untilInputEnds = UntilInputEnds();
    if ((wanted <= 0 && !untilInputEnds) || s.finished) return;
    if (!s.started) {
        // Timing starts after the first frame of the running game, so that
        // start-up and level loading stay out of the figure.
        s.started = true;
        FrameProfile::Reset();
        FrameProfile::SetEnabled(true);
        StepStages::Reset();
        StepStages::SetEnabled(true);
        GXHostSetTiming(true);
        s.processorNs = ProcessorNs();
        s.readyWaitNs = ReadyWaitNs();
        // Read last, so that the set-up above, with its walk through the threads' files, stays out
        // of the timed span.
        s.start = Clock::now();
        return;
    }
    ++s.frames;
    // Either the scripted input or the frame count decides the end, never both.
    if (untilInputEnds ? !remote::ScriptedInput::Ended() : s.frames < wanted) return;
    s.finished = true;
    Result r;
    r.frames = s.frames;
    // The wall time is read ahead of the slower readings below, for the same reason.
    r.seconds = std::chrono::duration<double>(Clock::now() - s.start).count();
    r.gameStepNs = double(FrameProfile::Nanoseconds(FrameProfile::kGameStep));
    r.streamingNs = double(FrameProfile::Nanoseconds(FrameProfile::kStreaming));
    r.renderListNs = double(FrameProfile::Nanoseconds(FrameProfile::kRenderLists));
    r.passNs = double(FrameProfile::Nanoseconds(FrameProfile::kPasses));
    r.processorNs = ProcessorNs() - s.processorNs;
    r.readyWaitNs = ReadyWaitNs() - s.readyWaitNs;
    r.rasterNs = double(GXHostTimeNs());
    r.rasterWorkerNs = double(GXHostWorkerTimeNs());
    r.rasterThreads = GXHostThreads();
    r.animationNs = double(StepStages::Nanoseconds(StepStages::kAnimation));
    r.pedsNs = double(StepStages::Nanoseconds(StepStages::kPeds));
    r.populationNs = double(StepStages::Nanoseconds(StepStages::kPopulation));
    r.cameraNs = double(StepStages::Nanoseconds(StepStages::kCamera));
    r.cutsceneNs = double(StepStages::Nanoseconds(StepStages::kCutscene));
    r.audioNs = double(StepStages::Nanoseconds(StepStages::kAudio));
    r.scriptsNs = double(StepStages::Nanoseconds(StepStages::kScripts));
    r.aiNs = double(StepStages::Nanoseconds(StepStages::kAI));
    r.navigationNs = double(StepStages::Nanoseconds(StepStages::kNavigation));
    r.peakResidentKiB = PeakResidentKiB();
    r.bootSeconds = s.bootSeconds;
    // Switched off only once every counter has been read into the result.
    FrameProfile::SetEnabled(false);
    StepStages::SetEnabled(false);
    GXHostSetTiming(false);
    std::fputs(Report(r).c_str(), stdout);
    std::fflush(stdout);
    // FlyThrough raises its own power-off only when no frame-rate run is set, so a timed tour ends
    // here.
    platform::RaisePowerOff();
}
