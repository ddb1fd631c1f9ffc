// Every program that links this file keeps its saved games in a folder of
// its own, made at the start and removed at the end, so no test reads or
// writes the player's saves; each suite ends with that folder back in use
// and no quota or injected fault left over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/SaveStore.h"

namespace {

class SaveFolderKeeper : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-saves-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
        Restore();
    }
    void OnTestSuiteEnd(const testing::TestSuite&) override { Restore(); }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }

private:
    void Restore() const {
        savestore::ClearFaults();
        savestore::SetQuota(0);
        savestore::SetFolder(m_root.empty() ? "./marrowfen-test-saves/save" : m_root + "/save");
    }
    std::string m_root;
};

const bool kSaveFolderKept = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SaveFolderKeeper);
    return true;
}();

}  // namespace
