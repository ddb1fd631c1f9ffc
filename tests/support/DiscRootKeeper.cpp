// Every test suite of the program that links this file ends with the disc
// that was in the drive when the program started: suites that mount the
// sample disc or a folder of their own would otherwise answer a later
// suite's "missing file" with theirs.
#include <gtest/gtest.h>

#include <string>

#include "host/Disc.h"

namespace {

class DiscRootKeeper : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override { m_root = platform::DiscRoot(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override {
        if (platform::DiscRoot() != m_root) platform::DiscMount(m_root);
    }

private:
    std::string m_root;
};

const bool kDiscRootKept = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DiscRootKeeper);
    return true;
}();

}  // namespace
