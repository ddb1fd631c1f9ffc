/*
 * Reads tab-separated ambience lines into records and formats a record back into a line. The
 * reader splits a line with sscanf, checks the ranges, turns the weather text into a mask and then
 * applies the area or trigger limit. A line that fails a check adds a message to the caller's list
 * and is left out, and reading goes on with the next.
 */
#include "formats/AmbienceFiles.h"

#include <cctype>
#include <cstdio>

#include "formats/AreaNames.h"
#include "formats/BankSetFiles.h"
#include "formats/LoaderLine.h"

namespace formats {

// Works letter by letter, not word by word: "Wr" gives 0x02 | 0x10 = 0x12, and "summer" gives 0x18
// because its last letter also counts as R. A text with none of the letters, such as "none", gives
// 0.
uint8_t WeatherMaskOf(std::string_view text) {
    uint8_t mask = 0;
    if (text.empty() || EqualNoCase(text, "all")) mask = kWeatherAll;
    static constexpr struct {
        char letter;
        uint8_t bit;
    } kLetters[] = {{'F', kWeatherFall},   {'W', kWeatherWinter}, {'P', kWeatherSpring},
                    {'S', kWeatherSummer}, {'R', kWeatherRain},   {'X', kWeatherHoliday}};
    for (char c : text) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const auto& l : kLetters)
            if (up == l.letter) mask |= l.bit;
    }
    return mask;
}

std::vector<AmbienceLine> ReadAmbienceLines(std::string_view text, const char* fileName, bool areaFile,
                                            std::vector<std::string>& errors) {
    std::vector<AmbienceLine> out;
    int perArea[kAreaCount] = {};
    int number = 0;
    size_t at = 0;
    std::string_view raw;
    while (NextTextLine(text, at, number, raw)) {
        if (raw.size() > kAmbienceMaxLine) {
            errors.push_back(LineMessage(fileName, number, "line longer than 511 characters"));
            continue;
        }
        // These lines, and the short trigger lines below, are passed over without a message.
        if (raw.empty() || raw.front() == '#' || raw.find('\t') == std::string_view::npos) continue;
        if (!areaFile && raw.size() < 5) continue;
        // sscanf needs a terminated string, which a view into the file's text is not.
        const std::string line(raw);
        // Each size is one more than the %63s width, for the terminator. The zeroed weather stays
        // empty when the line has none, and so becomes the full mask.
        char place[64] = {}, stream[64] = {}, weather[64] = {};
        float volume = 0.0f;
        unsigned sh = 0, sm = 0, eh = 0, em = 0;
        int in = 0, outMs = 0;
        // The weather text is the table's last and may be left out.
        const int got = std::sscanf(line.c_str(), "%63s\t%63s\t%f\t%u:%u\t%u:%u\tin:%d\tout:%d\t%63s", place,
                                    stream, &volume, &sh, &sm, &eh, &em, &in, &outMs, weather);
        // Nine conversions are a line without weather, ten one with it. %s stops at any white
        // space, so a name with a space in it throws the later fields out of step.
        if (got < 9) {
            errors.push_back(LineMessage(fileName, number,
                                         "expected place, stream, volume, start h:m, end h:m, in:ms, out:ms"));
            continue;
        }
        // Hour 24 is accepted. These bounds also let the times fit the record's 8-bit fields.
        if (sh > 24 || eh > 24 || sm > 59 || em > 59 || in < 0 || outMs < 0) {
            errors.push_back(LineMessage(fileName, number, "a time outside the day or a negative fade"));
            continue;
        }
        if (areaFile && std::string_view(weather).size() > 31) {
            errors.push_back(LineMessage(fileName, number, "a weather text longer than 31 characters"));
            continue;
        }
        AmbienceLine rec;
        rec.line = number;
        rec.place = place;
        rec.stream = stream;
        rec.volume = volume;
        rec.startHour = static_cast<uint8_t>(sh);
        rec.startMinute = static_cast<uint8_t>(sm);
        rec.endHour = static_cast<uint8_t>(eh);
        rec.endMinute = static_cast<uint8_t>(em);
        rec.fadeIn = in;
        rec.fadeOut = outMs;
        rec.weather = WeatherMaskOf(weather);
        if (areaFile) {
            rec.area = AreaOfName(place);
            if (rec.area < 0) {
                errors.push_back(LineMessage(fileName, number, std::string("no area is called \"") + place + "\""));
                continue;
            }
            // The index is known not to be negative here, and only accepted lines are counted, so
            // rejected ones use up no slot.
            if (perArea[rec.area] >= kAreaAmbienceSlots) {
                errors.push_back(LineMessage(fileName, number, std::string("area ") + place +
                                                                   " already has six ambiences; line dropped"));
                continue;
            }
            ++perArea[rec.area];
        } else if (out.size() >= kMaxTriggerAmbiences) {
            errors.push_back(LineMessage(fileName, number, "the table holds 200 trigger ambiences; line dropped"));
            continue;
        }
        out.push_back(std::move(rec));
    }
    return out;
}

// The weather comes from the caller's text; the record's mask is not consulted. Minutes get two
// digits, as in 6:05. With an empty weather the line ends in a tab and reads back as all weathers.
// Text past 599 characters is cut.
std::string AmbienceLineText(const AmbienceLine& l, std::string_view weather) {
    char buf[600];
    std::snprintf(buf, sizeof buf, "%s\t%s\t%g\t%u:%02u\t%u:%02u\tin:%d\tout:%d\t%.*s", l.place.c_str(),
                  l.stream.c_str(), static_cast<double>(l.volume), unsigned(l.startHour), unsigned(l.startMinute),
                  unsigned(l.endHour), unsigned(l.endMinute), l.fadeIn, l.fadeOut, int(weather.size()),
                  weather.data());
    return buf;
}

}  // namespace formats
