// Reading all 382 statistics once over 500 missions in nested groups,
// beside the same group counts summed from a plain table of each group's
// mission indexes. The statistics are meant to cost at most three times the
// plain table. Read three ways: with the counts as they were at the last
// read (the statistics screen redrawn), with a mission's counts changed
// since (every group summed again, the missions in the log counted again),
// and with the mission table rebuilt since (every group searched for in the
// tree again as well).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"

namespace {

constexpr int kBenchMissions = 500;

// The groups the statistics read, as the mission tree names them.
const char* const kBenchGroups[] = {
    "Class_Dodgeball", "Class_Wrestling", "Class_Photography", "Class_English", "Class_Shop",    "Class_Art",
    "Class_Chem",      "Class_Biology",   "Class_Math",        "Class_Music",   "Class_Geography", "2_R03_GROUP",
    "MGCarniStriker",  "MGBaseballToss",  "MGShooting",        "MGDunkTank",    "C_Wrestling_2", "C_Wrestling_4",
    "C_Wrestling_5",   "3_R08_SignUp",    "3_R09_N",           "3_R09_P3",      "3_R09_G3",      "3_R09_J3",
    "3_R09_D3",
};
constexpr int kBenchGroupCount = static_cast<int>(sizeof kBenchGroups / sizeof kBenchGroups[0]);

struct BenchNode {
    uint32_t name = 0;
    int mission = -1;
    std::vector<int> children;
};

struct BenchState {
    uint16_t attempts = 0;
    uint16_t successes = 0;
    bool running = false;
};

// A mission tree: five chapters, each holding a "Classes" and a "Minigames"
// node over the groups, the groups' missions beneath them, and story
// missions beside them.
class BenchMissionTree final : public IStatsSources {
public:
    BenchMissionTree() {
        nodes.push_back({});
        int mission = 0;
        auto addMission = [&](int parent, const std::string& name) {
            const int node = AddNode(parent, name.c_str());
            nodes[size_t(node)].mission = mission;
            states.push_back({uint16_t(mission % 7), uint16_t(mission % 3), mission % 41 == 0});
            ++mission;
            return node;
        };
        for (int chapter = 1; chapter <= 5; ++chapter) {
            const int chapterNode = AddNode(0, ("Chapter" + std::to_string(chapter)).c_str());
            const int classes = AddNode(chapterNode, "Classes");
            const int games = AddNode(chapterNode, "Minigames");
            for (int g = 0; g < kBenchGroupCount; ++g) {
                const int group = AddNode(g < 11 ? classes : games, kBenchGroups[g]);
                for (int m = 0; m < 2; ++m) addMission(group, std::string(kBenchGroups[g]) + "_" + std::to_string(m));
            }
        }
        for (int chapter = 0; mission < kBenchMissions; chapter = (chapter + 1) % 5) {
            addMission(nodes[0].children[size_t(chapter)], "Story" + std::to_string(mission));
        }
        // The plain table: each group's mission indexes.
        for (int g = 0; g < kBenchGroupCount; ++g) {
            plainTable.emplace_back();
            MissionsOfGroup(HashUCstring(kBenchGroups[g]), plainTable.back());
        }
    }

    int MissionsNum() const override { return static_cast<int>(states.size()); }
    // The group search of the mission tree: a child of that name is the
    // group (its own mission and its direct mission children count) and
    // ends the search at its level; other children are searched beneath.
    void MissionsOfGroup(uint32_t groupHash, std::vector<int>& out) const override { Search(0, groupHash, out); }
    void SumGroupCounts(const int* missions, int count, int& attempts, int& successes) const override {
        attempts = successes = 0;
        for (int i = 0; i < count; ++i) {
            const BenchState& state = states[size_t(missions[i])];
            attempts += state.attempts - (state.running ? 1 : 0);
            successes += state.successes;
        }
    }
    int MissionsShownInLog() const override {
        int shown = 0;
        for (const BenchState& state : states) shown += state.successes > 0 ? 1 : 0;
        return shown;
    }

    std::vector<BenchNode> nodes;
    std::vector<BenchState> states;
    std::vector<std::vector<int>> plainTable;

private:
    int AddNode(int parent, const char* name) {
        BenchNode node;
        node.name = HashUCstring(name);
        nodes.push_back(node);
        const int index = static_cast<int>(nodes.size()) - 1;
        nodes[size_t(parent)].children.push_back(index);
        return index;
    }
    void Search(int node, uint32_t groupHash, std::vector<int>& out) const {
        for (int child : nodes[size_t(node)].children) {
            const BenchNode& c = nodes[size_t(child)];
            if (c.name == groupHash) {
                if (c.mission >= 0) out.push_back(c.mission);
                for (int grandchild : c.children) {
                    if (nodes[size_t(grandchild)].mission >= 0) out.push_back(nodes[size_t(grandchild)].mission);
                }
                return;
            }
            if (!c.children.empty()) Search(child, groupHash, out);
        }
    }
};

void BM_StatsReadAll(benchmark::State& state) {
    BenchMissionTree tree;
    SetStatsSources(&tree);
    CStats::Initialise();
    const int64_t change = state.range(0);
    for (auto _ : state) {
        if (change >= 1) ++tree.missionCountsGeneration;
        if (change >= 2) ++tree.missionTableGeneration;
        int sum = 0;
        float fsum = 0.0f;
        for (int stat = 0; stat < CStats::kNumStats; ++stat) {
            switch (CStats::GetKind(stat)) {
            case CStatInfo::NUMBER:
            case CStatInfo::PERCENTAGE:
            case CStatInfo::DISTANCE: fsum += CStats::GetAsFloat(stat); break;
            case CStatInfo::TEXT: sum += CStats::GetAsString(stat) != nullptr ? 1 : 0; break;
            default: sum += CStats::GetAsInt(stat); break;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fsum);
    }
    CStats::Shutdown();
    SetStatsSources(nullptr);
}
BENCHMARK(BM_StatsReadAll)->ArgName("changed")->Arg(0)->Arg(1)->Arg(2);

void BM_PlainGroupTable(benchmark::State& state) {
    BenchMissionTree tree;
    for (auto _ : state) {
        int sum = 0;
        for (const std::vector<int>& group : tree.plainTable) {
            int attempts = 0, successes = 0;
            for (int mission : group) {
                const BenchState& s = tree.states[size_t(mission)];
                attempts += s.attempts - (s.running ? 1 : 0);
                successes += s.successes;
            }
            sum += attempts + successes;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainGroupTable);

}  // namespace
