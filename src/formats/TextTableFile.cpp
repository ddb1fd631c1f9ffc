/*
 * Converts between a text-table file and its texts, which are found by the hash of their key. A
 * file is a header, a block of null-terminated 16-bit texts, and an index of rows pairing a hash
 * with a position in that block. The reader checks the header's sizes before it allocates, and
 * turns positions into unit indices; the writer gathers the texts first, as the header needs their
 * size, then sorts the rows.
 */
#include "formats/TextTableFile.h"

#include <algorithm>
#include <cstring>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace {
// The tag the format flag asks for: "BE" when it is set, "BD" when not.
constexpr char kTagFlagged[4] = {'B', 'E', 0, 0};
// The reader compares three bytes, the two letters and the null after them; the fourth is ignored.
constexpr char kTagPlain[4] = {'B', 'D', 0, 0};
}  // namespace

bool ReadTextTable(const uint8_t* data, size_t size, TextTable& out, std::string& error) {
    out = TextTable{};
    ByteReader r(data, size);
    const uint32_t magic = r.U32(), version = r.U32();
    r.U32();  // the header's size, not relied on
    const uint32_t stringBytes = r.U32(), indexBytes = r.U32(), rowCount = r.U32();
    r.U32();
    r.U32();
    char tag[4];
    r.Bytes(tag, sizeof tag);
    const uint32_t flag = r.U32();
    if (!r.Ok()) return error = "short header", false;
    if (magic != kTextTableMagic) return error = "not a text table", false;
    if (version != kTextTableVersion) return error = "version " + std::to_string(version), false;
    if (std::memcmp(tag, flag != 0 ? kTagFlagged : kTagPlain, 3) != 0) return error = "tag does not match its flag", false;
    // Widened to 64 bits because the product could wrap: 0x20000001 rows times 8 would come out as
    // 8 in 32 bits.
    if (uint64_t(rowCount) * 8 != indexBytes) return error = "index size is not the row count's", false;
    if (rowCount > kTextTableMaxRows)
        return error = std::to_string(rowCount) + " rows, above " + std::to_string(kTextTableMaxRows), false;
    if (stringBytes % 2 != 0) return error = "string block of an odd size", false;
    if (uint64_t(kTextTableHeaderBytes) + stringBytes + indexBytes > size)
        return error = "blocks run past the file's " + std::to_string(size) + " bytes", false;
    // Filled apart from out, which therefore stays empty if a later check fails.
    TextTable table;
    table.units.resize(stringBytes / 2);
    for (char16_t& u : table.units) u = char16_t(r.U16());
    // The last text must end inside the block, so no lookup runs past it.
    if (!table.units.empty() && table.units.back() != 0) return error = "last text not ended", false;
    table.rows.resize(rowCount);
    for (uint32_t i = 0; i < rowCount; ++i) {
        TextTable::Row& row = table.rows[i];
        row.keyHash = r.U32();
        const uint32_t position = r.U32();
        // Positions are byte offsets plus one, so valid ones are odd: 1 is unit 0 and 7 is unit 3,
        // while 0 and 4 are refused.
        if (position == 0 || position > stringBytes || (position - 1) % 2 != 0)
            return error = "row " + std::to_string(i) + ": text position " + std::to_string(position) + " outside its texts", false;
        row.unit = (position - 1) / 2;
    }
    if (!r.Ok()) return error = "short rows", false;
    out = std::move(table);
    return true;
}

std::vector<uint8_t> WriteTextTable(const std::vector<std::pair<std::string, std::u16string>>& texts) {
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    ByteWriter strings;
    for (const auto& [key, text] : texts) {
        // The + 1 makes the position one-based. After a first text "Hi", 6 bytes with its
        // terminator, the second text gets position 7.
        rows.emplace_back(HashUCstring(key.c_str()), uint32_t(strings.size()) + 1);
        for (char16_t u : text) strings.u16(uint16_t(u));
        strings.u16(0);
    }
    // Hashes are ordered as signed numbers, so 0x80000000 comes before 0. Rows with equal hashes
    // keep the order they were given in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return int32_t(a.first) < int32_t(b.first); });
    ByteWriter w;
    w.u32(kTextTableMagic);
    w.u32(kTextTableVersion);
    w.u32(kTextTableHeaderBytes);
    w.u32(uint32_t(strings.size()));
    w.u32(uint32_t(rows.size() * 8));
    w.u32(uint32_t(rows.size()));
    w.u32(0);
    w.u32(0);
    // The tag must agree with the flag of 1 written after it, or ReadTextTable refuses the file.
    w.bytes(kTagFlagged, 4);
    w.u32(1);
    w.append(strings.data());
    for (const auto& [hash, position] : rows) {
        w.u32(hash);
        w.u32(position);
    }
    return std::move(w.data());
}

}  // namespace formats
