// Matching a loaded action tree of a few hundred nodes against a plain walk
// over the same nodes; also the same tree with conditions of classes a list
// evaluates through their virtual Match (as catalogue conditions are).
// Loading the always-loaded trees of an archive of a few MiB against a plain
// read of the same bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "formats/CatFile.h"
#include "formats/ArchiveWriters.h"
#include "formats/FileCache.h"
#include "base/AlignedBufferFactory.h"
#include "base/FileMgr.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "game/actiontree/Catalogues.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/EngineTracks.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

namespace {

using namespace formats;

constexpr int kBanks = 20;
constexpr int kLeavesPerBank = 15;

// Root { Bank i [time >= 0] { Leaf j [typical lists that fail] } } with
// only the very last leaf matching, so a match visits every node.
std::vector<uint8_t> BuildFixture() {
    CatWriter w;
    int always = w.AddCondition(PlayTimeCondition(0.0f, 5));
    int later = w.AddCondition(PlayTimeCondition(100.0f, 5));
    int notMarker = w.AddCondition(SimpleCondition("NOT"));
    int orMarker = w.AddCondition(SimpleCondition("OR"));
    int no = w.AddCondition(SimpleCondition("False"));
    const std::vector<std::vector<int>> lists = {
        {always, later},                       // A and B: fails at B
        {notMarker, always},                   // NOT A
        {no, orMarker, later},                 // A or B, both false
        {always, notMarker, always, later},
        {later},
    };
    CatNode root;
    root.m_Name = "Bench";
    for (int b = 0; b < kBanks; ++b) {
        CatNode& bank = root.Add(CatNode('b', "Bank" + std::to_string(b)));
        bank.m_Conditions = {always};
        for (int l = 0; l < kLeavesPerBank; ++l) {
            CatNode& leaf = bank.Add(CatNode('l', "Leaf" + std::to_string(b) + "_" + std::to_string(l)));
            bool last = b == kBanks - 1 && l == kLeavesPerBank - 1;
            leaf.m_Conditions = last ? std::vector<int>{always, notMarker, no} : lists[(b + l) % lists.size()];
        }
    }
    return w.Write(root);
}

// Classes of their own, as catalogue conditions are: a list evaluates them
// through Match.
struct OwnPlayTime final : ConditionActionNodePlayTime {};
struct OwnFalse final : ConditionFalse {};

// The same tree built in memory, with every play-time and false condition
// replaced by a twin of its own class (the markers stay).
struct OwnClassTree {
    std::vector<std::unique_ptr<ActionNode>> nodes;
    std::vector<std::unique_ptr<Condition>> conditions;
    ActionNode* root = nullptr;

    Condition* Twin(Condition* condition) {
        if (auto* playTime = dynamic_cast<ConditionActionNodePlayTime*>(condition)) {
            auto twin = std::make_unique<OwnPlayTime>();
            twin->m_fValue = playTime->m_fValue;
            twin->m_Operator = playTime->m_Operator;
            conditions.push_back(std::move(twin));
        } else if (dynamic_cast<ConditionFalse*>(condition)) {
            conditions.push_back(std::make_unique<OwnFalse>());
        } else {
            return condition;
        }
        return conditions.back().get();
    }
    ActionNode* Copy(ActionNode* node) {
        ActionNodeImplementation* copy;
        if (dynamic_cast<ActionNodeBank*>(node))
            copy = new ActionNodeBank;
        else
            copy = new ActionNodePlayableLeafImplementation;
        nodes.emplace_back(copy);
        copy->m_Name = node->GetName();
        for (int i = 0; i < node->GetConditionCount(); ++i) copy->AddCondition(Twin(node->GetCondition(i)));
        for (int i = 0; i < node->GetChildCount(); ++i) copy->AddChildActionNode(Copy(node->GetChild(i)));
        return copy;
    }
};

struct Fixture {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::vector<ActionNode*> nodes;  // pre-order
    OwnClassTree ownClassTree;
    ActionController controller;
    ActionContext context;

    Fixture() {
        // The play-time, false and marker conditions are classes of the
        // game's catalogue: without it the stored lists would name classes
        // no registry knows.
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        std::vector<uint8_t> image = BuildFixture();
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Bench.cat"));
        std::vector<ActionNode*> stack{tree.get()};
        while (!stack.empty()) {
            ActionNode* node = stack.back();
            stack.pop_back();
            nodes.push_back(node);
            for (int i = node->GetChildCount(); i-- > 0;) stack.push_back(node->GetChild(i));
        }
        ownClassTree.root = ownClassTree.Copy(tree.get());
        context.m_pController = &controller;
        controller.m_fNodeTime = 1.0f;
    }
};

Fixture& Get() {
    static Fixture s_Fixture;
    return s_Fixture;
}

void MatchTree(benchmark::State& state, ActionNode* root) {
    Fixture& f = Get();
    // Only the last leaf (last in pre-order) matches: every node is visited.
    ActionNode* answer = root->Match(&f.context);
    if (f.nodes.size() != 1 + kBanks * (1 + kLeavesPerBank) || answer == nullptr ||
        answer->GetName() != f.nodes.back()->GetName()) {
        state.SkipWithError("the fixture tree does not match as built");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(root->Match(&f.context));
    state.counters["nodes"] = static_cast<double>(f.nodes.size());
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MatchTree(benchmark::State& state) { MatchTree(state, Get().tree.get()); }
BENCHMARK(BM_MatchTree);

// The same lists with conditions of classes the lists do not know.
void BM_MatchTreeOwnClassConditions(benchmark::State& state) { MatchTree(state, Get().ownClassTree.root); }
BENCHMARK(BM_MatchTreeOwnClassConditions);

// The same nodes visited in the same order, reading each node's name and
// condition count through the node interface.
void BM_PlainWalk(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (ActionNode* node : f.nodes) sum += node->GetName().m_Value + static_cast<uint32_t>(node->GetConditionCount());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["walks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainWalk);

// The archive: the 68 always-loaded trees, each of 30 banks of 12 leaves
// with conditions and a track record apiece (about 40 KiB a tree).
struct ArchiveFixture {
    size_t imageSize = 0;

    ArchiveFixture() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        std::vector<formats::NamedBytes> members;
        for (const char* const* path = ActionTreeArchive::StaticActionTrees; *path; ++path) {
            std::string file(*path);
            file = file.substr(file.rfind('/') + 1);
            const std::string base = file.substr(0, file.size() - 4);
            CatWriter w;
            int early = w.AddCondition(PlayTimeCondition(0.5f, 5));
            int late = w.AddCondition(PlayTimeCondition(2.0f, 2));
            CatNode root('b', base);
            for (int b = 0; b < 30; ++b) {
                CatNode& bank = root.Add(CatNode('b', base + "Bank" + std::to_string(b)));
                bank.m_Conditions = {early};
                for (int l = 0; l < 12; ++l) {
                    CatNode& leaf = bank.Add(CatNode('l', "Move" + std::to_string(b) + "_" + std::to_string(l)));
                    leaf.m_Conditions = {early, late};
                    CatTrack track;
                    track.m_ClassName = "Print";
                    track.m_Values = {F32(12, 0.1f * float(l)), F32(16, 1.0f)};
                    track.m_Texts = {{28, base + " move " + std::to_string(b * 12 + l)}};
                    leaf.m_Tracks = {w.AddTrack(track)};
                }
            }
            members.push_back({base + ".cat", w.Write(root)});
        }
        formats::DirImage archive = formats::BuildDirImage(members);
        imageSize = archive.img.size();
        AlignedBufferFactory::Instance().AdoptCache(
            formats::BuildFileCache({{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}}), "bench cache");
        ActionTreeArchive::ReadDirectory();
    }
};

ArchiveFixture& GetArchive() {
    static ArchiveFixture s_Fixture;
    return s_Fixture;
}

void BM_LoadStaticTrees(benchmark::State& state) {
    ArchiveFixture& fixture = GetArchive();
    for (auto _ : state) {
        auto* root = new ActionNodeBank;
        root->m_Name.SetString("Global");
        ActionNode::m_Root = root;
        ActionNode::InitStaticActionTrees();
        if (root->GetChildCount() != ActionTreeArchive::kStaticTreeCount) state.SkipWithError("trees missing");
        state.PauseTiming();
        for (int i = root->GetChildCount() - 1; i >= 0; --i) {
            ActionNode* tree = root->GetChild(i);
            root->RemoveChildActionNode(tree);
            delete tree;
        }
        delete root;
        ActionNode::m_Root = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.imageSize));
    state.counters["archive_bytes"] = double(fixture.imageSize);
}
BENCHMARK(BM_LoadStaticTrees)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheArchive(benchmark::State& state) {
    ArchiveFixture& fixture = GetArchive();
    std::vector<uint8_t> bytes(fixture.imageSize);
    for (auto _ : state) {
        int handle = CFileMgr::OpenFile("Act/Act.IMG", "r");
        int got = CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
        CFileMgr::CloseFile(handle);
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.imageSize));
}
BENCHMARK(BM_PlainReadOfTheArchive)->Unit(benchmark::kMillisecond);

}  // namespace
