#pragma once
// Mission tables for tests: a mission tree compiled from text and handed to
// the global mission manager, which forgets it again when the table goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/CompressedActionTree.h"
#include "game/missions/MissionMgr.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "writers/actiontree/CatText.h"

namespace missiontest {

// The catalogues registered, unless the registry already knows the record.
inline void EnsureMissionRegistries() {
    if (Track::m_TrackRegistry.GetFactory(ActionTreeName("MissionData")) != nullptr) return;
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    Track::Init();
    Condition::Init();
}

inline std::unique_ptr<ActionNodeBankWithCompressedData> CompileTree(const std::string& text, std::string* error) {
    EnsureMissionRegistries();
    std::vector<uint8_t> image;
    if (!actc::CompileCatText(text, &image, error)) return nullptr;
    return std::unique_ptr<ActionNodeBankWithCompressedData>(
        CompressedActionTree::decompress(image.data(), image.size(), "Missions.cat", error));
}

// One "MissionData" track line per mission: `md<name> MissionData <fields>`
// and a playable node `<name>` with "Active", "Run", "Succeed", "Fail" and
// "Missed" leaves.
struct MissionEntry {
    std::string name;
    std::string fields;  // e.g. "m_nType 1 m_bRestartable 1"
    std::string conditions;  // ids after "if", empty for none
};

inline std::string MissionTreeText(const std::vector<MissionEntry>& missions, const std::string& prelude = "") {
    std::string text = prelude + "track mark Print s32 8 1\n";
    for (const MissionEntry& m : missions) text += "track md" + m.name + " MissionData " + m.fields + "\n";
    text += "bank MissionBank {\n";
    for (const MissionEntry& m : missions) {
        text += "  playable " + m.name + (m.conditions.empty() ? "" : " if " + m.conditions) + " play md" + m.name +
                " {\n";
        for (const char* child : {"Active", "Run", "Succeed", "Fail", "Missed"})
            text += std::string("    leaf ") + child + " play mark\n";
        text += "  }\n";
    }
    text += "}\n";
    return text;
}

// The table of the global manager for a test's lifetime.
class MissionTable {
public:
    explicit MissionTable(const std::string& text) {
        std::string error;
        m_Tree = CompileTree(text, &error);
        EXPECT_TRUE(m_Tree) << error;
        g_MissionMgr.Term();
        g_MissionMgr.InitFromTree(m_Tree.get());
        g_MissionMgr.Reset();
    }
    explicit MissionTable(const std::vector<MissionEntry>& missions, const std::string& prelude = "")
        : MissionTable(MissionTreeText(missions, prelude)) {}
    // A table replaced by another is the other's to end.
    ~MissionTable() {
        if (g_MissionMgr.GetRoot() != m_Tree.get()) return;
        g_MissionMgr.Reset();
        g_MissionMgr.Term();
    }
    MissionTable(const MissionTable&) = delete;
    MissionTable& operator=(const MissionTable&) = delete;

    ActionNode* Root() const { return m_Tree.get(); }

private:
    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
};

// Missions with these names and no fields, for tests that only look them up.
inline std::unique_ptr<MissionTable> NamedMissions(const std::vector<std::string>& names) {
    std::vector<MissionEntry> entries;
    for (const std::string& name : names) entries.push_back({name, "", ""});
    return std::make_unique<MissionTable>(entries);
}

}  // namespace missiontest
