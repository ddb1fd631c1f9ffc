#pragma once
// The handling table ("Config/HANDLING.CFG"), text. Lines end with CR LF;
// a line's text is what stands before its CR (or its LF when there is no
// CR). At most kHandlingLineMax characters a line: a longer line is passed
// over, named. A line that is exactly ";the end" ends the table; a line
// starting with ';' is a comment, one starting with '$' is passed over.
//
// Tokens are split by spaces and tabs. Three kinds of record line:
//   general:      identifier, then tokens 1-33 (HandlingCarLine below)
//   '!' two-wheeler: "!", identifier, 22 reals (tokens 2-23)
//   '%' boat:     "%", identifier, 14 reals (tokens 2-15)
// Tokens past the last are ignored; a missing token leaves its field 0.
// Reals and integers are read as the standard conversions read them (text
// that is not a number gives 0); the flags token is hexadecimal.
//
// Identifiers are looked up in the 120-entry table below by its first
// entry that is a prefix of the token. A line whose identifier is not in
// the table, a two-wheeler line outside the two-wheeler ids, and a general
// line whose mass, size, submerged share or gear count the game cannot
// use are passed over, each named with file and line. A last line without
// its line end is not read (the file was cut), and a table without
// ";the end" is read to its last whole line; both are said.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kHandlingFile = "Config/HANDLING.CFG";
constexpr size_t kHandlingLineMax = 199;
constexpr const char* kHandlingEndLine = ";the end";

// The identifier table: kHandlingIds entries of kHandlingIdLength
// characters, NUL-padded; an entry's index is its handling id.
constexpr int kHandlingIds = 120;
constexpr int kHandlingIdLength = 14;
constexpr int kHandlingFirstBike = 85, kHandlingBikes = 15;
constexpr int kHandlingFirstBoat = 100, kHandlingBoats = 11;
extern const char kHandlingIdentifiers[kHandlingIds][kHandlingIdLength];

// The index of the first of count entries (entryLength characters each)
// whose whole text is a prefix of token; count when none.
int FindExactWord(const char* token, const char* table, int entryLength, int count);
// The id whose identifier equals name in its first kHandlingIdLength
// characters; kHandlingIds when none (or for null).
int HandlingIdOf(const char* name);

constexpr int kHandlingBikeReals = 22;  // tokens 2-23
constexpr int kHandlingBoatReals = 14;  // tokens 2-15
constexpr int kHandlingMaxGears = 5;

// A general line as written, before any conversion (the drive force as it
// stands in the file, not yet scaled).
struct HandlingCarLine {
    int id = 0;
    float mass = 0.0f;                          // 1
    std::array<float, 3> dimensions{};          // 2-4
    std::array<float, 3> centreOfMass{};        // 5-7
    int percentSubmerged = 0;                   // 8
    float tractionMultiplier = 0.0f;            // 9
    float tractionLoss = 0.0f;                  // 10
    float tractionBias = 0.0f;                  // 11
    int gears = 0;                              // 12
    float maxVelocity = 0.0f;                   // 13, km/h
    float driveForce = 0.0f;                    // 14
    char driveType = 0, engineType = 0;         // 15, 16
    float brakeDeceleration = 0.0f;             // 17
    float brakeBias = 0.0f;                     // 18
    int token19 = 0;                            // 19
    float steeringLock = 0.0f;                  // 20, degrees
    float suspensionForce = 0.0f;               // 21
    float suspensionDamping = 0.0f;             // 22
    float token23 = 0.0f;                       // 23
    float collisionDamage = 0.0f;               // 24
    int token25 = 0;                            // 25
    float suspensionUpper = 0.0f;               // 26
    float suspensionLower = 0.0f;               // 27
    float suspensionBias = 0.0f;                // 28
    float driveTorqueFactor = 0.0f;             // 29
    uint32_t flags = 0;                         // 30, hexadecimal
    int frontLights = 0, rearLights = 0;        // 31, 32
    float knockDownDamage = 0.0f;               // 33
    int line = 0;
};

struct HandlingBikeLine {
    int id = 0;
    std::array<float, kHandlingBikeReals> reals{};
    int line = 0;
};

struct HandlingBoatLine {
    int id = 0;
    std::array<float, kHandlingBoatReals> reals{};
    int line = 0;
};

struct HandlingTable {
    std::vector<HandlingCarLine> cars;  // in file order
    std::vector<HandlingBikeLine> bikes;
    std::vector<HandlingBoatLine> boats;
    bool ended = false;                 // ";the end" was met
    std::vector<std::string> faults;    // each names file and line
};

// Why the game cannot use a general line (a mass, size or submerged share
// it would divide by, a gear count outside 1..kHandlingMaxGears); empty
// when it can.
std::string CheckHandlingCarLine(const HandlingCarLine& car);

// Reads the text within size bytes; faults are said on stderr, the first
// kHandlingFaultsSaid of them each, then how many more there were.
constexpr size_t kHandlingFaultsSaid = 20;
HandlingTable ReadHandling(const char* text, size_t size, const char* file);

// The text of a table: its record lines, general then two-wheeler then
// boat, each ending CR LF, then the end line.
std::string WriteHandling(const HandlingTable& table);
std::string WriteHandlingCarLine(const HandlingCarLine& car);
std::string WriteHandlingBikeLine(const HandlingBikeLine& bike);
std::string WriteHandlingBoatLine(const HandlingBoatLine& boat);

}  // namespace formats
