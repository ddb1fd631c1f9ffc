#pragma once
// An input file as the game reads it, checked the way every scripted run
// needs it: it reads, starts by connecting remote 0, plays only that remote
// and lets the stick and every button go by its end (a button left held
// would go on acting after the file, in a window).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"

// The file's events; empty, with the test failed, when it does not read.
inline std::vector<remote::InputEvent> ExpectInputLetsGoAtItsEnd(const std::string& file) {
    std::vector<remote::InputEvent> events;
    std::string error;
    if (!remote::ReadInputScriptFile(file, &events, &error) || events.empty()) {
        ADD_FAILURE() << file << ": " << (error.empty() ? "no events" : error);
        return {};
    }
    EXPECT_EQ(events.front().command, "connect") << file;
    bool stickHeld = false;
    std::vector<std::string> held;
    for (const remote::InputEvent& e : events) {
        EXPECT_EQ(e.chan, 0) << file << " line " << e.line;
        if (e.command == "stick") stickHeld = e.args != std::vector<std::string>{"0", "0"};
        if (e.command == "press") held.insert(held.end(), e.args.begin(), e.args.end());
        if (e.command == "release")
            for (const std::string& b : e.args) std::erase(held, b);
    }
    EXPECT_FALSE(stickHeld) << file << ": the stick is let go at the end";
    EXPECT_TRUE(held.empty()) << file << ": a button is still held at the end: " << (held.empty() ? "" : held.front());
    return events;
}
