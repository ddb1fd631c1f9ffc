/*
 * Parses the volume emitters' text into records and writes records back as text. ReadTrigEmit
 * walks the lines with NextTextLine, splits each into words, looks up the area code and the
 * weather mask, and appends the record. A rejected line adds a message and the loop goes on, so
 * one bad line does not lose the rest. TrigEmitText writes just the text fields, since the code
 * and the mask are derived again on reading.
 */
#include "formats/TrigEmit.h"

#include "formats/AmbienceFiles.h"
#include "formats/AreaNames.h"
#include "formats/BankSetFiles.h"
#include "formats/LoaderLine.h"

namespace formats {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The line's words split at white space; false when one is longer than the
// bound.
bool SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // Blanks at the end of the line leave start at its end; without this an empty word would
        // be added.
        if (i == start) break;
        // On false, words holds just the words before the long one.
        if (i - start > kTrigEmitMaxWord) return false;
        words.push_back(line.substr(start, i - start));
    }
    return true;
}

// The area's code, its name matched without regard to case.
int AreaOfNameNoCase(std::string_view name) {
    for (int i = 0; i < kAreaCount; ++i)
        if (kAreaNames[i] != nullptr && EqualNoCase(name, kAreaNames[i])) return i;
    return -1;
}

}  // namespace

std::vector<TrigEmitLine> ReadTrigEmit(std::string_view text, const char* fileName, std::vector<std::string>& errors) {
    std::vector<TrigEmitLine> out;
    std::vector<std::string_view> words;
    size_t at = 0;
    int number = 0;
    std::string_view raw;
    while (NextTextLine(text, at, number, raw)) {
        if (raw.size() > kTrigEmitMaxLine) {
            errors.push_back(LineMessage(fileName, number, "line longer than 511 characters"));
            continue;
        }
        // Skipped without a message and before the split, so a seven-character line is not
        // reported for having too few words.
        if (raw.empty() || raw.front() == '#' || raw.size() < kTrigEmitMinLine) continue;
        if (!SplitWords(raw, words)) {
            errors.push_back(LineMessage(fileName, number, "a word longer than 63 characters"));
            continue;
        }
        // Words after the fourth are ignored.
        if (words.size() < 4) {
            errors.push_back(LineMessage(fileName, number, "expected trigger, area, sound and weather"));
            continue;
        }
        TrigEmitLine rec;
        rec.line = number;
        rec.trigger = std::string(words[0]);
        rec.area = std::string(words[1]);
        rec.sound = std::string(words[2]);
        rec.weather = std::string(words[3]);
        rec.areaCode = AreaOfNameNoCase(rec.area);
        if (rec.areaCode < 0) {
            errors.push_back(LineMessage(fileName, number, "no area is called \"" + rec.area + "\""));
            continue;
        }
        // Checked after the area, so even with a full table an unknown area is reported as such.
        if (out.size() >= kTrigEmitMaxRecords) {
            errors.push_back(LineMessage(fileName, number, "the table holds 130 volume emitters; line dropped"));
            continue;
        }
        rec.weatherMask = WeatherMaskOf(rec.weather);
        out.push_back(std::move(rec));
    }
    return out;
}

std::string TrigEmitText(const std::vector<TrigEmitLine>& lines) {
    std::string text = "# trigger\tarea\tsound\tweather\n";
    for (const TrigEmitLine& l : lines) {
        // The reader needs four words, so an empty weather is written as "all" rather than left
        // out.
        text += l.trigger + "\t" + l.area + "\t" + l.sound + "\t" + (l.weather.empty() ? "all" : l.weather) + "\n";
    }
    return text;
}

}  // namespace formats
