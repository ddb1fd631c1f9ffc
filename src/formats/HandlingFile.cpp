/*
 * Turns the vehicle handling text into records and back. Reading cuts the text into lines, picks
 * the kind of record by a line's first character, splits the line into tokens and fills fields by
 * token position. A line that cannot be used is passed over with a fault kept in the table, and
 * reading goes on. Writing puts the tokens out in the same positions, so a change of order on one
 * side needs the same change on the other. Both sides share the identifier table, where an entry's
 * index is its handling id.
 */
#include "formats/HandlingFile.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/PrintableText.h"

namespace formats {

// The project's own vehicle identifiers. Ids 85-99 are the two-wheelers,
// 100-110 the boats; no entry is a prefix of a later one, so each can be
// named.
const char kHandlingIdentifiers[kHandlingIds][kHandlingIdLength] = {
    // 0-84: cars and other four-wheelers.
    "kart", "tourer", "constab", "hauler", "drayvan", "milkfloat", "runabout", "coupe", "saloon", "wagon",
    "hatchback", "roadster", "tipper", "lorry", "omnibus", "mower", "ambulant", "firewagon", "limber", "estate",
    "pickup", "jalopy", "buggy", "sulky", "brougham", "landau", "phaeton", "cabriolet", "dogcart", "gig",
    "charabanc", "shooter", "fastback", "notchback", "hardtop", "softtop", "tradevan", "minibus", "coach",
    "flatbed", "boxvan", "tanker", "dumper", "grader", "roller", "tractor", "harvester", "hearse", "taxi",
    "limo", "sprinter", "dragster", "rallycar", "stockcar", "hotrod", "lowrider", "cruiser", "patrol",
    "paddywagn", "icecream", "postvan", "bakervan", "grocervan", "laundry", "junker", "beater", "banger",
    "rustbox", "oldtimer", "veteran", "arcadeone", "arcadetwo", "arcadethr", "formula", "quadcar", "dunebug",
    "swampcar", "snowcat", "tracked", "golfcart", "camper", "caravan", "towtruck", "breakdown", "sidecar",
    // 85-99: two-wheelers.
    "bicycle", "scooter", "copbike", "bmx", "tandem", "tricycle", "penny", "roadbike", "mtbike", "cruisebk",
    "moped", "trailbike", "chopper", "velocipd", "unicycle",
    // 100-110: boats.
    "dinghy", "skiff", "punt", "rowboat", "canoe", "kayak", "coracle", "barge", "launch", "ferryboat", "raft",
    // 111-119: more general records.
    "stagecoch", "brake", "trap", "wherry", "fourwheel", "jaunting", "surrey", "victoria", "growler",
};

// The comparison covers the entry's length, so a token that runs on past an entry still matches
// it: "karting" gives the index of "kart". The first match wins, which is why an entry must not be
// a prefix of a later one. Returns count when nothing matches.
int FindExactWord(const char* token, const char* table, int entryLength, int count) {
    if (token == nullptr || table == nullptr || entryLength <= 0) return count;
    for (int i = 0; i < count; ++i) {
        const char* entry = table + static_cast<size_t>(i) * static_cast<size_t>(entryLength);
        // Bounded by the entry's width, so an entry that fills its slot without a terminator is
        // not read past.
        const size_t length = strnlen(entry, static_cast<size_t>(entryLength));
        if (std::strncmp(token, entry, length) == 0 && strnlen(token, length) == length) return i;
    }
    return count;
}

// Compares across the full width of an entry, terminator included, so here "karting" does not
// match "kart". An unknown or null name gives kHandlingIds, which is not a valid index.
int HandlingIdOf(const char* name) {
    if (name == nullptr) return kHandlingIds;
    for (int i = 0; i < kHandlingIds; ++i)
        if (std::strncmp(name, kHandlingIdentifiers[i], kHandlingIdLength) == 0) return i;
    return kHandlingIds;
}

// Returns the first reason to refuse the record, or an empty string. Tokens missing from a short
// line read as 0, so a line cut before its gears fails here too.
std::string CheckHandlingCarLine(const HandlingCarLine& car) {
    if (car.mass == 0.0f) return "mass 0";
    for (size_t i = 0; i < 3; ++i)
        if (car.dimensions[i] == 0.0f) return "a size of 0";
    if (car.percentSubmerged == 0) return "submerged share 0";
    if (car.gears < 1 || car.gears > kHandlingMaxGears) {
        return std::to_string(car.gears) + " gears (1 to " + std::to_string(kHandlingMaxGears) + ")";
    }
    return {};
}

namespace {

// Keeps each fault in the table but prints just the first kHandlingFaultsSaid of them, so a badly
// damaged file does not flood stderr. The destructor prints how many went unprinted.
class FaultList {
public:
    FaultList(HandlingTable& table, const char* file) : m_table(table), m_file(file) {}
    ~FaultList() {
        if (m_table.faults.size() > kHandlingFaultsSaid) {
            std::fprintf(stderr, "%s: %zu more lines passed over\n", m_file,
                         m_table.faults.size() - kHandlingFaultsSaid);
        }
    }
    // A copy would print the closing count a second time.
    FaultList(const FaultList&) = delete;
    FaultList& operator=(const FaultList&) = delete;

    // The attribute counts the hidden this as argument 1, so the format is argument 3. Text beyond
    // 255 characters is cut.
    [[gnu::format(printf, 3, 4)]] void Add(int line, const char* format, ...) {
        char what[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        std::string message = std::string(m_file) + ": ";
        if (line > 0) message += "line " + std::to_string(line) + ": ";
        message += what;
        // Tested before the fault is stored, so the size is the number of earlier faults.
        if (m_table.faults.size() < kHandlingFaultsSaid) std::fprintf(stderr, "%s\n", message.c_str());
        m_table.faults.push_back(std::move(message));
    }

private:
    HandlingTable& m_table;
    const char* m_file;
};

// Splits at blanks and tabs, and a run of them counts as one gap. No token is ever empty, which
// Letter relies on when it takes the first character.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A missing token reads 0, and so does one that does not start with a number.
float Real(const std::vector<std::string>& t, size_t i) {
    return i < t.size() ? std::strtof(t[i].c_str(), nullptr) : 0.0f;
}

int Integer(const std::vector<std::string>& t, size_t i) {
    if (i >= t.size()) return 0;
    const long v = std::strtol(t[i].c_str(), nullptr, 10);
    // Values beyond an int are held at its limits, which matters where long is wider: 3000000000
    // becomes 2147483647. A fraction is dropped, so "3.7" reads 3.
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

uint32_t Hex(const std::vector<std::string>& t, size_t i) {
    if (i >= t.size()) return 0;
    const unsigned long v = std::strtoul(t[i].c_str(), nullptr, 16);
    // Held at 32 bits in the same way. Base 16 takes digits with or without a leading "0x".
    return v > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

char Letter(const std::vector<std::string>& t, size_t i) { return i < t.size() ? t[i][0] : 0; }

// The identifier token's handling id, or kHandlingIds with the fault said.
int IdentifierOf(const std::vector<std::string>& t, size_t i, int line, FaultList& faults) {
    const int id = i < t.size() ? FindExactWord(t[i].c_str(), &kHandlingIdentifiers[0][0], kHandlingIdLength,
                                                kHandlingIds)
                                : kHandlingIds;
    if (id == kHandlingIds) {
        // At most 32 characters of the unknown name are quoted, passed through PrintableText
        // because they come straight from the file.
        const std::string name = i < t.size() ? platform::PrintableText(t[i].substr(0, 32)) : std::string();
        faults.Add(line, "identifier \"%s\" is not in the table; line passed over", name.c_str());
    }
    return id;
}

// Token 0 is the identifier, already resolved by the caller. The three sizes take tokens 2 to 4
// and the centre of mass 5 to 7, so a full line has 34 tokens, 0 to 33; further ones are ignored.
HandlingCarLine CarLine(const std::vector<std::string>& t, int id, int line) {
    HandlingCarLine c;
    c.id = id;
    c.line = line;
    c.mass = Real(t, 1);
    for (size_t k = 0; k < 3; ++k) c.dimensions[k] = Real(t, 2 + k);
    for (size_t k = 0; k < 3; ++k) c.centreOfMass[k] = Real(t, 5 + k);
    c.percentSubmerged = Integer(t, 8);
    c.tractionMultiplier = Real(t, 9);
    c.tractionLoss = Real(t, 10);
    c.tractionBias = Real(t, 11);
    c.gears = Integer(t, 12);
    c.maxVelocity = Real(t, 13);
    c.driveForce = Real(t, 14);
    c.driveType = Letter(t, 15);
    c.engineType = Letter(t, 16);
    c.brakeDeceleration = Real(t, 17);
    c.brakeBias = Real(t, 18);
    c.token19 = Integer(t, 19);
    c.steeringLock = Real(t, 20);
    c.suspensionForce = Real(t, 21);
    c.suspensionDamping = Real(t, 22);
    c.token23 = Real(t, 23);
    c.collisionDamage = Real(t, 24);
    c.token25 = Integer(t, 25);
    c.suspensionUpper = Real(t, 26);
    c.suspensionLower = Real(t, 27);
    c.suspensionBias = Real(t, 28);
    c.driveTorqueFactor = Real(t, 29);
    c.flags = Hex(t, 30);
    c.frontLights = Integer(t, 31);
    c.rearLights = Integer(t, 32);
    c.knockDownDamage = Real(t, 33);
    return c;
}

void ReadRecordLine(const std::string& text, int number, HandlingTable& table, FaultList& faults) {
    const std::vector<std::string> t = Tokens(text);
    if (t.empty()) return;
    // The first character picks the kind. A mark must stand apart from the name: in "! moped 1"
    // the mark is token 0, the name token 1 and the numbers start at token 2. Written as "!moped
    // 1", the line would offer "1" as its identifier.
    switch (text[0]) {
    case '!': {
        const int id = IdentifierOf(t, 1, number, faults);
        if (id == kHandlingIds) return;
        // The identifier is known but must also lie in the block of two-wheeler ids; the upper
        // bound is exclusive.
        if (id < kHandlingFirstBike || id >= kHandlingFirstBike + kHandlingBikes) {
            faults.Add(number, "\"%s\" is not a two-wheeler (ids %d to %d); line passed over",
                       kHandlingIdentifiers[id], kHandlingFirstBike, kHandlingFirstBike + kHandlingBikes - 1);
            return;
        }
        HandlingBikeLine bike;
        bike.id = id;
        bike.line = number;
        for (size_t k = 0; k < bike.reals.size(); ++k) bike.reals[k] = Real(t, 2 + k);
        // Repeated identifiers are not merged: each line adds its own record, in file order, with
        // its line number.
        table.bikes.push_back(bike);
        return;
    }
    case '%': {
        const int id = IdentifierOf(t, 1, number, faults);
        if (id == kHandlingIds) return;
        HandlingBoatLine boat;
        boat.id = id;
        boat.line = number;
        for (size_t k = 0; k < boat.reals.size(); ++k) boat.reals[k] = Real(t, 2 + k);
        table.boats.push_back(boat);
        return;
    }
    default: {
        const int id = IdentifierOf(t, 0, number, faults);
        if (id == kHandlingIds) return;
        HandlingCarLine car = CarLine(t, id, number);
        // Checked before it is stored, so a refused record does not reach the table.
        const std::string why = CheckHandlingCarLine(car);
        if (!why.empty()) {
            faults.Add(number, "\"%s\": %s; line passed over", kHandlingIdentifiers[id], why.c_str());
            return;
        }
        table.cars.push_back(car);
        return;
    }
    }
}

}  // namespace

HandlingTable ReadHandling(const char* text, size_t size, const char* file) {
    HandlingTable table;
    if (file == nullptr) file = kHandlingFile;
    FaultList faults(table, file);
    // Null text is treated as an empty file, which yields just the fault about the missing end
    // line.
    if (text == nullptr) size = 0;
    size_t pos = 0;
    int number = 0;
    while (pos < size) {
        ++number;
        const char* start = text + pos;
        const void* lf = std::memchr(start, '\n', size - pos);
        const size_t span = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - start) : size - pos;
        // A line stops at its first carriage return, if it has one. For "kart 1\r\n" the span is
        // 7, the length 6, and the position moves on by 8.
        const void* cr = std::memchr(start, '\r', span);
        const size_t length = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - start) : span;
        pos += span + 1;
        const std::string line(start, length);
        // Compared before the line end is looked for, so the end line counts even when it closes
        // the file without one. Text after it is not read.
        if (line == kHandlingEndLine) {
            table.ended = true;
            break;
        }
        // A last line without a line end may have lost part of a number, which would read as a
        // valid but wrong value.
        if (lf == nullptr) {
            faults.Add(number, "the last line has no line end (the file is cut); not read");
            break;
        }
        // Comes before the test for comments, so an overlong comment is reported as well. A line
        // of exactly kHandlingLineMax characters is accepted.
        if (length > kHandlingLineMax) {
            faults.Add(number, "line of %zu characters, longer than %zu; passed over", length, kHandlingLineMax);
            continue;
        }
        if (line.empty() || line[0] == ';' || line[0] == '$') continue;
        ReadRecordLine(line, number, table, faults);
    }
    // The records read so far are kept; table.ended tells the caller that the end line was not
    // met.
    if (!table.ended) faults.Add(0, "no \"%s\" line; read to the last whole line", kHandlingEndLine);
    return table;
}

namespace {

// The shortest of a few precisions that reads back as the same float.
std::string RealText(float v) {
    char buffer[48];
    // Six digits keep ordinary values short, such as 0.1. Nine are enough for any finite float:
    // 16777216 becomes 1.67772e+07 at six digits, which reads back as 16777200, so the second pass
    // writes 16777216.
    for (int digits : {6, 9}) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    return buffer;
}

// The blank goes before a token and not after it, so a line has none at its end.
void Append(std::string& out, const std::string& token) {
    if (!out.empty()) out += ' ';
    out += token;
}

}  // namespace

// The record's id must be a valid index into the table; kHandlingIds, the mark for an unknown
// name, is not. The order of the calls is the order of token numbers in CarLine.
std::string WriteHandlingCarLine(const HandlingCarLine& c) {
    std::string out = kHandlingIdentifiers[c.id];
    Append(out, RealText(c.mass));
    for (float v : c.dimensions) Append(out, RealText(v));
    for (float v : c.centreOfMass) Append(out, RealText(v));
    Append(out, std::to_string(c.percentSubmerged));
    Append(out, RealText(c.tractionMultiplier));
    Append(out, RealText(c.tractionLoss));
    Append(out, RealText(c.tractionBias));
    Append(out, std::to_string(c.gears));
    Append(out, RealText(c.maxVelocity));
    Append(out, RealText(c.driveForce));
    // A letter missing on reading is stored as 0. Written as it is, it would put a zero byte into
    // the text, so a default letter fills the place and the later tokens keep their numbers.
    Append(out, std::string(1, c.driveType != 0 ? c.driveType : 'R'));
    Append(out, std::string(1, c.engineType != 0 ? c.engineType : 'P'));
    Append(out, RealText(c.brakeDeceleration));
    Append(out, RealText(c.brakeBias));
    Append(out, std::to_string(c.token19));
    Append(out, RealText(c.steeringLock));
    Append(out, RealText(c.suspensionForce));
    Append(out, RealText(c.suspensionDamping));
    Append(out, RealText(c.token23));
    Append(out, RealText(c.collisionDamage));
    Append(out, std::to_string(c.token25));
    Append(out, RealText(c.suspensionUpper));
    Append(out, RealText(c.suspensionLower));
    Append(out, RealText(c.suspensionBias));
    Append(out, RealText(c.driveTorqueFactor));
    char flags[16];
    // Hexadecimal without a prefix, as Hex reads it back: 31 is written "1f".
    std::snprintf(flags, sizeof flags, "%x", static_cast<unsigned>(c.flags));
    Append(out, flags);
    Append(out, std::to_string(c.frontLights));
    Append(out, std::to_string(c.rearLights));
    Append(out, RealText(c.knockDownDamage));
    return out;
}

std::string WriteHandlingBikeLine(const HandlingBikeLine& b) {
    // The blank after the mark makes it a token of its own, as ReadRecordLine expects.
    std::string out = std::string("! ") + kHandlingIdentifiers[b.id];
    for (float v : b.reals) Append(out, RealText(v));
    return out;
}

std::string WriteHandlingBoatLine(const HandlingBoatLine& b) {
    std::string out = std::string("% ") + kHandlingIdentifiers[b.id];
    for (float v : b.reals) Append(out, RealText(v));
    return out;
}

std::string WriteHandling(const HandlingTable& table) {
    // The heading starts with ";", so the reader skips it. Records are grouped by kind, so line
    // numbers differ from those of the file they came from, and lines passed over on reading do
    // not return.
    std::string text = "; Handling: general records, then two-wheelers (!) and boats (%).\r\n";
    for (const HandlingCarLine& c : table.cars) text += WriteHandlingCarLine(c) + "\r\n";
    for (const HandlingBikeLine& b : table.bikes) text += WriteHandlingBikeLine(b) + "\r\n";
    for (const HandlingBoatLine& b : table.boats) text += WriteHandlingBoatLine(b) + "\r\n";
    // Without this line a later read would report the file as not ended.
    text += std::string(kHandlingEndLine) + "\r\n";
    return text;
}

}  // namespace formats
