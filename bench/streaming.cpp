// Streaming a world image of a few hundred models and texture dictionaries
// through the disc-reader thread and the conversion into their stores, next
// to a plain sequential read of the same image in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/AlignedBufferFactory.h"
#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "host/Disc.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "formats/ByteWriter.h"
#include "formats/FileCache.h"
#include "formats/ModelImage.h"
#include "formats/ArchiveDirectory.h"
#include "formats/TexDictionary.h"

namespace {

// With two models each, 150 dictionaries give 300 models, indexed 1000 to 1299, and 450 files in
// the image.
constexpr int kDictionaries = 150;
constexpr int kModelsPerDictionary = 2;
constexpr int kModels = kDictionaries * kModelsPerDictionary;
constexpr int kFirstModel = 1000;

// Each dictionary holds one 32 by 32 picture in a single packed colour. Adding n to the colour
// makes the pictures differ, and the name "bark" plus n is what the materials of the models in the
// same group refer to.
std::vector<uint8_t> Dictionary(int n) {
    formats::TplPicture p;
    p.width = p.height = 32;
    p.rgba.assign(32 * 32, 0x30405000u + uint32_t(n));
    return formats::WriteTexDictionary({{"bark" + std::to_string(n), formats::WriteTplImage(p)}});
}

// The smallest clump that still needs its dictionary: one frame with no parent (-1), one geometry,
// and one atomic tying frame 0 to geometry 0. The material's name must match the picture written
// by Dictionary for the same number.
std::vector<uint8_t> Model(const std::string& frame, int dictionary) {
    formats::ModelClump clump;
    clump.frames = {{frame, -1}};
    clump.geometries.resize(1);
    clump.geometries[0].materials = {{"bark" + std::to_string(dictionary), {255, 255, 255, 255}}};
    clump.atomics = {{0, 0}};
    return formats::WriteModel({clump});
}

// Owns the image in both forms, in memory and as a temporary folder, and remembers which of the
// two is being read. The cache bytes stay here as a member so that UseDisc can adopt them again
// after a spell on the disc.
struct World {
    std::vector<int> txdSlots;
    size_t imageBytes = 0;
    std::vector<uint8_t> cache;
    std::string discRoot;
    bool onDisc = false;

    World() {
        if (!IsMemoryMgrReady()) InitMemoryMgr();
        CFileMgr::Initialise();
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        std::vector<formats::StreamFile> files;
        for (int d = 0; d < kDictionaries; ++d) {
            const std::string txd = "fen_tex" + std::to_string(d);
            files.push_back({txd + ".txd", Dictionary(d), 0});
            for (int m = 0; m < kModelsPerDictionary; ++m) {
                // The indexes run without gaps, so the loops over kFirstModel + i reach every
                // model. For example d = 3, m = 1 gives 1000 + 6 + 1 = 1007.
                const int index = kFirstModel + d * kModelsPerDictionary + m;
                const std::string name = "fen_prop" + std::to_string(index);
                CBaseModelInfo* mi = CModelInfo::AddSimpleModel(index, name.c_str());
                mi->SetTexDictionary(txd.c_str(), false);
                // Pushed once per model, so each dictionary's slot stands in the list twice in a
                // row. BM_ConvertOnly relies on this when it takes every second element.
                txdSlots.push_back(mi->m_txdSlot);
                files.push_back({name + ".dff", Model(name, d), 0});
            }
        }
        const formats::StreamArchive archive = formats::BuildStreamArchive(files);
        imageBytes = archive.img.size();
        cache = formats::BuildFileCache({{"Stream/World.dir", archive.dir}, {"Stream/world.img", archive.img}});
        AlignedBufferFactory::Instance().AdoptCache(cache, "bench");
        // The same files in a disc folder, read through the disc layer.
        std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so pattern names the new folder afterwards.
        // If it fails, discRoot stays empty, and that is how UseDisc knows there is no disc folder
        // to offer.
        if (mkdtemp(pattern.data()) != nullptr) {
            discRoot = pattern;
            formats::WriteHostFile(discRoot + "/Stream/World.dir", archive.dir);
            formats::WriteHostFile(discRoot + "/Stream/world.img", archive.img);
        }
        CStreaming::NewStreamingInfoBlock(kFirstModel, kModels);
        CStreaming::Init();
        if (!CdStreamInit(5)) std::fprintf(stderr, "bench_streaming: the disc reader did not start\n");
    }

    ~World() {
        // The error_code form keeps a failed removal from throwing out of the destructor, which
        // runs at program exit because the world is a static.
        std::error_code ec;
        if (!discRoot.empty()) std::filesystem::remove_all(discRoot, ec);
    }

    // Reads come from the file cache in memory, or from the disc folder.
    bool UseDisc(bool disc) {
        // onDisc starts false because the constructor has already adopted the cache, so a first
        // call asking for memory has nothing to do.
        if (disc == onDisc) return true;
        // The open image handle belongs to the source being left, so it is closed before the
        // switch. Zero then marks that no image is open, since only ids above zero are closed
        // here.
        if (CStreaming::sm_WorldImgFileId > 0) CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
        CStreaming::sm_WorldImgFileId = 0;
        if (disc) {
            AlignedBufferFactory::Instance().ReleaseCacheFile();
            if (discRoot.empty() || !platform::DiscMount(discRoot)) return false;
        } else {
            AlignedBufferFactory::Instance().AdoptCache(cache, "bench");
        }
        onDisc = disc;
        return true;
    }

    // Returns the stores to empty so that the next round of requests has real work to do. Models
    // go before dictionaries because their materials use the dictionaries' textures.
    void Unload() {
        for (int i = 0; i < kModels; ++i) CStreaming::RemoveModel(kFirstModel + i);
        for (int slot : txdSlots) CStreaming::RemoveTxd(slot);
    }
    // Only the models are requested here. The dictionaries are not asked for by name, though the
    // benchmarks' file counters include them.
    static void RequestAll() {
        for (int i = 0; i < kModels; ++i) CStreaming::RequestModel(kFirstModel + i, 0);
    }
    static bool AllLoaded() {
        for (int i = 0; i < kModels; ++i)
            if (!CStreaming::GetStreamingInfo(kFirstModel + i)->IsLoaded()) return false;
        return true;
    }
};

// Built on first use and shared by all the benchmarks of this program. What is loaded and which
// source is in use carry over from one benchmark to the next, so each one picks its source and
// does its own unloading.
World& TheWorld() {
    static World world;
    return world;
}

// The plain read: the whole image in channel-sized pieces through the file
// layer, nothing done with the bytes but a sum.
uint64_t PlainRead(std::vector<char>& chunk) {
    const int handle = CFileMgr::OpenFile("Stream/world.img", "r", 0x28000);
    uint64_t sum = 0;
    // Stops at the first read that returns nothing or an error. Only the first byte of each piece
    // is summed, which gives the caller a result to keep without adding the cost of walking the
    // data.
    for (int got; (got = CFileMgr::Read(handle, chunk.data(), int(chunk.size()))) > 0;) sum += uint8_t(chunk[0]);
    CFileMgr::CloseFile(handle);
    return sum;
}

// Every request through the frame's pipeline step: two channels, batches of
// back-to-back files, conversion into the stores.
int StreamAll() {
    int steps = 0;
    World::RequestAll();
    // An empty request count alone does not end the loop: both channels must be idle too, so that
    // a batch still being read or converted is counted in the time.
    while (CStreaming::ms_numModelsRequested > 0 || CStreaming::ms_channel[0].state != ChannelIdle ||
           CStreaming::ms_channel[1].state != ChannelIdle) {
        // -1 means no channel has failed. Any other value is the channel whose read is tried
        // again, and that step issues no new requests.
        if (CStreaming::ms_channelError != -1)
            CStreaming::RetryLoadFile(CStreaming::ms_channelError);
        else
            CStreaming::LoadRequestedModels();
        // A frame does its other work here; the reader thread runs meanwhile.
        std::this_thread::yield();
        ++steps;
    }
    return steps;
}

void BM_PlainSequentialRead(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.UseDisc(state.range(0) != 0)) return state.SkipWithError("no disc folder");
    // The buffer size is counted in sectors, hence the multiplication to get bytes.
    std::vector<char> chunk(size_t(CStreaming::ms_streamingBufferSize) * CStreaming::kSectorSize);
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(chunk));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.imageBytes));
}
BENCHMARK(BM_PlainSequentialRead)->Arg(0)->Arg(1)->ArgName("disc")->Unit(benchmark::kMillisecond);

// The pipeline, with a plain read of the same image timed in the same
// iteration: the ratio is the figure to watch.
void BM_StreamEveryEntry(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.UseDisc(state.range(0) != 0)) return state.SkipWithError("no disc folder");
    std::vector<char> chunk(size_t(CStreaming::ms_streamingBufferSize) * CStreaming::kSectorSize);
    double plain = 0, pipeline = 0;
    int steps = 0;
    bool complete = true;
    for (auto _ : state) {
        // Unloading and the plain read stay outside the benchmark's own time. The two steady_clock
        // measurements are taken separately and feed the counters below.
        state.PauseTiming();
        world.Unload();
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainRead(chunk));
        auto t1 = std::chrono::steady_clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        state.ResumeTiming();
        t0 = std::chrono::steady_clock::now();
        steps += StreamAll();
        t1 = std::chrono::steady_clock::now();
        pipeline += std::chrono::duration<double>(t1 - t0).count();
        // Checked after t1, so the walk over the models is not part of the pipeline figure. One
        // incomplete iteration is enough to leave the flag false for good.
        complete = complete && World::AllLoaded();
    }
    // The totals become milliseconds per iteration: 0.5 seconds over 100 iterations is 0.5 / 100 *
    // 1000 = 5 ms. The ratio needs no such division, as both totals cover the same iterations.
    const double n = double(state.iterations());
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["pipeline_ms"] = pipeline / n * 1e3;
    state.counters["ratio"] = plain > 0 ? pipeline / plain : 0;
    state.counters["steps"] = steps / n;
    state.counters["files"] = kModels + kDictionaries;
    if (!complete) state.SkipWithError("not every model was loaded");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.imageBytes));
}
BENCHMARK(BM_StreamEveryEntry)->Arg(0)->Arg(1)->ArgName("disc")->Unit(benchmark::kMillisecond);

// Where the time goes: the same files converted straight from memory, with
// no reader thread, no channels and no batching.
void BM_ConvertOnly(benchmark::State& state) {
    World& world = TheWorld();
    world.UseDisc(false);
    // Every file is copied here whole and without a size check, so the largest one must fit in
    // twice the streaming buffer size.
    std::vector<char> chunk(size_t(CStreaming::ms_streamingBufferSize) * 2 * CStreaming::kSectorSize);
    const int handle = CFileMgr::OpenFile("Stream/world.img", "r", 0x28000);
    std::vector<char> image(world.imageBytes);
    CFileMgr::Read(handle, image.data(), int(image.size()));
    CFileMgr::CloseFile(handle);
    std::vector<int> order;
    // Each dictionary comes right before its two models, so the textures are in the store when the
    // models that name them are converted.
    for (int d = 0; d < kDictionaries; ++d) {
        // Slots are listed once per model, so dictionary 3 is found at element 6. Adding kFirstTxd
        // turns a slot into an index of the streaming table, which models and dictionaries share.
        order.push_back(StreamIndex::kFirstTxd + world.txdSlots[size_t(d) * kModelsPerDictionary]);
        for (int m = 0; m < kModelsPerDictionary; ++m) order.push_back(kFirstModel + d * kModelsPerDictionary + m);
    }
    for (auto _ : state) {
        state.PauseTiming();
        world.Unload();
        state.ResumeTiming();
        for (int index : order) {
            CStreamingInfo* info = CStreaming::GetStreamingInfo(index);
            // Position and size are held in sectors; both are scaled to bytes to find the file
            // within the image.
            std::memcpy(chunk.data(), image.data() + size_t(info->m_position) * CStreaming::kSectorSize,
                        size_t(info->m_size) * CStreaming::kSectorSize);
            // No channel has read this file, so the status a read would have left is set by hand
            // before the conversion.
            info->m_status = STREAMSTATE_READING;
            CStreaming::ConvertBufferToObject(chunk.data(), index, 0);
        }
    }
    state.counters["files"] = kModels + kDictionaries;
}
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond);

// The synchronous load: one file per read, waited for.
void BM_LoadAllRequested(benchmark::State& state) {
    World& world = TheWorld();
    world.UseDisc(false);
    for (auto _ : state) {
        // Unloading and queueing the requests are left out of the time; only the load itself is
        // measured.
        state.PauseTiming();
        world.Unload();
        World::RequestAll();
        state.ResumeTiming();
        CStreaming::LoadAllRequestedModels(false);
    }
    // Each iteration starts by unloading, so this check after the loop speaks for the last
    // iteration only.
    if (!World::AllLoaded()) state.SkipWithError("not every model was loaded");
}
BENCHMARK(BM_LoadAllRequested)->Unit(benchmark::kMillisecond);

}  // namespace
