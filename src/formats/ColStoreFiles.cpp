#include "formats/ColStoreFiles.h"

#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildColPack(const std::vector<ColPackFile>& files) {
    ByteWriter w;
    w.u32(0);  // total size, patched below
    w.u32(static_cast<uint32_t>(files.size()));
    uint32_t offset = static_cast<uint32_t>(8 + 12 * files.size());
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

std::vector<uint8_t> BuildColStoreBounds(const std::vector<std::optional<ColSlotBounds>>& slots,
                                         uint32_t closingWord) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(slots.size()));
    for (const auto& slot : slots) {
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
