/*
 * Turns the text of reverb regions into records, and a record back into one line of such text.
 * ReadReverbLines goes through the text once; each line is scanned into working copies of the
 * carried numbers, and these are stored back just when the line is accepted, so a refused line
 * leaves nothing behind for the next. ReverbModeOf tells the two line shapes apart: the mode word
 * comes second, or third after a trigger name. A refused line adds a message to errors and reading
 * goes on.
 */
#include "formats/ReverbFile.h"

#include <cctype>
#include <cstdio>

#include "formats/AreaNames.h"
#include "formats/BankSetFiles.h"
#include "formats/LoaderLine.h"

namespace formats {

int ReverbModeOf(std::string_view word) {
    if (word.size() > 64) return -1;
    if (EqualNoCase(word, "OFF")) return 0;
    if (EqualNoCase(word, "HQ")) return 1;
    if (EqualNoCase(word, "STD")) return 2;
    return -1;
}

std::vector<ReverbLine> ReadReverbLines(std::string_view text, const char* fileName,
                                        std::vector<std::string>& errors) {
    std::vector<ReverbLine> out;
    size_t perArea[kAreaCount] = {};
    // Carried from line to line: a line that gives fewer values keeps the
    // rest of the one before.
    float values[kReverbValues];
    for (int i = 0; i < kReverbValues; ++i) values[i] = kReverbDefaults[i];
    unsigned times[4] = {};
    int number = 0;
    size_t at = 0;
    std::string_view raw;
    while (NextTextLine(text, at, number, raw)) {
        if (raw.size() > kReverbMaxLine) {
            errors.push_back(LineMessage(fileName, number, "line longer than 511 characters"));
            continue;
        }
        if (raw.size() < 20 || raw.front() == '#') continue;
        // sscanf needs a terminated string, which a view into the text does not give.
        const std::string line(raw);
        char area[64] = {}, second[64] = {}, third[64] = {};
        ReverbLine rec;
        rec.line = number;
        float v[kReverbValues];
        // sscanf leaves the targets it does not reach untouched, so a line with two values takes
        // its last four from this copy.
        for (int i = 0; i < kReverbValues; ++i) v[i] = values[i];
        unsigned t[4] = {times[0], times[1], times[2], times[3]};
        int got = std::sscanf(line.c_str(), "%63s %63s %u:%u %u:%u %f %f %f %f %f %f", area, second, &t[0], &t[1],
                              &t[2], &t[3], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        rec.mode = got >= 2 ? ReverbModeOf(second) : -1;
        if (rec.mode < 0) {
            // The first scan may have written into the copies, so the second starts from the
            // carried numbers again.
            for (int i = 0; i < kReverbValues; ++i) v[i] = values[i];
            for (int i = 0; i < 4; ++i) t[i] = times[i];
            got = std::sscanf(line.c_str(), "%63s %63s %63s %u:%u %u:%u %f %f %f %f %f %f", area, second, third,
                              &t[0], &t[1], &t[2], &t[3], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            rec.mode = got >= 3 ? ReverbModeOf(third) : -1;
            if (rec.mode < 0) {
                errors.push_back(LineMessage(fileName, number, "no mode word OFF, HQ or STD"));
                continue;
            }
            rec.trigger = second;
            // Without the trigger, the count means the same for both shapes: area, mode and four
            // time numbers make 6, and values come on top.
            --got;
        }
        if (got < 6) {
            errors.push_back(LineMessage(fileName, number, "expected the window as start h:m and end h:m"));
            continue;
        }
        // Hour 24 passes, so a window can end at 24:00. The limits also make the later narrowing
        // to bytes lossless.
        if (t[0] > 24 || t[2] > 24 || t[1] > 59 || t[3] > 59) {
            errors.push_back(LineMessage(fileName, number, "a time outside the day"));
            continue;
        }
        rec.area = AreaOfName(area);
        if (rec.area < 0) {
            errors.push_back(LineMessage(fileName, number, std::string("no area is called \"") + area + "\""));
            continue;
        }
        // Needs the area check above, since the area indexes the counts.
        if (perArea[rec.area] >= kMaxReverbRegionsPerArea || out.size() >= kMaxReverbRegions) {
            errors.push_back(LineMessage(fileName, number, "too many reverb regions; line dropped"));
            continue;
        }
        for (int i = 0; i < kReverbValues; ++i) values[i] = rec.values[i] = v[i];
        for (int i = 0; i < 4; ++i) times[i] = t[i];
        rec.areaName = area;
        rec.startHour = static_cast<uint8_t>(t[0]);
        rec.startMinute = static_cast<uint8_t>(t[1]);
        rec.endHour = static_cast<uint8_t>(t[2]);
        rec.endMinute = static_cast<uint8_t>(t[3]);
        ++perArea[rec.area];
        out.push_back(std::move(rec));
    }
    return out;
}

std::string ReverbLineText(const ReverbLine& l) {
    static constexpr const char* kModes[] = {"OFF", "HQ", "STD"};
    // A mode outside the table prints as "?", which ReverbModeOf refuses on reading.
    const char* mode = l.mode >= 0 && l.mode <= 2 ? kModes[l.mode] : "?";
    char buf[600];
    // Minutes take two digits, as in 6:05; an empty trigger adds no second blank.
    std::snprintf(buf, sizeof buf, "%s %s%s%s %u:%02u %u:%02u %g %g %g %g %g %g", l.areaName.c_str(),
                  l.trigger.c_str(), l.trigger.empty() ? "" : " ", mode, unsigned(l.startHour),
                  unsigned(l.startMinute), unsigned(l.endHour), unsigned(l.endMinute), double(l.values[0]),
                  double(l.values[1]), double(l.values[2]), double(l.values[3]), double(l.values[4]),
                  double(l.values[5]));
    return buf;
}

}  // namespace formats
