#pragma once
// The cover profile table ("Config/Dat/PedCover.dat"), text: one profile a
// line, read as the line loader gives it (see LoaderLine.h). Empty lines
// and lines starting with '#' are passed over. Fields, split by blanks or
// commas: the name (one word), seven reals (two spare, break distance,
// least and most stay time, state-3 and state-5 time) and five integers
// (four spare, then the hold flag: 0 false, else true).
//
// A missing field, or one that is not wholly a number, keeps its default
// and so does every field after it. A name longer than kPedCoverNameMax
// is cut. Each fault is said once, naming the file and line.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kPedCoverFile = "Config/Dat/PedCover.dat";
constexpr size_t kPedCoverNameMax = 23;  // a 24-byte buffer with its end
constexpr int kPedCoverReals = 7;
constexpr int kPedCoverInts = 5;
constexpr std::array<float, kPedCoverReals> kPedCoverDefaultReals = {0.5f, 10.0f, 3.0f, 1.0f, 5.0f, 0.2f, 0.2f};
constexpr std::array<int, kPedCoverInts> kPedCoverDefaultInts = {1, 3, 1, 3, 0};

struct PedCoverRecord {
    std::string name;
    std::array<float, kPedCoverReals> reals = kPedCoverDefaultReals;
    std::array<int, kPedCoverInts> ints = kPedCoverDefaultInts;
    // Fields taken from the line, the name included (0 .. 13).
    int fieldsRead = 0;
    int line = 0;  // 1-based
};

struct PedCoverTable {
    std::vector<PedCoverRecord> profiles;  // in file order
    std::vector<std::string> faults;
};

// The profile lines of the text, without reading them (the loader's first
// pass sizes the table with it).
size_t CountPedCoverProfiles(const char* text, size_t size);
// One profile line, already cleaned; faults name file and line.
PedCoverRecord ReadPedCoverLine(const std::string& line, int number, const char* file,
                                std::vector<std::string>& faults);
PedCoverTable ReadPedCover(const char* text, size_t size, const char* file);

}  // namespace formats
