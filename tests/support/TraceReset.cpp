// Every test of the program that links this file ends with tracing off and
// the trace record empty: calls a test traces after its last Take (or in its
// tear-down) would otherwise open the next traced test's record.
#include <gtest/gtest.h>

#include "base/Trace.h"

namespace {

class TraceResetter : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo&) override {
        trace::Enable(false);
        trace::Clear();
    }
};

const bool kTraceResetAfterEachTest = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TraceResetter);
    return true;
}();

}  // namespace
