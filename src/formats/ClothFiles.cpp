/*
 * Turns the two clothing tables from raw text into rows of words. SplitClothLines cuts lines,
 * blanks separators and drops comments for both readers, which then split its lines with
 * ClothWords. The catalogue reader skips a row it cannot use, while the opinion reader keeps every
 * data line because the row's position stands for the ped type. Problems are printed to stderr and
 * reading goes on.
 */
#include "formats/ClothFiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "formats/LoaderLine.h"

namespace formats {

namespace {

// CR, comma and TAB are already spaces when words are split, so they need no test here.
bool IsClothBlank(char c) { return c == ' ' || c == '\v' || c == '\f'; }

// The words of a cleaned line, each cut at kClothWordMax, at most max.
std::vector<std::string> ClothWords(const std::string& line, size_t max) {
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < max) {
        while (at < line.size() && IsClothBlank(line[at])) ++at;
        if (at >= line.size()) break;
        size_t end = at;
        while (end < line.size() && !IsClothBlank(line[end])) ++end;
        words.push_back(line.substr(at, std::min(end - at, kClothWordMax)));
        // Moves to the word's real end, so the cut tail of a long word is not taken for the next
        // word.
        at = end;
    }
    return words;
}

// The warmth column: a whole number in the int range.
bool ClothNumber(const std::string& word, int& value) {
    long whole = 0;
    if (!LoaderWordWhole(word, INT_MIN, INT_MAX, whole)) return false;
    value = static_cast<int>(whole);
    return true;
}

}  // namespace

std::vector<ClothTextLine> SplitClothLines(const char* text, size_t size, const char* file) {
    std::vector<ClothTextLine> lines;
    int number = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\n') ++end;
        // Dropped lines count too, so the numbers in messages match the file.
        ++number;
        const char* raw = text + pos;
        const size_t rawLength = end - pos;
        pos = end + 1;
        if (rawLength > kClothLineMax) {
            std::fprintf(stderr, "%s: line %d is longer than %zu characters; the rest is cut\n", file, number,
                         kClothLineMax);
        }
        // Copying by length keeps embedded zeros, which the loop below turns into spaces.
        std::string copy(raw, std::min(rawLength, kClothLineMax));
        for (char& c : copy) {
            if (c == '\r' || c == ',' || c == '\t' || c == '\0') c = ' ';
        }
        // Signed bytes up to the space: blanks, control bytes and 0x80 up.
        size_t first = 0;
        while (first < copy.size() && static_cast<signed char>(copy[first]) <= 32) ++first;
        // Tested after the skip, so an indented '#' line is dropped as well.
        if (first == copy.size() || copy[first] == '#') continue;
        ClothTextLine line;
        line.line = number;
        line.text = copy.substr(first);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ClothCatalogueLine> ReadClothingCatalogue(const char* text, size_t size, const char* file) {
    std::vector<ClothCatalogueLine> items;
    for (const ClothTextLine& line : SplitClothLines(text, size, file)) {
        // Seven words at most; further ones are ignored without a message.
        std::vector<std::string> words = ClothWords(line.text, 4 + kClothMaxFlagWords);
        ClothCatalogueLine item;
        // The count is tested first, so words[3] exists when it is parsed.
        if (words.size() < 4 || !ClothNumber(words[3], item.warmth)) {
            std::fprintf(stderr, "%s: line %d is not \"name slot style warmth [flags]\"; skipped\n", file,
                         line.line);
            continue;
        }
        item.name = std::move(words[0]);
        item.slot = std::move(words[1]);
        item.style = std::move(words[2]);
        item.flags.assign(words.begin() + 4, words.end());
        item.line = line.line;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ClothOpinionLine> ReadClothingOpinions(const char* text, size_t size, const char* file) {
    std::vector<ClothOpinionLine> rows;
    for (const ClothTextLine& line : SplitClothLines(text, size, file)) {
        // The limit keeps the index below inside the fixed array of row.words.
        std::vector<std::string> words = ClothWords(line.text, kClothOpinionWords);
        ClothOpinionLine row;
        row.line = line.line;
        row.found = static_cast<int>(words.size());
        for (size_t i = 0; i < words.size(); ++i) row.words[i] = std::move(words[i]);
        if (row.found < kClothOpinionWords) {
            std::fprintf(stderr, "%s: line %d gives %d of %d opinions; the rest are neutral\n", file, line.line,
                         row.found, kClothOpinionWords);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace formats
