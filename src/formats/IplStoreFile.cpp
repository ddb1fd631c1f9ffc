#include "formats/IplStoreFile.h"

#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildIplStore(const std::vector<IplSlotRecord>& slots, uint32_t recordSize,
                                   int64_t countOverride) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(countOverride >= 0 ? countOverride : static_cast<int64_t>(slots.size())));
    w.u32(recordSize);
    for (const IplSlotRecord& s : slots) {
        ByteWriter r;
        for (float b : s.bounds) r.f32(b);
        r.fixed(s.name, 31);
        r.u8(0);
        r.u32(HashUCstring(s.name.c_str()));
        r.s32(s.area);
        for (int range = 0; range < 5; ++range) {
            r.u16(0x7FFF);
            r.u16(0x8000);
        }
        r.u16(0xFFFF);  // spare
        r.u8(0);        // spare flag
        r.u8(0);        // loaded
        r.u8(0);        // required
        r.u8(0);        // disabled
        r.u8(s.removeForGood ? 1 : 0);
        r.u8(0);  // spare flag
        r.u8(1);  // world data enabled
        r.u8(1);  // load whole next
        r.zeros(2);
        r.zeros(6 * 4);  // resume words
        std::vector<uint8_t> record = r.data();
        record.resize(recordSize, 0);
        w.append(record);
    }
    return w.data();
}

}  // namespace formats
