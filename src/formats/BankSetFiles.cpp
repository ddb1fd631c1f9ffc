/*
 * Reads and writes tab-separated lists with a fixed number of columns, and turns season and
 * weather names into numbers. ReadBankSetLines either stores a line with all its columns filled or
 * leaves it out; comments and lines under the minimum length go silently, while other omissions
 * add one message built by LineMessage. The name lookups ignore letter case through EqualNoCase.
 */
#include "formats/BankSetFiles.h"
#include "formats/LoaderLine.h"

#include <cctype>

namespace formats {

std::string LineMessage(const char* fileName, int line, const std::string& what) {
    return std::string(fileName != nullptr ? fileName : "?") + ":" + std::to_string(line) + ": " + what;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int SeasonNumber(std::string_view name) {
    // A name's index is its number, so the order matters: "Winter" gives 2.
    static constexpr const char* kNames[kSeasons] = {"summer", "fall", "winter", "spring"};
    for (int i = 0; i < kSeasons; ++i) {
        if (EqualNoCase(name, kNames[i])) return i;
    }
    return -1;
}

int WeatherNumber(std::string_view name) {
    static constexpr const char* kNames[kWeathers] = {"sunny", "cloudy", "rainy", "foggy", "ExtraSunny", "hurricane"};
    for (int i = 0; i < kWeathers; ++i) {
        if (EqualNoCase(name, kNames[i])) return i;
    }
    return -1;
}

std::vector<BankSetLine> ReadBankSetLines(std::string_view text, const char* fileName, size_t columns,
                                          size_t minLength, std::vector<std::string>& errors) {
    std::vector<BankSetLine> lines;
    int number = 0;
    size_t at = 0;
    std::string_view line;
    while (NextTextLine(text, at, number, line)) {
        if (line.size() > kBankSetMaxLine) {
            errors.push_back(LineMessage(fileName, number, "line longer than 255 characters"));
            continue;
        }
        if (line.size() < minLength || line.front() == '#') continue;
        BankSetLine record;
        record.number = number;
        bool bad = false;
        size_t from = 0;
        // The start may equal the line's length, so a tab at the very end still yields an empty
        // column; past that the loop stops.
        while (record.words.size() < columns && from <= line.size()) {
            size_t tab = line.find('\t', from);
            // The last column runs to the line's end.
            if (record.words.size() + 1 == columns || tab == std::string_view::npos) tab = line.size();
            // With two columns, a line of three tabbed words gives the first word, then the other
            // two as one with the tab between them.
            std::string_view word = line.substr(from, tab - from);
            while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
            // Measured after trailing blanks are trimmed, so padding does not count.
            if (word.size() > kBankSetMaxWord) bad = true;
            record.words.emplace_back(word);
            from = tab + 1;
        }
        if (bad) {
            errors.push_back(LineMessage(fileName, number, "a word longer than 63 characters"));
            continue;
        }
        // Too few columns and an empty one are treated alike: with three columns, a line of two
        // words and a line with nothing between its two tabs are both refused.
        bool empty = record.words.size() < columns;
        for (const std::string& w : record.words) empty = empty || w.empty();
        if (empty) {
            errors.push_back(LineMessage(fileName, number,
                                         "expected " + std::to_string(columns) + " tab-separated words"));
            continue;
        }
        lines.push_back(std::move(record));
    }
    return lines;
}

std::string BuildBankSetText(const char* heading, const std::vector<std::vector<std::string>>& records) {
    // The '#' makes ReadBankSetLines pass over the heading. A null heading leaves just the mark.
    std::string text = std::string("# ") + (heading != nullptr ? heading : "") + "\n";
    for (const std::vector<std::string>& r : records) {
        for (size_t i = 0; i < r.size(); ++i) text += (i > 0 ? "\t" : "") + r[i];
        text += "\n";
    }
    return text;
}

}  // namespace formats
