#pragma once
// An input file of a two-player run, checked the way such a run needs it:
// it reads, connects both remotes before anything else, plays only those
// two and lets each remote's buttons and pointer go by its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"

inline void ExpectBothRemotesLetGoAtItsEnd(const std::string& file) {
    std::vector<remote::InputEvent> events;
    std::string error;
    ASSERT_TRUE(remote::ReadInputScriptFile(file, &events, &error)) << file << ": " << error;
    ASSERT_GE(events.size(), 2u) << file;
    EXPECT_EQ(events[0].command, "connect") << file;
    EXPECT_EQ(events[1].command, "connect") << file;
    EXPECT_NE(events[0].chan, events[1].chan) << file;
    std::map<int, std::vector<std::string>> held;
    std::map<int, bool> pointing, stick;
    for (const remote::InputEvent& e : events) {
        EXPECT_TRUE(e.chan == 0 || e.chan == 1) << file << " line " << e.line;
        if (e.command == "press") held[e.chan].insert(held[e.chan].end(), e.args.begin(), e.args.end());
        if (e.command == "release")
            for (const std::string& b : e.args) std::erase(held[e.chan], b);
        if (e.command == "pointer") pointing[e.chan] = e.args != std::vector<std::string>{"off"};
        if (e.command == "stick") stick[e.chan] = e.args != std::vector<std::string>{"0", "0"};
    }
    for (const auto& [chan, buttons] : held) EXPECT_TRUE(buttons.empty()) << file << ": remote " << chan << " holds a button";
    for (const auto& [chan, on] : pointing) EXPECT_FALSE(on) << file << ": remote " << chan << " still points";
    for (const auto& [chan, on] : stick) EXPECT_FALSE(on) << file << ": remote " << chan << " holds its stick";
}
