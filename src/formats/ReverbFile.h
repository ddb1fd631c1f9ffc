#pragma once
// The reverb regions "audio/CONFIG/rev.txt": per line an area's name, an
// optional trigger name, the mode word (OFF, HQ or STD, any case), the
// window start and end as hour:minute, and up to six values (decay time,
// reverb delay, one unused, reflections, diffusion, room). Values a line
// leaves out keep the previous line's (the first line's start from the
// defaults). Blank-separated; "#" lines and lines shorter than 20
// characters are skipped; lines that do not read are named by file and
// line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kReverbFile = "audio/CONFIG/rev.txt";
constexpr size_t kReverbMaxLine = 511;
constexpr int kReverbMaxBytes = 256 * 1024;
// An area's regions (a byte count) and the whole file's.
constexpr size_t kMaxReverbRegionsPerArea = 255;
constexpr size_t kMaxReverbRegions = 1024;
constexpr int kReverbValues = 6;
constexpr float kReverbDefaults[kReverbValues] = {1.49f, 0.011f, 0.0f, -2602.0f, 1.0f, -1000.0f};

// "OFF" 0, "HQ" 1, "STD" 2 (any case, at most 64 characters); -1 else.
int ReverbModeOf(std::string_view word);

struct ReverbLine {
    int line = 0;
    int area = -1;
    std::string areaName;
    std::string trigger;  // empty: the whole area
    int mode = 0;
    uint8_t startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    float values[kReverbValues] = {};
};

std::vector<ReverbLine> ReadReverbLines(std::string_view text, const char* fileName,
                                        std::vector<std::string>& errors);

std::string ReverbLineText(const ReverbLine& line);

}  // namespace formats
