/*
 * Builds the pack, slot rectangle and area list files of the collision store, and reads the first
 * two back. Builders return the whole file in memory and check nothing about their input. Readers
 * walk the bytes in order and test each count or offset against the size before relying on it. A
 * bad pack entry is only dropped, while a bad rectangle refuses the whole file.
 */
#include "formats/ColStoreFiles.h"

#include <cmath>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildColPack(const std::vector<ColPackFile>& files) {
    ByteWriter w;
    w.u32(0);  // total size, patched below
    w.u32(static_cast<uint32_t>(files.size()));
    // Offsets count from the start of the pack, so the first file lies right behind the table. Two
    // files of 100 and 50 bytes get offsets 32 and 132, and the total patched in at the end is
    // 182.
    uint32_t offset = static_cast<uint32_t>(kColPackHeaderSize + kColPackEntrySize * files.size());
    for (const ColPackFile& f : files) {
        w.u32(HashUCstring(f.name.c_str()));
        w.u32(offset);
        w.u32(static_cast<uint32_t>(f.bytes.size()));
        offset += static_cast<uint32_t>(f.bytes.size());
    }
    for (const ColPackFile& f : files) w.append(f.bytes);
    w.patch32(0, static_cast<uint32_t>(w.size()));
    return w.data();
}

uint32_t ColPackTotalSize(const uint8_t* head) { return ByteReader::BE32(head); }

bool ReadColPackTable(const uint8_t* data, uint32_t size, std::vector<ColPackEntry>& entries, int& refused,
                      std::string& why) {
    ByteReader r(data, size);
    r.Skip(4);  // the total size, checked by the caller
    const uint32_t count = r.U32();
    if (!r.Ok()) return why = "shorter than its 8-byte header", false;
    // Dividing the room left, rather than multiplying count, keeps a huge count from wrapping 32
    // bits. The header check above ensures that the subtraction cannot go below zero.
    if (count > (size - kColPackHeaderSize) / kColPackEntrySize)
        return why = "table of " + std::to_string(count) + " entries runs past the end of the file", false;
    const uint32_t tableEnd = kColPackHeaderSize + count * kColPackEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        ColPackEntry e;
        e.hash = r.U32();
        e.offset = r.U32();
        e.size = r.U32();
        // The offset is compared with size first, so that size - e.offset cannot wrap. Neither
        // entries nor refused is reset here: both add to what the caller passes in.
        if (e.offset < tableEnd || e.offset > size || e.size > size - e.offset) {
            ++refused;
            continue;
        }
        entries.push_back(e);
    }
    return true;
}

bool ReadColStoreBounds(const uint8_t* data, size_t size, uint32_t maxSlots,
                        std::vector<std::pair<uint32_t, ColSlotBounds>>& out, std::string& why) {
    out.clear();
    auto refuse = [&](std::string reason) {
        why = std::move(reason);
        out.clear();
        return false;
    };
    ByteReader r(data, size);
    const uint32_t count = r.U32();
    if (!r.Ok()) return refuse("shorter than its 4-byte count");
    if (count > maxSlots)
        return refuse("count " + std::to_string(count) + " is more than the " + std::to_string(maxSlots) + " slots");
    for (uint32_t s = 0; s < count; ++s) {
        const uint8_t present = r.U8();
        if (!r.Ok()) return refuse("ends at slot " + std::to_string(s) + " of " + std::to_string(count));
        if (present == 0) continue;
        if (!r.Has(kColSlotBoundsSize)) return refuse("ends inside the rectangle of slot " + std::to_string(s));
        ColSlotBounds b;
        b.left = r.F32();
        b.top = r.F32();
        b.right = r.F32();
        b.bottom = r.F32();
        for (float v : {b.left, b.top, b.right, b.bottom})
            if (!std::isfinite(v)) return refuse("the rectangle of slot " + std::to_string(s) + " is not finite");
        // The slot number is kept because absent slots leave no entry: with slots 0 and 2 present,
        // out holds two pairs numbered 0 and 2.
        out.emplace_back(s, b);
    }
    // The closing word must be there, but its value is not looked at.
    r.U32();  // closing word
    if (!r.Ok()) return refuse("the closing word is missing");
    if (r.Remaining() != 0)
        return refuse(std::to_string(r.Remaining()) + " bytes follow the closing word; the count does not match");
    return true;
}

std::vector<uint8_t> BuildColStoreBounds(const std::vector<std::optional<ColSlotBounds>>& slots,
                                         uint32_t closingWord) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(slots.size()));
    for (const auto& slot : slots) {
        // An absent slot takes one byte and a present one 17, so three slots with one present make
        // 4 + 19 + 4 = 27 bytes.
        w.u8(slot.has_value() ? 1 : 0);
        if (!slot) continue;
        w.f32(slot->left);
        w.f32(slot->top);
        w.f32(slot->right);
        w.f32(slot->bottom);
    }
    w.u32(closingWord);
    return w.data();
}

std::string BuildColAreas(const std::vector<ColAreaList>& areas, const std::string& comment) {
    std::string text;
    if (!comment.empty()) text += "; " + comment + "\n";
    for (const ColAreaList& a : areas) {
        text += a.area + "\n";
        for (const std::string& f : a.files) text += "\t" + f + "\n";
    }
    text += "*\n";
    return text;
}

}  // namespace formats
