// Loading a cutscene of ten figures (a few MiB of models, their hierarchy,
// subtitles, camera path and one group of long animations) from the
// cutscene archive on disc through the cutscene manager, and tearing it down
// again; next to a plain read of the same members' bytes from the same
// archive file. The counter "x_plain" gives the load as a multiple of the
// plain read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "formats/ArchiveDirectory.h"
#include "formats/CutsceneFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "host/Disc.h"
#include "writers/formats/CutsceneWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kName = "7-10B";

// Building the fixture writes the archive to a temporary directory, mounts it and proves one whole
// load; any failure ends the process with status 1 before anything is timed.
struct Fixture {
    std::filesystem::path root;
    formats::DirImage archive;
    size_t memberBytes = 0;
    Fixture() {
        formats::CutscenePlan plan;
        plan.name = kName;
        for (int i = 0; i < 10; ++i) {
            formats::CutscenePlanObject o;
            o.name = "figure" + std::to_string(i);
            o.cycle = i % 4;
            o.seconds = 40.0f;
            o.facial = i < 4;
            plan.objects.push_back(o);
        }
        for (int s = 0; s < 40; ++s) {
            // Each subtitle lasts 50 and starts 60 after the one before, so they never overlap:
            // number 1 runs from 60 to 110, number 2 from 120 to 170.
            formats::CutSubtitle sub{s * 60, s * 60 + 50, {}};
            std::snprintf(sub.key, sizeof sub.key, "BENCH_LINE_%02d", s);
            plan.subtitles.push_back(sub);
        }
        archive = formats::BuildDirImage(formats::BuildCutsceneMembers(plan));
        if (!archive.error.empty()) {
            std::fprintf(stderr, "bench_cutscene: %s\n", archive.error.c_str());
            std::exit(1);
        }
        // Record sizes are in sectors, so this counts whole sectors with their padding, exactly
        // the bytes PlainRead fetches.
        for (const auto& r : archive.records) memberBytes += size_t(r.size) * formats::kSectorSize;
        // The process id keeps two runs at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("marrowfen-bench-cutscene-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Cuts");
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the disc is mounted below.
        std::ofstream(root / formats::kCutsDirectoryName, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.dir.data()), std::streamsize(archive.dir.size()));
        std::ofstream(root / formats::kCutsImageName, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.img.data()), std::streamsize(archive.img.size()));
        platform::DiscMount(root.string());
        CFileMgr::Initialise();
        RV_AnimationManager::gAnimationManager.Init();
        CCutsceneMgr::Initialise();
        // The load must take everything in, or the figure says nothing.
        CCutsceneMgr::LoadCutsceneData(kName, false);
        // With any hierarchy count but one, h stays null, the loop below is skipped and the
        // message reports 0 animations.
        const AM_Hierarchy* h = CCutsceneMgr::ms_numHierarchies == 1 ? CCutsceneMgr::ms_pHierarchies[0] : nullptr;
        unsigned loaded = 0;
        for (unsigned a = 0; h != nullptr && a < h->m_numAnimations; ++a) loaded += h->m_pAnimations[a].IsLoaded();
        // The plan fixes these numbers: 40 subtitles, ten models, and 14 animations, which equals
        // the ten figures plus the four marked facial. A change to the plan must be matched here.
        if (h == nullptr || loaded != 14 || CCutsceneMgr::ms_iNumSubtitles != 40 || CCutsceneMgr::ms_uNumModels != 10) {
            std::fprintf(stderr, "bench_cutscene: the cutscene did not load whole (%u animations)\n", loaded);
            std::exit(1);
        }
        // The trial load is dropped so that the first timed load starts with nothing loaded, like
        // the later ones.
        CCutsceneMgr::DeleteCutsceneData();
    }
    ~Fixture() {
        // With an error code passed in, a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& Bench() {
    // Built at the first call, which both benchmarks make ahead of their timed loops, and shared
    // by them until exit.
    static Fixture fixture;
    return fixture;
}

// Mean seconds per pass, carried from one benchmark to the other; zero means that the benchmark
// has not run yet.
double g_loadSeconds = 0, g_plainSeconds = 0;

void LoadCutscene(benchmark::State& state) {
    Fixture& f = Bench();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CCutsceneMgr::LoadCutsceneData(kName, false);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(CCutsceneMgr::ms_numHierarchies);
        // Teardown is needed before the next load but stays out of both clocks: total was closed
        // above, and the library's timer is paused here.
        state.PauseTiming();
        CCutsceneMgr::DeleteCutsceneData();
        state.ResumeTiming();
    }
    g_loadSeconds = total / double(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.memberBytes));
    state.counters["MiB"] = double(f.memberBytes) / (1024.0 * 1024.0);
}
BENCHMARK(LoadCutscene)->Unit(benchmark::kMillisecond);

// Every member's sectors read from the archive file into memory.
void PlainRead(benchmark::State& state) {
    Fixture& f = Bench();
    std::vector<uint8_t> out;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Opening and closing the file are part of the timed pass.
        std::FILE* image = std::fopen((f.root / formats::kCutsImageName).c_str(), "rb");
        for (const auto& r : f.archive.records) {
            // The vector keeps its capacity, so it allocates only when a member is larger than all
            // before it.
            out.resize(size_t(r.size) * formats::kSectorSize);
            // Positions are in sectors as well, hence the product for the byte offset.
            std::fseek(image, long(r.position) * long(formats::kSectorSize), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(out.data(), 1, out.size(), image));
        }
        std::fclose(image);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_plainSeconds = total / double(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.memberBytes));
    // This needs LoadCutscene to have run first, as the order of registration gives. If a filter
    // leaves it out, the counter is omitted. A load of 30 ms against a read of 10 ms shows 3.
    if (g_loadSeconds > 0 && g_plainSeconds > 0) state.counters["x_plain"] = g_loadSeconds / g_plainSeconds;
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
