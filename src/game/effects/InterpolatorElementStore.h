#pragma once
// The element store: every curve's key times and key values in two shared
// arrays, loaded whole from "Config/FxStore.st"; definitions hold indexes
// into them.
#include <vector>

class InterpolatorElementStore {
public:
    static void SetCounts(int keyTimes, int values);
    static int GetTsCount() { return ms_nTs; }
    static int GetValuesCount() { return ms_nValues; }
    static bool AreValuesAndTsPreloaded() { return true; }
    // Reads exactly the counts' key times and values; a file that is
    // missing or holds fewer is named and leaves the store empty.
    static void LoadStore(const char* path);
    // Uses the arrays directly (a test's).
    static void SetStore(std::vector<float> times, std::vector<float> values);

    static inline std::vector<float> m_ArrayOfTs;
    static inline std::vector<float> m_ArrayOfValues;

private:
    static inline int ms_nTs = 0;
    static inline int ms_nValues = 0;
};
