#pragma once
// The text tables of the language archives ("Config/Text/<LANGUAGE>.img"
// with its ".dir"): a 40-byte header, the texts as big-endian UTF-16 units
// each ended by 0, then the index rows (key hash, byte position of the text
// plus one) sorted by key hash.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formats {

inline constexpr uint32_t kTextTableMagic = 0xABCD1234u;
inline constexpr uint32_t kTextTableVersion = 1;
inline constexpr uint32_t kTextTableHeaderBytes = 40;
// The search bounds are 16-bit: a table of more rows cannot be searched whole.
inline constexpr uint32_t kTextTableMaxRows = 32767;
inline constexpr const char* kTextFolder = "Config/Text/";
inline constexpr const char* kTextGeneralTable = "general.bin";

struct TextTable {
    // The texts as host units; each row's text starts at its unit index.
    std::vector<char16_t> units;
    struct Row {
        uint32_t keyHash = 0;
        uint32_t unit = 0;
    };
    std::vector<Row> rows;  // in the file's order
};

// Reads a table from its member's bytes. Every header rule is checked (magic,
// version, the tag the format flag asks for, the index size, at most
// 32,767 rows), and every text position must fall on a unit of the string
// block whose text ends inside it; otherwise false, `error` saying what,
// `out` empty.
bool ReadTextTable(const uint8_t* data, size_t size, TextTable& out, std::string& error);

// A table of {key, text} pairs: rows sorted by the keys' hashes.
std::vector<uint8_t> WriteTextTable(const std::vector<std::pair<std::string, std::u16string>>& texts);

}  // namespace formats
