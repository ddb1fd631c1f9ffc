#pragma once
// The engines a traced run heard ("CarQueue::AddCarItem(slot, model)",
// "CarAudioItem::EngineHeard(slot, volume)", "CarQueue::RemoveCarItem(slot)"):
// the volumes each car item of a vehicle of one model heard, from its adding
// to its removal, and whether one of them passed the listener, rising from
// near silence to a clear peak and falling back again.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace engineheard {

inline std::vector<std::vector<int>> HeardOfModel(const std::string& trace, int model) {
    std::vector<std::vector<int>> passes;
    int open[16];
    std::fill(std::begin(open), std::end(open), -1);  // the pass each slot now feeds
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        int slot = -1, value = 0;
        if (std::sscanf(line.c_str(), "CarQueue::AddCarItem(%d, %d)", &slot, &value) == 2) {
            if (slot < 0 || slot >= 16) continue;
            open[slot] = value == model ? static_cast<int>(passes.size()) : -1;
            if (value == model) passes.emplace_back();
        } else if (std::sscanf(line.c_str(), "CarQueue::RemoveCarItem(%d)", &slot) == 1) {
            if (slot >= 0 && slot < 16) open[slot] = -1;
        } else if (std::sscanf(line.c_str(), "CarAudioItem::EngineHeard(%d, %d)", &slot, &value) == 2) {
            if (slot >= 0 && slot < 16 && open[slot] >= 0) passes[static_cast<size_t>(open[slot])].push_back(value);
        }
    }
    return passes;
}

// A peak of at least `loud`, with a volume below a third of it before and
// after (a vehicle that stops beyond the listener holds its engine there).
inline bool RoseAndFell(const std::vector<int>& heard, int loud = 300) {
    if (heard.empty()) return false;
    const auto peak = std::max_element(heard.begin(), heard.end());
    if (*peak < loud) return false;
    const auto faint = [&](int v) { return v * 3 < *peak; };
    return std::any_of(heard.begin(), peak, faint) && std::any_of(peak, heard.end(), faint);
}

}  // namespace engineheard
