#pragma once
// The ambience tables: "audio/config/Triggers.txt" (a trigger volume's
// ambience) and "audio/CONFIG/AreaAmbi.txt" (an area's ambiences). One
// record a line, tab-separated: place (trigger or area name), stream name,
// volume, start hour:minute, end hour:minute, "in:" fade-in ms, "out:"
// fade-out ms, and the weather letters (F fall, W winter, P spring,
// S summer, R rain, X the winter holiday; "all" or nothing for every one).
// "#" starts a comment; the trigger table also skips lines shorter than 5
// characters. Lines that do not read, and records past a table's bound,
// are named by file and line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kTriggerAmbienceFile = "audio/config/Triggers.txt";
constexpr const char* kAreaAmbienceFile = "audio/CONFIG/AreaAmbi.txt";
constexpr size_t kAmbienceMaxLine = 511;
constexpr int kAmbienceMaxBytes = 256 * 1024;
// The trigger table's records and an area's slots.
constexpr size_t kMaxTriggerAmbiences = 200;
constexpr int kAreaAmbienceSlots = 6;

// The weather mask's bits.
constexpr uint8_t kWeatherFall = 0x01, kWeatherWinter = 0x02, kWeatherSpring = 0x04, kWeatherSummer = 0x08,
                  kWeatherRain = 0x10, kWeatherHoliday = 0x20, kWeatherAll = 0x3F;

// The mask of a weather text: "all" (any case) or an empty text sets every
// bit, then each of the letters F, W, P, S, R, X found anywhere (any case)
// sets its own.
uint8_t WeatherMaskOf(std::string_view text);

struct AmbienceLine {
    int line = 0;
    std::string place;   // trigger name, or the area's name
    int area = -1;       // the area's code in the area table
    std::string stream;
    float volume = 0.0f;
    uint8_t startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    int fadeIn = 0, fadeOut = 0;
    uint8_t weather = kWeatherAll;
};

// The records of a file's text in file order. areaFile: the first word is
// an area's name (unknown names are named and skipped) and an area keeps
// its first six records; otherwise a trigger's, and the table keeps its
// first 200.
std::vector<AmbienceLine> ReadAmbienceLines(std::string_view text, const char* fileName, bool areaFile,
                                            std::vector<std::string>& errors);

// A record's line (no line break).
std::string AmbienceLineText(const AmbienceLine& line, std::string_view weather);

}  // namespace formats
