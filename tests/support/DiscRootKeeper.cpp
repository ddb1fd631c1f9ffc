// Every test suite of the program that links this file ends with the disc
// that was in the drive when the program started: suites that mount the
// sample disc or a folder of their own would otherwise answer a later
// suite's "missing file" with theirs.
#include <gtest/gtest.h>

#include <string>

#include "host/Disc.h"
#include "support/DiscRootKeeper.h"

namespace {

class DiscRootKeeper : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override { m_root = platform::DiscRoot(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override {
        if (platform::DiscRoot() != m_root) platform::DiscMount(m_root);
    }

    std::string m_root;
};

DiscRootKeeper* g_keeper = nullptr;

const bool kDiscRootKept = [] {
    g_keeper = new DiscRootKeeper;
    testing::UnitTest::GetInstance()->listeners().Append(g_keeper);
    return true;
}();

}  // namespace

void KeepDiscRootAs(const std::string& root) {
    if (g_keeper != nullptr) g_keeper->m_root = root;
}
