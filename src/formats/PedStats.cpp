/*
 * Reads and writes stat profiles as text tokens, leaving names unresolved and numbers unconverted.
 * ReadPedStats draws lines from NextLoaderLine and hands those that are neither blank, comment nor
 * cut to ParsePedStatsLine, which asks PedStatTokenKind by position which tokens must be whole
 * numbers. A null reason keeps the profile; otherwise the reason goes to stderr and the line is
 * dropped.
 */
#include "formats/PedStats.h"

#include <cstdio>

#include "formats/LoaderLine.h"

namespace formats {

// From 45 to 60 the fields run in groups of four, a weapon first and a mission last: 45 and 48,
// then 49 and 52. Numbers outside 0 to 63 also answer Integer.
PedStatToken PedStatTokenKind(int field) {
    switch (field) {
        case 0:
            return PedStatToken::Model;
        case 17:
            return PedStatToken::FightClass;
        case 40:
        case 45:
        case 49:
        case 53:
        case 57:
            return PedStatToken::Weapon;
        case 41:
        case 42:
        case 43:
            return PedStatToken::ExtraModel;
        case 48:
        case 52:
        case 56:
        case 60:
            return PedStatToken::Mission;
        default:
            return PedStatToken::Integer;
    }
}

const char* ParsePedStatsLine(const std::string& line, PedStatsLine& out) {
    std::vector<std::string> tokens = PedTableTokens(line);
    if (tokens.empty()) return "no profile name";
    if (tokens[0].size() > kPedStatNameLength) return "profile name longer than 23 characters";
    out.name = tokens[0];
    out.fields.clear();
    for (size_t k = 1; k < tokens.size() && out.fields.size() < size_t(kPedStatCount); ++k) {
        int32_t value = 0;
        const int field = static_cast<int>(out.fields.size());
        // value only serves the test: the token is stored as written, so "3000000000" passes and
        // stays unsaturated. A refusal here leaves out holding the name and the fields read so
        // far.
        if (PedStatTokenKind(field) == PedStatToken::Integer && !ParsePedTableInteger(tokens[k], value))
            return "a number field holds something else";
        out.fields.push_back(std::move(tokens[k]));
    }
    return nullptr;
}

std::vector<PedStatsLine> ReadPedStats(const char* text, size_t size, const char* file) {
    std::vector<PedStatsLine> out;
    if (text == nullptr) return out;
    // Read as the game's line loader gives the lines; a line it would cut
    // is refused whole rather than read short.
    size_t pos = 0;
    int number = 0;
    std::string line;
    bool cut = false;
    while (NextLoaderLine(text, size, pos, number, line, cut)) {
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#') continue;
        PedStatsLine profile;
        profile.line = number;
        const char* why = cut ? "longer than the line loader's 349 characters" : ParsePedStatsLine(line, profile);
        if (why != nullptr) {
            std::fprintf(stderr, "%s: line %d: %s; line skipped\n", file, number, why);
            continue;
        }
        out.push_back(std::move(profile));
    }
    return out;
}

std::string WritePedStats(const std::vector<PedStatsLine>& lines) {
    std::string text = "# profile, then its 64 stats: model names, weapon names, the fight class and mission names\n"
                       "# where the stat holds one, whole numbers elsewhere\n";
    for (const PedStatsLine& l : lines) {
        text += l.name;
        // Only the fields held are written, so a profile read with 10 values is written with 10,
        // not 64.
        for (const std::string& f : l.fields) {
            text += ' ';
            text += f;
        }
        text += '\n';
    }
    return text;
}

}  // namespace formats
