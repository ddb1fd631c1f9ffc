#pragma once
// "data/excluder.dat": the trigger volumes that keep kinds of peds out. Text,
// split into tokens at spaces, commas, tabs and line ends; the first token is
// a heading, then the tokens pair up as a zone type name and a trigger name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The most the file may hold: the shared work buffer it is read into.
constexpr size_t kExcluderMaxBytes = 114688;

struct ExcluderPair {
    std::string type;
    std::string trigger;
};

// The pairs in file order. A type name whose trigger name is missing ends
// the list; tokens may be of any length.
std::vector<ExcluderPair> ReadExcluderText(std::string_view text);

}  // namespace formats
