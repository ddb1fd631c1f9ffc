// The game's "MissionFrame" trace read back frame by frame, for the tests
// that follow an errand through a played route.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace missionframes {

// A ped the scripts made, as a frame finds him.
struct Ped {
    int slot = -1, model = -1;
    float x = 0, y = 0, health = 0;
};

// One frame of the trace: the mission frame's fields and the other calls
// recorded after it, in the next frame's work.
struct Frame {
    int clock = 0, mission = -1, state = 0, remainingMs = -1, money = 0, bought = 0, weapon = -1, made = 0;
    std::string objective;
    float x = 0, y = 0;
    std::vector<Ped> peds;
    std::vector<std::string> calls;
};

inline std::vector<Frame> Read(const std::string& trace) {
    std::vector<Frame> frames(1);
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        Ped ped;
        if (std::sscanf(line.c_str(), "MissionPed(%d, %d, %f, %f, %f)", &ped.slot, &ped.model, &ped.x, &ped.y,
                        &ped.health) == 5) {
            frames.back().peds.push_back(ped);
            continue;
        }
        if (line.rfind("MissionFrame(", 0) != 0) {
            frames.back().calls.push_back(line);
            continue;
        }
        // The fields between the brackets; the pockets' text has no commas.
        std::vector<std::string> fields;
        const std::string inner = line.substr(13, line.size() - 14);
        for (size_t at = 0;;) {
            const size_t comma = inner.find(", ", at);
            fields.push_back(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 2;
        }
        if (fields.size() != 13 || line.back() != ')') {
            ADD_FAILURE() << "unread line: " << line;
            continue;
        }
        Frame f;
        f.clock = std::stoi(fields[0]);
        f.mission = std::stoi(fields[1]);
        f.state = std::stoi(fields[2]);
        f.objective = fields[3];
        f.remainingMs = std::stoi(fields[4]);
        f.money = std::stoi(fields[5]);
        f.bought = std::stoi(fields[6]);
        f.weapon = std::stoi(fields[8]);
        f.x = std::stof(fields[9]);
        f.y = std::stof(fields[10]);
        f.made = std::stoi(fields[11]);
        frames.push_back(f);
    }
    return frames;
}

}  // namespace missionframes
