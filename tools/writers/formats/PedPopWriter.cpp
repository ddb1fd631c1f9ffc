/*
 * Makes the population table's text in two ways. One formats it from a filled-in structure; the
 * other takes finished text and turns its period numbers to zeros, line by line. The disc step
 * uses the second on a bare town: it reads the table from the source folder and writes the result
 * under the same relative path.
 */
#include "writers/formats/PedPopWriter.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "writers/DiscBuilder.h"

namespace formats {

std::string WritePedPop(const PedPopSource& source) {
    std::string text = "# Ambient population\n";
    char line[512];
    const auto& o = source.outdoorRanges;
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g %g %d %d\n", o[0], o[1], o[2], o[3], o[4], o[5],
                  source.verticalTolerance, source.reserved, source.samplesPerLink);
    text += line;
    const auto& in = source.interiorRanges;
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g\n", in[0], in[1], in[2], in[3], in[4], in[5]);
    text += line;
    for (const PedPopSourceArea& area : source.areas) {
        text += area.name;
        text += '\n';
        for (const auto& period : area.periods) {
            for (size_t i = 0; i < period.size(); ++i) {
                if (i != 0) text += ' ';
                text += std::to_string(period[i]);
            }
            text += '\n';
        }
    }
    return text;
}

// Works on the text instead of parsing the table, so names, comments and blank lines pass through.
// A last line without a newline gains one.
std::string PedPopWithoutTownsfolk(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    int dataLines = 0;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        const bool data = first != std::string::npos && line[first] != '#';
        // The two range lines stay; after them a line starting with a
        // number is a period's, an area's name starts with a letter.
        const bool numbers = data && (std::isdigit(static_cast<unsigned char>(line[first])) != 0 ||
                                      line[first] == '-' || line[first] == '.');
        // The count goes up on data lines alone, since && stops before it on comments and blanks.
        // The first two data lines see 0 and 1 and are kept; from the third on, the numeric test
        // decides.
        if (data && dataLines++ >= 2 && numbers) {
            // Commas become blanks so that each number counts as a field: "5,3 2" gives "0 0 0".
            for (char& c : line)
                if (c == ',') c = ' ';
            std::istringstream fields(line);
            std::string field;
            std::string zeros;
            while (fields >> field) zeros += zeros.empty() ? "0" : " 0";
            line = zeros;
        }
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace formats

namespace tools {

bool GenerateBareTownPopulation(DiscBuild& build) {
    // Success, as there is nothing to do and the build should go on.
    if (!build.BareTown()) return true;
    const std::filesystem::path source = build.Src() / formats::kPedPopFile;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        build.Error(source.string() + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string bare = formats::PedPopWithoutTownsfolk(text.str());
    return build.WriteFile(formats::kPedPopFile, std::vector<uint8_t>(bare.begin(), bare.end()));
}

}  // namespace tools
