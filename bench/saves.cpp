// A slot saved and loaded back through the save manager's path: the record
// built from the game's systems, its checksum and tail, the safe write
// (temporary file, flush, rename, folder flush); then the read, the checks
// and the distribution. Beside each, the plain form: the same bytes written
// with the same flushes and rename, and read back with no check.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/MemoryMgr.h"
#include "game/frontend/GameData.h"
#include "host/SaveStore.h"

namespace {

using NSaveDataStructures::GameData;

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-bench-saves-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::exit(1);
        if (!IsMemoryMgrReady()) InitMemoryMgr();
        savestore::SetFolder(pattern + "/save");
        static std::string root = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
        return pattern;
    }();
    return folder;
}

GameData& Record() {
    static const std::unique_ptr<GameData> record = std::make_unique<GameData>();
    return *record;
}

void SaveSlot(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        NSaveDataStructures::FillGameDataStructure(Record());
        if (savestore::Write("GrispFile1", Record().m_Bytes, GameData::kFileSize) != savestore::kOk)
            state.SkipWithError("the write failed");
    }
}
BENCHMARK(SaveSlot)->Unit(benchmark::kMicrosecond);

void PlainWrite(benchmark::State& state) {
    const std::string folder = Folder() + "/plain";
    std::filesystem::create_directories(folder + ".partial");
    std::filesystem::create_directories(folder);
    const std::string temporary = folder + ".partial/slot", path = folder + "/slot";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0660);
        if (fd < 0 || ::write(fd, Record().m_Bytes, GameData::kFileSize) != ssize_t(GameData::kFileSize))
            state.SkipWithError("the write failed");
        ::fsync(fd);
        ::close(fd);
        std::rename(temporary.c_str(), path.c_str());
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}
BENCHMARK(PlainWrite)->Unit(benchmark::kMicrosecond);

void LoadSlot(benchmark::State& state) {
    Folder();
    NSaveDataStructures::FillGameDataStructure(Record());
    savestore::Write("GrispFile1", Record().m_Bytes, GameData::kFileSize);
    GameData& loaded = GameData::getInstance();
    for (auto _ : state) {
        if (savestore::Read("GrispFile1", loaded.m_Bytes, GameData::kFileSize) != savestore::kOk ||
            NSaveDataStructures::DistributeGameDataStructure(loaded).verdict != NSaveDataStructures::Verdict::kSound)
            state.SkipWithError("the load failed");
    }
}
BENCHMARK(LoadSlot)->Unit(benchmark::kMicrosecond);

// The load's share that is checking: the read and every test, no
// distribution.
void CheckSlot(benchmark::State& state) {
    GameData& loaded = GameData::getInstance();
    for (auto _ : state) {
        if (savestore::Read("GrispFile1", loaded.m_Bytes, GameData::kFileSize) != savestore::kOk ||
            NSaveDataStructures::CheckCompatibility(loaded).verdict != NSaveDataStructures::Verdict::kSound)
            state.SkipWithError("the check failed");
    }
}
BENCHMARK(CheckSlot)->Unit(benchmark::kMicrosecond);

void PlainRead(benchmark::State& state) {
    const std::string path = Folder() + "/plain/slot";
    GameData& loaded = GameData::getInstance();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, loaded.m_Bytes, GameData::kFileSize) != ssize_t(GameData::kFileSize))
            state.SkipWithError("the read failed");
        ::close(fd);
        benchmark::DoNotOptimize(loaded.m_Bytes[0]);
    }
}
BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);

}  // namespace
